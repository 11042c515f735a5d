#include "features/home/presentation/home_shell_model.h"

#include "core/navigation/app_routes.h"
#include "core/presentation/breakpoints.h"
#include "core/navigation/navigator.h"
#include "core/navigation/web_links.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/utils/open_external.h"
#include "core/providers/session.h"
#include "core/providers/unread_counts.h"
#include "features/friends/application/requests_controller.h"
#include "features/home/application/badges_controller.h"
#include "features/updates/application/update_controller.h"

namespace pelm {

namespace {

QVariantMap branchEntry(const QString &label, const QString &icon, int branch, const QString &count = {})
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("icon"), icon},
            {QStringLiteral("branch"), branch}, {QStringLiteral("path"), QString()},
            {QStringLiteral("count"), count}};
}

QVariantMap pathEntry(const QString &label, const QString &icon, const QString &path)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("icon"), icon},
            {QStringLiteral("branch"), -1}, {QStringLiteral("path"), path},
            {QStringLiteral("count"), QString()}};
}

QVariantMap divider()
{
    return {{QStringLiteral("divider"), true}};
}

// The albums of the signed-in user, when the name can stand in a path.
std::optional<QString> albumsPath(const QString &username)
{
    if (username.isEmpty())
        return std::nullopt;
    if (const auto segment = safePathSegment(username))
        return AppRoutes::userAlbumsPath(*segment);
    return std::nullopt;
}

} // namespace

HomeShellModel::HomeShellModel(ProviderContainer *container, QObject *parent)
    : QObject(parent), m_container(container)
{
}

HomeShellModel *HomeShellModel::create(QQmlEngine *, QJSEngine *)
{
    return new HomeShellModel(&ProviderContainer::instance());
}

void HomeShellModel::attach()
{
    if (m_attached || !m_container)
        return;
    m_attached = true;
    ProviderContainer &c = *m_container;
    watch(&c.read(badgesProvider), &c.read(updateControllerProvider), &c.read(sessionProvider));
}

void HomeShellModel::watch(BadgesController *badges, UpdateController *updates, Session *session)
{
    if (badges && badges != m_badges) {
        if (m_badges)
            disconnect(m_badges, nullptr, this, nullptr);
        m_badges = badges;
        connect(badges, &BadgesController::changed, this, &HomeShellModel::countsChanged);
        connect(badges, &QObject::destroyed, this, &HomeShellModel::countsChanged);
        emit countsChanged();
    }
    if (updates && updates != m_updates) {
        if (m_updates)
            disconnect(m_updates, nullptr, this, nullptr);
        m_updates = updates;
        connect(updates, &UpdateController::changed, this, &HomeShellModel::updateChanged);
        connect(updates, &QObject::destroyed, this, &HomeShellModel::updateChanged);
        emit updateChanged();
    }
    if (session && session != m_session) {
        if (m_session)
            disconnect(m_session, nullptr, this, nullptr);
        m_session = session;
        connect(session, &Session::changed, this, &HomeShellModel::followSession);
        followSession();
    }
}

void HomeShellModel::followSession()
{
    // The requests' badge is asked for from the start of a session, not
    // only once the friends page opens.
    if (m_container && m_session && m_session->status() == SessionStatus::authenticated)
        m_container->read(requestsProvider);
    QString name;
    if (m_session && m_session->user())
        name = m_session->user()->usernameOrEmpty();
    if (name == m_username)
        return;
    m_username = name;
    emit entriesChanged();
}

int HomeShellModel::unreadMessages() const
{
    return m_badges ? m_badges->messages() : 0;
}

int HomeShellModel::incomingRequests() const
{
    return m_badges && m_container ? m_container->read(unreadCountsProvider).requests() : 0;
}

int HomeShellModel::unreadNotifications() const
{
    return m_badges ? m_badges->notifications() : 0;
}

bool HomeShellModel::updateAvailable() const
{
    return m_updates && m_updates->available();
}

QString HomeShellModel::updateTitle() const
{
    return updateAvailable() ? UpdateController::offerText(m_updates->version()) : QString();
}

void HomeShellModel::setBottomInset(qreal inset)
{
    if (qFuzzyCompare(inset + 1, m_bottomInset + 1))
        return;
    m_bottomInset = inset;
    emit bottomInsetChanged();
}

QVariantList HomeShellModel::sidebarEntriesFor(const QString &username)
{
    QVariantList entries{
        branchEntry(QStringLiteral("Моя страница"), QStringLiteral("profile"), 4),
        branchEntry(QStringLiteral("Новости"), QStringLiteral("news"), 0),
        branchEntry(QStringLiteral("Сообщения"), QStringLiteral("messages"), 2, QStringLiteral("messages")),
        branchEntry(QStringLiteral("Друзья"), QStringLiteral("friends"), 1, QStringLiteral("requests")),
        divider(),
        pathEntry(QStringLiteral("Сообщества"), QStringLiteral("users-group"), QStringLiteral("/communities")),
    };
    if (const auto albums = albumsPath(username))
        entries << pathEntry(QStringLiteral("Фото"), QStringLiteral("photo"), *albums);
    entries << pathEntry(QStringLiteral("Клипы"), QStringLiteral("video"), QStringLiteral("/reels"))
            << pathEntry(QStringLiteral("Материалы"), QStringLiteral("edit"), QStringLiteral("/articles"))
            << divider()
            << pathEntry(QStringLiteral("Сохранённое"), QStringLiteral("bookmark"), QStringLiteral("/bookmarks"))
            << pathEntry(QStringLiteral("Отложенные"), QStringLiteral("calendar"), QStringLiteral("/scheduled"))
            << divider()
            << branchEntry(QStringLiteral("Уведомления"), QStringLiteral("bell"), 3, QStringLiteral("notifications"))
            << pathEntry(QStringLiteral("Настройки"), QStringLiteral("settings"), QStringLiteral("/settings"));
    return entries;
}

QVariantList HomeShellModel::moreEntriesFor(const QString &username)
{
    QVariantList entries{
        branchEntry(QStringLiteral("Уведомления"), QStringLiteral("bell"), 3, QStringLiteral("notifications")),
        pathEntry(QStringLiteral("Настройки"), QStringLiteral("settings"), QStringLiteral("/settings")),
        pathEntry(QStringLiteral("Сообщества"), QStringLiteral("users-group"), QStringLiteral("/communities")),
    };
    if (const auto albums = albumsPath(username))
        entries << pathEntry(QStringLiteral("Фото"), QStringLiteral("photo"), *albums);
    entries << pathEntry(QStringLiteral("Клипы"), QStringLiteral("video"), QStringLiteral("/reels"))
            << pathEntry(QStringLiteral("Материалы"), QStringLiteral("edit"), QStringLiteral("/articles"))
            << pathEntry(QStringLiteral("Сохранённое"), QStringLiteral("bookmark"), QStringLiteral("/bookmarks"))
            << pathEntry(QStringLiteral("Отложенные"), QStringLiteral("calendar"), QStringLiteral("/scheduled"))
            << pathEntry(QStringLiteral("О приложении"), QStringLiteral("info"), QStringLiteral("/settings/about"));
    return entries;
}

QVariantList HomeShellModel::barEntries() const
{
    QVariantList entries{
        branchEntry(QStringLiteral("Новости"), QStringLiteral("news"), 0),
        branchEntry(QStringLiteral("Сообщения"), QStringLiteral("messages"), 2, QStringLiteral("messages")),
        branchEntry(QStringLiteral("Друзья"), QStringLiteral("friends"), 1, QStringLiteral("requests")),
        branchEntry(QStringLiteral("Профиль"), QStringLiteral("profile"), 4),
        branchEntry(QStringLiteral("Ещё"), QStringLiteral("dots"), 3, QStringLiteral("notifications")),
    };
    // "Ещё" stands for the notifications section but opens the more sheet.
    QVariantMap more = entries.last().toMap();
    more.insert(QStringLiteral("more"), true);
    entries.last() = more;
    return entries;
}

int HomeShellModel::railOffset(const QVariantList &entries, int index)
{
    if (index < 0 || index >= entries.size())
        return 0;
    int top = 0;
    for (int i = 0; i < index; ++i)
        top += entries.at(i).toMap().value(QStringLiteral("divider")).toBool() ? railDividerHeight : railItemHeight;
    return top;
}

int HomeShellModel::railIndexOf(const QVariantList &entries, int branch)
{
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        if (!entry.value(QStringLiteral("divider")).toBool() && entry.value(QStringLiteral("branch")).toInt() == branch)
            return i;
    }
    return -1;
}

bool HomeShellModel::isWide(qreal width)
{
    return Breakpoints::isWide(width);
}

void HomeShellModel::open(const QVariantMap &entry)
{
    if (!m_container)
        return;
    Navigator &navigator = m_container->read(navigatorProvider);
    const int branch = entry.value(QStringLiteral("branch"), -1).toInt();
    const QString path = entry.value(QStringLiteral("path")).toString();
    if (branch >= 0)
        navigator.goBranch(branch);
    else if (!path.isEmpty())
        navigator.push(path);
}

void HomeShellModel::dismissUpdate()
{
    if (m_updates)
        m_updates->dismiss();
}

void HomeShellModel::downloadUpdate(QObject *context)
{
    if (m_updates && m_updates->available())
        openExternal(context, m_updates->url());
}

} // namespace pelm
