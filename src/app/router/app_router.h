#pragma once

#include "core/navigation/navigator.h"
#include "core/navigation/route_auth_status.h"
#include "core/providers/provider_container.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace pelm {

// One page of a stack: the screen it builds, the location that built it, the
// pattern that matched and the screen's arguments. `key` names one instance:
// a page keeps its key while it stays on its stack, so the view built for it
// is kept too; a page put anew gets a new key.
struct RoutePage {
    QString routeName;
    QString pattern;
    QString location;
    QVariantMap params;
    quint64 key = 0;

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
// redirect, and the shell's five branches with their own page stacks, kept
// while the session lasts.
class AppRouter : public Navigator {
    Q_OBJECT

public:
    static constexpr int branchCount = Navigator::branchCount;
    // The last change of the stacks, for the views' transitions.
    enum class Move { go, push, pop, branch };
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

    // Replaces the stack by the location's. A branch location keeps that
    // branch's first page when it is already that location.
    void go(const QString &location) override;
    // Puts the location's page on top, with a way back. A shell branch
    // location selects that branch instead.
    void push(const QString &location) override;
    // Removes the top page; false when there is nothing to go back to.
    bool pop() override;
    // Shows branch `index` as it was left; the branch already shown returns
    // to its first page.
    void goBranch(int index) override;

    QString location() const override;
    quint64 topPageKey() const override;
    int currentBranch() const override { return m_currentBranch; }
    bool shellShown() const;
    bool canPop() const override;
    // The pages above the shell (or the whole stack while no shell is shown).
    QList<RoutePage> pages() const;
    QList<RoutePage> branchStack(int index) const;
    Move lastMove() const { return m_lastMove; }

    // Pure parts, public for tests and for the shell.
    RouteResolution resolve(const QString &location) const;
    // The sign-in redirect: a new location, or none to stay.
    virtual std::optional<QString> globalRedirect(const QString &location) const;
    static std::optional<RouteResolution> match(const QString &location);
    static QString branchPath(int index);
    // Every screen the route table builds, each once, in table order.
    static QStringList screenNames();

private:
    struct RootEntry {
        bool shell = false;
        RoutePage page;
    };

    void show(const RouteResolution &resolution, bool asPush);
    void selectBranch(int index, const RoutePage &page);
    RoutePage fresh(RoutePage page) { page.key = ++m_lastKey; return page; }

    RouteAuthStatus m_status = RouteAuthStatus::unknown;
    std::function<bool()> m_isWide;
    QList<RootEntry> m_root;
    QList<RoutePage> m_branches[branchCount];
    int m_currentBranch = 0;
    quint64 m_lastKey = 0;
    Move m_lastMove = Move::go;
};

// The application's router: the navigator every feature uses, seen with its
// route table. Null when a test put another navigator in its place.
AppRouter *appRouter(ProviderContainer &container);

} // namespace pelm
