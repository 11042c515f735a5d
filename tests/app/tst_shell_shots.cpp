// Renders the home shell in both themes, wide and narrow (and with the more
// sheet open), to PNG files under $PELM_SHOT_DIR for a look by eye. Skipped
// when the variable is unset.
#include "shell_sources.h"

#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The frame as the root view lays it out, around a section page with its
// tab header.
const QByteArray kScene = R"(
import QtQuick
import Pelm
Rectangle {
    id: root
    color: Theme.colors.background
    HomeShell {
        id: shell
        anchors.fill: parent
        backdrop: page
        UpdateBanner { id: banner; x: shell.contentX; width: parent.width - x }
        Item {
            id: page
            x: shell.contentX; y: banner.height
            width: parent.width - x; height: parent.height - y
            TabHeader { id: header; width: parent.width; tabTitle: "Новости"
                HeaderAction { icon: "edit"; tooltip: "Написать" } }
            EmptyState { y: header.height + 40; width: parent.width; icon: "news"
                title: "Лента пуста"; subtitle: "Подпишитесь на людей и сообщества." }
        }
    }
}
)";

} // namespace

// Each data row is rendered once per theme, so three rows and two themes leave six pictures.
class TestShellShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("wide") << QSize(1280, 800) << false;
        QTest::newRow("narrow") << QSize(420, 800) << false;
        QTest::newRow("narrow-more") << QSize(420, 800) << true;
    }

    void render()
    {
        const QString dir = shotDir();
        if (dir.isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QSize, size);
        QFETCH(bool, sheet);
        noProxy();
        ShellSources sources;
        // The answered release has to count as an update, since the has_value() check below fails
        // otherwise. It is fetched before any scene exists, so the banner finds the offer in place
        // when it is created.
        sources.service.on("GET", "/app/releases",
                           FakeResponse::ok(Json{{"linux", {{"version", "1.5.0"}, {"url", "https://dl.example/p"}}}}));
        QVERIFY(await(sources.updates->check()).has_value());
        // A one-digit and a two-digit count, so the pictures show badges of both widths.
        sources.badges->setMessages(3);
        sources.badges->setNotifications(12);

        for (const char *theme : {"light", "dark"}) {
            // A fresh harness per theme, so no window or scene of the light pass is left in the
            // dark one. The small item made first sets Theme.mode before the shell is built.
            QmlHarness harness;
            harness.createFromText(QByteArray("import QtQuick\nimport Pelm\nItem { Component.onCompleted: "
                                              "Theme.mode = \"") + theme + "\" }");
            QVERIFY(sources.attach(harness));
            harness.window().resize(size);
            harness.window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
            auto *scene = qobject_cast<QQuickItem *>(harness.createFromText(kScene));
            QVERIFY2(scene, qPrintable(harness.lastErrors.join('\n')));
            // The root Rectangle has no size of its own and everything inside is laid out from it,
            // so without this the shell would have no area to fill.
            scene->setSize(size);
            // The sheet opens once the shell stands in the window.
            if (sheet)
                QVERIFY(QMetaObject::invokeMethod(findObject(scene, QStringLiteral("homeShell")), "showMore"));
            // Only one frame is grabbed, so the scene gets a fixed time to settle, the opening
            // sheet included.
            QTest::qWait(600);
            const QImage image = harness.window().grabWindow();
            // Theme and row tag together make the name unique: the dark pass of the third row
            // writes HomeShell-dark-narrow-more.png.
            const QString name = QStringLiteral("%1/HomeShell-%2-%3.png").arg(dir, QLatin1String(theme),
                                                                            QString::fromLatin1(QTest::currentDataTag()));
            QVERIFY(image.save(name));
        }
    }
};

QTEST_MAIN(TestShellShots)
#include "tst_shell_shots.moc"
