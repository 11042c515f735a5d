/*
 * Turns a view factory into four saved pictures, one per theme and width. The public entry loops
 * over the combinations and hands each to a helper, which builds container, session, theme, window
 * and view in that order, then grabs the window. Both work on the process-wide provider container,
 * so whatever a test had put there is gone afterwards.
 */
#include "support/shots.h"

#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "features/auth/application/auth_controller.h"
#include "support/qml_harness.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

namespace pelm::testing {

QString shotDir()
{
    const QString dir = qEnvironmentVariable("PELM_SHOT_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

namespace {

void renderOne(const QString &file, const char *theme, QSize size,
               const std::function<QQuickItem *(QmlHarness &)> &make, const std::function<void(QQuickItem *)> &act,
               const ShotOptions &options)
{
    // The token store must be in place before the auth controller is first read, so the container
    // is emptied first and read only after the override.
    ProviderContainer::resetInstance();
    auto store = std::make_unique<MemorySecureStore>();
    if (options.token)
        store->values.insert(TokenStorage::tokenKey, *options.token);
    ProviderContainer::instance().overrideWith(tokenStorageProvider, std::make_unique<TokenStorage>(std::move(store)));
    if (options.token)
        QTRY_COMPARE(ProviderContainer::instance().read(authControllerProvider).statusName(),
                     QStringLiteral("authenticated"));

    QmlHarness harness;
    // The theme is set through QML in this harness's engine before `make` runs, so the view is
    // built in it.
    harness.createFromText(QByteArray("import QtQuick\nimport Pelm\nItem { Component.onCompleted: Theme.mode = \"")
                           + theme + "\" }");
    harness.window().resize(size);
    harness.window().show();
    QQuickItem *view = make(harness);
    QVERIFY2(view, qPrintable(harness.lastErrors.join('\n')));
    view->setSize(size);
    QTest::qWait(options.settleMs);
    if (act) {
        act(view);
        QTest::qWait(options.settleMs);
    }
    const QImage image = harness.window().grabWindow();
    QVERIFY(image.save(file));
}

} // namespace

void renderShots(const QString &name, const std::function<QQuickItem *(QmlHarness &)> &make,
                 const std::function<void(QQuickItem *)> &act, const ShotOptions &options)
{
    const QString dir = shotDir();
    if (dir.isEmpty())
        QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
    for (const char *theme : {"light", "dark"}) {
        for (const QSize size : {QSize(1280, 800), QSize(420, 800)}) {
            // With the name "feed", light at 1280 gives "feed-light-wide.png"; 420 is not above
            // 900, so it gives "feed-light-narrow.png".
            const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                     .arg(dir, name, QLatin1String(theme),
                                          QLatin1String(size.width() > 900 ? "wide" : "narrow"));
            renderOne(file, theme, size, make, act, options);
            // A failed check in renderOne returns only from renderOne, so the failure has to be
            // asked for here.
            if (QTest::currentTestFailed())
                break;
        }
    }
    ProviderContainer::resetInstance();
}

} // namespace pelm::testing
