#include "posts/presentation/post_list_page.h"

#include "core/models/paged_list_model.h"
#include "core/widgets/feedback.h"

namespace pelm {

PostListPage::PostListPage(QObject *parent) : ScreenModel(parent) {}

PostListPage::~PostListPage() = default;

void PostListPage::onStart()
{
    const auto source = PostSource::fromName(m_kind, m_arg);
    if (!source)
        return;
    m_list = container().acquire(postListProvider, *source);
    // A failure already held when the view comes is no news.
    const PostListState state = m_list->state();
    m_hadError = state.error.has_value();
    m_hadLoadMoreError = state.loadMoreError.has_value();
    connect(m_list.get(), &PostListController::stateChanged, this, &PostListPage::followState);
    emit changed();
    emit stateChanged();
}

PagedListModel *PostListPage::list() const
{
    return m_list ? m_list->model() : nullptr;
}

bool PostListPage::refreshing() const
{
    return m_list && m_list->model()->refreshing();
}

int PostListPage::interstitialAfter() const
{
    const int count = m_list ? m_list->model()->count() : 0;
    return count == 0 ? -1 : qMin(2, count - 1);
}

void PostListPage::refresh()
{
    if (m_list)
        m_list->load();
}

void PostListPage::loadMore()
{
    if (m_list)
        m_list->loadMore();
}

void PostListPage::remove(double postId)
{
    if (m_list)
        m_list->remove(qint64(postId));
}

// A failure of a list that has loaded shows once, as a toast, when it
// arrives: the rows stay, and the state views show only a first page's
// failure. A failure clears when the next load starts, so each new one is
// seen going from none to some.
void PostListPage::followState()
{
    const PostListState state = m_list->state();
    const bool error = state.error.has_value();
    const bool loadMoreError = state.loadMoreError.has_value();
    if (state.loaded) {
        if (error && !m_hadError)
            showError(this, *state.error);
        else if (loadMoreError && !m_hadLoadMoreError)
            showError(this, *state.loadMoreError);
    }
    m_hadError = error;
    m_hadLoadMoreError = loadMoreError;
    emit stateChanged();
}

} // namespace pelm
