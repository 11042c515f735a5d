#include "features/articles/application/markdown_sections.h"

#include <QRegularExpression>

namespace pelm {

namespace {

// An opening or closing fence: up to three spaces, then three or more
// backquotes or tildes.
const QRegularExpression kFence(QStringLiteral("^ {0,3}(`{3,}|~{3,})(.*)$"));
// A heading as the service's outline counts them: two or three "#" at the
// very start of the line, white space, then anything but a line end. An
// indented heading, or one whose line ends in a carriage return, is not one.
const QRegularExpression kHeading(QStringLiteral("^#{2,3}\\s+[^\\r\\n\\x{2028}\\x{2029}]+\\z"));
// A line of one picture: ![description](address "title").
const QRegularExpression kPicture(
    QStringLiteral("^ {0,3}!\\[([^\\]]*)\\]\\(\\s*<?(https?://[^\\s)>]+)>?(?:\\s+\"[^\"]*\")?\\s*\\)\\s*$"),
    QRegularExpression::CaseInsensitiveOption);

// A line of a quotation.
const QRegularExpression kQuote(QStringLiteral("^ {0,3}>"));

// Where a fenced code block stands while the lines go by.
class FenceTracker {
public:
    bool inside() const { return m_length > 0; }

    // Takes the next line; true when the line belongs to code (the fences
    // included).
    bool take(const QString &line)
    {
        const auto match = kFence.match(line);
        if (!inside()) {
            if (!match.hasMatch())
                return false;
            const QString fence = match.captured(1);
            // A backquote fence's info text may hold no backquote: such a
            // line is inline code, not a fence.
            if (fence.front() == QLatin1Char('`') && match.captured(2).contains(QLatin1Char('`')))
                return false;
            m_char = fence.front();
            m_length = fence.size();
            return true;
        }
        if (match.hasMatch()) {
            const QString fence = match.captured(1);
            if (fence.front() == m_char && fence.size() >= m_length && match.captured(2).trimmed().isEmpty())
                m_length = 0;
        }
        return true;
    }

private:
    QChar m_char;
    qsizetype m_length = 0;
};

} // namespace

QList<MarkdownSection> splitMarkdownSections(const QString &body)
{
    QList<MarkdownSection> sections;
    QString buffer;
    int counter = -1;
    std::optional<int> current;
    FenceTracker fences;
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const bool code = fences.take(line);
        if (kHeading.match(line).hasMatch()) {
            // Numbered like every other heading line, so that the outline
            // keeps its order; but a code block is never cut in two.
            ++counter;
            if (!code) {
                if (!buffer.isEmpty())
                    sections.append({buffer, current});
                buffer.clear();
                current = counter;
            }
        }
        buffer += line;
        buffer += QLatin1Char('\n');
    }
    if (!buffer.isEmpty())
        sections.append({buffer, current});
    return sections;
}

QList<MarkdownPart> splitMarkdownParts(const QString &markdown)
{
    using Kind = MarkdownPart::Kind;
    QList<MarkdownPart> parts;
    QString text;
    // White space alone, kept for a section that has nothing else.
    QString blank;
    Kind kind = Kind::text;
    const auto flush = [&] {
        if (kind != Kind::text || !text.trimmed().isEmpty())
            parts.append({kind, text, {}, {}});
        else
            blank = text;
        text.clear();
        kind = Kind::text;
    };
    const auto continueAs = [&](Kind next) {
        if (kind != next)
            flush();
        kind = next;
    };

    FenceTracker fences;
    QStringList lines = markdown.split(QLatin1Char('\n'));
    // The line feed that ends the last line leaves an empty piece behind.
    if (markdown.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        if (fences.take(line)) {
            continueAs(Kind::code);
            text += line + QLatin1Char('\n');
            if (!fences.inside())
                flush();
            continue;
        }
        if (const auto picture = kPicture.match(line); picture.hasMatch()) {
            flush();
            parts.append({Kind::picture, {}, picture.captured(2), picture.captured(1)});
            continue;
        }
        continueAs(kQuote.match(line).hasMatch() ? Kind::quote : Kind::text);
        text += line + QLatin1Char('\n');
    }
    flush();
    if (parts.isEmpty())
        parts.append({Kind::text, blank, {}, {}});
    return parts;
}

} // namespace pelm
