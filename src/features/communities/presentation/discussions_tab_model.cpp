/*
 * Supplies the discussions tab with its paged list and the contents of its cards. A changed
 * community, a changed active flag and the start may come in any order; each leads to acquire,
 * which takes the list once all its conditions hold. The handle then keeps that list until the
 * slug changes.
 */
#include "features/communities/presentation/discussions_tab_model.h"

#include "core/models/paged_list_model.h"
#include "core/navigation/app_routes.h"
#include "core/utils/clock.h"
#include "core/utils/text_format.h"

#include <QStringList>

namespace pelm {

QString discussionCardMeta(const Discussion &discussion, const QDateTime &now)
{
    QStringList parts;
    if (discussion.author)
        parts << discussion.author->name;
    // The count is there for every discussion, so the line is never empty. The three forms are
    // those Russian uses with 1, 2 and 5.
    parts << plural(discussion.repliesCount, QStringLiteral("ответ"), QStringLiteral("ответа"), QStringLiteral("ответов"));
    if (discussion.lastReplyAt && discussion.lastReplyAt->isValid())
        parts << humanTime(*discussion.lastReplyAt, now);
    return parts.join(QStringLiteral(" · "));
}

QVariantMap discussionCardOf(const Discussion &discussion, const QDateTime &now)
{
    // Without an author the keys below are still present, filled from an empty User; hasAuthor
    // tells the cases apart.
    const User author = discussion.authorOrEmpty();
    return {{QStringLiteral("title"), discussion.title},
            {QStringLiteral("body"), discussion.bodyOrEmpty().trimmed()},
            {QStringLiteral("meta"), discussionCardMeta(discussion, now)},
            {QStringLiteral("pinned"), discussion.isPinned},
            {QStringLiteral("closed"), discussion.isClosed},
            {QStringLiteral("hasAuthor"), discussion.hasAuthor()},
            {QStringLiteral("authorName"), author.name},
            {QStringLiteral("seed"), double(author.id)},
            {QStringLiteral("avatarUrl"), author.avatarUrlOrEmpty()}};
}

void DiscussionsTabModel::setCommunity(const QVariant &community)
{
    const Community next = community.value<Community>();
    if (next == m_community)
        return;
    // Compared before m_community is overwritten, since afterwards the slugs would always match. A
    // change in other fields, such as the permissions, keeps the list.
    const bool otherSlug = next.slug != m_community.slug;
    m_community = next;
    // Another community is another list (a page reused for another slug).
    if (otherSlug)
        m_list = {};
    emit changed();
    acquire();
}

void DiscussionsTabModel::setActive(bool active)
{
    if (m_active == active)
        return;
    // Turning the tab off only clears the flag; a list already taken stays.
    m_active = active;
    emit changed();
    acquire();
}

void DiscussionsTabModel::onStart()
{
    m_started = true;
    acquire();
}

void DiscussionsTabModel::acquire()
{
    // An existing list ends the call at once, which makes repeated calls harmless.
    if (m_list || !m_started || !m_active || m_community.slug.isEmpty())
        return;
    m_list = container().acquire(discussionsProvider, m_community.slug);
    // Set before changed is emitted, so QML receives the list with its paging distance in place.
    m_list->model()->setPagingDistance(pagingDistance);
    emit changed();
}

PagedListModel *DiscussionsTabModel::list() const
{
    return m_list ? m_list->model() : nullptr;
}

QVariantMap DiscussionsTabModel::cardOf(const QVariant &item) const
{
    return discussionCardOf(item.value<Discussion>(), currentTime());
}

void DiscussionsTabModel::open(double discussionId)
{
    if (!m_community.slug.isEmpty())
        navigator().push(AppRoutes::discussionPath(m_community.slug, qint64(discussionId)));
}

} // namespace pelm
