#pragma once

#include "core/models/async_value.h"
#include "core/models/count_moves.h"
#include "core/models/list_core.h"
#include "core/models/message.h"
#include "core/models/paginated.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace pelm {

class MessagesRepository;
class UnreadCounts;

// One of the user's two conversation lists: the main list or the archive,
// paged by number, newest activity first (a row's `item` is a
// pelm::Conversation). Besides paging, it takes the archive, mute and delete
// actions of the screens and follows the open conversation: a message sent
// or received moves its conversation up, reading it clears its unread mark.
// Pages merge into the list as it is when they arrive, by id, so nothing
// a poll, a send or an action changed meanwhile is lost; a page asked for
// before a refresh never lands.
class ConversationsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A conversation list comes from conversationsProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(bool archived READ archived CONSTANT)
    Q_PROPERTY(int archivedCount READ archivedCount NOTIFY archivedCountChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить беседы.");

    ConversationsController(bool archived, MessagesRepository &repository, UnreadCounts &unread,
                            ProviderContainer &container, QObject *parent = nullptr);

    bool archived() const { return m_archived; }
    PagedListModel *model() { return m_items.model(); }
    QList<Conversation> items() const { return m_items.rows(); }
    std::optional<Conversation> find(qint64 id) const { return m_items.find(id); }
    // The "archived_count" of the last page; 0 when it had none.
    int archivedCount() const { return m_archivedCount; }

    // Page 1 again; the list stays until it arrives, and a failure keeps it.
    Q_INVOKABLE void refresh();
    // The next page; its failure is only kept for the view's retry.
    Q_INVOKABLE void loadMore();

    // The message's conversation goes first with that message as its latest
    // and nothing unread; a conversation the list does not hold (on a later
    // page, archived) makes the list load again.
    void bumpWithMessage(const Message &message);
    // No unread messages in that conversation; the badge loses them when
    // they counted in it (the service's unread total leaves the archive out).
    void markReadLocally(qint64 conversationId);
    // The record of an action on the conversation in place of the one
    // held, which keeps its unread count, and its latest message unless the
    // record brings a newer one.
    void replace(const Conversation &conversation);
    // A flag an action set (a mute, an archive) on the row as it stands:
    // the rest of the row is newer than any record the action started from.
    void applyChange(qint64 conversationId, const Conversation::Changes &change);

    // Each changes the list first and puts back what it changed, and only
    // that, when the service refuses; the failure passes to the caller.
    Job<void> deleteConversation(qint64 conversationId, bool forAll = false);
    // Moves the conversation to the list of `archived`: it leaves the list
    // that holds it at once (this one, or the other when asked of the list
    // it goes to) and shows in the other when that loads again.
    Job<void> setArchived(qint64 conversationId, bool archived);
    Job<void> setMuted(qint64 conversationId, bool muted);

signals:
    void archivedCountChanged();

private:
    Job<Paginated<Conversation>> fetch(int page);
    void received(const Paginated<Conversation> &page, const ListCursor &cursor);
    // The other list, when it has been read: it loads again.
    void refreshOther();
    void setArchivedCount(qint64 count);
    // A conversation put into the archive (1) or taken out (-1) by a
    // request that went out at `sentAt`.
    void moveArchivedCount(quint64 sentAt, qint64 delta);

    void replayEarlyChanges();

    // Bumps (a message) and read marks (an id) that came before the first
    // page landed, made on it when it does.
    struct EarlyChange {
        std::optional<Message> message;
        qint64 readId = 0;
    };

    bool m_archived;
    MessagesRepository &m_repository;
    UnreadCounts &m_unread;
    ProviderContainer &m_container;
    int m_archivedCount = 0;
    // Archived and unarchived here, for counts asked before.
    CountMoves m_archivedMoves;
    QList<EarlyChange> m_early;
    ListCore<Conversation> m_items;
};

// Keyed by the archived flag. Per account: once read, a list stays until the
// session ends, so an open conversation keeps it in step while no screen
// shows it.
extern const Family<ConversationsController, bool> conversationsProvider;

// The list of `archived` when it has been read; none otherwise (nothing is
// fetched for it).
ConversationsController *readList(ProviderContainer &container, bool archived);
// The same for the main list.
ConversationsController *mainConversations(ProviderContainer &container);
// What happens in a conversation (a message, a read mark, a cleared
// history, a member leaving), told to its lists: the main list whenever it
// has been read, since it loads again for a conversation it does not hold
// (one may have left the archive), and the archive when it holds the
// conversation, or it would load again at every message elsewhere.
void tellListsOf(ProviderContainer &container, qint64 conversationId,
                 const std::function<void(ConversationsController &)> &tell);

// The search over every message of the user, for one query at a time. A
// query shorter than 2 characters, blanks aside, gives nothing without a
// request; of two queries the later one's answer wins.
class ConversationSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int minimumLength = 2;

    explicit ConversationSearch(MessagesRepository &repository, QObject *parent = nullptr);

    const QString &query() const { return m_query; }
    const AsyncValue<QList<MessageSearchHit>> &state() const { return m_state; }
    Job<void> setQuery(QString query);

signals:
    void stateChanged();

private:
    MessagesRepository &m_repository;
    QString m_query;
    AsyncValue<QList<MessageSearchHit>> m_state{AsyncStatus::data, QList<MessageSearchHit>{}, {}};
    Latest m_latest;
};

// The search for one query text, asked for when first watched and dropped
// when nobody watches it: each new text of the search field is a member of
// its own, so no hit of an older text is ever shown for it.
extern const Family<ConversationSearch, QString> conversationSearchProvider;

} // namespace pelm
