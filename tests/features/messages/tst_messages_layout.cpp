// The messages screen under a fractional scale: one answer to "is the
// window wide" decides both the layout and where a tapped conversation
// opens, even where Qt's rounded window width says otherwise.
#include "messages_fixture.h"

#include "features/messages/application/thread_controller.h"
#include "support/screen_fixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <qpa/qplatformwindow.h>

using namespace pelm;
using namespace pelm::testing;

namespace {

const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

struct LayoutCase : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    LayoutCase() : ScreenFixture(anna)
    {
        service.on("GET", "/conversations", FakeResponse::ok(Json{
                                                 {"data", Json::array({conversationJson(5)})},
                                                 {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}}},
                                             }));
    }

    bool shows(const char *name) const { return findVisibleItem(screen, QLatin1String(name)) != nullptr; }
};

} // namespace

class TestMessagesLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // The run scales by 2 (see main): 1799 physical pixels are 899.5
    // logical ones, which the window's own width rounds up to 900.
    void oneWidthTest_data()
    {
        QTest::addColumn<int>("physicalWidth");
        QTest::addColumn<bool>("wide");
        QTest::newRow("899.5") << 1799 << false;
        QTest::newRow("900") << 1800 << true;
    }
    void oneWidthTest()
    {
        QFETCH(int, physicalWidth);
        QFETCH(bool, wide);
        LayoutCase f;
        QQuickWindow &window = f.harness->window();
        QCOMPARE(window.devicePixelRatio(), 2.0);
        window.handle()->setGeometry(QRect(0, 0, physicalWidth, 1600));
        QTRY_COMPARE(window.handle()->geometry().width(), physicalWidth);
        QTRY_COMPARE(window.width(), 900);

        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("MessagesScreen.qml")));
        QTRY_VERIFY(f.shows("conversation:5"));
        QCOMPARE(f.shows("messagesRightPane"), wide);

        QVERIFY(QMetaObject::invokeMethod(findVisibleItem(f.screen, QStringLiteral("conversation:5")), "clicked"));
        SelectedThread &selection = f.container().read(selectedThreadProvider);
        if (wide) {
            QTRY_VERIFY(selection.key().has_value());
            QVERIFY(f.moves.moves.isEmpty());
        } else {
            QTRY_COMPARE(f.moves.moves, QStringList{QStringLiteral("push /messages/c/5")});
            QVERIFY(!selection.key());
        }
        QCOMPARE(f.shows("messagesRightPane"), wide);
    }

    // Resized across the line by half a pixel, which leaves the window's
    // rounded width as it was, the screen changes its layout all the same.
    void halfAPixelAcrossTheLine_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("widened") << 1799 << 1800;
        QTest::newRow("narrowed") << 1800 << 1799;
    }
    void halfAPixelAcrossTheLine()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        LayoutCase f;
        QQuickWindow &window = f.harness->window();
        window.handle()->setGeometry(QRect(0, 0, from, 1600));
        QTRY_COMPARE(window.handle()->geometry().width(), from);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("MessagesScreen.qml")));
        QTRY_VERIFY(f.shows("conversation:5"));
        QCOMPARE(f.shows("messagesRightPane"), from == 1800);
        window.handle()->setGeometry(QRect(0, 0, to, 1600));
        QTRY_COMPARE(window.handle()->geometry().width(), to);
        QCOMPARE(window.width(), 900);
        QTRY_COMPARE(f.shows("messagesRightPane"), to == 1800);
    }
};

int main(int argc, char **argv)
{
    // A fractional logical width arises only under scaling.
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    TestMessagesLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_messages_layout.moc"
