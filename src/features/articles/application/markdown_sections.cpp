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

// A line of a quotation, and the markers before a quoted line's content
// ("> > text" is "text" two quotations deep).
const QRegularExpression kQuote(QStringLiteral("^ {0,3}>"));
const QRegularExpression kQuoteMarkers(QStringLiteral("^( {0,3}>[ \\t]?)+"));
// Lines that are no paragraph text: an ATX heading, a thematic break.
const QRegularExpression kNoParagraph(
    QStringLiteral("^ {0,3}(#{1,6}([ \\t]|$)|((\\*[ \\t]*){3,}|(-[ \\t]*){3,}|(_[ \\t]*){3,})$)"));
// The underline of a heading written under its text ("Заголовок" over "===").
const QRegularExpression kSetextUnderline(QStringLiteral("^ {0,3}(=+|-+)[ \\t]*$"));
// A list item that may break into a paragraph: with some text, an ordered
// one only from 1.
const QRegularExpression kInterruptingItem(QStringLiteral("^ {0,3}([-+*]|1[.)])[ \\t]+\\S"));
// A link reference definition on one line: [label]: address, maybe a title.
const QRegularExpression kDefinition(QStringLiteral("^ {0,3}\\[[^\\]]*[^\\]\\s][^\\]]*\\]:[ \\t]*\\S.*$"));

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

namespace {

// A quotation's paragraph, as far as lines without the quotation's marker
// may still continue it ("lazy" lines): open after a quoted line of text,
// closed by a blank quoted line or by a quoted line that is no paragraph
// (a heading, a break, code).
class QuoteTracker {
public:
    void takeQuoted(const QString &line)
    {
        const QString content = line.mid(kQuoteMarkers.match(line).capturedLength());
        const bool code = m_fences.take(content);
        m_open = !code && !content.trimmed().isEmpty() && !content.startsWith(QLatin1String("    "))
            && !content.startsWith(QLatin1Char('\t')) && !kNoParagraph.match(content).hasMatch();
    }
    // A line without the marker: true when it continues the paragraph; the
    // quotation ends otherwise.
    bool continues(const QString &line)
    {
        if (m_open && !line.trimmed().isEmpty() && !kNoParagraph.match(line).hasMatch()
            && !kInterruptingItem.match(line).hasMatch())
            return true;
        end();
        return false;
    }
    void end()
    {
        m_open = false;
        m_fences = FenceTracker();
    }

private:
    FenceTracker m_fences;
    bool m_open = false;
};

} // namespace

QString linkReferenceDefinitions(const QString &body)
{
    QString out;
    FenceTracker fences;
    // A definition cannot break into a paragraph: it stands first, or after
    // a blank line, another definition or any line that is no paragraph (a
    // heading, a heading's underline, a thematic break, the fence that
    // closes a code block).
    bool mayStart = true;
    for (const QString &line : body.split(QLatin1Char('\n'))) {
        if (fences.take(line)) {
            mayStart = !fences.inside();
            continue;
        }
        const QString content = line.mid(kQuoteMarkers.match(line).capturedLength());
        if (mayStart && kDefinition.match(content).hasMatch()) {
            out += content.trimmed() + QLatin1Char('\n');
            continue;
        }
        // An underline ends the paragraph above it; with none above, it is
        // paragraph text itself.
        const bool underline = !mayStart && kSetextUnderline.match(content).hasMatch();
        mayStart = content.trimmed().isEmpty() || kNoParagraph.match(content).hasMatch() || underline;
    }
    return out;
}

namespace {

// Lines of a part that a reference may stand in.
bool mayUseReferences(const MarkdownPart &part)
{
    return (part.kind == MarkdownPart::Kind::text || part.kind == MarkdownPart::Kind::quote)
        && part.markdown.contains(QLatin1Char('['));
}

} // namespace

QList<MarkdownPart> splitMarkdownParts(const QString &markdown, const QString &references)
{
    using Kind = MarkdownPart::Kind;
    QList<MarkdownPart> parts;
    QString text;
    // White space alone, kept for a section that has nothing else.
    QString blank;
    Kind kind = Kind::text;
    QuoteTracker quote;
    const auto flush = [&] {
        if (kind != Kind::text || !text.trimmed().isEmpty())
            parts.append({kind, text, {}, {}});
        else
            blank = text;
        text.clear();
        kind = Kind::text;
        quote.end();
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
        if (kQuote.match(line).hasMatch()) {
            continueAs(Kind::quote);
            quote.takeQuoted(line);
        } else if (kind != Kind::quote || !quote.continues(line)) {
            // A line the quotation's paragraph takes in lazily stays in its
            // box; any other ends the quotation.
            continueAs(Kind::text);
        }
        text += line + QLatin1Char('\n');
    }
    flush();
    if (parts.isEmpty())
        parts.append({Kind::text, blank, {}, {}});
    // Each part is a document of its own: it takes the body's definitions
    // along, after a blank line that ends whatever it holds.
    if (!references.isEmpty()) {
        for (MarkdownPart &part : parts) {
            if (mayUseReferences(part))
                part.markdown += QLatin1Char('\n') + references;
        }
    }
    return parts;
}

} // namespace pelm
