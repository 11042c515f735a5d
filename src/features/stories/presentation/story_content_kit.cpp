/*
 * Works out what a story's overlays, poll, view count and progress bars show, apart from any
 * drawing. The free functions hold the rules and work on plain types; the `StoryKit` methods
 * unwrap QML values, call them and pack the results into maps and lists that QML can read.
 * `qvariant_cast` gives a default-built value for a variant of another type, so a wrong argument
 * yields a plain result rather than a failure.
 */
#include "features/stories/presentation/story_content_kit.h"

#include "core/utils/text_format.h"

#include <algorithm>
#include <cmath>

namespace pelm {

// Overlay positions are percentages of the frame: x 50 and y 25 in a frame of 400 by 800 give the
// point (200, 200).
QPointF storyOverlayCentre(const StoryOverlay &overlay, QSizeF frame)
{
    return {overlay.x * frame.width() / 100.0, overlay.y * frame.height() / 100.0};
}

qreal storyOverlayMaxWidth(qreal frameWidth)
{
    return 0.85 * frameWidth;
}

// Each branch sets only what differs from the defaults of `StoryTextLook`. An unknown or empty
// font name takes the last branch, the only one that sets a shadow blur.
StoryTextLook storyTextLook(const QString &font)
{
    StoryTextLook look;
    if (font == QLatin1String("neon")) {
        look.glows = {6, 14, 22};
    } else if (font == QLatin1String("mono")) {
        look.weight = 600;
        look.family = QStringLiteral("monospace");
        look.letterSpacing = -0.2;
    } else if (font == QLatin1String("serif")) {
        look.weight = 600;
        look.italic = true;
        look.family = QStringLiteral("serif");
    } else {
        look.shadowBlur = 6;
    }
    return look;
}

QString storyVotesText(qint64 n)
{
    return plural(n, QStringLiteral("голос"), QStringLiteral("голоса"), QStringLiteral("голосов"));
}

// The guard on the total also prevents a division by zero. Each share is rounded by itself, so
// they need not add up to 100: 1 and 7 votes of 8 give 12.5 and 87.5, shown as 13 and 88.
int storyPollPercent(const std::optional<StoryPoll> &poll, int option)
{
    if (!poll || poll->total <= 0 || option < 0)
        return 0;
    // An option past the end of the counts reads as no votes, since the option list and the counts
    // may differ in length. The clamp below covers a count larger than the total.
    const qint64 count = option < poll->counts.size() ? poll->counts.at(option) : 0;
    const long percent = std::lround(double(count) * 100.0 / double(poll->total));
    return int(std::clamp<long>(percent, 0, 100));
}

StoryPollCard storyPollCard(const StoryOverlay &overlay, const std::optional<StoryPoll> &poll, bool isOwn,
                            bool canVote)
{
    StoryPollCard card;
    // The poll's own options and question win; the overlay's fill in when the poll is missing or
    // leaves them empty.
    const QStringList options = poll && !poll->options.isEmpty() ? poll->options : overlay.options;
    card.question = poll && !poll->question.isEmpty() ? poll->question : overlay.question;
    // Results and voting exclude each other: the author sees results at once and can never vote,
    // others see them after their own vote.
    card.results = isOwn || (poll && poll->myVote);
    card.votable = !card.results && canVote;
    const qint64 total = poll ? poll->total : 0;
    for (int i = 0; i < options.size(); ++i) {
        StoryPollCard::Option option;
        option.mine = card.results && poll && poll->myVote == i;
        option.text = (option.mine ? QStringLiteral("✓ ") : QString()) + options.at(i);
        // Before the results are due every percentage stays 0, so the card does not give the
        // standing away.
        option.percent = card.results ? storyPollPercent(poll, i) : 0;
        card.options.append(option);
    }
    // A viewer who has not voted yet gets no footer text.
    if (isOwn)
        card.footer = total < 1 ? QStringLiteral("Ваш опрос · голосов пока нет")
                                : QStringLiteral("Ваш опрос · ") + storyVotesText(total);
    else if (card.results)
        card.footer = storyVotesText(total);
    return card;
}

// A missing count gives the bare word, while a count of 0 is still a count and goes through
// `viewsText`.
QString storyViewsLabel(const std::optional<qint64> &viewsCount)
{
    if (!viewsCount)
        return QStringLiteral("Просмотры");
    return viewsText(*viewsCount);
}

// With bar 2 shown at progress 0.4, bars 0 and 1 are full, bar 2 is at 0.4 and bar 3 is empty.
qreal storyBarFill(int bar, int shown, qreal progress)
{
    if (bar < shown)
        return 1;
    if (bar > shown)
        return 0;
    return std::clamp<qreal>(progress, 0, 1);
}

QPointF StoryKit::overlayCentre(const QVariant &overlay, qreal width, qreal height) const
{
    return storyOverlayCentre(qvariant_cast<StoryOverlay>(overlay), QSizeF(width, height));
}

QVariantMap StoryKit::textLook(const QString &font) const
{
    const StoryTextLook look = storyTextLook(font);
    // The radii are copied one by one because a `QVariantList` is what QML reads as an array.
    QVariantList glows;
    for (int radius : look.glows)
        glows << radius;
    return {{QStringLiteral("weight"), look.weight},
            {QStringLiteral("italic"), look.italic},
            {QStringLiteral("family"), look.family},
            {QStringLiteral("letterSpacing"), look.letterSpacing},
            {QStringLiteral("glows"), glows},
            {QStringLiteral("shadowBlur"), look.shadowBlur}};
}

QVariantMap StoryKit::pollCard(const QVariant &overlay, const QVariant &story, bool isOwn, bool canVote) const
{
    const auto shown = qvariant_cast<Story>(story);
    const StoryPollCard card = storyPollCard(qvariant_cast<StoryOverlay>(overlay), shown.poll, isOwn, canVote);
    QVariantList options;
    for (const StoryPollCard::Option &option : card.options)
        options << QVariantMap{{QStringLiteral("text"), option.text},
                               {QStringLiteral("percent"), option.percent},
                               {QStringLiteral("mine"), option.mine}};
    return {{QStringLiteral("question"), card.question},
            {QStringLiteral("results"), card.results},
            {QStringLiteral("votable"), card.votable},
            {QStringLiteral("footer"), card.footer},
            {QStringLiteral("options"), options}};
}

// The first match wins, and any kind not named here counts as text.
QString StoryKit::overlayKind(const QVariant &overlay) const
{
    const auto o = qvariant_cast<StoryOverlay>(overlay);
    if (o.isSticker())
        return QStringLiteral("sticker");
    if (o.isLink())
        return QStringLiteral("link");
    if (o.isMention())
        return QStringLiteral("mention");
    if (o.kind == QLatin1String("poll"))
        return QStringLiteral("poll");
    return QStringLiteral("text");
}

} // namespace pelm
