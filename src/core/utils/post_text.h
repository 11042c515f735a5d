#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QRegularExpression>
#include <QString>

namespace pelm {

class Navigator;

enum class RichSpanKind { text, link, mention, hashtag };

// One run of a post text. `text` is the exact piece of the source; `value`
// is the target: the link, the user name without "@", or the tag without
// "#" in lower case (empty for plain text).
struct RichSpan {
    RichSpanKind kind = RichSpanKind::text;
    QString text;
    QString value;

    bool operator==(const RichSpan &other) const = default;
};

// Splits user text into plain runs and tappable links, mentions and hashtags.
class PostText {
public:
    static const QRegularExpression &link();
    static const QRegularExpression &mention();
    static const QRegularExpression &hashtag();

    // Joining the `text` of the runs gives back the source exactly.
    static QList<RichSpan> parse(const QString &text);

    // Styled text for a QML Text (StyledText format). Every character of the
    // source is escaped, so the user's text is never read as markup; each
    // tappable run becomes an anchor whose target is its run index, for
    // activate() to route.
    static QString toStyledText(const QList<RichSpan> &spans, const QColor &linkColor);

    // Where a tappable run leads: a link is opened outside the application
    // (only http, https and mailto), a mention goes to the user's page and a
    // hashtag to the tag's page, pushed on `navigator`. Returns false when
    // nothing was opened.
    static bool activate(const RichSpan &span, Navigator &navigator);

    // The in-app path of a mention or hashtag run; empty for other kinds.
    static QString inAppPath(const RichSpan &span);
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::RichSpan)
