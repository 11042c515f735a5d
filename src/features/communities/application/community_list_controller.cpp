/*
 * Pages through the communities of one query: m_items asks the repository for each page and hands
 * back what lands, whose meta is kept beside the rows. Model changes go out again as stateChanged,
 * and state() builds a fresh snapshot from both. Joining or leaving here rewrites one row, while
 * invalidateAll sends the existing lists back to page 1.
 */
#include "features/communities/application/community_list_controller.h"

namespace pelm {

// m_items is declared last in the class, so the query, repository and meta its callbacks reach
// through `this` exist before it and outlive it.
CommunityListController::CommunityListController(CommunityQuery query, CommunitiesRepository &repository,
                                                 QObject *parent)
    : QObject(parent),
      m_query(std::move(query)),
      m_repository(repository),
      m_items({
          .load = [this](const ListCursor &cursor) { return m_repository.list(m_query.filter, m_query.q, cursor.page); },
          .failureText = loadFailedText,
          .received = [this](const Paginated<Community> &page, const ListCursor &) { m_meta = page.meta; },
          .pagingDistance = pagingDistance,
      })
{
    // `total` comes from m_meta, not from the model, so this relay is what makes bindings read it
    // again.
    connect(m_items.model(), &PagedListModel::stateChanged, this, &CommunityListController::stateChanged);
}

CommunityListState CommunityListController::state() const
{
    const PagedListModel &model = *m_items.model();
    CommunityListState state;
    state.items = m_items.rows();
    state.meta = m_meta;
    readListState(state, model);
    return state;
}

void CommunityListController::load()
{
    m_items.refresh();
}

void CommunityListController::loadMore()
{
    m_items.loadMore();
}

// Taken by value, the community lives in the coroutine's own frame, so the caller's copy may go
// while the request runs.
Job<JoinResult> CommunityListController::join(Community community)
{
    JoinResult result = co_await m_repository.join(community.slug);
    replace(result.community);
    co_return result;
}

Job<void> CommunityListController::leave(Community community)
{
    // A failure throws here, before the row is touched.
    const Community answer = co_await m_repository.leave(community.slug);
    replace(answer);
}

void CommunityListController::replace(const Community &community)
{
    m_items.put(community);
}

const Family<CommunityListController, CommunityQuery> communityListProvider{
    "communityList",
    [](ProviderContainer &c, const CommunityQuery &query) {
        return std::make_unique<CommunityListController>(query, c.read(communitiesRepositoryProvider));
    },
    true, Lifetime::Account};

void CommunityListSync::invalidateAll()
{
    // A reload rather than a fresh member: the holders keep the list they
    // watch, which shows page 1 anew once it arrives, and a page that was on
    // its way for the old contents never lands.
    m_container.forEach(communityListProvider,
                        [](const CommunityQuery &, CommunityListController &list) { list.load(); });
}

const Provider<CommunityListSync> communityListSyncProvider{
    "communityListSync", [](ProviderContainer &c) { return std::make_unique<CommunityListSync>(c); },
    Lifetime::Account};

} // namespace pelm
