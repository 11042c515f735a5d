/*
 * Publishes or deletes the suggested posts of one community. approve() and reject() drop a tap on
 * a post that is already busy, and reject() also asks for confirmation; the coroutines behind them
 * mark the post busy, send the request and take the row out of the queue once it succeeds. A
 * failed request frees the post and leaves its row, so the user can try again. m_busy is shared by
 * both paths and keyed by post id, so different posts can be handled side by side.
 */
#include "features/communities/presentation/suggested_posts_page.h"

#include "core/models/change_clock.h"
#include "core/models/paged_list_model.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/communities/application/community_controller.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"
#include "posts/data/posts_repository.h"

#include <QQuickItem>

#include <algorithm>

namespace pelm {

SuggestedPostsPage::SuggestedPostsPage(QObject *parent) : ScreenModel(parent) {}

SuggestedPostsPage::~SuggestedPostsPage() = default;

void SuggestedPostsPage::onStart()
{
    // Acquired here and not in the constructor because the queue is keyed by the slug, which is
    // set as a property after construction. A slug set later does not move the queue.
    m_queue = container().acquire(postListProvider, PostSource::suggested(m_slug));
    emit changed();
}

PagedListModel *SuggestedPostsPage::list() const
{
    return m_queue ? m_queue->model() : nullptr;
}

QVariantList SuggestedPostsPage::busyIds() const
{
    // A QSet has no fixed order; sorting makes equal sets give equal lists. The ids go out as
    // double, which holds whole numbers exactly up to 2^53.
    QList<qint64> ids(m_busy.cbegin(), m_busy.cend());
    std::sort(ids.begin(), ids.end());
    QVariantList out;
    for (qint64 id : ids)
        out << double(id);
    return out;
}

void SuggestedPostsPage::setBusy(qint64 postId, bool busy)
{
    if (busy == m_busy.contains(postId))
        return;
    if (busy)
        m_busy.insert(postId);
    else
        m_busy.remove(postId);
    emit busyChanged();
}

void SuggestedPostsPage::remove(double postId)
{
    if (m_queue)
        m_queue->remove(qint64(postId));
}

void SuggestedPostsPage::approve(double postId, QQuickItem *control)
{
    const qint64 id = qint64(postId);
    if (isBusy(id))
        return;
    // The QPointer becomes null if the button is destroyed while the request is out. Without a
    // button the page itself stands in.
    runApprove(id, QPointer<QObject>(control ? static_cast<QObject *>(control) : this));
}

void SuggestedPostsPage::reject(double postId, QQuickItem *control)
{
    const qint64 id = qint64(postId);
    if (isBusy(id))
        return;
    QPointer<QObject> context(control ? static_cast<QObject *>(control) : this);
    Dialogs::confirmDialog(control,
                           {{QStringLiteral("title"), QStringLiteral("Отклонить запись?")},
                            {QStringLiteral("message"), QStringLiteral("Предложенная запись удалится.")},
                            {QStringLiteral("action"), QStringLiteral("Отклонить")}},
                           this, [this, id, context](const QVariant &confirmed) {
                               // Checked again because another action on the same post may have
                               // started while the dialog was open.
                               if (confirmed.toBool() && !isBusy(id))
                                   runReject(id, context);
                           });
}

Job<void> SuggestedPostsPage::runApprove(qint64 postId, QPointer<QObject> control)
{
    setBusy(postId, true);
    std::optional<Post> published;
    // Taken before the request leaves and given to put() as well, so both speak of the same
    // moment. `ask` is a local that lives to the end of the coroutine, so it still stands when
    // put() runs.
    const quint64 asked = ChangeClock::now();
    // A like or a vote made on the post while the approval is out outlives
    // its answer.
    const PostCache::Ask ask = container().read(postCacheProvider).ask(asked);
    try {
        published = co_await container().read(postsRepositoryProvider).approve(postId);
    } catch (...) {
        setBusy(postId, false);
        showError(control.data(), std::current_exception());
        co_return;
    }
    // Told while its button is there: the row leaves right after.
    showSnack(control.data(), approvedText);
    setBusy(postId, false);
    container().read(postCacheProvider).put(*published, asked);
    if (m_queue)
        m_queue->remove(postId);
    // Only lists and pages that are open follow: one opened later loads the
    // post (and the counts) from the service anyway.
    const PostSource wall = PostSource::community(m_slug);
    if (container().exists(postListProvider, wall))
        container().acquire(postListProvider, wall)->prepend(*published);
    if (container().exists(communityProvider, m_slug))
        container().acquire(communityProvider, m_slug)->reload();
}

Job<void> SuggestedPostsPage::runReject(qint64 postId, QPointer<QObject> control)
{
    setBusy(postId, true);
    try {
        co_await container().read(postActionsProvider).deletePost(postId);
    } catch (...) {
        setBusy(postId, false);
        showError(control.data(), std::current_exception());
        co_return;
    }
    showSnack(control.data(), rejectedText);
    setBusy(postId, false);
    // Its card shows nothing any more: the row goes too, so that a queue
    // left empty says so.
    if (m_queue)
        m_queue->remove(postId);
}

} // namespace pelm
