/*
 * Presents the poll of a post as values a card can bind to, and sends the votes tapped on it. The
 * getters hold no results: they compute from m_post, m_selected, m_busy and m_dark on each read,
 * and a change to any of these is announced by the one changed() signal. A tap or a submit ends in
 * run(), which holds the busy flag while the request is out. A ticket from m_shownPost tells run()
 * whether the view still shows the post it started with.
 */
#include "posts/presentation/widgets/poll_view_model.h"

#include "core/providers/provider_container.h"
#include "core/utils/text_format.h"
#include "core/widgets/feedback.h"
#include "posts/application/post_actions.h"
#include "posts/presentation/widgets/poll_background.h"

#include <QQuickItem>
#include <QVariantMap>

#include <algorithm>

namespace pelm {

PollViewModel::PollViewModel(QObject *parent)
    : QObject(parent), m_actions(ProviderContainer::instance().guard(postActionsProvider))
{
}

PollViewModel::PollViewModel(Guarded<PostActions> actions, QObject *parent)
    : QObject(parent), m_actions(std::move(actions))
{
}

PollViewModel::~PollViewModel() = default;

void PollViewModel::setPost(const Post &post)
{
    if (post == m_post)
        return;
    // A view a list lends to another post's row starts clean: the ticks and
    // the vote on its way were the other poll's.
    if (post.id != m_post.id) {
        m_selected.clear();
        m_busy = false;
        // Tickets handed out before this stop being current, so a run() still waiting for the old
        // post leaves the new state alone.
        m_shownPost.renew();
    }
    m_post = post;
    emit changed();
}

void PollViewModel::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}

bool PollViewModel::hasBackground() const
{
    return PollBackground::byKey(poll().background).has_value();
}

QVariantList PollViewModel::gradient() const
{
    QVariantList out;
    if (const auto background = PollBackground::byKey(poll().background)) {
        // alwaysDark is not asked here: the preset that sets it lists the same three colours for
        // both themes.
        for (const QColor &color : m_dark ? background->darkColors : background->lightColors)
            out.append(color);
    }
    return out;
}

QColor PollViewModel::foreground() const
{
    const auto background = PollBackground::byKey(poll().background);
    if (!background)
        return {};
    // With "night" in the light theme, m_dark is false but alwaysDark is true, so the text takes
    // darkText, which is white.
    return m_dark || background->alwaysDark ? background->darkText : background->lightText;
}

QString PollViewModel::headline() const
{
    const Poll shown = poll();
    QString status;
    // The first case that holds wins: a closed poll never shows its deadline, and a deadline hides
    // the note on how many answers are allowed.
    if (shown.isClosed)
        status = QStringLiteral("Завершён");
    else if (shown.closesAt)
        status = QStringLiteral("до ") + humanFuture(*shown.closesAt);
    else
        status = shown.multiple ? QStringLiteral("несколько ответов") : QStringLiteral("один ответ");
    return (shown.anonymous ? QStringLiteral("Анонимный опрос") : QStringLiteral("Опрос")) + QStringLiteral(" · ")
           + status;
}

QVariantList PollViewModel::rows() const
{
    const Poll shown = poll();
    QVariantList out;
    for (const PollOption &option : shown.options) {
        // The id travels as a double because QML numbers are doubles, exact up to 2^53;
        // tapOption() casts it back. The share is clamped before it is narrowed to int, so 104
        // reads 100 and -3 reads 0.
        out.append(QVariantMap{{QStringLiteral("id"), double(option.id)},
                               {QStringLiteral("text"), option.text},
                               {QStringLiteral("selected"), m_selected.contains(option.id)},
                               {QStringLiteral("mine"), shown.myOptionIds.contains(option.id)},
                               {QStringLiteral("percent"), int(std::clamp<qint64>(option.shareOrZero(), 0, 100))}});
    }
    return out;
}

bool PollViewModel::voteShown() const
{
    const Poll shown = poll();
    // Only ticked answers need a button to send them; in a single-choice poll the tap itself is
    // the vote.
    return !shown.resultsVisible && shown.multiple && !shown.isClosed;
}

QString PollViewModel::voteLabel() const
{
    return m_busy ? QStringLiteral("Отправляем…") : QStringLiteral("Проголосовать");
}

QString PollViewModel::votersText() const
{
    const Poll shown = poll();
    // This asks whether a count is there, not whether it is zero: a known count of 0 still gets
    // its text.
    if (!shown.totalVoters)
        return {};
    return plural(*shown.totalVoters, QStringLiteral("голос"), QStringLiteral("голоса"), QStringLiteral("голосов"));
}

void PollViewModel::tapOption(double optionId, QQuickItem *context)
{
    const Poll shown = poll();
    const auto actions = m_actions.lock();
    // poll() hands back an empty poll when the post has none, so the presence of one is checked on
    // m_post itself.
    if (!m_post.poll || shown.isClosed || m_busy || !actions)
        return;
    const auto id = qint64(optionId);
    // One id goes out here and the list stays unset; submit() does the reverse.
    if (!shown.multiple || shown.voted) {
        run(actions->vote(m_post, id, std::nullopt), context);
        return;
    }
    // removeOne() reports whether it found the id, which makes this a toggle: with 3 and 5 ticked,
    // a tap on 3 leaves 5, and another tap gives 5, 3.
    if (!m_selected.removeOne(id))
        m_selected.append(id);
    emit changed();
}

void PollViewModel::submit(QQuickItem *context)
{
    const auto actions = m_actions.lock();
    if (m_selected.isEmpty() || !m_post.poll || m_busy || !actions)
        return;
    run(actions->vote(m_post, std::nullopt, m_selected), context);
}

void PollViewModel::retract(QQuickItem *context)
{
    if (const auto actions = m_actions.lock(); actions && m_post.poll && !m_busy)
        run(actions->retractVote(m_post), context);
}

// The callers start the action only while nothing runs. Its end belongs to
// the poll it was started for: a view shown another poll meanwhile keeps
// that one's state.
Job<void> PollViewModel::run(Job<void> action, QPointer<QQuickItem> context)
{
    // Taken before the wait, while the view still shows the post being voted on.
    const auto shownPost = m_shownPost.ticket();
    m_busy = true;
    emit changed();
    try {
        co_await action;
        // Ticks go only after success; a failed vote keeps them for another try.
        if (m_shownPost.isCurrent(shownPost))
            m_selected.clear();
    } catch (...) {
        // The error is shown even if the view has moved to another post. The context is a
        // QPointer, so it reads null once its item is gone.
        showError(context.data(), std::current_exception());
    }
    // setPost() has already lowered the flag for the new post, and a vote there may have raised it
    // again; clearing it here would let a second vote start beside that one.
    if (!m_shownPost.isCurrent(shownPost))
        co_return;
    m_busy = false;
    emit changed();
}

} // namespace pelm
