/*
 * Shows one member list of a community and carries out moderation on its rows. Pages come through
 * fetch, which picks the request by the query's tab, into the list core, and received then settles
 * the total to show. The five actions that take a row away share sendAndDrop: it asks the service
 * first, then drops the row, then moves the community's member count or reloads another open list.
 * Counts are corrected by a mark read before the request leaves, so that order matters. Once the
 * account's state is dropped, m_sessionEnded stays set and later action answers change nothing
 * here.
 */
#include "features/communities/application/members_controller.h"

#include "features/communities/application/community_controller.h"
#include "features/communities/data/communities_repository.h"

#include <algorithm>
#include <stdexcept>

namespace pelm {

namespace {

// Towards the service a member is its user name; without one there is
// nobody to address, and nothing may change for them.
QString addressOf(const CommunityMember &member)
{
    const QString username = member.user.username.value_or(QString());
    if (username.isEmpty())
        throw std::invalid_argument("a member without a user name cannot be addressed");
    return username;
}

} // namespace

MembersController::MembersController(MembersQuery query, CommunitiesRepository &repository,
                                     ProviderContainer &container, QObject *parent)
    : QObject(parent),
      m_query(std::move(query)),
      m_repository(repository),
      m_container(container),
      m_members({
          .load = [this](const ListCursor &cursor) { return fetch(cursor.page); },
          .failureText = loadFailedText,
          .key = [](const CommunityMember &member) { return member.user.id; },
          .received = [this](const Paginated<CommunityMember> &page, const ListCursor &cursor) {
              received(page, cursor);
          },
      })
{
    // With this as the context object the connection ends with the controller, so the lambda never
    // sets the flag on a destroyed one.
    connect(&m_container, &ProviderContainer::accountStateDropped, this, [this] { m_sessionEnded = true; });
}

Job<Paginated<CommunityMember>> MembersController::fetch(int page)
{
    // The search and the role go out for the members tab alone; a tab text other than the two
    // tested here ends up there as well.
    if (m_query.tab == QLatin1String("requests"))
        co_return co_await m_repository.requests(m_query.slug, page);
    if (m_query.tab == QLatin1String("banned"))
        co_return co_await m_repository.banned(m_query.slug, page);
    co_return co_await m_repository.members(m_query.slug, page, m_query.q, m_query.role);
}

void MembersController::received(const Paginated<CommunityMember> &page, const ListCursor &cursor)
{
    // Works on a copy because the service's total gives way to the one m_totalMoves makes of it
    // for a page asked at cursor.askedAt, held to 0..maxCount. The comparison comes after that, so
    // a page whose corrected meta equals the shown one emits nothing.
    PageMeta meta = page.meta;
    meta.total = std::clamp<qint64>(
        m_totalMoves.on(meta.total, cursor.askedAt, page.data, [](const CommunityMember &m) { return m.user.id; }), 0,
        maxCount);
    if (meta == m_meta)
        return;
    m_meta = meta;
    emit metaChanged();
}

void MembersController::load()
{
    m_members.refresh();
}

void MembersController::loadMore()
{
    m_members.loadMore();
}

void MembersController::setTotal(qint64 total)
{
    // With a total of 0, a step to -1 clamps back to 0, equals the shown total and emits no
    // signal.
    total = std::clamp<qint64>(total, 0, maxCount);
    if (total == m_meta.total)
        return;
    m_meta.total = total;
    emit metaChanged();
}

void MembersController::drop(qint64 userId, quint64 sentAt)
{
    // A first page that came meanwhile without the member counted without
    // them too: only a row that goes takes one off the total.
    if (m_members.remove(userId))
        setTotal(m_meta.total + m_totalMoves.landed(sentAt, -1, userId));
}

Job<void> MembersController::setRole(CommunityMember member, QString role)
{
    const QString username = addressOf(member);
    co_await m_repository.setRole(m_query.slug, username, role);
    if (m_sessionEnded)
        co_return;
    // The row is looked up again after the await, since a refresh may have replaced or removed it.
    // The role goes onto the row held now, not onto the caller's older copy, and a row that is
    // gone is not put back.
    if (const auto held = m_members.find(member.user.id))
        m_members.put(held->copyWith(role));
}

Job<void> MembersController::ban(CommunityMember member, QString reason)
{
    return sendAndDrop(std::move(member), Call::ban, std::move(reason));
}

Job<void> MembersController::unban(CommunityMember member)
{
    return sendAndDrop(std::move(member), Call::unban, {});
}

Job<void> MembersController::remove(CommunityMember member)
{
    return sendAndDrop(std::move(member), Call::remove, {});
}

Job<void> MembersController::accept(CommunityMember member)
{
    return sendAndDrop(std::move(member), Call::accept, {});
}

Job<void> MembersController::decline(CommunityMember member)
{
    return sendAndDrop(std::move(member), Call::decline, {});
}

Job<void> MembersController::sendAndDrop(CommunityMember member, Call call, QString reason)
{
    const QString username = addressOf(member);
    const QString slug = m_query.slug;
    // Read before the await: drop and bumpCommunityMembers use it to tell counts read before this
    // request from later ones.
    const quint64 sentAt = CountMoves::sent();
    // A refusal throws out of this switch, so the row, the total and the other lists stay
    // untouched.
    switch (call) {
    case Call::ban:
        co_await m_repository.ban(slug, username, reason);
        break;
    case Call::unban:
        co_await m_repository.unban(slug, username);
        break;
    case Call::remove:
        co_await m_repository.removeMember(slug, username);
        break;
    case Call::accept:
        co_await m_repository.acceptRequest(slug, username);
        break;
    case Call::decline:
        co_await m_repository.declineRequest(slug, username);
        break;
    }
    // An answer after the session ended belongs to nobody: the next
    // account's pages and lists are not this one's to touch.
    if (m_sessionEnded)
        co_return;
    drop(member.user.id, sentAt);
    switch (call) {
    case Call::ban:
        // Somebody banned from the requests tab was not a member yet, so the community's count
        // stays.
        if (m_query.tab == QLatin1String("members"))
            bumpCommunityMembers(sentAt, -1);
        reloadList(MembersQuery::banned(slug));
        break;
    case Call::remove:
        bumpCommunityMembers(sentAt, -1);
        break;
    case Call::accept:
        bumpCommunityMembers(sentAt, 1);
        // This query has no search and no role; an open list with either is a different key and is
        // not reloaded.
        reloadList(MembersQuery::members(slug));
        break;
    case Call::unban:
    case Call::decline:
        break;
    }
}

void MembersController::bumpCommunityMembers(quint64 sentAt, int delta)
{
    // A community page that is not open has nothing to bump: it loads the
    // count afresh when it opens.
    if (!m_container.exists(communityProvider, m_query.slug))
        return;
    try {
        m_container.acquire(communityProvider, m_query.slug)->bumpMembers(sentAt, delta);
    } catch (...) {
        // The page failed to load its community: there is no count to move,
        // and the service took the change all the same.
    }
}

void MembersController::reloadList(const MembersQuery &query)
{
    if (m_container.exists(membersProvider, query))
        m_container.acquire(membersProvider, query)->load();
}

const Family<MembersController, MembersQuery> membersProvider{
    "communityMembers",
    [](ProviderContainer &c, const MembersQuery &query) {
        // The controller keeps plain references to the repository and the container, so both must
        // outlive it.
        return std::make_unique<MembersController>(query, c.read(communitiesRepositoryProvider), c);
    },
    true, Lifetime::Account};

} // namespace pelm
