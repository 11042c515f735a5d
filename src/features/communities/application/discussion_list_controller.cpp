/*
 * Feeds a community's discussion list from the repository, one page at a time. The list core asks
 * for a page through its load callback, which hands only the cursor's page number to fetch; fetch
 * adds the slug fixed at construction. Changes to single discussions go straight into the same
 * core, without a request.
 */
#include "features/communities/application/discussion_list_controller.h"

#include "features/communities/data/communities_repository.h"

namespace pelm {

DiscussionsController::DiscussionsController(QString slug, CommunitiesRepository &repository, QObject *parent)
    : QObject(parent),
      m_slug(std::move(slug)),
      m_repository(repository),
      m_items({
          .load = [this](const ListCursor &cursor) { return fetch(cursor.page); },
          .failureText = loadFailedText,
      })
{
}

Job<Paginated<Discussion>> DiscussionsController::fetch(int page)
{
    co_return co_await m_repository.discussions(m_slug, page);
}

void DiscussionsController::load()
{
    m_items.refresh();
}

void DiscussionsController::loadMore()
{
    m_items.loadMore();
}

void DiscussionsController::prepend(const Discussion &discussion)
{
    // The row already held wins here: it is neither updated nor moved to the front.
    if (m_items.contains(discussion.id))
        return;
    m_items.prepend(discussion);
}

void DiscussionsController::replace(const Discussion &discussion)
{
    m_items.put(discussion);
}

bool DiscussionsController::remove(qint64 id)
{
    return m_items.remove(id);
}

const Family<DiscussionsController, QString> discussionsProvider{
    "communityDiscussions",
    [](ProviderContainer &c, const QString &slug) {
        return std::make_unique<DiscussionsController>(slug, c.read(communitiesRepositoryProvider));
    },
    true, Lifetime::Account};

Handle<DiscussionsController> openDiscussions(ProviderContainer &container, const QString &slug)
{
    // Asking first keeps a closed list closed. Callers must test the handle, which is empty in
    // that case.
    if (!container.exists(discussionsProvider, slug))
        return {};
    return container.acquire(discussionsProvider, slug);
}

} // namespace pelm
