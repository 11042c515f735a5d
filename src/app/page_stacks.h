#pragma once

#include "app/router/app_router.h"

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;


namespace pelm {

// The pages of one stack view, kept in step with one of the router's stacks.
// A page that keeps its key keeps the view built for it; only what changed
// is popped and pushed, so a page under others, or on a section that is not
// shown, keeps what it holds (its list, its scroll position, what was typed).
class PageStackModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Page stacks come from PageStacks.")
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    explicit PageStackModel(QObject *parent = nullptr);

    int depth() const { return int(m_shown.size()); }
    QList<quint64> shownKeys() const { return m_shown; }

    // Brings the view in line with `pages`: keeps the longest run of pages
    // whose keys match from the bottom, pops the rest and pushes the new;
    // `slide` animates a single page going on or off.
    void sync(const QList<RoutePage> &pages, bool slide = false);
    // A view made after pages were put on this stack asks for all of them.
    Q_INVOKABLE void replay();
    // The view built `screen` for the page of `key` (as pushPage gave it):
    // the screen learns which page it stands on.
    Q_INVOKABLE void mark(QObject *screen, double key) const;

    // The module's screen for a route, or the placeholder page for a name
    // that no module's file carries (every route of the table has its
    // screen: only a name that is not one lands there).
    static QUrl screenUrlFor(const QString &routeName);
    // What a page's screen is created with: the route's arguments, or the
    // route's name and location for the placeholder.
    static QVariantMap screenProperties(const RoutePage &page);

signals:
    // Keep the bottom `depth` pages, drop the rest.
    void popTo(int depth, bool animated);
    // `key` names the page (a number for QML; keys stay far below 2^53).
    void pushPage(const QUrl &url, const QVariantMap &properties, bool animated, double key);
    void depthChanged();

private:
    QList<RoutePage> m_pages;
    QList<quint64> m_shown;
};

// The router as the root view draws it: the stack above the shell (or the
// whole stack while no shell is shown) and the five sections' stacks.
class PageStacks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(pelm::PageStackModel *root READ root CONSTANT)
    // The home shell is at the bottom of the root stack.
    Q_PROPERTY(bool shellShown READ shellShown NOTIFY shellChanged)
    // Pages lie above the shell and cover it.
    Q_PROPERTY(bool shellCovered READ shellCovered NOTIFY shellChanged)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY shellChanged)
public:
    // No default for the router: QML 6.4 would build its own singleton with
    // a default constructor instead of asking create() for the application's.
    explicit PageStacks(AppRouter *router, QObject *parent = nullptr);
    static PageStacks *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    PageStackModel *root() { return &m_root; }
    // One of the sections' stacks; owned by this object, never by QML.
    Q_INVOKABLE pelm::PageStackModel *branch(int index);
    bool shellShown() const { return m_router && m_router->shellShown(); }
    bool shellCovered() const { return shellShown() && m_root.depth() > 0; }
    int currentBranch() const { return m_router ? m_router->currentBranch() : 0; }

    // The back key (Escape, Alt+Left, the mouse's back button) with the item
    // that has the keyboard focus: Escape stays with a text field; otherwise
    // goes one page back. Returns whether it did.
    Q_INVOKABLE bool back(QQuickItem *focusItem, bool escape);

signals:
    void shellChanged();

private:
    void follow();

    QPointer<AppRouter> m_router;
    PageStackModel m_root;
    PageStackModel m_branches[AppRouter::branchCount];
    bool m_shellShown = false;
    bool m_shellCovered = false;
    int m_branch = 0;
};

} // namespace pelm
