#include "features/articles/application/markdown_sections.h"

#include <QRegularExpression>

namespace pelm {

namespace {

// An opening or closing fence: up to three spaces, then three or more
// backquotes or tildes.
const QRegularExpression kFence(QStringLiteral("^ {0,3}(`{3,}|~{3,})(.*)$"));
const QRegularExpression kHeading(QStringLiteral("^ {0,3}#{2,3}[ \\t]+\\S"));
// A line of one picture: ![description](address "title").
const QRegularExpression kPicture(
    QStringLiteral("^ {0,3}!\\[([^\\]]*)\\]\\(\\s*<?(https?://[^\\s)>]+)>?(?:\\s+\"[^\"]*\")?\\s*\\)\\s*$"),
    QRegularExpression::CaseInsensitiveOption);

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
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QList<MarkdownSection> sections;
    QString buffer;
    int counter = -1;
    std::optional<int> current;
    FenceTracker fences;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const bool code = fences.take(line);
        if (!code && kHeading.match(line).hasMatch()) {
            if (!buffer.isEmpty())
                sections.append({buffer, current});
            buffer.clear();
            current = ++counter;
        }
        buffer += line;
        buffer += QLatin1Char('\n');
    }
    if (!buffer.isEmpty())
        sections.append({buffer, current});
    return sections;
}

QList<MarkdownPart> splitMarkdownPictures(const QString &markdown)
{
    QList<MarkdownPart> parts;
    QString text;
    FenceTracker fences;
    QStringList lines = markdown.split(QLatin1Char('\n'));
    // The line feed that ends the last line leaves an empty piece behind.
    if (markdown.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        const bool code = fences.take(line);
        const auto picture = code ? QRegularExpressionMatch() : kPicture.match(line);
        if (!picture.hasMatch()) {
            text += line + QLatin1Char('\n');
            continue;
        }
        if (!text.trimmed().isEmpty())
            parts.append({text, {}, {}});
        text.clear();
        parts.append({{}, picture.captured(2), picture.captured(1)});
    }
    if (!text.trimmed().isEmpty() || parts.isEmpty())
        parts.append({text, {}, {}});
    return parts;
}

} // namespace pelm
