/*
 * Backs two QML screens: one that manages the friend lists and one that picks the members of a
 * single list. Both read the shared FriendListsController and recompute their view state and rows
 * whenever it reports a change, while user actions run as coroutines that show their own errors.
 * The members screen also follows the signed-in user's name to hold that user's people list. It
 * keeps a separate choice of ids, which taps edit locally and a save sends as a whole.
 */
#include "features/friends/presentation/friend_list_pages.h"

#include "core/navigation/app_routes.h"
#include "core/providers/session.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"

#include <QQuickItem>

namespace pelm {

// The forms go to plural() in the order one, few, many, as for 1, 3 and 5 members.
QString membersCountText(qint64 count)
{
    return plural(count, QStringLiteral("участник"), QStringLiteral("участника"), QStringLiteral("участников"));
}

QVariantMap listNamePromptOptions(const std::optional<QString> &initial)
{
    QVariantMap options{
        {QStringLiteral("maxLength"), 40},
        {QStringLiteral("hint"), QStringLiteral("Например, «Близкие»")},
        {QStringLiteral("title"), initial ? QStringLiteral("Переименовать список") : QStringLiteral("Новый список")},
        {QStringLiteral("action"), initial ? QStringLiteral("Сохранить") : QStringLiteral("Создать")},
    };
    // For a new list the key is left out altogether, rather than being sent with an empty text.
    if (initial)
        options.insert(QStringLiteral("initial"), *initial);
    return options;
}

QObject *promptListName(QQuickItem *context, const QObject *owner,
                        std::function<void(const std::optional<QString> &)> done,
                        const std::optional<QString> &initial)
{
    // `done` is moved into the inner callback because the sheet answers after this function has
    // returned.
    return Dialogs::promptSheet(context, listNamePromptOptions(initial), owner,
                                [done = std::move(done)](const QVariant &text) {
                                    // An invalid value is a dismissed sheet. Dismissal and a blank
                                    // text both reach `done` as none, so callers have a single
                                    // case to test.
                                    const QString name = text.isValid() ? text.toString().trimmed() : QString();
                                    done(name.isEmpty() ? std::nullopt : std::optional<QString>(name));
                                });
}

// ---------------------------------------------------------------- the lists

FriendListsPage::FriendListsPage(QObject *parent)
    : ScreenModel(parent), m_rows([this] { return rows(); })
{
}

void FriendListsPage::onStart()
{
    // The controller must be in place before the refresh, since view() and rows() read it; until
    // then the page counts as loading and has no rows. The refresh that follows shows what the
    // controller already holds, which no later signal would announce.
    m_lists = &container().read(friendListsProvider);
    connect(m_lists.data(), &FriendListsController::changed, this, &FriendListsPage::refresh);
    refresh();
}

void FriendListsPage::refresh()
{
    // The rows are handled first; `changed` then makes QML read view and errorMessage again, which
    // are computed on demand and not stored.
    m_rows.show();
    emit changed();
}

FriendListsPage::View FriendListsPage::view() const
{
    // The state is cast by number, so Shown and View must list their states in the same order. Add
    // or move a state in both together; this line ties the last one, Rows.
    static_assert(int(FriendListsController::Shown::rows) == Rows);
    return m_lists ? View(m_lists->shown()) : Loading;
}

QString FriendListsPage::errorMessage() const
{
    // Failed can come only from a live controller, because view() answers Loading without one, so
    // the pointer holds here.
    return view() == Failed ? m_lists->errorMessage() : QString();
}

QList<QVariantMap> FriendListsPage::rows() const
{
    QList<QVariantMap> out;
    if (!m_lists)
        return out;
    for (const FriendList &list : m_lists->lists()) {
        out.append({{QStringLiteral("id"), list.id},
                    {QStringLiteral("name"), list.name},
                    {QStringLiteral("subtitle"), membersCountText(list.membersCount)}});
    }
    return out;
}

QVariantList FriendListsPage::menuEntries()
{
    // The last word of each entry is the key that openMenu compares, so the two must change
    // together.
    return {menuEntry(QStringLiteral("Состав"), "friends", "members"),
            menuEntry(QStringLiteral("Переименовать"), "edit", "rename"),
            menuEntry(QStringLiteral("Удалить"), "trash", "delete", MenuTone::danger)};
}

QVariantMap FriendListsPage::deleteQuestion(const QString &name)
{
    return {{QStringLiteral("title"), QStringLiteral("Удалить список «") + name + QStringLiteral("»?")},
            {QStringLiteral("message"), QStringLiteral("Записи, адресованные ему, станут видны по обычным правилам.")},
            {QStringLiteral("action"), QStringLiteral("Удалить")},
            {QStringLiteral("danger"), true}};
}

void FriendListsPage::retry()
{
    if (m_lists)
        m_lists->reload();
}

void FriendListsPage::create()
{
    // The qualified call gets the visual item; a plain view() would be this page's own state
    // enumeration.
    promptListName(ScreenModel::view(), this, [this](const std::optional<QString> &name) {
        // None means the sheet was dismissed, and then nothing is created.
        if (name)
            runCreate(*name);
    });
}

void FriendListsPage::open(double id)
{
    // QML numbers are doubles; ids come back whole up to 2^53.
    navigator().push(AppRoutes::friendListMembersPath(qint64(id)));
}

void FriendListsPage::openMenu(QQuickItem *button, double id)
{
    // A row can still be pressed after its list has gone from the controller; no menu opens then.
    if (!m_lists || !m_lists->find(qint64(id)))
        return;
    // The sheet and its questions stand over the screen, not the row,
    // which goes when its list does.
    QQuickItem *anchor = ScreenModel::view() ? ScreenModel::view() : button;
    // The callback keeps the id and not the list, so rename and remove look the list up again when
    // the choice is made.
    Dialogs::showAppMenu(anchor, menuEntries(), this, [this, id](const QVariant &key) {
        const QString chosen = key.toString();
        if (chosen == QLatin1String("members"))
            open(id);
        else if (chosen == QLatin1String("rename"))
            rename(id);
        else if (chosen == QLatin1String("delete"))
            remove(id);
    });
}

void FriendListsPage::rename(double id)
{
    const auto list = m_lists ? m_lists->find(qint64(id)) : std::nullopt;
    if (!list)
        return;
    // The id and the name are captured as they stand now, so the answer is compared with the name
    // the sheet started from.
    promptListName(
        ScreenModel::view(), this,
        [this, id = list->id, current = list->name](const std::optional<QString> &name) {
            // An unchanged name costs no request: "Близкие " arrives trimmed and equals "Близкие".
            if (name && *name != current)
                runRename(id, *name);
        },
        list->name);
}

void FriendListsPage::remove(double id)
{
    const auto list = m_lists ? m_lists->find(qint64(id)) : std::nullopt;
    if (!list)
        return;
    // The question shows the name, the deletion works by id, so a rename in between does not
    // misdirect it.
    confirmThen(deleteQuestion(list->name), [this, id = list->id] { runDelete(id); });
}

Job<void> FriendListsPage::runCreate(QString name)
{
    if (!m_lists)
        co_return;
    // The job is started from a callback that does not await it, so a failure has to be shown here
    // to reach the user.
    try {
        const FriendList created = co_await m_lists->create(name);
        // The members come next: a new list is empty.
        navigator().push(AppRoutes::friendListMembersPath(created.id));
    } catch (...) {
        showError(this, std::current_exception());
    }
}

Job<void> FriendListsPage::runRename(qint64 id, QString name)
{
    if (!m_lists)
        co_return;
    try {
        co_await m_lists->rename(id, name);
    } catch (...) {
        showError(this, std::current_exception());
    }
}

Job<void> FriendListsPage::runDelete(qint64 id)
{
    if (!m_lists)
        co_return;
    try {
        // The snack waits for the awaited call, so it appears after a deletion that succeeded.
        co_await m_lists->deleteList(id);
        showSnack(this, deletedText);
    } catch (...) {
        showError(this, std::current_exception());
    }
}

// ---------------------------------------------------------------- a list's members

FriendListMembersPage::FriendListMembersPage(QObject *parent)
    : ScreenModel(parent), m_rows([this] { return rows(); })
{
}

void FriendListMembersPage::onStart()
{
    // From here on setListId looks the list up at once. The controller is read before
    // followViewer() and listsChanged(), as the refresh in both needs it.
    m_started = true;
    m_lists = &container().read(friendListsProvider);
    connect(m_lists.data(), &FriendListsController::changed, this, &FriendListMembersPage::listsChanged);
    // The friends are the signed-in user's, whose name may come later.
    connect(&container().read(sessionProvider), &Session::changed, this, &FriendListMembersPage::followViewer);
    followViewer();
    listsChanged();
}

void FriendListMembersPage::setListId(qint64 id)
{
    if (id == m_listId)
        return;
    // Before the start the id is just kept; onStart looks the list up itself.
    m_listId = id;
    if (m_started)
        listsChanged();
    else
        emit changed();
}

void FriendListMembersPage::followViewer()
{
    const QString username = container().read(sessionProvider).userOrEmpty().usernameOrEmpty();
    // The session signals more than name changes, so an unchanged name is skipped while its people
    // list is held. An empty name has no list to hold and is skipped too.
    if (username == m_username && (m_people || username.isEmpty()))
        return;
    m_username = username;
    // Another holder may keep the old controller alive, and its model would go on refreshing this
    // page if the connections stayed.
    if (m_people)
        disconnect(m_people->model(), nullptr, this, nullptr);
    m_people.reset();
    if (!username.isEmpty()) {
        m_people = container().acquire(peopleProvider, PeopleQuery{.username = username});
        // Only the people themselves: the page's counters and lists are
        // not shown here.
        PagedListModel *model = m_people->model();
        // The rows are a filtered copy and the counter a derived text, so any change of the model
        // means computing both again.
        connect(model, &PagedListModel::stateChanged, this, &FriendListMembersPage::refresh);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FriendListMembersPage::refresh);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FriendListMembersPage::refresh);
        connect(model, &QAbstractItemModel::rowsMoved, this, &FriendListMembersPage::refresh);
        connect(model, &QAbstractItemModel::modelReset, this, &FriendListMembersPage::refresh);
        connect(model, &QAbstractItemModel::dataChanged, this, &FriendListMembersPage::refresh);
    }
    refresh();
}

void FriendListMembersPage::listsChanged()
{
    // The choice starts from the members the list had when first found;
    // later changes of the list leave it alone.
    if (!m_selected) {
        // Until the list is found the choice stays unset, which keeps canSave() false: an empty
        // choice cannot overwrite a list that has not arrived.
        if (const auto found = list()) {
            QList<qint64> ids;
            for (qint64 id : found->memberIds) {
                // Repeated ids are dropped, so 4, 9, 4 becomes 4, 9. toggle() takes out one match,
                // so a second 4 would leave the friend checked after a tap and count twice.
                if (!ids.contains(id))
                    ids.append(id);
            }
            m_selected = ids;
        }
    }
    refresh();
}

void FriendListMembersPage::refresh()
{
    m_rows.show();
    emit changed();
}

std::optional<FriendList> FriendListMembersPage::list() const
{
    // Looked up afresh on each call, so a renamed or deleted list shows at once.
    return m_lists ? m_lists->find(m_listId) : std::nullopt;
}

QList<User> FriendListMembersPage::allFriends() const
{
    return m_people ? m_people->users() : QList<User>();
}

FriendListMembersPage::View FriendListMembersPage::view() const
{
    if (!m_lists)
        return Loading;
    const auto &lists = m_lists->state();
    const PagedListModel *people = m_people ? m_people->model() : nullptr;
    // Neither loaded nor failed means the first page is still on its way.
    const bool friendsLoading = people && !people->loaded() && !people->error();
    // Lists that are being fetched again but still have a value do not throw the page back to its
    // loading state.
    if ((lists.isLoading() && !lists.hasValue()) || friendsLoading)
        return Loading;
    // With a value at hand a missing id means that the list is gone, even if a later fetch failed;
    // without one it is the fetch that failed.
    if (!list())
        return lists.hasError() && !lists.hasValue() ? ListsFailed : NotFound;
    // No people list at this point means that no user name is known yet.
    if (!people)
        return Empty;
    // Loading was ruled out above, so not loaded means an error. A loaded list with a later error
    // keeps its rows.
    if (!people->loaded())
        return Failed;
    // Counts the friends before the search, so a search without a match stays in Rows with no rows
    // in it.
    return people->count() > 0 ? Rows : Empty;
}

QString FriendListMembersPage::title() const
{
    const auto found = list();
    return found ? found->name : QStringLiteral("Состав списка");
}

QString FriendListMembersPage::errorMessage() const
{
    // ListsFailed implies a controller and Failed implies a people list, so neither pointer needs
    // a test here.
    switch (view()) {
    case ListsFailed:
        return m_lists->errorMessage();
    case Failed: {
        // The people list words a failure of its own making generally; here
        // it is the friends that failed.
        const QString text = m_people->model()->errorText();
        return text.isEmpty() || text == PeopleController::loadFailedText ? friendsFailedText : text;
    }
    default:
        return {};
    }
}

void FriendListMembersPage::setFilterText(const QString &text)
{
    // The trimmed text is compared, so a trailing space starts no new filtering.
    const QString trimmed = text.trimmed();
    if (trimmed == m_filterText)
        return;
    m_filterText = trimmed;
    emit filterTextChanged();
    refresh();
}

QString FriendListMembersPage::counter() const
{
    // Both numbers ignore the search: with 9 friends of whom 1 matches, the text still ends in 9.
    const qsizetype chosen = m_selected ? m_selected->size() : 0;
    return QStringLiteral("Выбрано: %1 из %2").arg(chosen).arg(allFriends().size());
}

QList<QVariantMap> FriendListMembersPage::rows() const
{
    QList<QVariantMap> out;
    const QString needle = m_filterText.toLower();
    for (const User &user : allFriends()) {
        // Lower case on both sides: "АНН" finds "Анна". A match in either the name or the user
        // name is enough.
        if (!needle.isEmpty() && !user.name.toLower().contains(needle)
            && !user.usernameOrEmpty().toLower().contains(needle))
            continue;
        out.append({{QStringLiteral("id"), user.id},
                    {QStringLiteral("name"), user.name},
                    {QStringLiteral("handle"), user.handleOrEmpty()},
                    {QStringLiteral("avatarUrl"), user.avatarUrlOrEmpty()},
                    {QStringLiteral("checked"), m_selected && m_selected->contains(user.id)}});
    }
    return out;
}

void FriendListMembersPage::toggle(double id)
{
    if (!m_selected)
        return;
    const auto key = qint64(id);
    // With 4, 9 chosen, a tap on 4 leaves 9, and another tap gives 9, 4: a friend chosen again
    // goes to the end.
    if (!m_selected->removeOne(key))
        m_selected->append(key);
    refresh();
}

void FriendListMembersPage::save()
{
    if (!canSave())
        return;
    // The job gets copies, so taps made during the request do not alter what is sent.
    runSave(m_listId, *m_selected);
}

Job<void> FriendListMembersPage::runSave(qint64 listId, QList<qint64> ids)
{
    if (!m_lists)
        co_return;
    // Set before the first suspension, so canSave() is false and a second press returns early.
    m_saving = true;
    emit changed();
    // The failure is held back so that the saving flag is cleared in one place for both outcomes.
    std::exception_ptr failure;
    try {
        co_await m_lists->syncMembers(listId, ids);
    } catch (...) {
        failure = std::current_exception();
    }
    m_saving = false;
    emit changed();
    // Success alone leaves the page; after a failure it stays open with the choice intact for
    // another try.
    if (!failure) {
        showSnack(this, savedText);
        navigator().back();
    } else {
        showError(this, failure);
    }
}

void FriendListMembersPage::retry()
{
    const View shown = view();
    if (shown == ListsFailed && m_lists) {
        m_lists->reload();
    } else if (shown == Failed) {
        // Reloads the people controllers without looking at their query, so lists held for other
        // screens are fetched again as well.
        container().forEach(peopleProvider, [](const PeopleQuery &, PeopleController &people) { people.reload(); });
    }
}

} // namespace pelm
