// Renders the messages screen against the seeded fake service (the list, a
// conversation chosen beside it, the message search, the archive, a group's
// menu and the recipient sheet over it) in both themes, wide and narrow, to PNG files under $PELM_SHOT_DIR for a look by
// eye. Skipped when it is unset.
#include "features/messages/application/thread_controller.h"
#include "features/messages/presentation/messages_page.h"
#include "features/messages/presentation/recipient_picker.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/fake_service.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

} // namespace

class TestMessagesScreenShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("list") << "list";
        QTest::newRow("selected") << "selected";
        QTest::newRow("search") << "search";
        QTest::newRow("archive") << "archive";
        QTest::newRow("menu") << "menu";
        QTest::newRow("recipients") << "recipients";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, state);
        noProxy();
        FakeService service;
        service.makeCurrent();
        installSeededInbox(service, QStringLiteral("token"));

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 1200;
        renderShots(
            QStringLiteral("MessagesScreen-") + state,
            [](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QStringLiteral("MessagesScreen.qml"))));
            },
            [&state](QQuickItem *screen) {
                if (state == QLatin1String("selected"))
                    ProviderContainer::instance().read(selectedThreadProvider).select(ThreadKey::conversation(1));
                else if (state == QLatin1String("search"))
                    findObject(screen, QStringLiteral("messagesSearchField"))->setProperty("text", QStringLiteral("поход"));
                else if (state == QLatin1String("archive"))
                    QMetaObject::invokeMethod(findObject(screen, QStringLiteral("messagesChipArchive")), "clicked");
                else if (state == QLatin1String("menu"))
                    screen->findChild<MessagesPage *>()->openMenu(screen, 2);
                else if (state == QLatin1String("recipients"))
                    showRecipientPicker(screen, QStringLiteral("Поделиться записью"), screen, {});
            },
            options);
    }
};

QTEST_MAIN(TestMessagesScreenShots)
#include "tst_messages_screen_shots.moc"
