#include "features/friends/presentation/person_menu.h"

#include "core/models/count_moves.h"
#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/friends/presentation/friend_list_pages.h"

#include <QQuickItem>

namespace pelm {

namespace {

const char *keyOf(PersonMenuAction action)
{
    switch (action) {
    case PersonMenuAction::message:
        return "message";
    case PersonMenuAction::lists:
        return "lists";
    case PersonMenuAction::unfriend:
        return "unfriend";
    case PersonMenuAction::block:
        break;
    }
    return "block";
}

// Removing a friend or blocking, once confirmed. The outcome is told only
// while the view that asked is there; the change itself, once sent, runs to
// its end with the account's relationship service even when the asking
// screen has gone.
Job<void> endFriendship(QObject *owner, QPointer<QQuickItem> context, ProviderContainer *providers,
                        RelationshipAction action, User user, std::function<void(bool, quint64)> done)
{
    (void)owner;
    const quint64 sentAt = CountMoves::sent();
    try {
        co_await providers->read(relationshipActionsProvider).run(action, *user.username);
    } catch (...) {
        showError(context.data(), std::current_exception());
        if (context && done)
            done(false, sentAt);
        co_return;
    }
    showSnack(context.data(), RelationshipActions::message(action, user.name));
    if (context && done)
        done(true, sentAt);
}

} // namespace

QVariantList personMenuEntries()
{
    return {menuEntry(QStringLiteral("Написать"), "messages", keyOf(PersonMenuAction::message)),
            menuEntry(QStringLiteral("В списки"), "folder-plus", keyOf(PersonMenuAction::lists)),
            menuEntry(QStringLiteral("Удалить из друзей"), "user-minus", keyOf(PersonMenuAction::unfriend),
                      MenuTone::danger),
            menuEntry(QStringLiteral("Заблокировать"), "ban", keyOf(PersonMenuAction::block), MenuTone::danger)};
}

QVariantMap personMenuHeader(const User &user)
{
    return {{QStringLiteral("name"), user.name},
            {QStringLiteral("handle"), user.handleOrEmpty()},
            {QStringLiteral("seed"), double(user.id)},
            {QStringLiteral("avatarUrl"), user.avatarUrlOrEmpty()}};
}

std::optional<PersonMenuAction> personMenuActionOf(const QVariant &key)
{
    if (!key.isValid())
        return std::nullopt;
    const QString text = key.toString();
    for (auto action : {PersonMenuAction::message, PersonMenuAction::lists, PersonMenuAction::unfriend,
                        PersonMenuAction::block}) {
        if (text == QLatin1String(keyOf(action)))
            return action;
    }
    return std::nullopt;
}

QVariantMap personMenuQuestion(PersonMenuAction action, const QString &name)
{
    switch (action) {
    case PersonMenuAction::unfriend:
        return {{QStringLiteral("title"), QStringLiteral("Удалить из друзей?")},
                {QStringLiteral("message"), name + QStringLiteral(" останется вашим подписчиком.")},
                {QStringLiteral("action"), QStringLiteral("Удалить")},
                {QStringLiteral("danger"), true}};
    case PersonMenuAction::block:
        return {{QStringLiteral("title"), QStringLiteral("Заблокировать ") + name + QStringLiteral("?")},
                {QStringLiteral("message"), QStringLiteral("Дружба и заявки в обе стороны будут удалены, ") + name
                                                + QStringLiteral(" не сможет видеть вашу страницу и писать вам.")},
                {QStringLiteral("action"), QStringLiteral("Заблокировать")},
                {QStringLiteral("danger"), true}};
    case PersonMenuAction::message:
    case PersonMenuAction::lists:
        break;
    }
    return {};
}

std::optional<RelationshipAction> relationshipActionOf(PersonMenuAction action)
{
    switch (action) {
    case PersonMenuAction::unfriend:
        return RelationshipAction::remove;
    case PersonMenuAction::block:
        return RelationshipAction::block;
    case PersonMenuAction::message:
    case PersonMenuAction::lists:
        break;
    }
    return std::nullopt;
}

QObject *showPersonMenu(QQuickItem *context, const User &user, const QObject *owner, PersonMenuChoice done)
{
    const QVariantMap properties{{QStringLiteral("header"), personMenuHeader(user)},
                                 {QStringLiteral("entries"), personMenuEntries()}};
    return Dialogs::open(context, QStringLiteral("PersonMenu.qml"), properties, owner,
                         [done = std::move(done)](const QVariant &key) {
                             if (done)
                                 done(personMenuActionOf(key));
                         });
}

void runPersonMenu(QQuickItem *context, ProviderContainer &providers, const User &user, PersonMenuAction action,
                   QObject *owner, std::function<void(bool, quint64)> done)
{
    const auto finish = [done](bool removed, quint64 sentAt = 0) {
        if (done)
            done(removed, sentAt);
    };
    if (!user.hasUsername()) {
        finish(false);
        return;
    }
    switch (action) {
    case PersonMenuAction::message:
        providers.read(navigatorProvider).push(AppRoutes::messagesWith(*user.username));
        finish(false);
        return;
    case PersonMenuAction::lists:
        if (!showListsSheet(context, user, owner, [finish] { finish(false); }))
            finish(false);
        return;
    case PersonMenuAction::unfriend:
    case PersonMenuAction::block:
        break;
    }
    const RelationshipAction change = *relationshipActionOf(action);
    QPointer<QQuickItem> guard(context);
    QPointer<QObject> holder(owner ? owner : context);
    const QObject *opened = Dialogs::confirmDialog(
        context, personMenuQuestion(action, user.name), owner,
        [guard, holder, providers = &providers, change, user, finish](const QVariant &confirmed) {
            if (!confirmed.toBool() || !guard || !holder) {
                finish(false);
                return;
            }
            endFriendship(holder.data(), guard, providers, change, user, finish);
        });
    if (!opened)
        finish(false);
}

QObject *showListsSheet(QQuickItem *context, const User &user, const QObject *owner, std::function<void()> closed)
{
    return Dialogs::open(context, QStringLiteral("ListsSheet.qml"), {{QStringLiteral("user"), QVariant::fromValue(user)}},
                         owner, [closed = std::move(closed)](const QVariant &) {
                             if (closed)
                                 closed();
                         });
}

// ---------------------------------------------------------------- the lists sheet

ListsSheetModel::ListsSheetModel(QObject *parent)
    : ScreenModel(parent), m_rows([this] { return rows(); })
{
}

void ListsSheetModel::onStart()
{
    m_lists = &container().read(friendListsProvider);
    connect(m_lists.data(), &FriendListsController::changed, this, &ListsSheetModel::refresh);
    refresh();
}

void ListsSheetModel::setUser(const User &user)
{
    m_user = user;
    refresh();
}

void ListsSheetModel::refresh()
{
    m_rows.show();
    emit changed();
}

ListsSheetModel::View ListsSheetModel::view() const
{
    static_assert(int(FriendListsController::Shown::rows) == Rows);
    return m_lists ? View(m_lists->shown()) : Loading;
}

QString ListsSheetModel::errorMessage() const
{
    return view() == Failed ? m_lists->errorMessage() : QString();
}

QList<QVariantMap> ListsSheetModel::rows() const
{
    QList<QVariantMap> out;
    if (!m_lists)
        return out;
    for (const FriendList &list : m_lists->lists()) {
        out.append({{QStringLiteral("id"), list.id},
                    {QStringLiteral("name"), list.name},
                    {QStringLiteral("subtitle"), membersCountText(list.membersCount)},
                    {QStringLiteral("checked"), list.memberIds.contains(m_user.id)},
                    {QStringLiteral("busy"), m_busy.contains(list.id)}});
    }
    return out;
}

void ListsSheetModel::toggle(double listId, bool add)
{
    runToggle(qint64(listId), add);
}

Job<void> ListsSheetModel::runToggle(qint64 listId, bool add)
{
    if (!m_lists || m_busy.contains(listId))
        co_return;
    m_busy.insert(listId);
    refresh();
    try {
        co_await m_lists->setMember(listId, m_user, add);
    } catch (...) {
        // The box is back already: the lists put themselves back.
        showError(this, std::current_exception());
    }
    m_busy.remove(listId);
    refresh();
}

void ListsSheetModel::create()
{
    promptListName(ScreenModel::view(), this, [this](const std::optional<QString> &name) {
        if (name)
            runCreate(*name);
    });
}

Job<void> ListsSheetModel::runCreate(QString name)
{
    if (!m_lists)
        co_return;
    try {
        const QList<qint64> members{m_user.id};
        co_await m_lists->create(name, members);
        showSnack(this, QStringLiteral("Список «") + name + QStringLiteral("» создан"));
    } catch (...) {
        showError(this, std::current_exception());
    }
}

void ListsSheetModel::manage()
{
    navigator().push(managePath);
}

void ListsSheetModel::retry()
{
    if (m_lists)
        m_lists->reload();
}

} // namespace pelm
