#pragma once

// One screen over a fresh application container, the fake service and,
// when a user is given, a signed-in session; driven through object names.
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "core/widgets/toast_controller.h"
#include "features/auth/application/auth_controller.h"
#include "support/fake_service.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/recording_navigator.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace pelm::testing {

struct ScreenFixture {
    FakeService service;
    QTemporaryDir dir;
    std::unique_ptr<QmlHarness> harness;
    QQuickItem *screen = nullptr;

    // With a user, a token is stored and "GET /me" answers with it, so the
    // session comes up signed in; without one it comes up signed out.
    // `prepare` runs on the container before any view is built.
    explicit ScreenFixture(std::optional<Json> user, const std::function<void(ProviderContainer &)> &prepare = {})
    {
        noProxy();
        service.makeCurrent();
        if (user)
            service.on(QStringLiteral("GET"), QStringLiteral("/me"), FakeResponse::ok(Json{{"data", *user}}));
        service.on(QStringLiteral("POST"), QStringLiteral("/logout"), FakeResponse::ok(Json::object()));
        ProviderContainer::resetInstance();
        auto &c = ProviderContainer::instance();
        c.overrideWith(preferencesProvider, std::make_unique<Preferences>(dir.filePath(QStringLiteral("prefs.ini"))));
        auto memory = std::make_unique<MemorySecureStore>();
        if (user)
            memory->values.insert(TokenStorage::tokenKey, QStringLiteral("token-1"));
        c.overrideWith(tokenStorageProvider, std::make_unique<TokenStorage>(std::move(memory)));
        if (prepare)
            prepare(c);
        harness = std::make_unique<QmlHarness>();
        harness->window().resize(1280, 800);
        harness->window().show();
    }
    ~ScreenFixture()
    {
        endRequests(ProviderContainer::instance());
        harness.reset();
        // What the screens let go of goes before the container: a list they
        // released keeps the services it was built on, and its first load
        // may still be waiting in the event queue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProviderContainer::resetInstance();
    }

    bool signIn() { return QTest::qWaitFor([this] { return auth().statusName() == QLatin1String("authenticated"); }); }

    // Puts a recording navigator in place of the router; call before the
    // screen is built.
    RecordingNavigator &recordMoves() { return recordNavigation(container()); }

    QQuickItem *open(const QString &file, const QVariantMap &properties = {})
    {
        screen = qobject_cast<QQuickItem *>(harness->create(QmlHarness::moduleUrl(file), properties));
        if (screen) {
            screen->setSize(QSizeF(harness->window().width(), harness->window().height()));
            // The screen stands on the page on top, as the frame's stacks
            // mark the screens they push.
            setPageKey(screen, container().read(navigatorProvider).topPageKey());
        }
        else
            qWarning("%s", qPrintable(harness->lastErrors.join(QLatin1Char('\n'))));
        return screen;
    }

    ProviderContainer &container() { return ProviderContainer::instance(); }
    AuthController &auth() { return container().read(authControllerProvider); }

    QObject *find(const char *name) const
    {
        QObject *found = findObject(screen, QLatin1String(name));
        if (!found)
            qWarning("no child %s", name);
        return found;
    }
    QVariant prop(const char *name, const char *property) const
    {
        QObject *object = find(name);
        return object ? object->property(property) : QVariant();
    }
    void type(const char *name, const QString &text) { find(name)->setProperty("text", text); }
    QString error(const char *name) const { return prop(name, "errorText").toString(); }
    // Some item of that name is on screen (rows of a list may each hold one).
    bool shown(const char *name) const { return findVisibleItem(screen, QLatin1String(name)) != nullptr; }
    void click(const char *name) { QVERIFY(QMetaObject::invokeMethod(find(name), "clicked")); }

    // The confirmation dialog open over the window, if any.
    QObject *dialog() const
    {
        for (QObject *d : findAll(harness->window().contentItem(), QStringLiteral("confirmDialog"))) {
            if (d->property("opened").toBool() || d->property("visible").toBool())
                return d;
        }
        return nullptr;
    }
    // Presses the dialog's "confirmAction" or "confirmCancel" button.
    bool answerDialog(const char *button)
    {
        QObject *d = dialog();
        if (!d)
            return false;
        auto *content = d->property("contentItem").value<QQuickItem *>();
        QQuickItem *target = findItem(content ? content->parentItem() : nullptr, QLatin1String(button));
        return target && QMetaObject::invokeMethod(target, "clicked");
    }

    // The open popup (a sheet, a menu, a dialog) of this object name over
    // the window, as the item that holds its content; null when none is.
    QQuickItem *popup(const char *name) const
    {
        for (QObject *found : findAll(harness->window().contentItem(), QLatin1String(name))) {
            if (found->property("opened").toBool()) {
                auto *content = found->property("contentItem").value<QQuickItem *>();
                return content ? content->parentItem() : nullptr;
            }
        }
        return nullptr;
    }
    QQuickItem *waitForPopup(const char *name) const
    {
        QQuickItem *found = nullptr;
        // The caller checks the item it gets: a null says the wait timed out.
        (void)QTest::qWaitFor([&] { return (found = popup(name)) != nullptr; });
        return found;
    }
    // Opens the menu behind `button` and picks its entry of `key`.
    bool chooseFromMenu(QQuickItem *button, const char *key)
    {
        if (!button || !QMetaObject::invokeMethod(button, "clicked"))
            return false;
        QQuickItem *menu = waitForPopup("appMenu");
        QQuickItem *entry = menu ? findItem(menu, QLatin1String("menuItem_") + QLatin1String(key)) : nullptr;
        return entry && QMetaObject::invokeMethod(entry, "triggered");
    }
    // Deletes the post of the card in `within` through its menu and confirms.
    bool deletePostIn(QQuickItem *within)
    {
        if (!within || !chooseFromMenu(findVisibleItem(within, QStringLiteral("postMenuButton")), "delete"))
            return false;
        return QTest::qWaitFor([this] { return dialog() != nullptr; }) && answerDialog("confirmAction");
    }
    // A press on the middle of the item, as a pointer gives it.
    void tap(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // The window narrowed and widened, then resized again once the service
    // no longer answers `path`, the screen following it as the frame's page
    // stack makes it: what a picture shown full screen lives through without
    // asking for it again. False when the window did not take a size.
    bool resizeLosingTheService(const QString &path)
    {
        const auto resized = [this](QSize size) {
            harness->window().resize(size);
            if (screen)
                screen->setSize(QSizeF(size));
            return QTest::qWaitFor([&] { return harness->window().contentItem()->size() == QSizeF(size); });
        };
        if (!resized(QSize(700, 500)) || !resized(QSize(1100, 760)))
            return false;
        FakeResponse gone;
        gone.drop = true;
        service.on(QStringLiteral("GET"), path, gone);
        if (!resized(QSize(900, 600)))
            return false;
        // Time for what a resize would ask for to be asked, and to fail.
        QTest::qWait(300);
        return true;
    }

    // The newest toast's text, empty when none is up.
    QString lastToast()
    {
        auto &toasts = container().read(toastControllerProvider);
        const int rows = toasts.rowCount();
        return rows ? toasts.data(toasts.index(rows - 1), ToastController::MessageRole).toString() : QString();
    }
};

} // namespace pelm::testing
