#include "features/communities/application/community_controller.h"

#include "features/communities/application/community_list_controller.h"

#include <algorithm>

namespace pelm {

CommunityController::CommunityController(QString slug, CommunitiesRepository &repository,
                                         Guarded<CommunityListSync> sync, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_repository(repository), m_sync(std::move(sync)),
      m_community(this, &CommunityController::stateChanged, loadFailedText,
                  [this] { return m_repository.show(m_slug); })
{
    m_community.load();
}

QString CommunityController::errorCode() const
{
    const auto failure = m_community.error();
    return failure ? failure->code.value_or(QString()) : QString();
}

void CommunityController::set(const Community &community)
{
    m_community.set(community);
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
    // A reload on its way still lands, with the flag shown.
    std::optional<LoadedRecord<Community>::EditId> shown;
    if (held) {
        shown = m_community.change([muted](Community &community) {
            community = community.copyWith({.membership = community.membership.copyWith(muted)});
        });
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
        if (shown && !isCancellation(failure)) {
            const bool before = held->membership.isMuted;
            m_community.withdraw(*shown, [muted, before](Community &community) {
                if (community.membership.isMuted == muted)
                    community = community.copyWith({.membership = community.membership.copyWith(before)});
            });
        }
        throw;
    }
}

void CommunityController::bumpMembers(qint64 delta)
{
    const std::optional<Community> &held = m_community.value();
    if (!held || !held->membersCount || delta == 0)
        return;
    const qint64 count = std::clamp<qint64>(*held->membersCount + delta, 0, qint64(1) << 30);
    // A reload on its way lands with the count moved as far: a count the
    // service already moved stays.
    m_community.change([count, delta](Community &community) {
        if (!community.membersCount)
            return;
        const qint64 now = *community.membersCount;
        community = community.copyWith({.membersCount = delta > 0 ? std::max(now, count) : std::min(now, count)});
    });
}

const Family<CommunityController, QString> communityProvider{
    "community",
    [](ProviderContainer &c, const QString &slug) {
        return std::make_unique<CommunityController>(slug, c.read(communitiesRepositoryProvider),
                                                     c.guard(communityListSyncProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
