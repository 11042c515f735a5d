#pragma once

#include "support/item_finder.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>

#include <QPointer>

#include <memory>

class QQuickItem;

namespace pelm::testing {

// Collects every warning Qt prints while alive (QML errors come through here).
class WarningCollector {
public:
    WarningCollector();
    ~WarningCollector();
    QStringList take();
    const QStringList &warnings() const;
};

// A QML engine set up as the application's, for offscreen tests.
class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    QQmlEngine &engine() { return *m_engine; }
    QQuickWindow &window() { return *m_window; }

    // Every QML file of the module Pelm, as qrc URLs, sorted.
    static QList<QUrl> moduleFiles();
    static QUrl moduleUrl(const QString &fileName);

    // Creates the component under the window's content item; null on failure
    // (the errors are in `lastErrors`).
    QObject *create(const QUrl &url, const QVariantMap &properties = {});
    // Creates an inline QML scene (imports included in `qml`).
    QObject *createFromText(const QByteArray &qml, const QVariantMap &properties = {});
    QStringList lastErrors;

private:
    QObject *finish(class QQmlComponent &component, const QVariantMap &properties);
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Guarded: a test may destroy a screen itself, as leaving it would.
    QList<QPointer<QObject>> m_created;
};

// Loads the bundled fonts once per process, as the application does.
void loadBundledFonts();

} // namespace pelm::testing
