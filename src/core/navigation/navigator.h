#pragma once

#include "core/providers/provider_container.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace pelm {

// How features move between screens, without knowing the route table:
// `push` puts a location's page on top with a way back, `go` replaces the
// whole stack by the location's, `pop` goes one page back, `goBranch` shows
// one of the five main sections as it was left. QML reaches the same
// object as the singleton `Navigation`.
class Navigator : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY changed)
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(int branchCount READ sectionCount CONSTANT)
public:
    // The five sections of the home shell, by branch index.
    enum Branch { feedBranch = 0, friendsBranch = 1, messagesBranch = 2, notificationsBranch = 3, profileBranch = 4 };
    Q_ENUM(Branch)
    static constexpr int branchCount = 5;
    static int sectionCount() { return branchCount; }

    using QObject::QObject;

    // The application's navigator for QML (owned by the provider container).
    static Navigator *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Q_INVOKABLE virtual void go(const QString &location) = 0;
    Q_INVOKABLE virtual void push(const QString &location) = 0;
    // False when there is nothing to go back to.
    Q_INVOKABLE virtual bool pop() = 0;
    // The branch already shown returns to its first page.
    Q_INVOKABLE virtual void goBranch(int index) = 0;
    virtual bool canPop() const = 0;
    virtual int currentBranch() const = 0;
    // The location of the page on top.
    virtual QString location() const = 0;
    // The key of the page on top (see pageKeyOf); 0 while no page is shown.
    virtual quint64 topPageKey() const = 0;

    // One page back; a page opened with nothing under it leaves for
    // `fallback` instead (when one is given).
    Q_INVOKABLE void back(const QString &fallback = QString());
    // `back` for the page of `pageKey` only while it is the page on top: an
    // answer that closes a page must not take away the page the user has
    // opened over it meanwhile. False when the page stayed.
    bool leave(quint64 pageKey, const QString &fallback = QString());

signals:
    void changed();
};

// A page of the stacks is named by a key that it keeps while it stays on its
// stack. The frame marks the screen it builds for a page with that key;
// `pageKeyOf` finds the key of the page that an item of a screen stands on
// (0 outside the stacks).
void setPageKey(QObject *screen, quint64 key);
quint64 pageKeyOf(const QObject *screenPart);

// The application's navigator. The application frame supplies the real one
// (the router); until it does, and in tests that don't care, a navigator
// that goes nowhere stands in.
extern const Provider<Navigator> navigatorProvider;

// Installs what builds the application's navigator; called once by the
// application frame when the library loads.
void setNavigatorFactory(Provider<Navigator>::Build build);

} // namespace pelm
