/*
 * Plays story groups one after another, with a timer, gestures, replies, reactions, votes and
 * deletion. onStart() merges the opening groups with the controller's newer copies and picks the
 * first story; from then on each new story is set in m_index and m_story and begun by
 * startStory(). The controller's changes arrive in regroup(), which finds the shown story again or
 * replaces it. Whatever must pause the story sets a bit through hold() and lifts it through
 * release(), and runTimer() starts the clock only when no obstacle is left. close() is final: most
 * later steps check m_closed.
 */
#include "features/stories/presentation/story_viewer_model.h"

#include "core/models/json_utils.h"
#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/providers/session.h"
#include "core/utils/clock.h"
#include "core/utils/open_external.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/stories/application/stories_controller.h"
#include "features/stories/data/stories_repository.h"
#include "features/stories/presentation/story_content_kit.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace pelm {

namespace {

int positionOf(const QList<Story> &stories, qint64 id)
{
    for (int i = 0; i < stories.size(); ++i) {
        if (stories.at(i).id == id)
            return i;
    }
    return -1;
}

bool sharesAStory(const StoryGroup &a, const StoryGroup &b)
{
    return std::any_of(a.stories.cbegin(), a.stories.cend(),
                       [&b](const Story &story) { return positionOf(b.stories, story.id) >= 0; });
}

// The controller's copy of `given`: the first group of its author, or, for
// an author without an id, the first such group that holds one of its
// stories.
const StoryGroup *currentCopy(const QList<StoryGroup> &current, const StoryGroup &given)
{
    // The result points into `current`, so it must be used before that list changes or goes away.
    for (const StoryGroup &group : current) {
        if (group.user.id != given.user.id)
            continue;
        if (given.user.id != 0 || sharesAStory(given, group))
            return &group;
    }
    return nullptr;
}

} // namespace

// The opening list fixes which authors appear and in what order; the current groups only replace
// the contents. `openingIndex` receives the opening position of each shown group, in ascending
// order: if the second of three groups has no stories left, it holds 0 and 2.
QList<StoryGroup> storyViewerGroups(const QList<StoryGroup> &opening, const std::optional<QList<StoryGroup>> &current,
                                    const QSet<qint64> &deleted, QList<int> *openingIndex)
{
    QList<StoryGroup> shown;
    if (openingIndex)
        openingIndex->clear();
    for (int i = 0; i < opening.size(); ++i) {
        StoryGroup group = opening.at(i);
        if (current) {
            // A group the controller no longer has keeps its opening copy, so it does not vanish
            // under the viewer.
            if (const StoryGroup *copy = currentCopy(*current, group))
                group = *copy;
        }
        if (!deleted.isEmpty())
            group.stories.removeIf([&deleted](const Story &s) { return deleted.contains(s.id); });
        // Shown groups are never empty. The callers rely on this when they take a story from a
        // group without checking its size.
        if (group.stories.isEmpty())
            continue;
        shown.append(group);
        if (openingIndex)
            openingIndex->append(i);
    }
    return shown;
}

QObject *openStoryViewer(QQuickItem *context, const QList<StoryGroup> &groups, int index)
{
    if (groups.isEmpty())
        return nullptr;
    // The list is not empty here, so the clamp has a valid range and any start index leads to a
    // group.
    return Dialogs::open(context, QStringLiteral("StoryViewer.qml"),
                         {{QStringLiteral("groups"), toVariantList(groups)},
                          {QStringLiteral("startGroup"), std::clamp(index, 0, int(groups.size() - 1))}},
                         nullptr, {});
}

StoryViewerModel::StoryViewerModel(QObject *parent) : ScreenModel(parent)
{
    connect(&m_timer, &StoryTimer::progressChanged, this, &StoryViewerModel::progressChanged);
    // A story that has run its time moves on just as a tap on the right does, and after the last
    // group this closes the viewer.
    connect(&m_timer, &StoryTimer::finished, this, &StoryViewerModel::next);
}

StoryViewerModel::~StoryViewerModel() = default;

QVariantList StoryViewerModel::openingGroups() const
{
    return toVariantList(m_opening);
}

void StoryViewerModel::setOpeningGroups(const QVariantList &groups)
{
    QList<StoryGroup> list;
    for (const QVariant &group : groups)
        list.append(qvariant_cast<StoryGroup>(group));
    m_opening = list;
}

void StoryViewerModel::setOpening(const QList<StoryGroup> &groups, int startGroup)
{
    m_opening = groups;
    m_startGroup = startGroup;
}

void StoryViewerModel::onStart()
{
    auto &controller = container().read(storiesProvider);
    m_stories = container().guard(storiesProvider);
    m_repository = &container().read(storiesRepositoryProvider);
    connect(&controller, &StoriesController::stateChanged, this, &StoryViewerModel::regroup);
    // Whose story it is follows the signed-in user.
    connect(&container().read(sessionProvider), &Session::changed, this, &StoryViewerModel::changed);

    // Nothing is deleted yet, hence the empty set. This also fills m_openingOf, which the search
    // below needs.
    m_groups = storyViewerGroups(m_opening, controller.state().value, {}, &m_openingOf);
    if (m_groups.isEmpty()) {
        close();
        return;
    }
    // The tray counts its groups in the opening, empty ones among them: the
    // tapped group's page, or the first after it that has stories, else the
    // last before it.
    const auto from = std::lower_bound(m_openingOf.cbegin(), m_openingOf.cend(), m_startGroup);
    // With m_openingOf 0, 2, 3 a start at 1 finds the 2 and opens page 1; a start at 4 finds
    // nothing and opens the last page, 2.
    m_current = from == m_openingOf.cend() ? groupCount() - 1 : int(from - m_openingOf.cbegin());
    // Page numbers shift when groups drop out, but the place in the opening does not, so regroup()
    // finds the current group by this.
    m_currentOpening = m_openingOf.at(m_current);
    m_index = int(m_groups.at(m_current).firstUnseenIndex());
    m_story = m_groups.at(m_current).stories.at(m_index);
    startStory();
}

void StoryViewerModel::regroup()
{
    // After close() the shown state stays frozen, whatever the controller still reports.
    if (m_closed)
        return;
    auto controller = m_stories.lock();
    if (!controller)
        return;
    m_groups = storyViewerGroups(m_opening, controller->state().value, m_deleted, &m_openingOf);
    controller.reset();

    // Negative when the current group has no stories left and so has no page any more.
    const int at = int(m_openingOf.indexOf(m_currentOpening));
    if (at < 0) {
        if (m_deleting) {
            // The deleted story was its group's last: the story stays on
            // screen, held, until the deletion has been told.
            m_groupGone = true;
            m_timer.stop();
            announce();
            return;
        }
        if (m_groups.isEmpty()) {
            close();
            return;
        }
        // The group that followed has moved up to the same page number. If page 2 of three was
        // lost, two remain and the clamp gives page 1.
        goToGroup(std::clamp(m_current, 0, groupCount() - 1));
        return;
    }
    m_current = at;
    const QList<Story> &stories = m_groups.at(at).stories;
    // Looked up by id, because stories added or removed before it change its index.
    const int shown = m_story ? positionOf(stories, m_story->id) : -1;
    if (shown >= 0) {
        // The same story, in its newest state (viewed, voted on).
        m_index = shown;
        // The timer is left alone, so being marked viewed or voted on does not send the story back
        // to its start.
        m_story = stories.at(shown);
        announce();
        return;
    }
    // The shown story is gone: the one that followed it takes its place, or
    // the new last one.
    m_index = std::clamp(m_index, 0, int(stories.size()) - 1);
    // If the middle one of three stories goes, index 1 now holds the former third; if the third
    // goes, index 2 is clamped to 1.
    m_story = stories.at(m_index);
    startStory();
}

// Begins the story that m_index and m_story already name, so callers set both first. previous()
// also uses it to run the same story again from 0.
void StoryViewerModel::startStory()
{
    if (!m_story || m_closed)
        return;
    // A copy, because marking the story viewed at the end can lead back into regroup(), which
    // assigns m_story anew.
    const Story story = *m_story;
    m_timer.reset(story.displayDuration() * 1000);
    // A loading video keeps the timer waiting until videoReady() or videoFailed(). One without an
    // address counts as failed at once, so its time runs and the viewer does not get stuck.
    if (story.isVideo())
        m_video = story.urlOrEmpty().isEmpty() ? VideoFailed : VideoLoading;
    else
        m_video = VideoNone;
    // Grows on a restart of the same story too, where the index and the story stay equal.
    ++m_starts;
    // Forgetting the last pages makes announce() emit pagesChanged() even when the stories are the
    // same as before.
    m_told.clear();
    announce();
    runTimer();
    // Last: marking it viewed writes the groups at once, and the shown
    // story must be in place by then.
    if (auto controller = m_stories.lock())
        controller->markViewed(story);
}

void StoryViewerModel::announce()
{
    emit changed();
    QList<Story> pages;
    pages.reserve(m_groups.size());
    for (int i = 0; i < groupCount(); ++i)
        pages.append(storyOf(i));
    // announce() also runs for small changes such as each typed letter of a reply, so the pages
    // are reported only when a story in them differs.
    if (pages != m_told) {
        m_told = pages;
        emit pagesChanged();
    }
}

// The one place that starts the timer; each caller may call it freely, as it does nothing while an
// obstacle remains. A failed video is no obstacle, only a loading one.
void StoryViewerModel::runTimer()
{
    if (!paused() && !m_closed && m_story && m_video != VideoLoading && !m_groupGone)
        m_timer.run();
}

int StoryViewerModel::storyCount() const
{
    // The current page can lie past the end when regrouping has removed groups.
    return m_current < groupCount() ? int(m_groups.at(m_current).stories.size()) : 0;
}

std::optional<qint64> StoryViewerModel::viewerId() const
{
    return container().read(sessionProvider).viewerId();
}

std::optional<User> StoryViewerModel::author() const
{
    // The story's own user takes precedence; the group's author stands in when the story carries
    // none.
    if (m_story && m_story->user)
        return m_story->user;
    if (m_current < groupCount())
        return m_groups.at(m_current).user;
    return std::nullopt;
}

bool StoryViewerModel::isOwn() const
{
    const auto viewer = viewerId();
    const auto user = author();
    // False when nobody is signed in or the author is unknown, so neither case opens the list of
    // viewers.
    return viewer && user && user->id == *viewer;
}

bool StoryViewerModel::canDelete() const
{
    return m_story && m_story->can.delete_;
}

bool StoryViewerModel::canReply() const
{
    return m_story && !isOwn() && m_story->can.reply;
}

QString StoryViewerModel::authorName() const
{
    const auto user = author();
    return user ? user->name : QString();
}

QString StoryViewerModel::authorAvatar() const
{
    const auto user = author();
    return user ? user->avatarUrlOrEmpty() : QString();
}

double StoryViewerModel::authorSeed() const
{
    const auto user = author();
    return user ? double(user->id) : 0;
}

bool StoryViewerModel::authorOpens() const
{
    const auto user = author();
    return user && user->hasUsername();
}

QString StoryViewerModel::timeText() const
{
    return m_story && m_story->createdAt ? humanTime(*m_story->createdAt, currentTime()) : QString();
}

QString StoryViewerModel::viewsLabel() const
{
    return m_story ? storyViewsLabel(m_story->viewsCount) : QString();
}

QString StoryViewerModel::replyHint() const
{
    return QStringLiteral("Ответить ") + authorName() + QStringLiteral("…");
}

void StoryViewerModel::setReplyText(const QString &text)
{
    if (text == m_replyText)
        return;
    m_replyText = text;
    announce();
}

void StoryViewerModel::setReplyFocused(bool focused)
{
    if (focused == m_replyFocused)
        return;
    // An unchanged value returns above, so the view and the model may both report the same loss of
    // focus and the hold is lifted once.
    m_replyFocused = focused;
    if (focused)
        hold(replyHold);
    else
        release(replyHold);
}

bool StoryViewerModel::videoPlaying() const
{
    return m_video == VideoReady && !paused() && !m_closed;
}

Story StoryViewerModel::storyOf(int group) const
{
    // For the current page this is the story on screen, even one whose group has just gone. Other
    // pages show the story they would open with.
    if (group == m_current && m_story)
        return *m_story;
    if (group < 0 || group >= groupCount())
        return Story();
    const StoryGroup &g = m_groups.at(group);
    return g.stories.at(g.firstUnseenIndex());
}

QVariantList StoryViewerModel::pageStories() const
{
    QVariantList stories;
    for (int i = 0; i < groupCount(); ++i)
        stories.append(QVariant::fromValue(storyOf(i)));
    return stories;
}

qreal StoryViewerModel::barFill(int bar) const
{
    return storyBarFill(bar, m_index, m_timer.progress());
}

void StoryViewerModel::next()
{
    if (m_closed || !m_story)
        return;
    if (m_index + 1 < storyCount()) {
        ++m_index;
        m_story = m_groups.at(m_current).stories.at(m_index);
        startStory();
        return;
    }
    // Going past the last group closes the viewer.
    goToGroup(m_current + 1);
}

void StoryViewerModel::previous()
{
    if (m_closed || !m_story)
        return;
    // Well into a story, a step back means its beginning; only early on does it mean the story
    // before.
    if (m_timer.progress() > restartAfter) {
        startStory();
        return;
    }
    // The group before opens at its first unseen story as when going forward, not at its last one.
    // From the first group this asks for -1, which closes the viewer.
    if (m_index == 0) {
        goToGroup(m_current - 1);
        return;
    }
    --m_index;
    m_story = m_groups.at(m_current).stories.at(m_index);
    startStory();
}

void StoryViewerModel::goToGroup(int group)
{
    if (m_closed)
        return;
    // Being out of range is the normal end of the viewing in either direction.
    if (group < 0 || group >= groupCount()) {
        close();
        return;
    }
    m_current = group;
    m_currentOpening = m_openingOf.at(group);
    m_index = int(m_groups.at(group).firstUnseenIndex());
    m_story = m_groups.at(group).stories.at(m_index);
    // A reply belongs to the author it was typed for.
    m_replyText.clear();
    startStory();
}

void StoryViewerModel::showGroup(int group)
{
    // Unlike goToGroup(), an index out of range is ignored here and does not close the viewer. The
    // current page returns too, or its story would start over.
    if (group == m_current || group < 0 || group >= groupCount())
        return;
    goToGroup(group);
}

void StoryViewerModel::pointerPressed(qreal x, qreal y, qreal ms)
{
    m_pointer = {{x, y, ms}};
}

void StoryViewerModel::pointerMoved(qreal x, qreal y, qreal ms)
{
    // Moves without a press, as of a hovering mouse, are no gesture.
    if (m_pointer.isEmpty())
        return;
    m_pointer.append({x, y, ms});
    // The press itself, and for the speed the last stretch with the report
    // just before it.
    while (m_pointer.size() > 3 && ms - m_pointer.at(2).ms > releaseWindowMs)
        m_pointer.removeAt(1);
}

bool StoryViewerModel::dragging() const
{
    if (m_pointer.isEmpty())
        return false;
    const PointerSample &from = m_pointer.first();
    const PointerSample &to = m_pointer.last();
    // Measured from the press to the latest point, not along the path: a pointer that comes back
    // to its start is no longer dragging.
    return std::abs(to.x - from.x) > tapSlop || std::abs(to.y - from.y) > tapSlop;
}

qreal StoryViewerModel::releaseSpeed() const
{
    if (m_pointer.size() < 2)
        return 0;
    const PointerSample &last = m_pointer.last();
    // The oldest report within the last stretch; when the pointer gave none
    // there (it stood still, or reports came far apart), the one before.
    int from = int(m_pointer.size()) - 2;
    // Steps back only while the next older report is still within the window before the release.
    while (from > 0 && last.ms - m_pointer.at(from - 1).ms <= releaseWindowMs)
        --from;
    const qreal ms = last.ms - m_pointer.at(from).ms;
    // Positive is downwards: 30 units in 20 ms give 30 * 1000 / 20 = 1500 per second. Reports with
    // the same time give 0 and no division by zero.
    return ms > 0 ? (last.y - m_pointer.at(from).y) * 1000 / ms : 0;
}

void StoryViewerModel::pressHeld()
{
    // A press already on its way somewhere is a drag: its end decides.
    if (m_closed || m_pressHeld || dragging())
        return;
    // Remembered so that the release is not taken for a tap.
    m_pressHeld = true;
    hold(pressHold);
}

void StoryViewerModel::pointerReleased(qreal x, qreal y, qreal ms, qreal frameWidth)
{
    // A release without a recorded press counts as a press at the same point, which makes it a
    // tap.
    if (m_pointer.isEmpty())
        m_pointer = {{x, y, ms}};
    else
        pointerMoved(x, y, ms);
    const PointerSample from = m_pointer.first();
    const bool moved = dragging();
    // Past the slop and steeper than it is wide: 40 down and 30 across qualifies, 40 down and 50
    // across does not.
    const bool downwards = y - from.y > tapSlop && std::abs(y - from.y) > std::abs(x - from.x);
    // Read before the samples are cleared, as the speed is worked out from them.
    const qreal speed = releaseSpeed();
    m_pointer.clear();
    const bool wasHeld = m_pressHeld;
    // The hold goes first, whichever way the gesture ends, so a swipe too slow to close leaves the
    // story running.
    if (wasHeld) {
        m_pressHeld = false;
        release(pressHold);
    }
    // However long the drag lasted, and whether or not it was held first:
    // only how fast it moved as it was let go.
    if (downwards) {
        swipeDown(speed);
        return;
    }
    // A press that was held only paused the story, and a sideways or upward drag is no step
    // either.
    if (wasHeld || moved)
        return;
    tap(x, frameWidth);
}

void StoryViewerModel::pointerCancelled()
{
    // Ends the gesture with neither a tap nor a swipe; only the pause of a held press is undone.
    m_pointer.clear();
    if (!m_pressHeld)
        return;
    m_pressHeld = false;
    release(pressHold);
}

void StoryViewerModel::tap(qreal x, qreal frameWidth)
{
    if (m_replyFocused) {
        // The tap only closes the keyboard, which lets the story go on.
        emit replyDismissed();
        // Also lifts the reply's hold, and does nothing if the view has already reported the lost
        // focus in answer to the signal.
        setReplyFocused(false);
        return;
    }
    // The left part of the frame itself: on a wide window the frame is far
    // narrower than the window, and a share of the window's width would
    // make most of the frame step back.
    if (x < previousZone * frameWidth)
        previous();
    else
        next();
}

void StoryViewerModel::swipeDown(qreal velocity)
{
    // An upward or standing pointer gives a speed of 0 or less.
    if (velocity > closingSwipeSpeed)
        close();
}

void StoryViewerModel::close()
{
    if (m_closed)
        return;
    // Set before the signals, so that anything they set off finds the viewer closed and a second
    // close() returns at once.
    m_closed = true;
    m_timer.stop();
    announce();
    emit closeRequested();
}

void StoryViewerModel::openAuthor()
{
    const auto user = author();
    if (!user || !user->hasUsername())
        return;
    const QString path = AppRoutes::userPath(user->usernameOrEmpty());
    close();
    navigator().push(path);
}

void StoryViewerModel::openMention(const QString &username)
{
    if (username.isEmpty())
        return;
    // The viewer covers the whole window: the page opens once it is gone.
    close();
    navigator().push(AppRoutes::userPath(username));
}

void StoryViewerModel::openLink(const QString &url)
{
    // The viewer stays open behind the link, unlike for a mention or an author.
    if (!url.isEmpty())
        openExternal(this, url);
}

// Each reason is its own bit, so holds can overlap: with the reply field focused and a press held,
// letting go of the press leaves the story paused.
void StoryViewerModel::hold(Hold reason)
{
    const bool was = paused();
    m_holds |= reason;
    m_timer.stop();
    if (!was)
        announce();
}

void StoryViewerModel::release(Hold reason)
{
    // Lifting a hold that was not set must not start the timer.
    if (!(m_holds & reason))
        return;
    m_holds &= ~reason;
    if (!paused()) {
        runTimer();
        announce();
    }
}

void StoryViewerModel::report(std::exception_ptr failure)
{
    // A cancelled job is no failure to the user and passes in silence.
    if (!isCancellation(failure))
        showError(this, failure);
}

void StoryViewerModel::sendReply()
{
    const QString text = m_replyText.trimmed();
    // Also returns while a reply is on its way, so a second tap does not send it twice.
    if (text.isEmpty() || m_sending || !m_story || !m_repository)
        return;
    m_sending = true;
    announce();
    // The id and the text are handed over as they are now; the coroutine does not look at m_story
    // again.
    runReply(m_story->id, text);
}

Job<void> StoryViewerModel::runReply(qint64 id, QString text)
{
    try {
        co_await m_repository->reply(id, text);
    } catch (...) {
        m_sending = false;
        announce();
        report(std::current_exception());
        co_return;
    }
    m_sending = false;
    // Cleared only after success: a failed reply keeps its text for another try.
    m_replyText.clear();
    announce();
    emit replyDismissed();
    setReplyFocused(false);
    showSnack(this, QStringLiteral("Ответ отправлен в личные сообщения"));
}

void StoryViewerModel::react(const QString &emoji)
{
    if (!m_story || !m_repository || emoji.isEmpty())
        return;
    runReact(m_story->id, emoji);
}

// The emoji is taken by value, since the caller's string may be gone by the time the request ends
// and the message needs it.
Job<void> StoryViewerModel::runReact(qint64 id, QString emoji)
{
    try {
        co_await m_repository->react(id, emoji);
    } catch (...) {
        report(std::current_exception());
        co_return;
    }
    showSnack(this, QStringLiteral("Реакция ") + emoji + QStringLiteral(" отправлена"));
}

void StoryViewerModel::vote(int option)
{
    // One vote at a time; m_voting is lifted by runVote() on success and failure alike.
    if (!m_story || isOwn() || m_voting || option < 0)
        return;
    m_voting = true;
    runVote(*m_story, option);
}

Job<void> StoryViewerModel::runVote(Story story, int option)
{
    try {
        auto controller = m_stories.lock();
        // Thrown into the handler below, which resets m_voting and, through report(), says nothing
        // for a cancellation.
        if (!controller)
            throw JobCancelled();
        auto vote = controller->vote(story, option);
        // Given up before the wait, so that a vote under way does not keep the controller alive.
        controller.reset();
        co_await vote;
    } catch (...) {
        m_voting = false;
        report(std::current_exception());
        co_return;
    }
    // The controller put the counted story into the groups; it shows here
    // as soon as they changed.
    m_voting = false;
}

void StoryViewerModel::remove()
{
    if (!m_story || !canDelete() || m_deleting || m_closed)
        return;
    hold(confirmHold);
    // The story the question is about. The answer deletes this one even if m_story has changed
    // meanwhile.
    const Story story = *m_story;
    QObject *dialog = Dialogs::confirm(view(), QStringLiteral("Удалить историю?"), {}, this,
                                       [this, story](const QVariant &result) {
                                           if (result.toBool())
                                               runDelete(story);
                                           else
                                               release(confirmHold);
                                       });
    // Without a dialog no answer will come to lift the hold.
    if (!dialog)
        release(confirmHold);
}

Job<void> StoryViewerModel::runDelete(Story story)
{
    // Set before the request, because the controller may change its groups while it runs and
    // regroup() must then know that a deletion is the cause.
    m_deleting = story.id;
    try {
        auto controller = m_stories.lock();
        if (!controller)
            throw JobCancelled();
        auto removal = controller->deleteStory(story);
        controller.reset();
        co_await removal;
    } catch (...) {
        m_deleting.reset();
        report(std::current_exception());
        // The story stays, and goes on from where it was held.
        release(confirmHold);
        co_return;
    }
    // The controller drops the story from its groups; a group it no longer
    // holds at all would show its opening copy with the story still there.
    m_deleted.insert(story.id);
    // Must run while m_deleting is still set. Otherwise the loss of a whole group would look like
    // any other, and regroup() would move on or close before the message below is shown.
    regroup();
    m_deleting.reset();
    showSnack(this, QStringLiteral("История удалена"));
    // The deleted story was its group's last, and the viewer ends here without going on to another
    // author.
    if (m_groupGone) {
        close();
        co_return;
    }
    // The story that took the deleted one's place was started as the groups
    // changed; it runs now that nothing asks any more.
    release(confirmHold);
}

void StoryViewerModel::showViewers()
{
    if (!m_story || !isOwn() || m_closed)
        return;
    // The story waits while the sheet is open; its callback or the check for a missing sheet lifts
    // this.
    hold(sheetHold);
    QObject *sheet = Dialogs::open(view(), QStringLiteral("StoryViewersSheet.qml"),
                                   {{QStringLiteral("storyId"), double(m_story->id)}}, this,
                                   [this](const QVariant &result) {
                                       const QString username = result.toString();
                                       // A name means a viewer was chosen: the viewer closes for
                                       // good, so the hold need not be lifted. An empty result is
                                       // a plain dismissal.
                                       if (!username.isEmpty()) {
                                           close();
                                           navigator().push(AppRoutes::userPath(username));
                                           return;
                                       }
                                       release(sheetHold);
                                   });
    if (!sheet)
        release(sheetHold);
}

void StoryViewerModel::videoReady(double id)
{
    // The id keeps a late report about an earlier story's video from starting this story's time.
    if (!m_story || qint64(id) != m_story->id || m_video != VideoLoading)
        return;
    // Changed before runTimer(), which refuses to start while the video is loading.
    m_video = VideoReady;
    announce();
    runTimer();
}

void StoryViewerModel::videoFailed(double id)
{
    // A video can also fail after it was ready. The story then goes on by its timer and is not
    // stopped.
    if (!m_story || qint64(id) != m_story->id || (m_video != VideoLoading && m_video != VideoReady))
        return;
    m_video = VideoFailed;
    announce();
    runTimer();
}

} // namespace pelm
