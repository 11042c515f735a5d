#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace pelm {

class AppRouter;

// The router as the root view sees it: the page on top and the screen file
// that draws it. Screens of features not built yet get a plain page naming
// their route.
class NavigationBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString routeName READ routeName NOTIFY changed)
    Q_PROPERTY(QVariantMap params READ params NOTIFY changed)
    Q_PROPERTY(QUrl screenUrl READ screenUrl NOTIFY changed)
    // What the screen is created with: the route's arguments, or the route's
    // name and location for the placeholder page.
    Q_PROPERTY(QVariantMap screenProperties READ screenProperties NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    // The home shell's frame: whether it is on screen (no page above it) and
    // which section it shows.
    Q_PROPERTY(bool shellShown READ shellShown NOTIFY shellChanged)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY shellChanged)
public:
    // No default for the router: QML 6.4 would build its own singleton with
    // a default constructor instead of asking create() for the application's.
    explicit NavigationBridge(AppRouter *router, QObject *parent = nullptr);
    static NavigationBridge *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString location() const;
    QString routeName() const;
    QVariantMap params() const;
    QUrl screenUrl() const;
    QVariantMap screenProperties() const;
    bool canPop() const;
    bool shellShown() const;
    int currentBranch() const;

    // The module's screen for a route, or the placeholder page.
    static QUrl screenUrlFor(const QString &routeName);

    Q_INVOKABLE void go(const QString &location);
    Q_INVOKABLE void push(const QString &location);
    Q_INVOKABLE bool pop();
    // Selects a section; the section already shown returns to its first page.
    Q_INVOKABLE void goBranch(int index);

signals:
    // The page on top changed; a change below it (another branch, the
    // session) leaves the shown screen and what was typed into it alone.
    void changed();
    void shellChanged();

private:
    QVariantMap topPage() const;
    void routerChanged();
    QPointer<AppRouter> m_router;
    QVariantMap m_shown;
    QUrl m_screenUrl;
    bool m_shellShown = false;
    int m_branch = 0;
};

} // namespace pelm
