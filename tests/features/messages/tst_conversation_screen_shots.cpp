// Renders the conversation screen over the seeded inbox — a direct
// conversation with pictures, a file, a voice message, a shared post, a
// forwarded message, a reply and reactions; a group with sender runs and a
// pinned message; a person without a conversation yet — in both themes,
// wide and narrow, to PNG files under $PELM_SHOT_DIR for a look by eye.
// Skipped when it is unset.
#include "support/fake_messages.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

class TestConversationScreenShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("name");
        QTest::newRow("direct") << QVariantMap{{"conversationId", 1}} << "ConversationScreen-direct";
        QTest::newRow("group") << QVariantMap{{"conversationId", 2}} << "ConversationScreen-group";
        QTest::newRow("blocked") << QVariantMap{{"conversationId", 6}} << "ConversationScreen-blocked";
        QTest::newRow("first message") << QVariantMap{{"username", "petr"}} << "ConversationScreen-new";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QVariantMap, properties);
        QFETCH(QString, name);
        noProxy();
        FakeService service;
        service.makeCurrent();
        installSeededInbox(service, QStringLiteral("token"));

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 1500;
        renderShots(
            name,
            [&properties](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(
                    harness.create(QmlHarness::moduleUrl(QStringLiteral("ConversationScreen.qml")), properties));
            },
            {}, options);
    }
};

QTEST_MAIN(TestConversationScreenShots)
#include "tst_conversation_screen_shots.moc"
