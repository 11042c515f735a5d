/*
 * Keeps one comment thread as a paged list of root comments, each row holding a whole Comment with
 * its replies inside. The model asks for pages through pageRequested; loadPage fetches them and
 * hands them back under the generation they were asked for. Adding, editing and removing change
 * the rows after the service has answered, while a reaction shows at once and is put back if the
 * request fails. Replies have no rows of their own, so changing one means writing its root again.
 */
#include "features/feed/application/comments_controller.h"

#include "features/feed/application/comment_count_bumps.h"
#include "features/feed/data/comments_repository.h"

#include <utility>

namespace pelm {

namespace {

const QStringList &sortKeys()
{
    static const QStringList keys{QStringLiteral("new"), QStringLiteral("old"), QStringLiteral("top")};
    return keys;
}

PagedListModel::Row rowOf(const Comment &comment)
{
    return {comment.id, QVariant::fromValue(comment)};
}

// The viewer's reaction as the service confirmed it, or as it was before a
// refused request: only the fields a reaction changes.
Comment::Changes reactionOf(const std::optional<QString> &myReaction, qint64 likesCount)
{
    Comment::Changes changes;
    changes.liked = myReaction.has_value();
    changes.myReaction = myReaction;
    // The flag goes with an empty myReaction to say that the reaction is taken away, as
    // applyReaction does too.
    changes.clearMyReaction = !myReaction;
    changes.likesCount = movedCount(likesCount, 0);
    return changes;
}

} // namespace

CommentsController::CommentsController(CommentsSource source, CommentsRepository &repository,
                                       CommentCountBumps &bumps, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_repository(repository), m_bumps(&bumps),
      m_sort(m_source.defaultSort())
{
    // The panel pages on its own scrolling rule, not on the view's fetches.
    m_model.setAutoFetch(false);
    // Connected before the first load is asked for: loadPage runs only through this signal.
    connect(&m_model, &PagedListModel::pageRequested, this,
            [this](quint64 generation, int page) { loadPage(generation, page); });
    connect(&m_model, &PagedListModel::stateChanged, this, &CommentsController::followModel);
    m_model.refreshLater();
}

CommentsState CommentsController::state() const
{
    CommentsState state;
    state.comments = m_model.valuesAs<Comment>();
    state.sort = m_sort;
    state.meta = m_meta;
    state.loaded = m_loaded;
    state.isLoading = m_model.awaitingFirstPage();
    state.isLoadingMore = m_model.loadingMore();
    state.error = m_error;
    return state;
}

std::optional<Comment> CommentsController::root(qint64 id) const
{
    if (!m_model.contains(id))
        return std::nullopt;
    return m_model.value(id).value<Comment>();
}

// Searches the roots and the replies inside them, where root() knows roots only. The result is a
// copy, so a change to it reaches the list only through replace().
std::optional<Comment> CommentsController::find(qint64 id) const
{
    for (qint64 rootId : m_model.ids()) {
        const Comment root = m_model.value(rootId).value<Comment>();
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
    m_rowsOfOldOrder = false;
    m_model.refresh();
}

void CommentsController::loadMore()
{
    m_model.loadMore();
}

// The current sort and unknown keys are ignored without a reload.
void CommentsController::setSort(const QString &sort)
{
    if (sort == m_sort || !sortKeys().contains(sort))
        return;
    // Set before refresh(), since loadPage sends m_sort as it stands when the request starts.
    m_sort = sort;
    // The rows stay while the new order loads.
    m_rowsOfOldOrder = m_model.count() > 0;
    m_model.refresh();
    emit stateChanged();
}

// The model clears its failure when a load starts; the kept exception goes
// with it.
void CommentsController::followModel()
{
    if (m_model.errorText().isEmpty())
        m_error.reset();
    emit stateChanged();
}

Job<void> CommentsController::loadPage(quint64 generation, int page)
{
    std::optional<Paginated<Comment>> answer;
    // Carried out of the catch block so that a late failure meets the same generation check as a
    // late answer and cannot put an error over a newer load.
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.list(m_source, m_sort, page);
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer for an older sort or an older reload belongs to nobody.
    if (generation != m_model.generation() || isCancellation(failure))
        co_return;
    if (failure) {
        if (page == 1) {
            // After a change of sort the rows still show the old order, so a failed load clears
            // them instead of leaving them under the new sort's name. A failed plain reload keeps
            // its rows. The generation is read again because clear() may move it, and m_error is
            // set only afterwards, since followModel drops it whenever the model has no error
            // text.
            if (std::exchange(m_rowsOfOldOrder, false)) {
                m_model.clear();
                generation = m_model.generation();
            }
            m_error = ApiException::fromFailure(failure, loadFailedText);
            m_model.fail(generation, m_error->message);
        } else {
            // The panel offers the next page again; the failure says nothing.
            m_model.fail(generation, failure);
        }
        co_return;
    }
    // The meta and the flags are set before applyPage(), so a state read on the model's own signal
    // already matches the new page.
    m_meta = answer->meta;
    if (page == 1) {
        m_loaded = true;
        m_rowsOfOldOrder = false;
    }
    QList<PagedListModel::Row> rows;
    rows.reserve(answer->data.size());
    for (const Comment &comment : std::as_const(answer->data))
        rows.append(rowOf(comment));
    m_model.applyPage(generation, rows, answer->hasMore());
    emit stateChanged();
}

Job<Comment> CommentsController::add(QString body, std::optional<qint64> parentId)
{
    Comment created = co_await m_repository.add(m_source, body, parentId);
    // A new root goes to the top under "new" and to the end under "old" and "top". A reply is
    // added to its root's row; if parentId is not a listed root, no row changes.
    if (!parentId) {
        if (m_sort == QLatin1String("new"))
            m_model.prepend(rowOf(created));
        else
            m_model.append(rowOf(created));
        m_meta.total = movedCount(m_meta.total, 1);
    } else if (const auto parent = root(*parentId)) {
        QList<Comment> replies = parent->replies;
        replies.append(created);
        m_model.update(parent->id, QVariant::fromValue(parent->copyWith({.replies = replies})));
    }
    reportCount(1);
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
    co_await m_repository.remove(comment.id);
    // True only for a root, whose replies leave with its row. Otherwise the comment is looked for
    // among the replies, and meta.total stays as it is.
    if (m_model.remove(comment.id)) {
        // The total counts the roots, as adding one raises it.
        m_meta.total = movedCount(m_meta.total, -1);
    } else {
        for (qint64 rootId : m_model.ids()) {
            const Comment parent = m_model.value(rootId).value<Comment>();
            QList<Comment> replies = parent.replies;
            if (replies.removeIf([&comment](const Comment &reply) { return reply.id == comment.id; }) > 0) {
                m_model.update(rootId, QVariant::fromValue(parent.copyWith({.replies = replies})));
                break;
            }
        }
    }
    // Replies go with their root: removing a root with 3 replies gives -4 here, while meta.total
    // above falls by 1.
    reportCount(-(comment.replies.size() + 1));
    emit stateChanged();
}

Job<void> CommentsController::react(Comment comment, std::optional<QString> emoji)
{
    // Choosing the reaction one has takes it back.
    if (emoji && emoji == comment.myReaction)
        emoji.reset();
    co_await applyReaction(std::move(comment), std::move(emoji));
}

Job<void> CommentsController::toggleLike(Comment comment)
{
    // No emoji means a plain flip: a liked comment loses its reaction, another one gets a like.
    co_await applyReaction(std::move(comment), std::nullopt);
}

// Shows the result first, then sends the request. `comment` is the record as it was when tapped;
// it decides the direction and is what a failure goes back to, while the count moves from the
// listed record.
Job<void> CommentsController::applyReaction(Comment comment, std::optional<QString> emoji)
{
    const bool liked = emoji ? true : !comment.liked;
    if (const auto shown = find(comment.id)) {
        Comment::Changes changes;
        changes.liked = liked;
        if (emoji)
            changes.myReaction = emoji;
        else if (liked)
            changes.myReaction = shown->myReaction.value_or(ReactionSnapshot::heart());
        else
            changes.clearMyReaction = true;
        // Swapping one reaction for another leaves the count alone. From 4 likes, a first reaction
        // shows 5, a different emoji after that still 5, and taking it back 4.
        const qint64 step = liked == comment.liked ? 0 : liked ? 1 : -1;
        changes.likesCount = movedCount(shown->likesCount, step);
        change(comment.id, changes);
    }
    std::optional<ReactionState> answer;
    std::exception_ptr failure;
    try {
        // Decided by the tapped copy, because the listed one already shows the new state.
        if (!emoji && comment.liked)
            answer = co_await m_repository.unreact(comment.id);
        else
            answer = co_await m_repository.react(comment.id, emoji);
    } catch (...) {
        failure = std::current_exception();
    }
    if (answer) {
        // The service's count replaces the guessed one, so reactions of others that came in
        // meanwhile show too.
        change(comment.id, reactionOf(answer->myReaction, answer->likesCount));
        co_return;
    }
    // Only what the tap changed goes back.
    Comment::Changes before = reactionOf(comment.myReaction, comment.likesCount);
    // reactionOf derives liked from myReaction; the tapped record's own flag is restored in case
    // it was liked without a named reaction.
    before.liked = comment.liked;
    change(comment.id, before);
    // Passed on after the row is put back, so the caller can report the failure.
    std::rethrow_exception(failure);
}

void CommentsController::change(qint64 id, const Comment::Changes &changes)
{
    // Read afresh on each call: the comment may have changed or left the list while a request was
    // out, and in the latter case nothing happens.
    if (const auto listed = find(id))
        replace(listed->copyWith(changes));
}

// Swaps in the record with the same id. A root replaces its row whole, replies included; a reply
// is changed in a copy of its root's replies and the root is written back. An id that is not
// listed changes nothing.
void CommentsController::replace(const Comment &comment)
{
    for (qint64 rootId : m_model.ids()) {
        const Comment parent = m_model.value(rootId).value<Comment>();
        if (parent.id == comment.id) {
            m_model.update(rootId, QVariant::fromValue(comment));
            return;
        }
        QList<Comment> replies = parent.replies;
        for (Comment &reply : replies) {
            if (reply.id == comment.id) {
                reply = comment;
                m_model.update(rootId, QVariant::fromValue(parent.copyWith({.replies = replies})));
                return;
            }
        }
    }
}

void CommentsController::reportCount(qint64 delta)
{
    if (m_bumps)
        m_bumps->report(m_source, delta);
}

const Family<CommentsController, CommentsSource> commentsProvider{
    "comments",
    [](ProviderContainer &c, const CommentsSource &source) {
        return std::make_unique<CommentsController>(source, c.read(commentsRepositoryProvider),
                                                    c.read(commentCountBumpsProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
