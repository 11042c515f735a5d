#include "features/communities/application/discussion_controller.h"

#include "core/utils/clock.h"
#include "features/communities/application/discussion_list_controller.h"
#include "features/communities/data/communities_repository.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"

#include <algorithm>

namespace pelm {

DiscussionController::DiscussionController(QString slug, qint64 id, CommunitiesRepository &repository,
                                           ProviderContainer &container, CommentCountBumps *bumps, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_id(id), m_repository(repository), m_container(container),
      m_discussion(this, &DiscussionController::stateChanged, loadFailedText,
                   [this] { return m_repository.discussion(m_slug, m_id); })
{
    connect(&m_container, &ProviderContainer::accountStateDropped, this, [this] { m_sessionEnded = true; });
    if (bumps)
        connect(bumps, &CommentCountBumps::bumped, this, &DiscussionController::followBumps);
    m_discussion.load();
}

void DiscussionController::set(const Discussion &discussion)
{
    m_discussion.set(discussion);
    replaceInList(discussion);
}

void DiscussionController::replaceInList(const Discussion &discussion)
{
    if (m_sessionEnded)
        return;
    if (const auto list = openDiscussions(m_container, m_slug))
        list->replace(discussion);
}

Job<void> DiscussionController::edit(QString title, QString body)
{
    const Discussion answer = co_await m_repository.updateDiscussion(m_slug, m_id, std::move(title), std::move(body));
    set(answer);
}

Job<void> DiscussionController::setClosed(bool closed)
{
    const Discussion answer = co_await m_repository.closeDiscussion(m_slug, m_id, closed);
    set(answer);
}

Job<void> DiscussionController::setPinned(bool pinned)
{
    const Discussion answer = co_await m_repository.pinDiscussion(m_slug, m_id, pinned);
    set(answer);
}

Job<void> DiscussionController::deleteDiscussion()
{
    co_await m_repository.deleteDiscussion(m_slug, m_id);
    if (m_sessionEnded)
        co_return;
    if (const auto list = openDiscussions(m_container, m_slug))
        list->remove(m_id);
}

void DiscussionController::bumpReplies(qint64 delta)
{
    const std::optional<Discussion> &held = m_discussion.value();
    if (!held)
        return;
    const qint64 from = std::clamp<qint64>(held->repliesCount, 0, maxReplies);
    const qint64 count = std::clamp<qint64>(from + std::clamp<qint64>(delta, -maxReplies, maxReplies), 0, maxReplies);
    const std::optional<QDateTime> lastReplyAt =
        delta >= 1 ? std::optional<QDateTime>(currentTime().toUTC()) : std::nullopt;
    // A local touch, not the service's answer: a reload on its way still
    // lands, with the count moved as far (a count the service already moved
    // stays).
    m_discussion.change([count, delta, lastReplyAt](Discussion &discussion) {
        const qint64 now = discussion.repliesCount;
        discussion = discussion.copyWith(delta > 0 ? std::max(now, count) : std::min(now, count),
                                         lastReplyAt ? lastReplyAt : discussion.lastReplyAt);
    });
    if (m_discussion.value())
        replaceInList(*m_discussion.value());
}

void DiscussionController::followBumps(const CommentsSource &source, qint64 delta)
{
    if (source.isDiscussion() && source.slug == m_slug && source.discussionId() == m_id)
        bumpReplies(delta);
}

const Family<DiscussionController, CommunityRecordKey> discussionProvider{
    "communityDiscussion",
    [](ProviderContainer &c, const CommunityRecordKey &key) {
        return std::make_unique<DiscussionController>(key.first, key.second, c.read(communitiesRepositoryProvider), c,
                                                      &c.read(commentCountBumpsProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
