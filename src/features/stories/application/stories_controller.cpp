#include "features/stories/application/stories_controller.h"

#include "core/providers/session.h"
#include "features/stories/data/stories_repository.h"

#include <algorithm>

namespace pelm {

namespace {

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
    const std::optional<qint64> author = story.user ? std::optional<qint64>(story.user->id) : std::nullopt;
    if (author == viewer)
        co_return;
    // The mark shows before the service hears of it, so the ring turns plain
    // as soon as the last story starts.
    if (auto groups = replaced(held(), story.copyWith()))
        setGroups(std::move(*groups));
    try {
        co_await m_repository.markViewed(story.id);
    } catch (...) {
        // Seen is seen: the next reload brings the service's word.
    }
}

void StoriesController::addMine(const Story &story)
{
    const std::optional<User> &user = m_session.user();
    if (!user)
        return;
    // A failed first load has no groups to raise here: the story was
    // published, and the own group shows it all the same.
    setGroups(withMine(held().value_or(Groups()), *user, story));
}

Job<Story> StoriesController::vote(Story story, qint64 choice)
{
    const Story updated = co_await m_repository.vote(story.id, choice);
    if (auto groups = replaced(held(), updated.copyWith()))
        setGroups(std::move(*groups));
    co_return updated;
}

Job<void> StoriesController::deleteStory(Story story)
{
    co_await m_repository.deleteStory(story.id);
    if (const auto groups = held())
        setGroups(removed(*groups, story.id));
}

std::optional<StoriesController::Groups> StoriesController::replaced(const std::optional<Groups> &groups,
                                                                      const Story &story)
{
    if (!groups)
        return std::nullopt;
    Groups out;
    out.reserve(groups->size());
    for (const StoryGroup &group : *groups) {
        if (!holds(group, story.id)) {
            out.append(group);
            continue;
        }
        QList<Story> stories = group.stories;
        for (Story &s : stories) {
            if (s.id == story.id)
                s = story;
        }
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
        if (!stories.isEmpty())
            out.append(group.copyWith(stories));
    }
    return out;
}

StoriesController::Groups StoriesController::withMine(const Groups &groups, const User &user, const Story &story)
{
    Groups out = groups;
    const Story seen = story.copyWith();
    for (StoryGroup &group : out) {
        if (group.user.id == user.id) {
            QList<Story> stories = group.stories;
            stories.append(seen);
            group = group.copyWith(stories);
            return out;
        }
    }
    StoryGroup mine;
    mine.user = user;
    mine.hasUnseen = false;
    mine.latestAt = story.createdAt;
    mine.stories = {seen};
    out.prepend(mine);
    return out;
}

void StoriesController::setGroups(Groups groups)
{
    // The last write wins: a reload that answers later replaces it.
    m_groups.set({AsyncStatus::data, std::move(groups), {}});
}

const Provider<StoriesController> storiesProvider{
    "stories",
    [](ProviderContainer &c) {
        auto controller =
            std::make_unique<StoriesController>(c.read(storiesRepositoryProvider), c.read(sessionProvider));
        controller->reload();
        return controller;
    },
    Lifetime::Account};

} // namespace pelm
