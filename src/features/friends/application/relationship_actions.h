#pragma once

#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>

#include <optional>

namespace pelm {

class FriendsRepository;
class FriendsSync;

// The eight ways the viewer changes a relationship with another user.
enum class RelationshipAction { sendRequest, accept, decline, remove, subscribe, unsubscribe, block, unblock };

// Carries out a relationship change and makes the friends lists fetch again.
// The callers show the expected outcome first (`predict`), keep what `run`
// answers, and put back their own change when it fails.
class RelationshipActions {
public:
    RelationshipActions(FriendsRepository &repository, FriendsSync &sync) : m_repository(repository), m_sync(sync) {}

    // The relationship the service reports afterwards. An answer that
    // carries none keeps the expected one: `predict` of `before` (the none
    // relationship when not given). A failure passes on unchanged and
    // reloads nothing.
    Job<Relationship> run(RelationshipAction action, QString username, std::optional<Relationship> before = {});

    // What to show until the service answers.
    static Relationship predict(const Relationship &relationship, RelationshipAction action);
    // The confirmation toast, about the user of that name.
    static QString message(RelationshipAction action, const QString &name);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    FriendsRepository &m_repository;
    FriendsSync &m_sync;
    Lifeline m_lifeline;
};

// Per account: it reaches the account's lists.
extern const Provider<RelationshipActions> relationshipActionsProvider;

} // namespace pelm
