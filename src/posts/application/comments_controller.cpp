/*
 * Keeps one comment thread in step with the service. Pages arrive through the list core, whose
 * callbacks read the current sort and store the page's meta; writes await the repository first and
 * then patch the rows. Replies live inside their root's value, so changing one means putting a
 * changed copy of the root back. Two counts are kept apart: the meta total covers roots only,
 * while the change reported to the item's owner covers replies too.
 */
#include "posts/application/comments_controller.h"

#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_repository.h"

#include <utility>

namespace pelm {

namespace {

const QStringList &sortKeys()
{
    static const QStringList keys{QStringLiteral("new"), QStringLiteral("old"), QStringLiteral("top")};
    return keys;
}

// The viewer's reaction as the service confirmed it, or as a tap moved it:
// only the fields a reaction changes.
Comment::Changes reactionOf(const std::optional<QString> &myReaction, qint64 likesCount)
{
    Comment::Changes changes;
    changes.liked = myReaction.has_value();
    changes.myReaction = myReaction;
    changes.clearMyReaction = !myReaction;
    // A move by 0 only clamps: a count of -1 becomes 0.
    changes.likesCount = movedCount(likesCount, 0);
    return changes;
}

// The viewer's reaction on a comment: the quick one when it is liked with no
// emoji named.
std::optional<QString> mineOf(const Comment &comment)
{
    if (!comment.liked)
        return std::nullopt;
    return comment.myReaction.value_or(ReactionSnapshot::heart());
}

// The comment with the viewer's reaction moved to `to` from what it shows
// now: its likes count moves by one at most.
Comment movedTo(const Comment &comment, const std::optional<QString> &to)
{
    const std::optional<QString> mine = mineOf(comment);
    if (mine == to)
        return comment;
    // With 5 likes, going from no reaction to an emoji gives 6, from one emoji to another stays at
    // 5, and taking the reaction back gives 4.
    const qint64 step = qint64(to.has_value()) - qint64(mine.has_value());
    return comment.copyWith(reactionOf(to, comment.likesCount + step));
}

// The comment shown now with a step of its reaction taps taken (as
// ReactionStep::on does for the records that carry their engagement).
Comment steppedOn(const Comment &shown, const ReactionStep &step)
{
    Comment base = shown;
    // The service's answer is laid down first, its count replacing the predicted one, and the
    // tap's target is then applied on top. If the answer is a heart with 14 likes and the step
    // leads to no reaction, the comment ends at 13.
    if (step.answer)
        base = movedTo(shown, step.answer->myReaction)
                   .copyWith(reactionOf(step.answer->myReaction, step.answer->likesCount));
    return movedTo(base, step.to);
}

} // namespace

CommentsController::CommentsController(CommentsSource source, CommentsRepository &repository,
                                       CommentCountBumps &bumps, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_repository(repository), m_bumps(&bumps),
      m_sort(m_source.defaultSort()),
      m_roots({
          .load = [this](const ListCursor &c) { return m_repository.list(m_source, m_sort, c.page); },
          .failureText = loadFailedText,
          .received =
              [this](const Paginated<Comment> &page, const ListCursor &cursor) {
                  m_meta = page.meta;
                  // Must follow the assignment of the whole meta, which would overwrite it. The
                  // page's total is adjusted for roots added or deleted here around the time the
                  // page was asked for, then clamped.
                  m_meta.total = movedCount(
                      m_totalMoves.on(page.meta.total, cursor.askedAt, page.data, [](const Comment &c) { return c.id; }),
                      0);
              },
          .pagingDistance = pagingDistance,
      })
{
    connect(m_roots.model(), &PagedListModel::stateChanged, this, &CommentsController::followModel);
}

CommentsState CommentsController::state() const
{
    const PagedListModel &roots = *m_roots.model();
    CommentsState state;
    state.comments = m_roots.rows();
    state.sort = m_sort;
    state.meta = m_meta;
    readListState(state, roots);
    return state;
}

std::optional<Comment> CommentsController::root(qint64 id) const
{
    // Searches the roots alone, unlike find(), so the id of a reply gives nothing here.
    return m_roots.find(id);
}

std::optional<Comment> CommentsController::find(qint64 id) const
{
    for (const Comment &root : m_roots.rows()) {
        if (root.id == id)
            return root;
        for (const Comment &reply : root.replies) {
            if (reply.id == id)
                return reply;
        }
    }
    return std::nullopt;
}

void CommentsController::load()
{
    m_roots.refresh();
}

void CommentsController::loadMore()
{
    m_roots.loadMore();
}

void CommentsController::setSort(const QString &sort)
{
    // An unknown key is ignored like an unchanged one: no reload and no signal.
    if (sort == m_sort || !sortKeys().contains(sort))
        return;
    // Set before the refresh, because the load callback reads m_sort when it runs.
    m_sort = sort;
    // The rows stay while the new order loads, and when it fails.
    m_roots.refresh();
    emit stateChanged();
}

void CommentsController::followModel()
{
    emit stateChanged();
}

Job<Comment> CommentsController::add(QString body, std::optional<qint64> parentId)
{
    // Taken before the request goes out, so the change can be placed in time against pages asked
    // for while it was under way.
    const quint64 sentAt = CountMoves::sent();
    Comment created = co_await m_repository.add(m_source, body, parentId);
    if (!parentId) {
        // The new root goes first under "new" and last under "old" and "top", without a reload.
        if (m_sort == QLatin1String("new"))
            m_roots.prepend(created);
        else
            m_roots.append(created);
        m_meta.total = movedCount(m_meta.total, m_totalMoves.landed(sentAt, 1, created.id));
    } else if (const auto parent = root(*parentId)) {
        // A reply joins the end of its root's list and leaves the roots' total alone. When the
        // root is not among the rows, nothing is shown, yet the reply is still reported below.
        QList<Comment> replies = parent->replies;
        replies.append(created);
        m_roots.put(parent->copyWith({.replies = replies}));
    }
    reportCount(sentAt, 1);
    emit stateChanged();
    co_return created;
}

Job<void> CommentsController::update(qint64 id, QString body)
{
    Comment updated = co_await m_repository.update(id, body);
    // The comment of that id takes the service's record whole: a root comes
    // with the replies the record carries.
    updated.id = id;
    replace(updated);
    emit stateChanged();
}

Job<void> CommentsController::remove(Comment comment)
{
    const quint64 sentAt = CountMoves::sent();
    co_await m_repository.remove(comment.id);
    // A root takes its replies with it; only when no root has this id are the replies searched.
    if (m_roots.remove(comment.id)) {
        // The total counts the roots, as adding one raises it.
        m_meta.total = movedCount(m_meta.total, m_totalMoves.landed(sentAt, -1, comment.id));
    } else {
        for (const Comment &parent : m_roots.rows()) {
            QList<Comment> replies = parent.replies;
            if (replies.removeIf([&comment](const Comment &reply) { return reply.id == comment.id; }) > 0) {
                m_roots.put(parent.copyWith({.replies = replies}));
                break;
            }
        }
    }
    // Counts the comment and the replies it carries, as given by the caller: a root with 3 replies
    // reports -4 while the roots' total falls by 1, and a reply without replies reports -1.
    reportCount(sentAt, -(comment.replies.size() + 1));
    emit stateChanged();
}

Job<void> CommentsController::react(Comment comment, std::optional<QString> emoji)
{
    const qint64 id = comment.id;
    // The listed comment wins over the caller's copy, which may be older; the copy serves only
    // when the thread does not hold the id.
    const std::optional<QString> mine = mineOf(find(id).value_or(comment));
    co_await m_reactions.tap(id, mine, std::move(emoji),
                             {.show = [this, id](const ReactionStep &step) {
                                  // Looked up again at each step, since the rows can change
                                  // between taps and answers. A comment no longer listed is
                                  // skipped.
                                  if (const auto listed = find(id))
                                      replace(steppedOn(*listed, step));
                              },
                              .send = [this, id](std::optional<QString> sent, std::optional<QString> target) {
                                  // The target decides the call: with none, the reaction is
                                  // withdrawn and `sent` goes unused.
                                  return target ? m_repository.react(id, std::move(sent)) : m_repository.unreact(id);
                              }});
}

Job<void> CommentsController::toggleLike(Comment comment)
{
    co_await react(std::move(comment), std::nullopt);
}

void CommentsController::replace(const Comment &comment)
{
    for (const Comment &parent : m_roots.rows()) {
        if (parent.id == comment.id) {
            m_roots.put(comment);
            return;
        }
        QList<Comment> replies = parent.replies;
        for (Comment &reply : replies) {
            if (reply.id == comment.id) {
                // This changes only the local copy of the list; the row itself changes when the
                // root is put back. An id found nowhere leaves the thread as it is.
                reply = comment;
                m_roots.put(parent.copyWith({.replies = replies}));
                return;
            }
        }
    }
}

void CommentsController::reportCount(quint64 sentAt, qint64 delta)
{
    // The pointer clears itself if the bumps object is destroyed, which may happen while a request
    // is out; the change is then dropped.
    if (m_bumps)
        m_bumps->report(m_source, sentAt, delta);
}

const Family<CommentsController, CommentsSource> commentsProvider{
    "comments",
    [](ProviderContainer &c, const CommentsSource &source) {
        return std::make_unique<CommentsController>(source, c.read(commentsRepositoryProvider),
                                                    c.read(commentCountBumpsProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
