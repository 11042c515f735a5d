#pragma once

#include "core/models/comment.h"
#include "core/models/count_moves.h"
#include "core/models/list_core.h"
#include "core/models/paginated.h"
#include "core/models/reaction_taps.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "posts/data/comments_source.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class CommentCountBumps;
class CommentsRepository;

// Where one thread stands, as tests and the panel read it: its rows and
// loading from the model, its order and count from the controller.
struct CommentsState {
    // The roots in page order, each carrying its replies.
    QList<Comment> comments;
    // "new", "old" or "top".
    QString sort;
    // Of the last page that arrived, with the roots added and removed since:
    // `total` counts the roots.
    PageMeta meta;
    // A first page has been read (under any sort).
    bool loaded = false;
    // The first page is on its way.
    bool isLoading = true;
    bool isLoadingMore = false;
    // The last page said nothing older follows.
    bool atEnd = false;
    // The failure of the last load of the first page, until the next load starts.
    std::optional<ApiException> error;

    bool hasMore() const { return loaded && !atEnd; }
};

// One comment thread, two levels deep: its model's rows are the roots (the
// row's value a pelm::Comment), each carrying its replies, and a reply is
// always found under its root. Page 1 loads right after the thread is made.
//
// Loads never overlap in effect: a sort change or a reload starts a new
// generation, and the answer of an older one is dropped whenever it comes.
// Writing waits for the service and then changes the thread; reactions
// show at once and are put back when the service refuses. Every change of
// the thread's size goes to the item that owns the count.
class CommentsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A thread comes from commentsProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить комментарии.");
    // How near the end of the thread the next page loads by itself.
    static constexpr qreal pagingDistance = 400;

    CommentsController(CommentsSource source, CommentsRepository &repository, CommentCountBumps &bumps,
                       QObject *parent = nullptr);

    const CommentsSource &source() const { return m_source; }
    PagedListModel *model() { return m_roots.model(); }
    CommentsState state() const;
    QString sort() const { return m_sort; }
    // The thread's comment of this id, a root or a reply.
    std::optional<Comment> find(qint64 id) const;

    // Page 1 again; the rows stay until it arrives. Also the retry.
    void load();
    // The next page, unless a load runs or the thread is at its end; a
    // failure is dropped, and the next call tries again.
    void loadMore();
    // Reloads the thread in another order ("new", "old", "top"); the rows
    // of the old order go at once, so a failure shows instead of them.
    void setSort(const QString &sort);

    // A new root, or a reply to the root `parentId`.
    Job<Comment> add(QString body, std::optional<qint64> parentId);
    Job<void> update(qint64 id, QString body);
    Job<void> remove(Comment comment);
    // `emoji` replaces the reaction; the comment's own emoji takes it back.
    // The taps on a comment go to the service one after another
    // (ReactionTaps); a failure moves back only its own tap.
    Job<void> react(Comment comment, std::optional<QString> emoji);
    // The quick reaction on or off.
    Job<void> toggleLike(Comment comment);

signals:
    void stateChanged();

private:
    // Puts `comment` in place of the root or reply with its id.
    void replace(const Comment &comment);
    std::optional<Comment> root(qint64 id) const;
    // The thread's size moved by `delta`, by the request that went out at
    // `sentAt`.
    void reportCount(quint64 sentAt, qint64 delta);
    void followModel();

    CommentsSource m_source;
    CommentsRepository &m_repository;
    QPointer<CommentCountBumps> m_bumps;
    QString m_sort;
    PageMeta m_meta;
    // Roots added and deleted here, for totals asked before them.
    CountMoves m_totalMoves;
    ListCore<Comment> m_roots;
    ReactionTaps m_reactions;
};

// Per account; a thread lives while a panel shows it, and one opened again
// starts afresh from page 1 in its kind's order.
extern const Family<CommentsController, CommentsSource> commentsProvider;

} // namespace pelm
