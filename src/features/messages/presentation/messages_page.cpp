/*
 * Drives the messages section by joining three provider-held sources: the main and archive lists,
 * the search for the current query, and the shared selection. Typing restarts a timer whose
 * timeout swaps the search handle, and the QML properties are computed from whichever handles are
 * held. Opening a conversation measures the window first, then either changes the selection or
 * pushes a route. A menu choice goes from openMenu through menuChosen, with a question before
 * deletions, to the coroutine runMenuAction. Handles are first taken in onStart, so the getters
 * also answer while there are none.
 */
#include "features/messages/presentation/messages_page.h"

#include "core/navigation/app_routes.h"
#include "core/network/error_text.h"
#include "core/presentation/breakpoints.h"
#include "core/presentation/qml_files.h"
#include "core/providers/root_providers.h"
#include "core/providers/session.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/presentation/message_texts.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace pelm {

MessagesPage::MessagesPage(QObject *parent) : ScreenModel(parent)
{
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(searchDelayMs);
    connect(&m_searchTimer, &QTimer::timeout, this, &MessagesPage::search);
}

MessagesPage::~MessagesPage() = default;

// Takes the handles and connects the signals before m_started is set. Until then the property
// setters only store their values, and this method picks up what they left, such as an archive
// chip chosen early.
void MessagesPage::onStart()
{
    m_main = container().acquire(conversationsProvider, false);
    m_main->model()->setPagingDistance(pagingDistance);
    connect(m_main.get(), &ConversationsController::archivedCountChanged, this, &MessagesPage::changed);
    if (m_archived) {
        m_archive = container().acquire(conversationsProvider, true);
        m_archive->model()->setPagingDistance(pagingDistance);
    }
    m_selected = &container().read(selectedThreadProvider);
    connect(m_selected, &SelectedThread::changed, this, &MessagesPage::followSelection);
    // The item may enter a window later or move to another one, so the window is followed as well
    // as read once below.
    if (QQuickItem *screen = view())
        connect(screen, &QQuickItem::windowChanged, this, &MessagesPage::followWindow);
    followWindow();
    m_started = true;
    // A selection kept from an earlier visit shows at once.
    followSelection();
    // The route's conversation opens once the screen is up, not while it is
    // being built.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The key is read when the queued call runs, so a route property set in the meantime
            // counts. With `this` as context, the call is dropped if the page is destroyed first.
            if (const auto key = routeKey(); key && m_selected)
                m_selected->select(key);
        },
        Qt::QueuedConnection);
    emit changed();
}

std::optional<ThreadKey> MessagesPage::routeKey() const
{
    // The id wins when both are set: id 5 with a username still names conversation 5.
    if (m_conversationId > 0)
        return ThreadKey::conversation(qint64(m_conversationId));
    if (!m_username.isEmpty())
        return ThreadKey::user(m_username);
    return std::nullopt;
}

void MessagesPage::setConversationId(double id)
{
    if (id == m_conversationId)
        return;
    // The key is compared before and after, because a changed property need not change the
    // conversation. Going from 5 to 0 with a username set moves the selection to that user; with
    // no username there is no key, and the selection stays as it is.
    const auto before = routeKey();
    m_conversationId = id;
    emit routeChanged();
    if (const auto key = routeKey(); m_started && key && key != before && m_selected)
        m_selected->select(key);
}

void MessagesPage::setUsername(const QString &username)
{
    if (username == m_username)
        return;
    // While a conversation id is set, a new username leaves the key equal, so nothing is selected
    // again.
    const auto before = routeKey();
    m_username = username;
    emit routeChanged();
    if (const auto key = routeKey(); m_started && key && key != before && m_selected)
        m_selected->select(key);
}

void MessagesPage::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Starting a running timer restarts it. With the 350 ms delay, keystrokes at 0, 100 and 200 ms
    // lead to one search at 550 ms.
    m_searchTimer.start();
    emit textChanged();
}

void MessagesPage::clearSearch()
{
    setText(QString());
    // An empty field restarts the wait even when it was empty already.
    m_searchTimer.start();
}

void MessagesPage::setDebounceMs(int ms)
{
    if (ms == m_searchTimer.interval())
        return;
    m_searchTimer.setInterval(ms);
    emit changed();
}

void MessagesPage::search()
{
    // Trimming comes before the length check and the comparison: "ab" followed by a space is still
    // the query "ab" and keeps its present search, while a single letter with spaces around it is
    // too short.
    m_query = m_text.trimmed();
    if (!searching()) {
        // The old search is disconnected before its handle is let go, so that a late answer to a
        // former query can't signal this page, even if the search object lives on elsewhere.
        if (m_search)
            disconnect(m_search.get(), nullptr, this, nullptr);
        m_search.reset();
    } else if (!m_search || m_search->query() != m_query) {
        if (m_search)
            disconnect(m_search.get(), nullptr, this, nullptr);
        m_search = container().acquire(conversationSearchProvider, m_query);
        connect(m_search.get(), &ConversationSearch::stateChanged, this, &MessagesPage::changed);
    }
    emit changed();
}

void MessagesPage::retrySearch()
{
    if (!searching())
        return;
    if (m_search)
        disconnect(m_search.get(), nullptr, this, nullptr);
    // Invalidated before it is acquired again, since the query is the same and the provider would
    // otherwise have its failed search to hand back. The old object is disconnected first, so its
    // last signals don't reach the page.
    container().invalidate(conversationSearchProvider, m_query);
    m_search = container().acquire(conversationSearchProvider, m_query);
    connect(m_search.get(), &ConversationSearch::stateChanged, this, &MessagesPage::changed);
    emit changed();
}

void MessagesPage::setArchived(bool archived)
{
    if (archived == m_archived)
        return;
    // The archive is acquired on its first showing and its handle is then kept. Before the start
    // only the flag is set, and onStart acquires the list.
    m_archived = archived;
    // Each list keeps its pages, so coming back shows it as it was.
    if (archived && !m_archive && m_started) {
        m_archive = container().acquire(conversationsProvider, true);
        m_archive->model()->setPagingDistance(pagingDistance);
    }
    emit changed();
}

QString MessagesPage::archiveLabelFor(int archivedCount)
{
    if (archivedCount < 1)
        return QStringLiteral("Архив");
    return QStringLiteral("Архив · ") + QString::number(archivedCount);
}

QString MessagesPage::archiveLabel() const
{
    return archiveLabelFor(m_main ? m_main->archivedCount() : 0);
}

PagedListModel *MessagesPage::conversations() const
{
    // Null until onStart has run, as neither handle is taken before that.
    const Handle<ConversationsController> &list = m_archived ? m_archive : m_main;
    return list ? list->model() : nullptr;
}

QString MessagesPage::emptyIcon() const
{
    return m_archived ? QStringLiteral("archive") : QStringLiteral("messages");
}

QString MessagesPage::emptyTitle() const
{
    return m_archived ? QStringLiteral("Архив пуст") : QStringLiteral("Пока нет бесед");
}

QString MessagesPage::emptySubtitle() const
{
    return m_archived ? QStringLiteral("Беседы можно убрать сюда долгим нажатием.")
                      : QStringLiteral("Напишите другу с его страницы — диалог появится здесь.");
}

// The order of the checks matters: loading comes before failure, so a search that is loading shows
// as such even if its state still carries an error. A finished state without a value counts as
// empty.
MessagesPage::SearchView MessagesPage::searchView() const
{
    if (!m_search)
        return SearchLoading;
    const auto &state = m_search->state();
    if (state.isLoading())
        return SearchLoading;
    if (state.hasError())
        return SearchFailed;
    return state.value && !state.value->isEmpty() ? SearchResults : SearchEmpty;
}

QString MessagesPage::searchError() const
{
    if (!m_search || !m_search->state().hasError())
        return {};
    return errorText(m_search->state().error);
}

QVariantMap MessagesPage::hitRow(const MessageSearchHit &hit, const QDateTime &now)
{
    const Message &message = hit.message;
    QString who;
    if (message.isMine)
        who = QStringLiteral("Вы");
    else if (message.sender)
        who = message.sender->name;
    // For an own message "привет" in "Поход" the subtitle is "Вы: привет", and the spoken name
    // becomes "Поход, Вы: привет, 14:05". Without a creation time the last part is left out, so
    // the name doesn't end in a comma.
    const QString subtitle = who + QStringLiteral(": ") + message.previewText();
    const QString time = message.createdAt ? shortTime(*message.createdAt, now) : QString();
    QStringList spoken{hit.conversationTitle, subtitle};
    if (!time.isEmpty())
        spoken << time;
    // Ids go to QML as doubles, which hold whole numbers exactly up to 2^53. The seed falls back
    // to the message's bare senderId when no sender object came with it.
    return {{QStringLiteral("conversationId"), double(hit.conversationId)},
            {QStringLiteral("title"), hit.conversationTitle},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("time"), time},
            {QStringLiteral("seed"), double(message.sender ? message.sender->id : message.senderId)},
            {QStringLiteral("avatarUrl"), message.sender ? message.sender->avatarUrlOrEmpty() : QString()},
            {QStringLiteral("accessibleName"), spoken.join(QStringLiteral(", "))}};
}

QVariantList MessagesPage::searchHits() const
{
    QVariantList rows;
    if (!m_search || !m_search->state().value)
        return rows;
    // One moment serves all rows, so hits listed around midnight agree on what today is.
    const QDateTime now = QDateTime::currentDateTime();
    for (const MessageSearchHit &hit : *m_search->state().value)
        rows.append(hitRow(hit, now));
    return rows;
}

bool MessagesPage::hasSelection() const
{
    return m_selected && m_selected->key().has_value();
}

double MessagesPage::selectedConversationId() const
{
    // 0 stands both for no selection and for one made by username; hasSelection tells them apart.
    if (!hasSelection())
        return 0;
    return double(m_selected->key()->conversationId.value_or(0));
}

QString MessagesPage::selectedUsername() const
{
    // A selection with an id reports no username, so the view gets one of the two and not both.
    if (!hasSelection() || m_selected->key()->conversationId)
        return {};
    return m_selected->key()->username.value_or(QString());
}

void MessagesPage::followSelection()
{
    // Raised before the signal, so that a handler reading the revision already sees the new
    // number.
    ++m_selectionRevision;
    emit selectionChanged();
}

QUrl MessagesPage::conversationScreenUrl()
{
    return qmlFileUrl(QStringLiteral("ConversationScreen.qml"));
}

void MessagesPage::followWindow()
{
    QWindow *window = view() ? view()->window() : nullptr;
    // Connections and the event filter are moved only when the window really changed; otherwise
    // each call would add them again. m_window is a QPointer, so a window destroyed meanwhile
    // reads as null and needs no disconnecting.
    if (window != m_window) {
        if (m_window) {
            disconnect(m_window, nullptr, this, nullptr);
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (m_window) {
            connect(m_window, &QWindow::widthChanged, this, &MessagesPage::measureWidth);
            connect(m_window, &QWindow::screenChanged, this, &MessagesPage::measureWidth);
            // A change of a fraction of a pixel changes no rounded width and
            // says nothing of it; the window is drawn anew all the same.
            m_window->installEventFilter(this);
        }
    }
    measureWidth();
}

bool MessagesPage::eventFilter(QObject *watched, QEvent *event)
{
    // The events only prompt a new measurement. They are not consumed here: the base class gives
    // the answer.
    if (watched == m_window && (event->type() == QEvent::Expose || event->type() == QEvent::Resize))
        measureWidth();
    return ScreenModel::eventFilter(watched, event);
}

// The window decides, not the pane this screen is given; its width is read
// unrounded, as a fractional scale leaves it.
void MessagesPage::measureWidth()
{
    // Without a window of its own yet, the page goes by the general isWideWindow answer. The
    // signal is sent only when the answer flips, so calling this on every expose costs the view no
    // new layout.
    const bool wide = m_window ? Breakpoints::isWide(logicalWidth(*m_window)) : isWideWindow();
    if (wide == m_wide)
        return;
    m_wide = wide;
    emit wideChanged();
}

void MessagesPage::openConversation(double conversationId)
{
    if (conversationId > 0)
        open(ThreadKey::conversation(qint64(conversationId)));
}

void MessagesPage::open(const ThreadKey &key)
{
    // A change of a fraction of a pixel may pass without a signal: the
    // width is read again now, and the layout follows what it says.
    measureWidth();
    // On a wide window the selection changes and the route stays. On a narrow one a page is
    // pushed, by id if the key has one, else by username; a key with neither opens nothing.
    if (m_wide) {
        container().read(selectedThreadProvider).select(key);
        return;
    }
    if (key.conversationId)
        navigator().push(AppRoutes::conversationPath(*key.conversationId));
    else if (key.username && !key.username->isEmpty())
        navigator().push(AppRoutes::messagesWith(*key.username));
}

void MessagesPage::newConversation()
{
    navigator().push(QStringLiteral("/messages/new"));
}

QVariantMap MessagesPage::menuHeader(const Conversation &conversation)
{
    QString subtitle;
    if (conversation.isGroup) {
        subtitle = plural(conversation.participantsCount, QStringLiteral("участник"), QStringLiteral("участника"),
                          QStringLiteral("участников"));
    }
    // The seed and picture are the other person's when there is a peer; otherwise the
    // conversation's own id is the seed and the picture is empty.
    return {{QStringLiteral("title"), conversation.title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("seed"), double(conversation.peer ? conversation.peer->id : conversation.id)},
            {QStringLiteral("avatarUrl"), conversation.peer ? conversation.peer->avatarUrlOrEmpty() : QString()},
            {QStringLiteral("isGroup"), conversation.isGroup}};
}

// The keys are the ones menuChosen compares. Muting and unmuting share "mute", and both archive
// directions share "archive", because runMenuAction derives the direction from the conversation
// and the list.
QVariantList MessagesPage::menuEntries(const Conversation &conversation, bool archived, std::optional<qint64> viewerId)
{
    QVariantList entries;
    if (conversation.isMuted)
        entries.append(menuEntry(QStringLiteral("Включить уведомления"), "bell", "mute"));
    else
        entries.append(menuEntry(QStringLiteral("Заглушить"), "bell-off", "mute"));
    if (archived)
        entries.append(menuEntry(QStringLiteral("Вернуть из архива"), "unarchive", "archive"));
    else
        entries.append(menuEntry(QStringLiteral("В архив"), "archive", "archive"));
    entries.append(menuEntry(QStringLiteral("Удалить у себя"), "trash", "delete", MenuTone::danger));
    // Both ids must be known and equal. An unknown viewer or a group without an owner id therefore
    // gets no entry for deleting it for all.
    const bool owner = viewerId && conversation.ownerId && *conversation.ownerId == *viewerId;
    if (conversation.isGroup && owner)
        entries.append(menuEntry(QStringLiteral("Удалить группу для всех"), "trash", "delete_all", MenuTone::danger));
    return entries;
}

void MessagesPage::openMenu(QQuickItem *tile, double conversationId)
{
    const Handle<ConversationsController> &list = m_archived ? m_archive : m_main;
    if (!list)
        return;
    // The row is looked up by id in the list shown now; if it has already left, no menu opens.
    const auto conversation = list->find(qint64(conversationId));
    if (!conversation)
        return;
    const bool archived = m_archived;
    // The sheet and its questions stand over the screen: the row may leave
    // the list while they are open.
    QQuickItem *anchor = view() ? view() : tile;
    const QVariantMap properties{
        {QStringLiteral("header"), menuHeader(*conversation)},
        {QStringLiteral("entries"),
         menuEntries(*conversation, archived, container().read(sessionProvider).viewerId())}};
    QPointer<QQuickItem> guard(anchor);
    // The conversation and the archive flag are captured by value, so the choice applies to what
    // the menu was opened on, even if the chip is switched or the row changes. An invalid key or
    // an anchor destroyed meanwhile ends it without action.
    Dialogs::open(anchor, QStringLiteral("ConversationMenu.qml"), properties, this,
                  [this, conversation = *conversation, archived, guard](const QVariant &key) {
                      if (key.isValid() && guard)
                          menuChosen(key.toString(), conversation, archived, guard);
                  });
}

void MessagesPage::menuChosen(const QString &key, const Conversation &conversation, bool archived, QQuickItem *anchor)
{
    // Both can be undone from the same menu, so they run at once and count as confirmed. Deletions
    // go through the question below, and an unknown key does nothing.
    if (key == QLatin1String("mute") || key == QLatin1String("archive")) {
        runMenuAction(key, conversation, archived, true);
        return;
    }
    if (key != QLatin1String("delete") && key != QLatin1String("delete_all"))
        return;
    const bool forAll = key == QLatin1String("delete_all");
    const QString title = forAll ? QStringLiteral("Удалить группу?") : QStringLiteral("Удалить беседу у себя?");
    const QString message = forAll ? QStringLiteral("Беседа исчезнет у всех участников. Отменить нельзя.")
                                   : QStringLiteral("Переписка исчезнет только у вас; собеседник её сохранит.");
    Dialogs::confirm(anchor, title, {{QStringLiteral("message"), message}}, this,
                     [this, key, conversation, archived](const QVariant &confirmed) {
                         // An invalid QVariant converts to false, so it counts as a refusal.
                         runMenuAction(key, conversation, archived, confirmed.toBool());
                     });
}

// The parameters are taken by value because the coroutine outlives its caller's frame: they are
// still read after each co_await.
Job<void> MessagesPage::runMenuAction(QString key, Conversation conversation, bool archived, bool confirmed)
{
    try {
        // The list is acquired anew for the menu's own flag, not the current chip, and the local
        // handle holds it until the action ends.
        const Handle<ConversationsController> list = container().acquire(conversationsProvider, archived);
        if (key == QLatin1String("mute")) {
            co_await list->setMuted(conversation.id, !conversation.isMuted);
        } else if (key == QLatin1String("archive")) {
            // From the archive, `archived` is true, so false is sent and the "restored" text
            // shown. The snack comes after the await: a failure jumps to the catch and shows the
            // error instead.
            co_await list->setArchived(conversation.id, !archived);
            showSnack(this, archived ? restoredText : archivedText);
        } else {
            // A deletion that throws skips the selection step below, so the right pane keeps its
            // conversation.
            if (confirmed)
                co_await list->deleteConversation(conversation.id, key == QLatin1String("delete_all"));
            // Asked about and answered either way: the right pane lets it go.
            dropSelectionOf(conversation.id);
        }
    } catch (...) {
        showError(this, std::current_exception());
    }
}

void MessagesPage::dropSelectionOf(qint64 conversationId)
{
    SelectedThread &selected = container().read(selectedThreadProvider);
    // Only a selection with this same id is cleared; another conversation in the right pane stays
    // open.
    if (selected.key() && selected.key()->conversationId == conversationId)
        selected.clear();
}

} // namespace pelm
