#pragma once

#include "app/router/route_auth_status.h"
#include "core/providers/provider_container.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace pelm {

// One page of a stack: the screen it builds, the location that built it, the
// pattern that matched and the screen's arguments.
struct RoutePage {
    QString routeName;
    QString pattern;
    QString location;
    QVariantMap params;

    QVariantMap toVariant() const;
    bool operator==(const RoutePage &) const = default;
};

// The outcome of resolving a location: either the pages to show (several for
// nested routes such as "/settings/privacy"), a shell branch, or the error page.
struct RouteResolution {
    QString location;          // after every redirect
    QList<RoutePage> pages;    // the nested chain, outermost first
    int branch = -1;           // a shell branch when >= 0 (pages then holds its one page)
    bool error = false;
};

// The application's path router: the route table, the global sign-in
// redirect, and the shell's five branches with their own page stacks.
class AppRouter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY changed)
    Q_PROPERTY(bool shellShown READ shellShown NOTIFY changed)
    Q_PROPERTY(QVariantList branchStacks READ branchStacks NOTIFY changed)
    Q_PROPERTY(QVariantList pages READ pagesVariant NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)

public:
    static constexpr int branchCount = 5;
    static constexpr int redirectLimit = 5;
    static const QString initialLocation;

    explicit AppRouter(QObject *parent = nullptr);
    ~AppRouter() override = default;

    // The session status that the redirect reads. Every call counts as a new
    // session state: the redirect runs again for the current location.
    void setAuthStatus(RouteAuthStatus status);
    RouteAuthStatus authStatus() const { return m_status; }
    // The wide-window test of the direct-message routes (tests inject one).
    void setWideWindowTest(std::function<bool()> test) { m_isWide = std::move(test); }

    // Runs the redirect for the current location again.
    Q_INVOKABLE void refresh();

    // Replaces the stack by the location's.
    Q_INVOKABLE void go(const QString &location);
    // Puts the location's page on top, with a way back. A shell branch
    // location selects that branch instead.
    Q_INVOKABLE void push(const QString &location);
    // Removes the top page; false when there is nothing to go back to.
    Q_INVOKABLE bool pop();
    // Shows branch `index` as it was left; the branch already shown returns
    // to its first page.
    Q_INVOKABLE void goBranch(int index);

    QString location() const;
    int currentBranch() const { return m_currentBranch; }
    bool shellShown() const;
    bool canPop() const;
    // The pages above the shell (or the whole stack while no shell is shown).
    QList<RoutePage> pages() const;
    QList<RoutePage> branchStack(int index) const;
    QVariantList branchStacks() const;
    QVariantList pagesVariant() const;

    // Pure parts, public for tests and for the shell.
    RouteResolution resolve(const QString &location) const;
    // The sign-in redirect: a new location, or none to stay.
    virtual std::optional<QString> globalRedirect(const QString &location) const;
    static std::optional<RouteResolution> match(const QString &location);
    static QString branchPath(int index);

signals:
    void changed();

private:
    struct RootEntry {
        bool shell = false;
        RoutePage page;
    };

    void show(const RouteResolution &resolution, bool asPush);
    void selectBranch(int index, const RoutePage &page);

    RouteAuthStatus m_status = RouteAuthStatus::unknown;
    std::function<bool()> m_isWide;
    QList<RootEntry> m_root;
    QList<RoutePage> m_branches[branchCount];
    int m_currentBranch = 0;
};

extern const Provider<AppRouter> routerProvider;

} // namespace pelm
