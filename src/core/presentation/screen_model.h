#pragma once

#include "core/navigation/navigator.h"
#include "core/providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <QQuickItem>

namespace pelm {



// The state of a screen's own data. A screen model offers it to QML as an
// int property `state` (the enumerators convert to int by themselves).
namespace PageStates {
Q_NAMESPACE
enum PageState { loading, ready, failed };
Q_ENUM_NS(PageState)
} // namespace PageStates
using PageState = PageStates::PageState;

// The states for QML, as `PageState.loading`, `PageState.ready` and
// `PageState.failed`. (QML looks up only capitalised enumerators on a type,
// hence constants.)
class PageStateValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PageState)
    QML_SINGLETON
    Q_PROPERTY(int loading READ loading CONSTANT)
    Q_PROPERTY(int ready READ ready CONSTANT)
    Q_PROPERTY(int failed READ failed CONSTANT)
public:
    using QObject::QObject;
    static int loading() { return PageState::loading; }
    static int ready() { return PageState::ready; }
    static int failed() { return PageState::failed; }
};

// The C++ side of one screen. A screen declares its model inside its root
// item; the model takes what it reads (the provider container) and how it
// moves (the navigator) once, when it is made, and starts its work once the
// screen has set its properties. Property reads never start anything.
// Tests put a recording navigator into the container before the screen is
// built.
class ScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(ScreenModelBase)
    QML_UNCREATABLE("A screen declares its own model.")
public:
    explicit ScreenModel(QObject *parent = nullptr);
    ~ScreenModel() override;

    ProviderContainer &container() const { return *m_container; }
    Navigator &navigator() const { return *m_navigator; }
    // The screen that declares this model; null for a model made in C++.
    QQuickItem *view() const;

    void classBegin() override {}
    void componentComplete() override { start(); }
    // Runs onStart() once; QML calls it when the screen is complete, tests
    // of models made in C++ call it themselves.
    void start();

signals:
    void changed();

protected:
    // Follow what the screen shows and begin its first loads.
    virtual void onStart() {}

    // Asks first with the centred confirmation dialog over the screen
    // (options as Dialogs::confirmDialog takes them) and runs `then` only
    // when the user confirmed and this model is still there.
    void confirmThen(const QVariantMap &options, std::function<void()> then);

private:
    QPointer<ProviderContainer> m_container;
    QPointer<Navigator> m_navigator;
    bool m_started = false;
};

} // namespace pelm
