#include "features/feed/presentation/post_page.h"

#include "core/network/api_exception.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"

namespace pelm {

PostPage::PostPage(QObject *parent) : ScreenModel(parent) {}

PostPage::~PostPage() = default;

void PostPage::onStart()
{
    m_entry = container().acquire(postProvider, qint64(m_id));
    connect(m_entry.get(), &PostEntry::changed, this, &ScreenModel::changed);
    load();
}

PostPage::Body PostPage::body() const
{
    if (m_entry && (m_entry->present() || m_deleting))
        return Shown;
    if (m_loading)
        return Loading;
    return m_error.isEmpty() ? Gone : Failed;
}

void PostPage::load()
{
    runLoad();
}

Job<void> PostPage::runLoad()
{
    const bool cached = m_entry && m_entry->present();
    m_loading = !cached;
    m_refreshing = true;
    emit changed();
    try {
        co_await container().read(postActionsProvider).reload(qint64(m_id));
        m_error.clear();
    } catch (...) {
        // With the post on screen a failed refresh changes nothing.
        if (!cached)
            m_error = ApiException::fromFailure(std::current_exception(), loadFailedText).message;
    }
    m_loading = false;
    m_refreshing = false;
    emit changed();
}

void PostPage::setDeleting(bool deleting)
{
    if (m_deleting == deleting)
        return;
    m_deleting = deleting;
    emit changed();
}

void PostPage::close()
{
    // Under a page the user opened meanwhile the screen stays, and shows
    // that the post is gone; opened with nothing under it, it leaves for the
    // feed.
    if (!navigator().leave(pageKeyOf(view()), QStringLiteral("/feed")))
        setDeleting(false);
}

} // namespace pelm
