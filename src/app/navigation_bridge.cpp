/*
 * Gives QML a cached view of the router's state and passes navigation calls on to it. The router's
 * changed signal leads to routerChanged, which compares the new state with the cached one and
 * emits shellChanged or changed only for what differs. Navigation calls store nothing here, so the
 * cached page moves only when the router signals.
 */
#include "app/navigation_bridge.h"

#include "app/router/app_router.h"
#include "app/router/router_session.h"
#include "core/providers/provider_container.h"

#include <QFile>
#include <QQmlEngine>

namespace pelm {

NavigationBridge::NavigationBridge(AppRouter *router, QObject *parent) : QObject(parent), m_router(router)
{
    if (m_router)
        connect(m_router, &AppRouter::changed, this, &NavigationBridge::routerChanged);
    // m_shown must be filled before the next line, because routeName reads it.
    m_shown = topPage();
    m_screenUrl = screenUrlFor(routeName());
    m_shellShown = shellShown();
    m_branch = currentBranch();
}

void NavigationBridge::routerChanged()
{
    // Checked apart from the top page: a page pushed over the shell hides it and emits both
    // signals, shellChanged first, while location still names the old page.
    if (shellShown() != m_shellShown || currentBranch() != m_branch) {
        m_shellShown = shellShown();
        m_branch = currentBranch();
        emit shellChanged();
    }
    const QVariantMap top = topPage();
    if (top == m_shown)
        return;
    m_shown = top;
    // Looked up once per page: QML reads the screen several times.
    m_screenUrl = screenUrlFor(routeName());
    emit changed();
}

NavigationBridge *NavigationBridge::create(QQmlEngine *, QJSEngine *)
{
    // Made without a parent because the QML engine takes ownership of what create returns. The
    // router stays with the container.
    return new NavigationBridge(&ProviderContainer::instance().read(routerProvider));
}

QVariantMap NavigationBridge::topPage() const
{
    if (!m_router)
        return {};
    // Pages above the shell win over the branch's own stack. With A and B in the branch, B is on
    // top; push C above the shell and C is. With neither, the map is empty and the placeholder
    // screen is chosen.
    const QList<RoutePage> above = m_router->pages();
    if (!above.isEmpty())
        return above.last().toVariant();
    if (m_router->shellShown()) {
        const QList<RoutePage> stack = m_router->branchStack(m_router->currentBranch());
        if (!stack.isEmpty())
            return stack.last().toVariant();
    }
    return {};
}

QString NavigationBridge::location() const
{
    return m_shown.value(QStringLiteral("path")).toString();
}

QString NavigationBridge::routeName() const
{
    return m_shown.value(QStringLiteral("routeName")).toString();
}

QVariantMap NavigationBridge::params() const
{
    return m_shown.value(QStringLiteral("params")).toMap();
}

QUrl NavigationBridge::screenUrl() const
{
    return m_screenUrl;
}

QUrl NavigationBridge::screenUrlFor(const QString &routeName)
{
    static const QString base = QStringLiteral("qrc:/qt/qml/Pelm/");
    // Letters and digits only, so a name with a slash or dots can't lead to another folder. The
    // file is tested under ":/" and returned under "qrc:/", two spellings of the same resource.
    const bool safeName = !routeName.isEmpty()
        && std::all_of(routeName.cbegin(), routeName.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    if (safeName && QFile::exists(QStringLiteral(":/qt/qml/Pelm/") + routeName + QStringLiteral(".qml")))
        return QUrl(base + routeName + QStringLiteral(".qml"));
    return QUrl(base + QStringLiteral("RoutePlaceholder.qml"));
}

QVariantMap NavigationBridge::screenProperties() const
{
    if (screenUrl().fileName() == QLatin1String("RoutePlaceholder.qml"))
        return {{QStringLiteral("routeName"), routeName()}, {QStringLiteral("location"), location()}};
    return params();
}

bool NavigationBridge::canPop() const
{
    // m_router is a QPointer and turns null when the router is destroyed; queries then give false
    // or 0 and navigation calls do nothing.
    return m_router && m_router->canPop();
}

bool NavigationBridge::shellShown() const
{
    // A page pushed above the shell covers it, frame and all.
    return m_router && m_router->shellShown() && m_router->pages().isEmpty();
}

int NavigationBridge::currentBranch() const
{
    return m_router ? m_router->currentBranch() : 0;
}

void NavigationBridge::goBranch(int index)
{
    if (m_router)
        m_router->goBranch(index);
}

void NavigationBridge::go(const QString &location)
{
    if (m_router)
        m_router->go(location);
}

void NavigationBridge::push(const QString &location)
{
    if (m_router)
        m_router->push(location);
}

bool NavigationBridge::pop()
{
    return m_router && m_router->pop();
}

} // namespace pelm
