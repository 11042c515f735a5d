#pragma once

#include "core/models/media.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// Where an overlay's centre lies on a frame of `frame` size: its x and y are
// percentages of the frame's width and height.
QPointF storyOverlayCentre(const StoryOverlay &overlay, QSizeF frame);
// The widest a text overlay may be on a frame `frameWidth` wide.
qreal storyOverlayMaxWidth(qreal frameWidth);

// The look of a text overlay's font key: "neon" glows in its own colour,
// "mono" and "serif" change the family, anything else is the bold "classic"
// with a dark shadow.
struct StoryTextLook {
    int weight = 700;
    bool italic = false;
    // Empty for the application's own family.
    QString family;
    qreal letterSpacing = 0;
    // Blur radii of glows in the text's own colour.
    QList<int> glows;
    // Blur of a black shadow at 45 %; 0 for none.
    int shadowBlur = 0;

    bool operator==(const StoryTextLook &) const = default;
};
StoryTextLook storyTextLook(const QString &font);

// "n голос", "n голоса", "n голосов".
QString storyVotesText(qint64 n);

// An option's share of the votes in whole percent, halves away from zero; 0
// without a poll or votes. A count above the total (a malformed answer)
// gives at most 100, so no bar runs past its end.
int storyPollPercent(const std::optional<StoryPoll> &poll, int option);

// What a poll overlay shows.
struct StoryPollCard {
    struct Option {
        QString text;
        int percent = 0;
        bool mine = false;

        bool operator==(const Option &) const = default;
    };
    QString question;
    QList<Option> options;
    // Bars with percentages instead of buttons.
    bool results = false;
    // The buttons take a vote.
    bool votable = false;
    QString footer;

    bool operator==(const StoryPollCard &) const = default;
};
// The story's own poll wins over what the overlay carries (its options when
// it has any, its question when not empty); the author and whoever voted see
// the results.
StoryPollCard storyPollCard(const StoryOverlay &overlay, const std::optional<StoryPoll> &poll, bool isOwn,
                            bool canVote);

// The label of an own story's views button.
QString storyViewsLabel(const std::optional<qint64> &viewsCount);

// How full the progress bar of story `bar` is while story `shown` runs at
// `progress`.
qreal storyBarFill(int bar, int shown, qreal progress);

// The story frame's helpers for QML.
class StoryKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // {x, y} of the overlay's centre.
    Q_INVOKABLE QPointF overlayCentre(const QVariant &overlay, qreal width, qreal height) const;
    Q_INVOKABLE qreal overlayMaxWidth(qreal frameWidth) const { return storyOverlayMaxWidth(frameWidth); }
    // {weight, italic, family, letterSpacing, glows, shadowBlur}.
    Q_INVOKABLE QVariantMap textLook(const QString &font) const;
    // {question, results, votable, footer, options: [{text, percent, mine}]}.
    Q_INVOKABLE QVariantMap pollCard(const QVariant &overlay, const QVariant &story, bool isOwn, bool canVote) const;
    // The overlay's kind as the frame draws it: "sticker", "link", "mention",
    // "poll" or "text".
    Q_INVOKABLE QString overlayKind(const QVariant &overlay) const;
};

} // namespace pelm
