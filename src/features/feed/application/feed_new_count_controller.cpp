#include "features/feed/application/feed_new_count_controller.h"

#include "features/feed/application/post_list_controller.h"
#include "features/feed/data/posts_repository.h"

#include <algorithm>

namespace pelm {

FeedNewCountController::FeedNewCountController(QString scope, PostsRepository &repository,
                                               Handle<PostListController> feed, std::chrono::milliseconds interval,
                                               QObject *parent)
    : QObject(parent), m_scope(std::move(scope)), m_repository(repository), m_feed(std::move(feed))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    m_feedLoading = m_feed->state().isLoading;
    connect(m_feed.get(), &PostListController::stateChanged, this, &FeedNewCountController::followFeed);
    m_timer.start();
}

void FeedNewCountController::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (shown)
        m_timer.start();
    else
        m_timer.stop();
    emit shownChanged();
}

// A load of page 1 of a loaded feed has just ended, well or not: the count
// starts again from what the list shows.
void FeedNewCountController::followFeed()
{
    const PostListState state = m_feed->state();
    const bool finished = m_feedLoading && !state.isLoading && state.loaded;
    m_feedLoading = state.isLoading;
    if (finished)
        setCount(0);
}

Job<void> FeedNewCountController::check()
{
    const QList<qint64> ids = m_feed->state().ids;
    if (ids.isEmpty() || m_checking)
        co_return;
    const qint64 newest = *std::max_element(ids.cbegin(), ids.cend());
    m_checking = true;
    try {
        setCount(co_await m_repository.feedNewCount(m_scope, newest));
    } catch (...) {
        // A background ask: the next tick tries again.
    }
    m_checking = false;
}

void FeedNewCountController::reset()
{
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
                                                        c.acquire(postListProvider, PostSource{QStringLiteral("feed"), scope}));
    },
    true, Lifetime::Account};

} // namespace pelm
