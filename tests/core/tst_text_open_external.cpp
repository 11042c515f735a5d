// Opening links outside the application: only http, https and mailto ever
// reach the platform; every failure is told in the screen's snack bar, never
// in a toast.
#include "core/providers/provider_container.h"
#include "core/utils/open_external.h"
#include "core/widgets/snack_bar_controller.h"
#include "core/widgets/toast_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;

// The tests replace the platform launcher with a lambda and then read the snack bar and toast
// controllers out of the shared container, which is where openExternal leaves its messages.
class TestOpenExternal : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row. Without it a message left by one refused link would still stand
    // in the next row and break its checks.
    void init() { ProviderContainer::resetInstance(); }
    // The launcher set in openExternal captures a local list by reference, so it must not stay
    // installed once the test function has returned.
    void cleanup() { setUrlLauncher({}); }

    void openExternal_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://pelm.social/@anna" << true;
        QTest::newRow("http with query") << "http://x.ru/a?b=1#c" << true;
        QTest::newRow("mailto") << "mailto:support@pelm.social?subject=Hi" << true;
        // The scheme is compared without regard to case, for refused schemes as well as allowed
        // ones.
        QTest::newRow("upper-case scheme") << "HTTPS://x.ru" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("javascript upper-case") << "JavaScript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "pelm://posts/1" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("relative path") << "/feed" << false;
        QTest::newRow("not a link") << "просто текст" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "  " << false;
        // An allowed scheme isn't enough: http needs a host, and mailto in the next row needs an
        // address.
        QTest::newRow("http without host") << "http://" << false;
        QTest::newRow("mailto without address") << "mailto:" << false;
    }

    void openExternal()
    {
        QFETCH(QString, link);
        QFETCH(bool, allowed);
        QList<QUrl> launched;
        // Returning true reports that the platform took the link; false, as in
        // platformFailureIsReported, counts as a failure.
        setUrlLauncher([&](const QUrl &url) { launched << url; return true; });
        // A bare QObject is enough for the screen: it has to be alive, not to be a visual item.
        QObject screen;

        QCOMPARE(pelm::openExternal(&screen, link), allowed);

        auto &snackBar = ProviderContainer::instance().read(snackBarProvider);
        QCOMPARE(ProviderContainer::instance().read(toastControllerProvider).toasts().size(), 0);
        if (allowed) {
            QCOMPARE(launched.size(), 1);
            QVERIFY(!snackBar.shown());
        } else if (link.trimmed().isEmpty()) {
            // A link with no address (a Markdown "[текст]()") has nothing to
            // open and nothing to tell.
            QVERIFY(launched.isEmpty());
            QVERIFY(!snackBar.shown());
        } else {
            QVERIFY2(launched.isEmpty(), "a refused link never reaches the platform");
            // The message repeats the link exactly as it was given, not in a form normalised by
            // QUrl.
            QCOMPARE(snackBar.message(), "Не удалось открыть " + link);
        }
    }

    void platformFailureIsReported()
    {
        // The link below passes the scheme check, so the false result and the message can come
        // from the launcher alone.
        setUrlLauncher([](const QUrl &) { return false; });
        QObject screen;
        QVERIFY(!pelm::openExternal(&screen, "https://x.ru"));
        QCOMPARE(ProviderContainer::instance().read(snackBarProvider).message(),
                 QStringLiteral("Не удалось открыть https://x.ru"));
        QCOMPARE(ProviderContainer::instance().read(toastControllerProvider).toasts().size(), 0);
    }

    // One message at a time: the next waits until the shown one has stood
    // its time or is taken down.
    void snackBarShowsOneMessageAtATime()
    {
        auto &snackBar = ProviderContainer::instance().read(snackBarProvider);
        QSignalSpy changed(&snackBar, &SnackBarController::messageChanged);
        // 50 ms is short enough to run out while QTRY_COMPARE below waits.
        snackBar.show(QStringLiteral("первое"), 50);
        // The second stands long enough that a loaded machine can't miss it.
        snackBar.show(QStringLiteral("второе"), 60000);
        // An empty message is dropped, not queued: pending stays at 1, which is the second
        // message.
        snackBar.show(QString());
        QCOMPARE(snackBar.message(), QStringLiteral("первое"));
        QCOMPARE(snackBar.pending(), 1);
        // The first message gives way on a timer, so the event loop has to run; a plain QCOMPARE
        // would still see the first.
        QTRY_COMPARE(snackBar.message(), QStringLiteral("второе"));
        snackBar.hideCurrent();
        QVERIFY(!snackBar.shown());
        // The three changes are the first message shown, the second taking its place, and the bar
        // emptied. Queuing the second emitted nothing.
        QCOMPARE(changed.count(), 3);
        // Hiding an empty bar does nothing and emits no further change.
        snackBar.hideCurrent();
        QCOMPARE(changed.count(), 3);
    }

    void closedScreenHearsNothing()
    {
        setUrlLauncher([](const QUrl &) { return false; });
        // A null screen still gives false for the failed launch, but no message is queued for a
        // later screen to show.
        QVERIFY(!pelm::openExternal(nullptr, "https://x.ru"));
        QVERIFY(!ProviderContainer::instance().read(snackBarProvider).shown());
        QCOMPARE(ProviderContainer::instance().read(toastControllerProvider).toasts().size(), 0);
    }
};

QTEST_MAIN(TestOpenExternal)
#include "tst_text_open_external.moc"
