#pragma once

#include "core/models/message.h"
#include "core/models/paged_list_model.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "features/messages/application/thread_controller.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QWindow>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class ConversationsController;
class ConversationSearch;
class SelectedThread;

// The messages section: the user's conversations (the main list or the
// archive) with a search over all messages, each conversation's menu, and on
// a wide window the selected conversation beside the list.
//
// The selection lives in selectedThreadProvider, so it outlives the screen;
// the route's conversation (`conversationId` or `username`) becomes the
// selection once the screen has started, and again whenever the route names
// another one.
class MessagesPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The route's conversation; 0 and empty name none.
    Q_PROPERTY(double conversationId READ conversationId WRITE setConversationId NOTIFY routeChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY routeChanged)
    // The search field as typed; `query` follows it once typing pauses.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    // The query is long enough: the search results take the list's place.
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool archived READ archived WRITE setArchived NOTIFY changed)
    Q_PROPERTY(QString archiveLabel READ archiveLabel NOTIFY changed)
    // The list of the chosen chip.
    Q_PROPERTY(pelm::PagedListModel *conversations READ conversations NOTIFY changed)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    Q_PROPERTY(SearchView searchView READ searchView NOTIFY changed)
    Q_PROPERTY(QString searchError READ searchError NOTIFY changed)
    // One map per hit: conversationId, title, subtitle, time, seed,
    // avatarUrl, accessibleName.
    Q_PROPERTY(QVariantList searchHits READ searchHits NOTIFY changed)
    // The conversation shown in the right pane.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(double selectedConversationId READ selectedConversationId NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedUsername READ selectedUsername NOTIFY selectionChanged)
    // Grows with every change of the selection: the right pane builds its
    // conversation screen anew.
    Q_PROPERTY(int selectionRevision READ selectionRevision NOTIFY selectionChanged)
    Q_PROPERTY(QUrl conversationScreenUrl READ conversationScreenUrl CONSTANT)
    // The window is wide enough for the list and the conversation side by
    // side. The layout and opening a conversation both go by this one
    // answer, measured on the window's width with its fraction kept.
    Q_PROPERTY(bool wide READ wide NOTIFY wideChanged)
    // How long typing must pause before the search; tests shorten it.
    Q_PROPERTY(int debounceMs READ debounceMs WRITE setDebounceMs NOTIFY changed)

public:
    static constexpr int searchDelayMs = 350;
    static constexpr int minimumQueryLength = 2;
    static constexpr qreal pagingDistance = 300;
    static inline const QString archivedText = QStringLiteral("Беседа в архиве");
    static inline const QString restoredText = QStringLiteral("Беседа возвращена");

    enum SearchView { SearchLoading, SearchFailed, SearchEmpty, SearchResults };
    Q_ENUM(SearchView)

    explicit MessagesPage(QObject *parent = nullptr);
    ~MessagesPage() override;

    double conversationId() const { return m_conversationId; }
    void setConversationId(double id);
    QString username() const { return m_username; }
    void setUsername(const QString &username);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString query() const { return m_query; }
    bool searching() const { return m_query.size() >= minimumQueryLength; }
    bool archived() const { return m_archived; }
    void setArchived(bool archived);
    QString archiveLabel() const;
    PagedListModel *conversations() const;
    QString emptyIcon() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    SearchView searchView() const;
    QString searchError() const;
    QVariantList searchHits() const;
    bool hasSelection() const;
    double selectedConversationId() const;
    QString selectedUsername() const;
    int selectionRevision() const { return m_selectionRevision; }
    static QUrl conversationScreenUrl();
    int debounceMs() const { return m_searchTimer.interval(); }
    void setDebounceMs(int ms);

    // "Архив", or "Архив · 3" with three archived conversations.
    static QString archiveLabelFor(int archivedCount);
    // The row of one hit, as `searchHits` gives it.
    static QVariantMap hitRow(const MessageSearchHit &hit, const QDateTime &now);
    // The conversation menu's header: title, subtitle (a group's members),
    // seed, avatarUrl, isGroup.
    static QVariantMap menuHeader(const Conversation &conversation);
    // The conversation menu's entries, as showAppMenu takes them, for a
    // menu opened from the archive or the main list, for the viewer of
    // that id.
    static QVariantList menuEntries(const Conversation &conversation, bool archived,
                                    std::optional<qint64> viewerId);

    // The clear button: the field empties, the list comes back once the
    // search delay has passed.
    Q_INVOKABLE void clearSearch();
    // The search's retry: the same query, asked afresh.
    Q_INVOKABLE void retrySearch();
    // A row of the list or of the search: beside the list on a wide window,
    // else on a page of its own.
    Q_INVOKABLE void openConversation(double conversationId);
    void open(const ThreadKey &key);
    // The menu of a row of the list shown; `tile` is the row that asked.
    Q_INVOKABLE void openMenu(QQuickItem *tile, double conversationId);
    // Carries out one entry of a conversation's menu.
    void menuChosen(const QString &key, const Conversation &conversation, bool archived, QQuickItem *anchor);
    Q_INVOKABLE void newConversation();

    bool wide() const { return m_wide; }

signals:
    void routeChanged();
    void textChanged();
    void selectionChanged();
    void wideChanged();

protected:
    void onStart() override;

private:
    std::optional<ThreadKey> routeKey() const;
    // Makes the route's conversation the selection when it names one other
    // than the last one applied.
    void applyRoute();
    void search();
    void followSearch();
    void followSelection();
    // After a deletion was asked about: the right pane lets go of the
    // conversation.
    void dropSelectionOf(qint64 conversationId);
    // Follows the width of the window the screen stands in.
    void followWindow();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void measureWidth();
    Job<void> runMenuAction(QString key, Conversation conversation, bool archived, bool confirmed);

    double m_conversationId = 0;
    QString m_username;
    std::optional<ThreadKey> m_appliedRoute;
    bool m_started = false;
    QString m_text;
    QString m_query;
    bool m_archived = false;
    QTimer m_searchTimer;
    Handle<ConversationsController> m_main;
    Handle<ConversationsController> m_archive;
    Handle<ConversationSearch> m_search;
    QPointer<SelectedThread> m_selected;
    int m_selectionRevision = 0;
    QPointer<QWindow> m_window;
    bool m_wide = false;
};

} // namespace pelm
