/*
 * Holds one discussion and merges into it loads, the answers to edits and the reply moves that
 * CommentCountBumps announces. Loaded and returned versions pass through m_replies with the moment
 * they were asked for, which keeps a reply from being counted twice or lost. Edits and moves then
 * go on to the community's open list, until the session ends.
 */
#include "features/communities/application/discussion_controller.h"

#include "core/utils/clock.h"
#include "features/communities/application/discussion_list_controller.h"
#include "features/communities/data/communities_repository.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"

namespace pelm {

DiscussionController::DiscussionController(QString slug, qint64 id, CommunitiesRepository &repository,
                                           ProviderContainer &container, CommentCountBumps *bumps, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_id(id), m_repository(repository), m_container(container),
      m_discussion(this, &DiscussionController::stateChanged, loadFailedText,
                   [this] { return m_repository.discussion(m_slug, m_id); })
{
    connect(&m_container, &ProviderContainer::accountStateDropped, this, [this] { m_sessionEnded = true; });
    // Without bumps the count still moves through direct calls of bumpReplies.
    if (bumps)
        connect(bumps, &CommentCountBumps::bumped, this, &DiscussionController::followBumps);
    // Set before the first load, so that its answer is adjusted too: one asked for at 5 that lands
    // after a reply sent at 7 gets that reply added.
    m_discussion.takeAnswersThrough(
        [this](Discussion &answer, quint64 askedAt) { answer = m_replies.on(answer, askedAt); });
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

void DiscussionController::setAnswer(const Discussion &answer, quint64 askedAt)
{
    set(m_replies.on(answer, askedAt));
}

Job<void> DiscussionController::edit(QString title, QString body)
{
    // Read before the request goes out. Read after the await, it would make the answer look newer
    // than a reply sent meanwhile, and that reply would drop out of the count.
    const quint64 askedAt = ChangeClock::now();
    const Discussion answer = co_await m_repository.updateDiscussion(m_slug, m_id, std::move(title), std::move(body));
    setAnswer(answer, askedAt);
}

Job<void> DiscussionController::setClosed(bool closed)
{
    const quint64 askedAt = ChangeClock::now();
    const Discussion answer = co_await m_repository.closeDiscussion(m_slug, m_id, closed);
    setAnswer(answer, askedAt);
}

Job<void> DiscussionController::setPinned(bool pinned)
{
    const quint64 askedAt = ChangeClock::now();
    const Discussion answer = co_await m_repository.pinDiscussion(m_slug, m_id, pinned);
    setAnswer(answer, askedAt);
}

Job<void> DiscussionController::deleteDiscussion()
{
    co_await m_repository.deleteDiscussion(m_slug, m_id);
    // Tested after the await, because the session can end while the request runs.
    if (m_sessionEnded)
        co_return;
    if (const auto list = openDiscussions(m_container, m_slug))
        list->remove(m_id);
}

void DiscussionController::bumpReplies(quint64 sentAt, qint64 delta)
{
    // Recorded even while no discussion is held, so that a first load still on its way takes the
    // move. The result is what the discussion shown still has to move by.
    const qint64 move = m_replies.landed(sentAt, delta);
    if (!m_discussion.value())
        return;
    // A local touch, made again on a reload on its way; the count is not:
    // that reload's answer counts by when it was asked.
    if (delta >= 1) {
        // Fixed once, so that a reload's answer gets the same time when the change is made again
        // on it.
        const QDateTime now = currentTime().toUTC();
        m_discussion.change(
            [now](Discussion &discussion) { discussion = discussion.copyWith(discussion.repliesCount, now); });
    }
    // The value is read anew because the change above may have replaced it. With 4 replies held
    // and a move of 1, the time is stamped first and the count then becomes 5; a deletion moves
    // the count alone.
    if (move != 0)
        m_discussion.replace(m_replies.moved(*m_discussion.value(), move));
    // Also when the discussion here counts the reply already: an open list
    // that read it before the reply went out takes the count from here.
    replaceInList(*m_discussion.value());
}

// The signal reaches every discussion alive, so kind, slug and id must all match.
void DiscussionController::followBumps(const CommentsSource &source, quint64 sentAt, qint64 delta)
{
    if (source.isDiscussion() && source.slug == m_slug && source.discussionId() == m_id)
        bumpReplies(sentAt, delta);
}

const Family<DiscussionController, CommunityRecordKey> discussionProvider{
    "communityDiscussion",
    [](ProviderContainer &c, const CommunityRecordKey &key) {
        return std::make_unique<DiscussionController>(key.first, key.second, c.read(communitiesRepositoryProvider), c,
                                                      &c.read(commentCountBumpsProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
