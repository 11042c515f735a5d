#include "features/feed/application/feed_new_count_controller.h"

#include "core/utils/poll_scheduler.h"
#include "posts/application/post_list_controller.h"
#include "posts/data/posts_repository.h"

#include <algorithm>

namespace pelm {

FeedNewCountController::FeedNewCountController(QString scope, PostsRepository &repository,
                                               Handle<PostListController> feed, PollScheduler &scheduler,
                                               std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), m_scope(std::move(scope)), m_repository(repository), m_feed(std::move(feed))
{
    m_feedLoading = m_feed->state().isLoading;
    connect(m_feed.get(), &PostListController::stateChanged, this, &FeedNewCountController::followFeed);
    m_topic = scheduler.add(this, topicName, interval, [this] { return check(); },
                            PollScheduler::Start::afterInterval);
}

void FeedNewCountController::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (m_topic)
        m_topic->setEnabled(shown);
    emit shownChanged();
}

// A load of the first page of a loaded feed has just ended, well or not: the
// count starts again from what the list shows.
void FeedNewCountController::followFeed()
{
    const PostListState state = m_feed->state();
    const bool finished = m_feedLoading && !state.isLoading && state.loaded;
    m_feedLoading = state.isLoading;
    if (finished)
        reset();
}

Job<void> FeedNewCountController::check()
{
    // Counted from the newest post the service gave, not from one the user
    // just published: that one is newer than what others wrote meanwhile,
    // which would never be counted.
    const auto served = m_feed->model()->newestAnsweredId();
    if (m_feed->state().ids.isEmpty() || !served || m_checking)
        co_return;
    const qint64 newest = *served;
    const auto basis = m_basis.ticket();
    m_checking = true;
    std::optional<int> count;
    std::exception_ptr failure;
    try {
        count = co_await m_repository.feedNewCount(m_scope, newest);
    } catch (...) {
        failure = std::current_exception();
    }
    m_checking = false;
    if (failure)
        std::rethrow_exception(failure);
    if (m_basis.isCurrent(basis))
        setCount(*count);
}

void FeedNewCountController::reset()
{
    m_basis.renew();
    setCount(0);
}

void FeedNewCountController::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    emit countChanged();
}

const Family<FeedNewCountController, QString> feedNewCountProvider{
    "feedNewCount",
    [](ProviderContainer &c, const QString &scope) {
        return std::make_unique<FeedNewCountController>(scope, c.read(postsRepositoryProvider),
                                                        c.acquire(postListProvider, PostSource::feed(scope)),
                                                        c.read(pollSchedulerProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
