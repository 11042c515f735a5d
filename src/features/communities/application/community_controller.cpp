#include "features/communities/application/community_controller.h"

#include "features/communities/application/community_list_controller.h"

namespace pelm {

CommunityController::CommunityController(QString slug, CommunitiesRepository &repository,
                                         Guarded<CommunityListSync> sync, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_repository(repository), m_sync(std::move(sync)),
      m_community(this, &CommunityController::stateChanged, loadFailedText,
                  [this] { return m_repository.show(m_slug); })
{
    m_community.takeAnswersThrough(
        [this](Community &answer, quint64 askedAt) { answer = m_members.on(answer, askedAt); });
    m_community.load();
}

QString CommunityController::errorCode() const
{
    const auto failure = m_community.error();
    return failure ? failure->code.value_or(QString()) : QString();
}

void CommunityController::set(const Community &community, quint64 askedAt)
{
    m_community.set(m_members.on(community, askedAt));
    // The lists belong to the session: once it ended there are none to tell.
    if (const auto sync = m_sync.lock())
        sync->invalidateAll();
}

void CommunityController::setJoined(const Community &community, quint64 sentAt, qint64 delta)
{
    // Its own answer counts it; an answer asked before that lands later
    // gets it.
    m_members.landed(sentAt, delta);
    set(community, sentAt);
}

void CommunityController::apply(const Community &community, quint64 sentAt)
{
    const std::optional<Community> &held = m_community.value();
    const bool was = held && held->membership.isMember();
    setJoined(community, sentAt, qint64(community.membership.isMember()) - qint64(was));
}

Job<void> CommunityController::save(CommunityDraft draft)
{
    const quint64 askedAt = ChangeClock::now();
    const Community answer = co_await m_repository.update(m_slug, std::move(draft));
    set(answer, askedAt);
}

Job<void> CommunityController::deleteCommunity()
{
    co_await m_repository.deleteCommunity(m_slug);
    if (const auto sync = m_sync.lock())
        sync->invalidateAll();
}

Job<void> CommunityController::setCover(UploadFile file)
{
    const quint64 askedAt = ChangeClock::now();
    const Community answer = co_await m_repository.uploadCover(m_slug, std::move(file));
    set(answer, askedAt);
}

Job<void> CommunityController::setAvatar(UploadFile file)
{
    const quint64 askedAt = ChangeClock::now();
    const Community answer = co_await m_repository.uploadAvatar(m_slug, std::move(file));
    set(answer, askedAt);
}

Job<void> CommunityController::removeCover()
{
    const quint64 askedAt = ChangeClock::now();
    const Community answer = co_await m_repository.removeCover(m_slug);
    set(answer, askedAt);
}

Job<void> CommunityController::removeAvatar()
{
    const quint64 askedAt = ChangeClock::now();
    const Community answer = co_await m_repository.removeAvatar(m_slug);
    set(answer, askedAt);
}

Job<JoinResult> CommunityController::join()
{
    const quint64 sentAt = CountMoves::sent();
    JoinResult result = co_await m_repository.join(m_slug);
    // Only a join that was not one already adds a member.
    setJoined(result.community, sentAt, result.result == QLatin1String("joined") ? 1 : 0);
    co_return result;
}

Job<void> CommunityController::leave()
{
    const std::optional<Community> &held = m_community.value();
    const bool wasMember = held && held->membership.isMember();
    const quint64 sentAt = CountMoves::sent();
    const Community answer = co_await m_repository.leave(m_slug);
    // Withdrawing a request to join takes no member off.
    setJoined(answer, sentAt, wasMember ? -1 : 0);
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

void CommunityController::bumpMembers(quint64 sentAt, qint64 delta)
{
    const qint64 move = m_members.landed(sentAt, delta);
    const std::optional<Community> &held = m_community.value();
    // Not made again on a reload on its way: its answer counts by when it
    // was asked.
    if (held && move != 0)
        m_community.replace(m_members.moved(*held, move));
}

const Family<CommunityController, QString> communityProvider{
    "community",
    [](ProviderContainer &c, const QString &slug) {
        return std::make_unique<CommunityController>(slug, c.read(communitiesRepositoryProvider),
                                                     c.guard(communityListSyncProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
