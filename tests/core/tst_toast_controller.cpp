// The toast queue: limits by window width, lifetimes with a pausing
// countdown, exits, and the feedback helpers that feed it.
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "core/widgets/icon_image_provider.h"
#include "core/widgets/toast_controller.h"
#include "support/qml_harness.h"

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace pelm;
using pelm::testing::findItem;

namespace {

// Lists the messages in queue order, oldest first, so one comparison covers the contents and the
// order.
QStringList messages(const ToastController &controller)
{
    QStringList out;
    for (const auto &toast : controller.toasts())
        out << toast.message;
    return out;
}

// A controller on a hand-driven clock.
struct Fixture {
    ToastController controller{nullptr};
    // The clock lambda reads this field through the captured pointer at each call, so changing it
    // moves the controller's time at once.
    qint64 ms = 1000;

    Fixture()
    {
        controller.setClock([this] { return ms; });
    }
    // Moves the time before asking for what is due, so a toast whose time runs out exactly now is
    // handled in this call. A toast needs two such steps to go: one starts its exit, a later one
    // removes the row.
    void advance(qint64 by)
    {
        ms += by;
        controller.expireDue();
    }
    int id(int row) const { return controller.toasts().at(row).id; }
    // Reads the flag through the model role, the way a view does, not from the toast itself.
    bool leaving(int row) const
    {
        return controller.data(controller.index(row), ToastController::LeavingRole).toBool();
    }
};

} // namespace

// Timing rules are tested on a Fixture with its own controller and clock. The feedback helpers and
// the QML scenes are tested on the controller in the shared container, because that is the one
// they write to and show.
class TestToastController : public QObject {
    Q_OBJECT
private slots:
    // Gives each test and data row a fresh container; otherwise toasts left by an earlier one
    // would count towards the limit and the sizes checked here.
    void init() { ProviderContainer::resetInstance(); }

    void limitByWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("639 keeps two") << 639.0 << QStringList{"3", "4"};
        // The boundary belongs to the wide side: 640 already allows three, 639 two.
        QTest::newRow("640 keeps three") << 640.0 << QStringList{"2", "3", "4"};
        QTest::newRow("wide keeps three") << 1920.0 << QStringList{"2", "3", "4"};
    }

    void limitByWidth()
    {
        QFETCH(qreal, width);
        QFETCH(QStringList, expected);
        Fixture f;
        f.controller.setWindowWidth(width);
        // The clock stands still while the four are added, so any that are missing were dropped by
        // the limit and not by their age.
        for (const char *text : {"1", "2", "3", "4"})
            f.controller.showToast(QString::fromLatin1(text), ToastTone::info);
        QCOMPARE(messages(f.controller), expected);
    }

    void thirdToastOnNarrowWindowDropsOldestAtOnce()
    {
        Fixture f;
        f.controller.setWindowWidth(639);
        f.controller.showToast("a");
        f.controller.showToast("b");
        // Attached after the first two toasts, so it records just what adding the third causes.
        QSignalSpy removed(&f.controller, &QAbstractItemModel::rowsRemoved);
        f.controller.showToast("c");
        QCOMPARE(messages(f.controller), (QStringList{"b", "c"}));
        QCOMPARE(removed.size(), 1);
        // Argument 1 of rowsRemoved is the first removed row. The removal is seen without moving
        // the clock, so no 250 ms exit was played.
        QCOMPARE(removed.first().at(1).toInt(), 0); // the oldest, without an exit
    }

    void idsGrowAndStayUnique()
    {
        const auto a = AppToast::create("a", ToastTone::success);
        const auto b = AppToast::create("b", ToastTone::error);
        // Compared with each other and not with a fixed number, since earlier tests in this
        // process may have created toasts already.
        QCOMPARE(b.id, a.id + 1);
        QCOMPARE(a.durationMs, 10000);
    }

    void lifetimeIsTenSeconds()
    {
        Fixture f;
        f.controller.showToast("a");
        // One millisecond short of the lifetime; the next step makes exactly 10000, and the toast
        // must leave at that point, not after it.
        f.advance(9999);
        QVERIFY(!f.leaving(0));
        f.advance(1);
        QVERIFY(f.leaving(0));
        QCOMPARE(f.controller.rowCount(), 1); // still playing its exit
        // The exit lasts 250 ms from the moment leaving began: the row still stands at 249 and is
        // gone at 250.
        f.advance(249);
        QCOMPARE(f.controller.rowCount(), 1);
        f.advance(1);
        QCOMPARE(f.controller.rowCount(), 0);
    }

    void hoverPausesTheCountdown()
    {
        Fixture f;
        f.controller.showToast("a");
        f.advance(5000);
        // Five of the ten seconds are used up, so the countdown is frozen with 5000 ms left.
        f.controller.setHovered(f.id(0), true);
        f.advance(5000); // resting on it for 5 s
        QVERIFY(!f.leaving(0));
        // Another five seconds have passed on the clock, yet what remains is still 5000: time
        // under the pointer isn't charged.
        QCOMPARE(f.controller.data(f.controller.index(0), ToastController::RemainingRole).toLongLong(), 5000);
        // The countdown goes on with the 5000 ms that were left; it doesn't start again at ten
        // seconds.
        f.controller.setHovered(f.id(0), false);
        f.advance(4999);
        QVERIFY(!f.leaving(0)); // 14.999 s after it appeared
        f.advance(1);
        QVERIFY(f.leaving(0)); // 15 s in all
    }

    void countdownsAreIndependentAndOrderIsKept()
    {
        Fixture f;
        // Allows three toasts, so the width limit can't remove one and hide a fault in the
        // countdowns.
        f.controller.setWindowWidth(1024);
        f.controller.showToast("old");
        f.advance(3000);
        f.controller.showToast("new");
        f.controller.setHovered(f.id(1), true);
        // The old toast has now stood 3000 + 7000 = 10000 ms and starts to leave. The hovered one
        // was paused as soon as it appeared, so its whole lifetime is still ahead.
        f.advance(7000);
        QVERIFY(f.leaving(0));
        QVERIFY(!f.leaving(1));
        f.advance(250);
        QCOMPARE(messages(f.controller), QStringList{"new"});
        // A new toast goes to the end even after the row in front was removed, so the order stays
        // by age.
        f.controller.showToast("newest");
        QCOMPARE(messages(f.controller), (QStringList{"new", "newest"}));
    }

    void dismissingTwiceRemovesOnce()
    {
        Fixture f;
        f.controller.showToast("a");
        f.controller.showToast("b");
        // Kept as an id because row numbers shift: once the first toast is removed, row 0 is the
        // second one.
        const int first = f.id(0);
        f.controller.dismiss(first);
        f.advance(100);
        // The second dismissal comes 100 ms into the exit and must not restart it: 100 + 150
        // reaches the 250 ms counted from the first. A restart would leave "a" standing below.
        f.controller.dismiss(first); // the countdown and the close button together
        f.advance(150);
        QCOMPARE(messages(f.controller), QStringList{"b"});
        QSignalSpy removed(&f.controller, &QAbstractItemModel::rowsRemoved);
        // The id is no longer in the queue. Both calls must do nothing, and above all must not
        // take the toast that moved into its row.
        f.controller.remove(first);
        f.controller.dismiss(first);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(messages(f.controller), QStringList{"b"});
    }

    void hoverDuringExitKeepsItLeaving()
    {
        Fixture f;
        f.controller.showToast("a");
        f.controller.dismiss(f.id(0));
        // Hovering pauses a countdown but not an exit; otherwise a card closed with the pointer
        // still on it would stay.
        f.controller.setHovered(f.id(0), true);
        f.advance(250);
        QCOMPARE(f.controller.rowCount(), 0);
    }

    void realTimerExpiresToasts()
    {
        ToastController controller{nullptr};
        // No clock is injected here, so the controller's own timer has to fire. The toast is built
        // by hand with a 30 ms life and a limit of 3; with the 250 ms exit it should be gone after
        // about 280 ms, well inside the timeout.
        controller.show(AppToast{1, "a", ToastTone::info, 30}, 3);
        QTRY_COMPARE_WITH_TIMEOUT(controller.rowCount(), 0, 2000);
    }

    void showErrorPicksItsMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        // The kind picks what is thrown below: 0 an ApiException with a message, 1 a
        // std::runtime_error, 2 an ApiException whose message is blank.
        QTest::newRow("api error beats fallback") << 0 << "Не удалось сохранить." << "Запись удалена.";
        QTest::newRow("api error without fallback") << 0 << "" << "Запись удалена.";
        QTest::newRow("other error uses fallback") << 1 << "Не удалось сохранить." << "Не удалось сохранить.";
        // The text of a foreign exception, "boom", isn't shown to the user; a general sentence
        // takes its place.
        QTest::newRow("other error, no fallback") << 1 << "" << "Что-то пошло не так. Попробуйте ещё раз.";
        QTest::newRow("api error with blank message") << 2 << "Не удалось." << "Не удалось.";
    }

    void showErrorPicksItsMessage()
    {
        QFETCH(int, kind);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        std::exception_ptr error;
        try {
            if (kind == 0)
                throw ApiException("Запись удалена.", 404);
            if (kind == 1)
                throw std::runtime_error("boom");
            // Reached for kind 2. Two spaces count as no message, so the fallback is used although
            // this is an API error.
            throw ApiException("  ");
        } catch (...) {
            // current_exception gives the error only inside the handler; the pointer keeps it
            // alive for showError after the block.
            error = std::current_exception();
        }
        QObject screen;
        showError(&screen, error, fallback);
        auto &controller = ProviderContainer::instance().read(toastControllerProvider);
        QCOMPARE(messages(controller), QStringList{expected});
        QCOMPARE(controller.toasts().first().tone, ToastTone::error);
    }

    void feedbackAfterTheScreenClosedShowsNothing()
    {
        auto *screen = new QObject;
        QPointer<QObject> guard(screen);
        // Deleting the object clears the guard, so the calls below pass a null screen, as a late
        // reply does after its page was closed.
        delete screen;
        showSnack(guard, "Сохранено");
        showError(guard, ApiException("Ошибка"));
        // The exception_ptr form is a separate way in from the ApiException one above, and it must
        // check the screen as well.
        showError(guard, std::make_exception_ptr(std::runtime_error("x")));
        showSnack(guard, "Сохранено", ToastTone::success, kBriefToastMs);
        showError(guard, ApiException("Ошибка"), {}, kBriefToastMs);
        QCOMPARE(ProviderContainer::instance().read(toastControllerProvider).rowCount(), 0);
    }

    void qmlSeesTheProvidersQueue()
    {
        testing::QmlHarness harness;
        QObject *scene = harness.createFromText("import QtQuick\nimport Pelm\n"
                                                "QtObject { property var queue: ToastController;"
                                                " function snack() { Feedback.showSnack(\"Готово\") }"
                                                " function fail() { Feedback.showError(\"\", \"\") } }");
        QVERIFY2(scene, qPrintable(harness.lastErrors.join('\n')));
        auto &controller = ProviderContainer::instance().read(toastControllerProvider);
        // QML must get the very object held by the container; with a second instance, toasts from
        // C++ wouldn't appear in the scene.
        QCOMPARE(scene->property("queue").value<QObject *>(), &controller);
        QMetaObject::invokeMethod(scene, "snack");
        // With both strings empty there is neither a server message nor a fallback, so the general
        // sentence is shown.
        QMetaObject::invokeMethod(scene, "fail");
        QCOMPARE(messages(controller), (QStringList{"Готово", "Что-то пошло не так. Попробуйте ещё раз."}));
        QCOMPARE(controller.toasts().at(0).tone, ToastTone::success);
        QCOMPARE(controller.toasts().at(1).tone, ToastTone::error);
    }

    void layerPlacesTheStack_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("standing");
        QTest::addColumn<int>("bottomGap");
        QTest::addColumn<bool>("wide");
        QTest::newRow("639") << 639 << 2 << 80 << false;
        QTest::newRow("640") << 640 << 3 << 80 << true;
        QTest::newRow("1023") << 1023 << 3 << 80 << true;
        // From 1024 the distance to the bottom falls from 80 to 24. The change at 640 is a
        // different one: three toasts instead of two, and the right-hand corner instead of the
        // centre.
        QTest::newRow("1024") << 1024 << 3 << 24 << true;
    }

    void layerPlacesTheStack()
    {
        QFETCH(int, width);
        QFETCH(int, standing);
        QFETCH(int, bottomGap);
        QFETCH(bool, wide);
        testing::QmlHarness harness;
        registerIconProvider(&harness.engine());
        // The height of 700 is used again below to work out the distance from the bottom edge.
        harness.window().resize(width, 700);
        harness.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
        QObject *scene = harness.createFromText("import QtQuick\nimport Pelm\n"
                                                "Item { anchors.fill: parent; ToastLayer {} }");
        QVERIFY2(scene, qPrintable(harness.lastErrors.join('\n')));
        QObject screen;
        // Four are sent so that both limits are exceeded. The test doesn't give the controller a
        // width, so the right count shows that the scene passed on its own.
        for (const char *text : {"1", "2", "3", "4"})
            showSnack(&screen, QString::fromLatin1(text));
        auto &controller = ProviderContainer::instance().read(toastControllerProvider);
        QCOMPARE(controller.rowCount(), standing);

        QQuickItem *stack = scene->findChild<QQuickItem *>("toastStack");
        QVERIFY(stack);
        const auto cards = [stack] {
            int shown = 0;
            // The stack may have children that aren't cards, so they are picked by name prefix,
            // and hidden ones aren't counted.
            for (QQuickItem *child : stack->childItems())
                shown += child->objectName().startsWith("toast_") && child->isVisible();
            return shown;
        };
        // Waits because the cards in the scene can follow the model with a delay; the row count
        // above is already final.
        QTRY_COMPARE(cards(), standing);
        harness.window().grabWindow(); // lays out and draws a frame
        const QRectF box = stack->mapRectToScene(QRectF(0, 0, stack->width(), stack->height()));
        // The last card is followed by its 10-pixel gap, then the distance.
        QCOMPARE(qRound(700 - box.bottom()), bottomGap);
        if (wide) {
            // In the wide layout the stack stands 24 pixels from the right edge, with a fixed
            // width of 384.
            QCOMPARE(qRound(width - box.right()), 24);
            QCOMPARE(qRound(box.width()), 384);
        } else {
            // In the narrow layout the stack is centred: the margins may differ by one pixel
            // through rounding. At 639 the width is min(384, 615), so 384 here too; the window
            // would limit it below 408.
            QVERIFY(qAbs(box.left() - (width - box.right())) <= 1);
            QCOMPARE(qRound(box.width()), qMin(384, width - 24));
        }
        // Oldest at the top.
        const QQuickItem *newest = findItem(stack, "toast_" + QString::number(controller.toasts().last().id));
        const QQuickItem *oldest = findItem(stack, "toast_" + QString::number(controller.toasts().first().id));
        QVERIFY(newest && oldest);
        QVERIFY(oldest->y() < newest->y());
    }

    void cardPausesUnderThePointerAndCloses()
    {
        testing::QmlHarness harness;
        registerIconProvider(&harness.engine());
        harness.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
        QObject *scene = harness.createFromText("import QtQuick\nimport Pelm\n"
                                                "Item { anchors.fill: parent; ToastLayer {} }");
        QVERIFY2(scene, qPrintable(harness.lastErrors.join('\n')));
        auto &controller = ProviderContainer::instance().read(toastControllerProvider);
        qint64 ms = 0;
        // Set before the toast is shown, so its lifetime is counted on this clock. The lambda
        // refers to a local variable, so the controller must not ask for the time after this test.
        controller.setClock([&ms] { return ms; });
        showToast("Сообщение", ToastTone::info);
        const int id = controller.toasts().first().id;
        QQuickItem *card = nullptr;
        QQuickItem *stack = scene->findChild<QQuickItem *>("toastStack");
        QVERIFY(stack);
        // The assignment sits inside the condition on purpose: the lookup is repeated until the
        // card has been created.
        QTRY_VERIFY((card = findItem(stack, "toast_" + QString::number(id))));
        // Waits until the card has faded in. That runs in real time, while the toast's life stands
        // still because ms doesn't move.
        QTRY_COMPARE(card->opacity(), 1.0);

        const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
        QTest::mouseMove(&harness.window(), centre.toPoint());
        // The hover comes from a real pointer event, so the wait also proves that the card passes
        // its id and state to the controller.
        QTRY_VERIFY(controller.data(controller.index(0), ToastController::PausedRole).toBool());
        // Six times the usual lifetime; without the pause the toast would start its exit at
        // expireDue.
        ms += 60000;
        controller.expireDue();
        QCOMPARE(controller.rowCount(), 1);
        // The far corner of the window, away from the stack at the bottom, so the countdown runs
        // again.
        QTest::mouseMove(&harness.window(), QPoint(2, 2));
        QTRY_VERIFY(!controller.data(controller.index(0), ToastController::PausedRole).toBool());

        QQuickItem *close = findItem(card, "toastClose");
        QVERIFY(close);
        const QPointF closeCentre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, closeCentre.toPoint());
        // The click starts the exit and doesn't remove the row at once, so row 0 can still be read
        // here.
        QVERIFY(controller.data(controller.index(0), ToastController::LeavingRole).toBool());
        ms += 250;
        controller.expireDue();
        QCOMPARE(controller.rowCount(), 0);
    }

    // A toast that arrives while a modal dialog is open stands above the
    // dialog's barrier: its close button takes the click, and the dialog
    // stays open.
    void toastsStayAboveAnOpenDialog()
    {
        testing::QmlHarness harness;
        registerIconProvider(&harness.engine());
        // Large enough that the stack sits in the bottom right corner and the click at (10, 10)
        // further down can't meet a card.
        harness.window().resize(1280, 800);
        harness.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
        auto *scene = qobject_cast<QQuickItem *>(harness.createFromText(
            "import QtQuick\nimport Pelm\nRectangle { anchors.fill: parent; color: \"#FFFFFF\"; ToastLayer {} }"));
        QVERIFY2(scene, qPrintable(harness.lastErrors.join('\n')));
        int answers = 0;
        // Held in a QPointer because the dialog may be destroyed when it closes; the checks below
        // can then see null and not a dangling pointer.
        QPointer<QObject> dialog = Dialogs::confirmDialog(
            scene, QVariantMap{{"action", "Удалить"}, {"message", "Удалить запись?"}}, nullptr,
            [&answers](const QVariant &) { ++answers; });
        QVERIFY(dialog);
        // The toast is shown after the dialog has fully opened, so it has to come above a barrier
        // that is already there.
        QTRY_VERIFY(dialog->property("opened").toBool());

        auto &controller = ProviderContainer::instance().read(toastControllerProvider);
        showToast("Сохранено", ToastTone::success);
        const int id = controller.toasts().first().id;
        QQuickItem *card = nullptr;
        // Searched from the window's root item, so the lookup doesn't depend on which parent the
        // layer has while a dialog is open.
        QTRY_VERIFY((card = findItem(harness.window().contentItem(), "toast_" + QString::number(id))));
        QTRY_COMPARE(card->opacity(), 1.0);

        QQuickItem *close = findItem(card, "toastClose");
        QVERIFY(close);
        const QPointF closeCentre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, closeCentre.toPoint());
        // The leaving flag proves that the click reached the button; had the barrier taken it, the
        // toast would stand and the dialog would close.
        QVERIFY(controller.data(controller.index(0), ToastController::LeavingRole).toBool());
        QVERIFY(dialog && dialog->property("visible").toBool());
        QCOMPARE(answers, 0);

        // Beside the cards the dialog's barrier still answers: a tap there
        // closes the dialog.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(10, 10));
        // The answer callback also runs when the dialog is dismissed by a tap outside, and exactly
        // once. The wait covers the closing.
        QTRY_COMPARE(answers, 1);
    }

    void snackDefaultsToSuccess()
    {
        QObject screen;
        // No tone is given, so this one must come out as success; the next call shows that an
        // explicit tone is kept.
        showSnack(&screen, "Сохранено");
        showSnack(&screen, "Внимание", ToastTone::info);
        const auto toasts = ProviderContainer::instance().read(toastControllerProvider).toasts();
        QCOMPARE(toasts.size(), 2);
        QCOMPARE(toasts.at(0).tone, ToastTone::success);
        QCOMPARE(toasts.at(1).tone, ToastTone::info);
    }

    // The brief messages stand 4 s; everything else keeps the usual 10 s.
    void briefMessagesStandFourSeconds()
    {
        QObject screen;
        auto &controller = ProviderContainer::instance().read(toastControllerProvider);
        // Wide enough for three toasts. With a limit of two the first would be dropped and the
        // indexes below would point at the wrong ones.
        controller.setWindowWidth(1280);
        showSnack(&screen, "Сессия завершена", ToastTone::success, kBriefToastMs);
        // The empty braces stand for no fallback text, so that the duration can be passed after
        // it.
        showError(&screen, ApiException("Нет связи"), {}, kBriefToastMs);
        showSnack(&screen, "Готово");
        auto toasts = controller.toasts();
        QCOMPARE(toasts.size(), 3);
        QCOMPARE(toasts.at(0).durationMs, 4000);
        QCOMPARE(toasts.at(1).durationMs, 4000);
        QCOMPARE(toasts.at(1).message, QStringLiteral("Нет связи"));
        QCOMPARE(toasts.at(1).tone, ToastTone::error);
        QCOMPARE(toasts.at(2).durationMs, 10000);

        // A fourth toast exceeds the limit and pushes out the oldest, so the new one is read with
        // last() and not by a fixed index.
        showError(&screen, std::make_exception_ptr(std::runtime_error("x")), "Не удалось сохранить.", kBriefToastMs);
        // The variable is a copy of the list, so it has to be read again to see the new toast.
        toasts = controller.toasts();
        QCOMPARE(toasts.last().message, QStringLiteral("Не удалось сохранить."));
        QCOMPARE(toasts.last().durationMs, 4000);
    }
};

// This test shows windows and sends mouse events, so it needs the application object that
// QTEST_MAIN creates; the guiless variant isn't enough.
QTEST_MAIN(TestToastController)
#include "tst_toast_controller.moc"
