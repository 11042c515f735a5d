// Renders the glass of the frame (the shell's sidebar and bottom bar, a
// section header, a toast, the account card) over busy content in both
// themes, wide and narrow, to PNG files under $PELM_SHOT_DIR for a look by
// eye. The blur needs the OpenGL scene graph, so with a display (scripts/shots
// provides one) these pictures are drawn through it; without one they fail.
#include "core/widgets/feedback.h"
#include "core/widgets/icon_image_provider.h"
#include "support/qml_harness.h"
#include "support/shots.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Coloured cards that run on under the header and the floating bar.
const QByteArray kShell = R"(
import QtQuick
import Pelm
Rectangle {
    id: root
    color: Theme.colors.background
    Item {
        id: content
        x: shell.contentX
        width: parent.width - x
        height: parent.height
        Column {
            x: 16
            y: 24
            width: parent.width - 32
            spacing: 12
            Repeater {
                model: ["#4F46E5", "#F59E0B", "#10B981", "#EC4899", "#0EA5E9", "#8B5CF6", "#EF4444", "#14B8A6"]
                AppCard {
                    id: card
                    required property string modelData
                    required property int index
                    width: parent.width
                    height: 96
                    padding: 0
                    // Runs past the card's corners: the card clips it.
                    Rectangle {
                        x: -8; y: -8
                        width: 120; height: 112
                        color: card.modelData
                    }
                    Text {
                        x: 136; y: 20
                        text: "Запись " + (card.index + 1) + ": стекло размывает то, что под ним"
                        color: Theme.colors.textPrimary
                        font: Theme.text.titleMedium
                    }
                }
            }
        }
    }
    TabHeader {
        x: content.x
        width: content.width
        tabTitle: "Новости"
        backdrop: content
    }
    HomeShell {
        id: shell
        anchors.fill: parent
        backdrop: content
    }
    ToastLayer {
        backdrop: root
    }
}
)";

const QByteArray kAuth = R"(
import QtQuick
import Pelm
AuthScaffold {
    title: "С возвращением"
    subtitle: "Войдите, чтобы продолжить"
    icon: "lock"
    Text {
        width: parent.width
        text: "Форма входа"
        color: Theme.colors.textMuted
        font: Theme.text.bodyMedium
    }
}
)";

// Every glass item of the view blurs: a picture without the blur would
// look right at a glance and prove nothing.
void expectBlur(QQuickItem *view, int glassCount)
{
    QQuickWindow *window = view->window();
    QVERIFY(window);
    QVERIFY2(window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software,
             "the blur needs the OpenGL scene graph: run scripts/shots, which provides a display");
    int blurring = 0;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("glassBlur") && item->isVisible())
            blurring += item->property("active").toBool() && item->property("status").toInt() == 1;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    QVERIFY2(blurring >= glassCount, qPrintable(QStringLiteral("%1 glass items blur").arg(blurring)));
}


// Renders one scene; `glassCount` of its glass items must blur. The toast
// shows over whatever the scene holds.
void renderGlass(const QString &name, const QByteArray &qml, int glassCount, bool withToast)
{
    ShotOptions options;
    options.settleMs = 900;
    renderShots(
        name,
        [&qml, withToast](QmlHarness &harness) {
            registerIconProvider(&harness.engine());
            auto *view = qobject_cast<QQuickItem *>(harness.createFromText(qml));
            if (withToast)
                showToast(QStringLiteral("Запись опубликована"), ToastTone::success);
            return view;
        },
        [glassCount](QQuickItem *view) { expectBlur(view, glassCount); }, options);
}

} // namespace

class TestGlassShots : public QObject {
    Q_OBJECT
private slots:
    // Sidebar or bar, header and toast.
    void shell() { renderGlass(QStringLiteral("Glass-shell"), kShell, 3, true); }
    void authCard() { renderGlass(QStringLiteral("Glass-auth"), kAuth, 1, false); }
};

int main(int argc, char **argv)
{
    // The test environment asks for the software scene graph offscreen; with
    // a display these pictures are drawn through OpenGL instead.
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        qunsetenv("QT_QUICK_BACKEND");
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QGuiApplication app(argc, argv);
    TestGlassShots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_glass_shots.moc"
