#pragma once

#include "core/models/async_value.h"
#include "core/models/pending_edits.h"
#include "core/models/user.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"
#include "features/friends/application/relationship_actions.h"

#include <QObject>
#include <QString>

#include <optional>

namespace pelm {

class ProfileRepository;

// Another user's profile as the profile page shows it, under the user name
// the page was opened with: loading it again, changing the relationship
// with the user at once and then as the service answers, and the muted mark.
class UserProfileController : public QObject {
    Q_OBJECT
public:
    UserProfileController(ProfileRepository &repository, Guarded<RelationshipActions> actions, QString username,
                          QObject *parent = nullptr);

    const QString &username() const { return m_username; }
    // Loading and failed states keep the profile of the last loaded one; a
    // loading state after a failure keeps that failure too.
    const AsyncValue<User> &state() const { return m_state; }
    // The profile every operation works on: the loaded one, or the one kept
    // from before; none while the first load runs or after it failed.
    const std::optional<User> &profile() const { return m_state.value; }
    // The failure of the failed state, as the service described it (the page
    // picks its blocked or hidden view from it); none in any other state.
    std::optional<ApiException> error() const;
    QString errorMessage() const { return m_state.errorMessage(); }

    // The first load; its failure becomes the failed state.
    void build();
    // Shows loading over the profile held, then the new profile or the
    // failure (still over the profile held). The newest load wins; never
    // fails.
    Job<void> reload();
    // Shows the expected relationship at once, then the answered one; a
    // failure puts back what this action changed and passes on. Blocking
    // ends with the profile loaded again (the service then refuses it).
    Job<Relationship> act(RelationshipAction action);
    // Only on the page: the request is the caller's.
    void setMuted(bool muted);

signals:
    void stateChanged();

private:
    Job<void> load();
    Job<Relationship> send(RelationshipAction action, const Relationship &before);
    // The held profile takes `next` in place, whatever the state shows.
    void replaceProfile(User next);
    void setState(AsyncValue<User> next);

    ProfileRepository &m_repository;
    Guarded<RelationshipActions> m_actions;
    const QString m_username;
    AsyncValue<User> m_state;
    Latest m_loads;
    // Loads that brought a profile, and the relationship of the last one: a
    // profile loaded while an action was on its way already counts what the
    // service had done by then, so the action's answer changes the count
    // from that relationship, not from the one the action started from.
    quint64 m_landed = 0;
    Relationship m_loadedRelationship;
    // A load is on its way, and the changes made since it was asked, which
    // its answer is made to carry. Changes give the same result when made
    // twice.
    bool m_loading = false;
    PendingEdits<User> m_pending;
};

// The friends count after a change from `before` to `after`: one more when
// the two became friends, one fewer (never below 0) when they stopped being
// friends; an unknown count stays unknown.
std::optional<qint64> friendsCountAfter(std::optional<qint64> count, const Relationship &before,
                                        const Relationship &after);

// Per account, while a page watches it: opening the profile again loads it
// afresh.
extern const Family<UserProfileController, QString> userProfileProvider;

} // namespace pelm
