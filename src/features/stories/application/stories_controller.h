#pragma once

#include "core/models/async_value.h"
#include "core/models/live_value.h"
#include "core/models/media.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QObject>

#include <functional>

#include <optional>

namespace pelm {

class Session;
class StoriesRepository;

// The story groups of the signed-in account, in the service's order: the
// tray shows them, the viewer walks through them and changes them, the
// composer adds the user's new story. Every change writes a whole new list
// and announces it with `stateChanged`; a reload asked before a local change
// brings the service's list with that change made on it.
class StoriesController : public QObject {
    Q_OBJECT

public:
    using Groups = QList<StoryGroup>;

    StoriesController(StoriesRepository &repository, Session &session, QObject *parent = nullptr);

    // Loading until the first answer, then data or error; loading and error
    // keep the groups of the last success.
    const AsyncValue<Groups> &state() const { return m_groups.state(); }
    // The groups as every operation reads them: the data, else the groups
    // kept from before; none while the first load runs. Raises the stored
    // failure when the first load failed and nothing was loaded since.
    std::optional<Groups> current() const { return state().current(); }
    // The same without raising: empty while nothing is at hand.
    Groups groupsOrEmpty() const { return state().value.value_or(Groups()); }

    // Fetches the groups again, the old ones staying on screen until the
    // answer; a failure becomes the error state. Never fails.
    Job<void> reload();
    // Someone else's unviewed story: marked viewed at once, then told to the
    // service; a failed request is dropped and the mark stays. An own or an
    // already viewed story is left alone and nothing is sent. Never fails.
    Job<void> markViewed(Story story);
    // The user's story just published, already viewed: appended to the own
    // group, or first in a new own group. Nothing while nobody is signed in.
    // After a failed first load it joins the groups that come next: the new
    // story is never lost to it.
    void addMine(const Story &story);
    // Answers the story as the service sent it, which (marked viewed)
    // replaces the one in the groups. The request's failure passes on and
    // nothing changes.
    Job<Story> vote(Story story, qint64 choice);
    // Removes the story once the service agreed, and its group with it when
    // it was the group's only one. The request's failure passes on and
    // nothing changes.
    Job<void> deleteStory(Story story);

    // The groups with `story` in place of every story of its id; a group's
    // unseen flag follows its new stories. No groups stay none.
    static std::optional<Groups> replaced(const std::optional<Groups> &groups, const Story &story);
    // The groups with the story of `id` seen; its group's unseen flag
    // follows.
    static Groups viewed(const Groups &groups, qint64 id);
    // The groups without the story of `id`; a group left without stories
    // goes, the others keep their unseen flag and latest time.
    static Groups removed(const Groups &groups, qint64 id);
    // The groups with the own new story: at the end of the first group of
    // `user`, else in a new group at the front; groups holding it already
    // stay as they are.
    static Groups withMine(const Groups &groups, const User &user, const Story &story);

signals:
    void stateChanged();

private:
    // The groups with `change` made on the story of `id`; a group's unseen
    // flag follows its stories.
    static Groups withStory(const Groups &groups, qint64 id, const std::function<void(Story &)> &change);


    StoriesRepository &m_repository;
    Session &m_session;
    LiveValue<Groups> m_groups;
};

// The account's story groups, built (and loaded) when first read; dropped
// when the session ends, so the next account starts from its own.
extern const Provider<StoriesController> storiesProvider;

} // namespace pelm
