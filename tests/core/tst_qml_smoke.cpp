// Every QML file of the module loads and instantiates offscreen with its
// defaults, without a single warning.
#include "core/config/env.h"
#include "support/qml_harness.h"

#include <QFile>
#include <QQuickWindow>
#include <QTest>

using namespace pelm::testing;

class TestQmlSmoke : public QObject {
    Q_OBJECT
private slots:
    // Screens that load something ask a port nobody listens on: they fail at
    // once and the same way on every machine, never reaching out.
    void initTestCase() { pelm::Env::overrideBaseUrl(QStringLiteral("http://127.0.0.1:9")); }

    void everyFileLoads_data()
    {
        QTest::addColumn<QString>("urlText");
        const auto files = QmlHarness::moduleFiles();
        QVERIFY(!files.isEmpty());
        for (const QUrl &url : files)
            QTest::newRow(qPrintable(url.fileName())) << url.toString();
    }

    void everyFileLoads()
    {
        QFETCH(QString, urlText);
        const QUrl url(urlText);
        QFile source(QLatin1Char(':') + url.path());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray text = source.readAll();
        if (text.contains("pragma Singleton"))
            QSKIP("singletons are created by their users");

        WarningCollector warnings;
        QmlHarness harness;
        harness.window().show();
        QObject *object = harness.create(url);
        QVERIFY2(object, qPrintable(harness.lastErrors.join(QLatin1Char('\n'))));
        // Let bindings, loaders and animations run a little.
        QTest::qWait(50);
        QStringList seen = warnings.take();
        // A screen torn down while its request to the closed port is failing
        // aborts the reply after the network thread has sent the refusal on
        // its way; QtNetwork then reports that refusal a second time with this
        // warning of its own. Only slow runs (the sanitizer's) land in that
        // window; it says nothing about the file under test.
        seen.removeIf([](const QString &line) {
            return line.contains(QLatin1String("QNetworkReplyImplPrivate::error: Internal problem"));
        });
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestQmlSmoke)
#include "tst_qml_smoke.moc"
