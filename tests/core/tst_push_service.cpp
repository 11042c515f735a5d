/*
 * Checks how a foreground push message turns into a toast: first the joining of title and body
 * into one text, then the way from the push service's callback to the toast controller. Both
 * objects come from the one shared container, so the test reads the outcome from the same
 * controller the service posts to.
 */
#include "core/push/push_service.h"
#include "core/widgets/toast_controller.h"

#include <QTest>

using namespace pelm;

class TestPushService : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // "<none>" stands for a missing value.
        QTest::newRow("both") << "Анна" << "Привет" << "Анна: Привет";
        QTest::newRow("title only") << "Анна" << "<none>" << "Анна";
        QTest::newRow("empty title") << "" << "Привет" << "Привет";
        QTest::newRow("both empty") << "" << "" << "";
        QTest::newRow("both missing") << "<none>" << "<none>" << "";
    }

    void text()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // Turns the marker into nullopt and leaves "" as a present but empty value, so the rows
        // can test missing and empty separately.
        auto value = [](const QString &s) { return s == QLatin1String("<none>") ? std::nullopt : std::optional(s); };
        QCOMPARE(foregroundMessageText(value(title), value(body)), expected);
    }

    void foregroundMessagesKeepThreeEvenWhenNarrow()
    {
        auto &toasts = ProviderContainer::instance().read(toastControllerProvider);
        toasts.setWindowWidth(400);
        auto &push = ProviderContainer::instance().read(pushServiceProvider);
        QVERIFY(push.onForegroundMessage);
        for (int i = 1; i <= 4; ++i)
            push.onForegroundMessage(QStringLiteral("Сообщение %1").arg(i), std::nullopt);
        // A missing title with an empty body gives no text and must add no toast; otherwise the
        // last one shown would not be message 4.
        push.onForegroundMessage(std::nullopt, QString());
        const auto shown = toasts.toasts();
        // Four messages leave 2, 3 and 4: the oldest is pushed out, and the list runs from oldest
        // to newest.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.first().message, QStringLiteral("Сообщение 2"));
        QCOMPARE(shown.last().message, QStringLiteral("Сообщение 4"));
        QCOMPARE(shown.last().tone, ToastTone::info);
    }
};

QTEST_MAIN(TestPushService)
#include "tst_push_service.moc"
