/*
 * Keeps the account's story groups in one live value and changes them through static functions
 * that take a list and give back a new one. A reload replaces the groups with the service's
 * answer, while marking, adding, voting and deleting each pass a function to `change`. Marking
 * shows its result before the request goes out; voting and deleting touch the groups only after
 * the service has answered. The provider at the end ties this to the account and starts the first
 * load.
 */
#include "features/stories/application/stories_controller.h"

#include "core/providers/session.h"
#include "features/stories/data/stories_repository.h"

#include <algorithm>

namespace pelm {

namespace {

// An empty list has nothing unviewed, so it answers false.
bool anyUnviewed(const QList<Story> &stories)
{
    return std::any_of(stories.cbegin(), stories.cend(), [](const Story &s) { return !s.isViewed; });
}

bool holds(const StoryGroup &group, qint64 id)
{
    return std::any_of(group.stories.cbegin(), group.stories.cend(), [id](const Story &s) { return s.id == id; });
}

} // namespace

StoriesController::StoriesController(StoriesRepository &repository, Session &session, QObject *parent)
    : QObject(parent), m_repository(repository), m_session(session), m_groups([this] { emit stateChanged(); })
{
}

Job<void> StoriesController::reload()
{
    // The same ticket goes to `land` or `fail`, which ties the outcome to this load.
    const Latest::Ticket load = m_groups.begin(LiveValue<Groups>::Loading::keep);
    try {
        m_groups.land(load, co_await m_repository.feed());
    } catch (...) {
        m_groups.fail(load, std::current_exception());
    }
}

Job<void> StoriesController::markViewed(Story story)
{
    if (story.isViewed)
        co_return;
    const std::optional<qint64> viewer = m_session.viewerId();
    // A story without an author gives an empty value, which equals an empty viewer: with nobody
    // signed in such a story is left alone, while for viewer 7 it goes on to be marked.
    const std::optional<qint64> author = story.user ? std::optional<qint64>(story.user->id) : std::nullopt;
    if (author == viewer)
        co_return;
    // The mark shows before the service hears of it, so the ring turns plain
    // as soon as the last story starts.
    const qint64 id = story.id;
    // The lambda owns its copy of the id, since the change may be made again on the list that a
    // running reload brings.
    m_groups.change([id](Groups &groups) { groups = viewed(groups, id); });
    try {
        co_await m_repository.markViewed(story.id);
    } catch (...) {
        // Seen is seen: the next reload brings the service's word.
    }
}

void StoriesController::addMine(const Story &story)
{
    // The user is copied into the change below, so a change made later does not depend on what the
    // session holds by then.
    const std::optional<User> &user = m_session.user();
    if (!user)
        return;
    // With no groups yet (the first load on its way or failed), the story
    // joins the groups that come.
    m_groups.change([user = *user, story](Groups &groups) { groups = withMine(groups, user, story); });
}

Job<Story> StoriesController::vote(Story story, qint64 choice)
{
    const Story updated = co_await m_repository.vote(story.id, choice);
    // `replaced` gives nothing only when there are no groups at all, and here there is a list, so
    // the assignment always happens. The caller gets `updated` itself, not the copy put into the
    // groups.
    m_groups.change([seen = updated.copyWith()](Groups &groups) {
        if (auto out = replaced(groups, seen))
            groups = std::move(*out);
    });
    co_return updated;
}

Job<void> StoriesController::deleteStory(Story story)
{
    co_await m_repository.deleteStory(story.id);
    m_groups.change([id = story.id](Groups &groups) { groups = removed(groups, id); });
}

std::optional<StoriesController::Groups> StoriesController::replaced(const std::optional<Groups> &groups,
                                                                      const Story &story)
{
    if (!groups)
        return std::nullopt;
    return withStory(*groups, story.id, [&story](Story &s) { s = story; });
}

StoriesController::Groups StoriesController::viewed(const Groups &groups, qint64 id)
{
    return withStory(groups, id, [](Story &s) { s = s.copyWith(); });
}

StoriesController::Groups StoriesController::withStory(const Groups &groups, qint64 id,
                                                       const std::function<void(Story &)> &change)
{
    Groups out;
    out.reserve(groups.size());
    for (const StoryGroup &group : groups) {
        // Groups without the story pass through untouched, so their unseen flag is not worked out
        // again.
        if (!holds(group, id)) {
            out.append(group);
            continue;
        }
        QList<Story> stories = group.stories;
        for (Story &s : stories) {
            if (s.id == id)
                change(s);
        }
        // Counted after the change: with story 4 viewed and story 5 not, a change that makes 5
        // viewed turns the flag to false, while one more unviewed story would keep it true.
        const bool unseen = anyUnviewed(stories);
        out.append(group.copyWith(stories, unseen));
    }
    return out;
}

StoriesController::Groups StoriesController::removed(const Groups &groups, qint64 id)
{
    Groups out;
    out.reserve(groups.size());
    for (const StoryGroup &group : groups) {
        if (!holds(group, id)) {
            out.append(group);
            continue;
        }
        QList<Story> stories = group.stories;
        stories.removeIf([id](const Story &s) { return s.id == id; });
        // Taking story 5 from a group of 4 and 5 leaves a group of 4; taking it from a group of 5
        // alone drops the group, so no empty group reaches the list.
        if (!stories.isEmpty())
            out.append(group.copyWith(stories));
    }
    return out;
}

StoriesController::Groups StoriesController::withMine(const Groups &groups, const User &user, const Story &story)
{
    Groups out = groups;
    const Story seen = story.copyWith();
    // Looks through every group before anything is added, so a story that a reload has already
    // brought is not shown twice.
    for (const StoryGroup &group : std::as_const(out)) {
        if (holds(group, story.id))
            return out;
    }
    for (StoryGroup &group : out) {
        if (group.user.id == user.id) {
            QList<Story> stories = group.stories;
            stories.append(seen);
            group = group.copyWith(stories);
            return out;
        }
    }
    // Reached only when no group belongs to the user. The single story gives the group its latest
    // time, and its author has nothing unseen in it.
    StoryGroup mine;
    mine.user = user;
    mine.hasUnseen = false;
    mine.latestAt = story.createdAt;
    mine.stories = {seen};
    out.prepend(mine);
    return out;
}

const Provider<StoriesController> storiesProvider{
    "stories",
    [](ProviderContainer &c) {
        auto controller =
            std::make_unique<StoriesController>(c.read(storiesRepositoryProvider), c.read(sessionProvider));
        // The job is not awaited: the controller is handed out at once and the groups, or the
        // error, arrive through its state.
        controller->reload();
        return controller;
    },
    Lifetime::Account};

} // namespace pelm
