#include "core/utils/post_text.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/utils/open_external.h"

#include <QCoreApplication>
#include <QUrl>

namespace pelm {

namespace {

// The three patterns as text, so that the union is built from the very same
// expressions. The mention's look-behind is spelled out in ASCII on purpose:
// "\w" would take Cyrillic letters under Unicode matching, and an "@" right
// after a Cyrillic letter must still start a mention.
const QString kLink = QStringLiteral(R"(https?://[^\s<>"]+)");
const QString kMention = QStringLiteral(R"((?<![A-Za-z0-9_])@([A-Za-z0-9_]+))");
const QString kHashtag = QStringLiteral(R"((?<![\p{L}\p{N}_#&])#([\p{L}\p{N}_]+))");

// Characters that end a sentence or close a bracket around a link rather than
// belong to it.
const QString kLinkTrailers = QStringLiteral(".,;:!?)»");

constexpr auto kOptions = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression &anyPattern()
{
    static const QRegularExpression any(
        QStringLiteral("(%1)|(%2)|(%3)").arg(kLink, kMention, kHashtag), kOptions);
    return any;
}

// Escapes one run for StyledText, which would otherwise read the user's "<"
// and "&" as markup, drop line breaks and fold runs of blanks. `blankBefore`
// carries across runs whether the last character written was a blank or a
// line start, where a plain space would vanish.
QString escapeRun(const QString &text, bool &blankBefore)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        switch (ch.unicode()) {
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                break;
            Q_FALLTHROUGH();
        case u'\n':
            out += QStringLiteral("<br>");
            blankBefore = true;
            break;
        case u' ':
            out += blankBefore ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            blankBefore = true;
            break;
        case u'\t':
            out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
            blankBefore = true;
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            blankBefore = false;
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            blankBefore = false;
            break;
        case u'&':
            out += QStringLiteral("&amp;");
            blankBefore = false;
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            blankBefore = false;
            break;
        default:
            out += ch;
            blankBefore = false;
            break;
        }
    }
    return out;
}

} // namespace

const QRegularExpression &PostText::link()
{
    static const QRegularExpression pattern(kLink, kOptions);
    return pattern;
}

const QRegularExpression &PostText::mention()
{
    static const QRegularExpression pattern(kMention, kOptions);
    return pattern;
}

const QRegularExpression &PostText::hashtag()
{
    static const QRegularExpression pattern(kHashtag, kOptions);
    return pattern;
}

QList<RichSpan> PostText::parse(const QString &text)
{
    QList<RichSpan> spans;
    qsizetype p = 0;
    auto matches = anyPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const qsizetype start = match.capturedStart(0);
        if (p < start)
            spans.append({RichSpanKind::text, text.mid(p, start - p), {}});
        p = match.capturedEnd(0);
        QString matched = match.captured(0);
        if (match.capturedLength(1) > 0) {
            while (!matched.isEmpty() && kLinkTrailers.contains(matched.back())) {
                matched.chop(1);
                --p;
            }
            spans.append({RichSpanKind::link, matched, matched});
        } else if (match.capturedLength(2) > 0) {
            spans.append({RichSpanKind::mention, matched, matched.mid(1)});
        } else {
            spans.append({RichSpanKind::hashtag, matched, matched.mid(1).toLower()});
        }
    }
    if (p < text.size())
        spans.append({RichSpanKind::text, text.mid(p), {}});
    return spans;
}

QString PostText::toStyledText(const QList<RichSpan> &spans, const QColor &linkColor)
{
    const QString color = linkColor.name(QColor::HexRgb);
    QString out;
    bool blankBefore = true;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const RichSpan &span = spans.at(i);
        const QString escaped = escapeRun(span.text, blankBefore);
        if (span.kind == RichSpanKind::text) {
            out += escaped;
            continue;
        }
        out += QStringLiteral("<a href=\"%1\"><font color=\"%2\">%3</font></a>")
                   .arg(QString::number(i), color, escaped);
    }
    return out;
}

QString PostText::inAppPath(const RichSpan &span)
{
    switch (span.kind) {
    case RichSpanKind::mention:
        return AppRoutes::userPath(span.value);
    case RichSpanKind::hashtag:
        return AppRoutes::tagPath(span.value);
    case RichSpanKind::text:
    case RichSpanKind::link:
        break;
    }
    return {};
}

bool PostText::activate(const RichSpan &span, Navigator &navigator)
{
    switch (span.kind) {
    case RichSpanKind::link:
        return openExternal(QCoreApplication::instance(), span.value);
    case RichSpanKind::mention:
    case RichSpanKind::hashtag:
        navigator.push(inAppPath(span));
        return true;
    case RichSpanKind::text:
        break;
    }
    return false;
}

} // namespace pelm
