#include "features/profile/application/user_profile_controller.h"

#include "features/profile/data/profile_repository.h"

#include <algorithm>

namespace pelm {

namespace {

Relationship shownRelationship(const User &user)
{
    return user.relationship.value_or(Relationship{});
}

// The user with `relationship`, the friends count following it.
void relate(User &user, const Relationship &relationship)
{
    user = user.copyWith(relationship, friendsCountAfter(user.friendsCount, shownRelationship(user), relationship));
}

} // namespace

std::optional<qint64> friendsCountAfter(std::optional<qint64> count, const Relationship &before,
                                        const Relationship &after)
{
    if (!count || before.isFriend() == after.isFriend())
        return count;
    if (after.isFriend())
        return *count + 1;
    return std::max<qint64>(0, *count - 1);
}

UserProfileController::UserProfileController(ProfileRepository &repository, Guarded<RelationshipActions> actions,
                                             QString username, QObject *parent)
    : QObject(parent), m_repository(repository), m_actions(std::move(actions)), m_username(std::move(username))
{
}

std::optional<ApiException> UserProfileController::error() const
{
    if (!m_state.hasError() || !m_state.error)
        return std::nullopt;
    return ApiException::fromFailure(m_state.error, AsyncValue<User>::fallbackErrorText);
}

void UserProfileController::build()
{
    load();
}

Job<void> UserProfileController::reload()
{
    co_await load();
}

Job<void> UserProfileController::load()
{
    const Latest::Ticket load = m_loads.renew();
    // Asked after every change so far: its answer carries them.
    m_pending.clear();
    m_loading = true;
    setState({AsyncStatus::loading, m_state.value, m_state.error});

    std::optional<User> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.fetchUser(m_username);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!m_loads.isCurrent(load))
        co_return;
    m_loading = false;
    if (failure) {
        m_pending.clear();
        setState({AsyncStatus::error, m_state.value, failure});
        co_return;
    }
    m_pending.makeOn(*answer);
    ++m_landed;
    m_loadedRelationship = shownRelationship(*answer);
    setState({AsyncStatus::data, std::move(answer), {}});
}

Job<Relationship> UserProfileController::send(RelationshipAction action, const Relationship &before)
{
    // The actions belong to the session: once it ended, nothing is sent and
    // nobody is told.
    const auto actions = m_actions.lock();
    if (!actions)
        throw JobCancelled();
    return actions->run(action, m_username, before);
}

Job<Relationship> UserProfileController::act(RelationshipAction action)
{
    const std::optional<User> held = m_state.value;
    // The page shows the refusal of a profile it never had (a blocked user
    // opened afresh): a change that lifts it brings the profile.
    const bool firstLoadFailed = !held && m_state.hasError();
    const Relationship before = held ? shownRelationship(*held) : Relationship{};
    const Relationship predicted = RelationshipActions::predict(before, action);
    const quint64 landedBefore = m_landed;
    // A load on its way lands with the expected relationship (and the count
    // following it) until the answer comes.
    const auto expected = m_pending.add([predicted](User &user) { relate(user, predicted); }, m_loading);
    if (held)
        setState({m_loading ? AsyncStatus::loading : AsyncStatus::data, held->copyWith(predicted), {}});

    std::optional<Relationship> answered;
    std::exception_ptr failure;
    try {
        answered = co_await send(action, before);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        m_pending.withdraw(expected);
        // Only this action's own change goes back: when a later action's
        // expectation or answer shows by now, that one stays.
        if (held && m_state.value && shownRelationship(*m_state.value) == predicted)
            replaceProfile(m_state.value->copyWith(held->relationship));
        std::rethrow_exception(failure);
    }

    if (action == RelationshipAction::block || firstLoadFailed) {
        co_await reload();
    } else {
        // Onto the profile as it is now, so that answers of overlapping
        // actions each keep the other's count change; from what a profile
        // loaded meanwhile said, so that it is not counted twice. A first
        // load that landed meanwhile showed the expectation: the answer
        // replaces it there too.
        if (m_state.value) {
            const User &current = *m_state.value;
            const Relationship &from = m_landed == landedBefore ? before : m_loadedRelationship;
            replaceProfile(current.copyWith(*answered, friendsCountAfter(current.friendsCount, from, *answered)));
        }
        m_pending.add([answer = *answered](User &user) { relate(user, answer); }, m_loading);
    }
    co_return *answered;
}

void UserProfileController::setMuted(bool muted)
{
    const auto mute = [muted](User &user) {
        user = user.copyWith(shownRelationship(user).copyWith({.isMuted = muted}));
    };
    m_pending.add(mute, m_loading);
    if (!m_state.value)
        return;
    User next = *m_state.value;
    mute(next);
    setState({m_loading ? AsyncStatus::loading : AsyncStatus::data, std::move(next), {}});
}


void UserProfileController::replaceProfile(User next)
{
    setState({m_state.status, std::move(next), m_state.error});
}

void UserProfileController::setState(AsyncValue<User> next)
{
    m_state = std::move(next);
    emit stateChanged();
}

const Family<UserProfileController, QString> userProfileProvider{
    "userProfile",
    [](ProviderContainer &c, const QString &username) {
        auto controller = std::make_unique<UserProfileController>(c.read(profileRepositoryProvider),
                                                                  c.guard(relationshipActionsProvider), username);
        controller->build();
        return controller;
    },
    true, Lifetime::Account};

} // namespace pelm
