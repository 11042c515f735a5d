#include "features/communities/application/community_controller.h"

#include "core/network/error_text.h"
#include "features/communities/application/community_list_controller.h"

#include <algorithm>

namespace pelm {

CommunityController::CommunityController(QString slug, CommunitiesRepository &repository,
                                         Guarded<CommunityListSync> sync, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_repository(repository), m_sync(std::move(sync))
{
    load();
}

std::optional<ApiException> CommunityController::error() const
{
    if (!m_state.hasError() || !m_state.error)
        return std::nullopt;
    return ApiException::fromFailure(m_state.error, loadFailedText);
}

QString CommunityController::errorMessage() const
{
    return m_state.hasError() && m_state.error ? errorText(m_state.error, loadFailedText) : QString();
}

int CommunityController::errorStatus() const
{
    const auto failure = error();
    return failure ? failure->statusCode.value_or(0) : 0;
}

QString CommunityController::errorCode() const
{
    const auto failure = error();
    return failure ? failure->code.value_or(QString()) : QString();
}

void CommunityController::publish(AsyncValue<Community> next)
{
    m_state = std::move(next);
    emit stateChanged();
}

Job<void> CommunityController::reload()
{
    co_await load();
}

Job<void> CommunityController::load()
{
    const Latest::Ticket ticket = m_basis.renew();
    publish({AsyncStatus::loading, m_state.value, nullptr});

    std::optional<Community> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.show(m_slug);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isCancellation(failure) || !m_basis.isCurrent(ticket))
        co_return;
    if (failure)
        publish({AsyncStatus::error, m_state.value, failure});
    else
        publish({AsyncStatus::data, std::move(answer), nullptr});
}

void CommunityController::set(const Community &community)
{
    m_basis.renew();
    publish({AsyncStatus::data, community, nullptr});
    // The lists belong to the session: once it ended there are none to tell.
    if (const auto sync = m_sync.lock())
        sync->invalidateAll();
}

void CommunityController::apply(const Community &community)
{
    set(community);
}

Job<void> CommunityController::save(CommunityDraft draft)
{
    const Community answer = co_await m_repository.update(m_slug, std::move(draft));
    set(answer);
}

Job<void> CommunityController::deleteCommunity()
{
    co_await m_repository.deleteCommunity(m_slug);
    if (const auto sync = m_sync.lock())
        sync->invalidateAll();
}

Job<void> CommunityController::setCover(UploadFile file)
{
    const Community answer = co_await m_repository.uploadCover(m_slug, std::move(file));
    set(answer);
}

Job<void> CommunityController::setAvatar(UploadFile file)
{
    const Community answer = co_await m_repository.uploadAvatar(m_slug, std::move(file));
    set(answer);
}

Job<void> CommunityController::removeCover()
{
    const Community answer = co_await m_repository.removeCover(m_slug);
    set(answer);
}

Job<void> CommunityController::removeAvatar()
{
    const Community answer = co_await m_repository.removeAvatar(m_slug);
    set(answer);
}

Job<JoinResult> CommunityController::join()
{
    JoinResult result = co_await m_repository.join(m_slug);
    set(result.community);
    co_return result;
}

Job<void> CommunityController::leave()
{
    const Community answer = co_await m_repository.leave(m_slug);
    set(answer);
}

Job<void> CommunityController::setMuted(bool muted)
{
    // Raises a first load's failure before anything is sent.
    const std::optional<Community> held = current();
    if (held) {
        m_basis.renew();
        publish({AsyncStatus::data, held->copyWith({.membership = held->membership.copyWith(muted)}), nullptr});
    }
    try {
        if (muted)
            co_await m_repository.muteCommunity(m_slug);
        else
            co_await m_repository.unmuteCommunity(m_slug);
    } catch (...) {
        // Only the flag goes back, onto the community as it is now, and only
        // while it still shows this call's value: a later toggle, a join or
        // a new member count shown meanwhile stays.
        const auto failure = std::current_exception();
        if (held && !isCancellation(failure) && m_state.value && m_state.value->membership.isMuted == muted) {
            const Community &now = *m_state.value;
            const bool before = held->membership.isMuted;
            publish({m_state.status, now.copyWith({.membership = now.membership.copyWith(before)}), m_state.error});
        }
        throw;
    }
}

void CommunityController::bumpMembers(qint64 delta)
{
    if (!m_state.value || !m_state.value->membersCount)
        return;
    const Community &held = *m_state.value;
    const qint64 count = std::max<qint64>(0, *held.membersCount + delta);
    m_basis.renew();
    publish({AsyncStatus::data, held.copyWith({.membersCount = count}), nullptr});
}

const Family<CommunityController, QString> communityProvider{
    "community",
    [](ProviderContainer &c, const QString &slug) {
        return std::make_unique<CommunityController>(slug, c.read(communitiesRepositoryProvider),
                                                     c.guard(communityListSyncProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
