// How the community page's header card gives way to the tabs under the
// wheel.
#include "features/communities/presentation/header_collapse.h"

#include <QTest>

using namespace pelm;

class TestHeaderCollapse : public QObject {
    Q_OBJECT
private slots:
    // The header above the tabs takes the wheel first while the content
    // moves up, and gives it back only at the list's top.
    void wheelMovesTheHeaderFirst_data()
    {
        QTest::addColumn<double>("collapse");
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("listAtTop");
        QTest::addColumn<double>("after"); // -1: the list's turn
        QTest::newRow("down, header shown") << 0.0 << -60.0 << true << 60.0;
        QTest::newRow("down, stops at the extent") << 280.0 << -60.0 << true << 300.0;
        QTest::newRow("down, header gone") << 300.0 << -60.0 << true << -1.0;
        QTest::newRow("up, list scrolled") << 300.0 << 60.0 << false << -1.0;
        QTest::newRow("up, list at top") << 300.0 << 60.0 << true << 240.0;
        QTest::newRow("up, stops at zero") << 20.0 << 60.0 << true << 0.0;
        QTest::newRow("up, header shown") << 0.0 << 60.0 << true << -1.0;
        QTest::newRow("sideways") << 100.0 << 0.0 << true << -1.0;
        QTest::newRow("beyond a shrunk header") << 500.0 << -10.0 << false << -1.0;
    }

    void wheelMovesTheHeaderFirst()
    {
        QFETCH(double, collapse);
        QFETCH(double, delta);
        QFETCH(bool, listAtTop);
        QFETCH(double, after);
        const auto next = collapseAfterWheel(collapse, 300, delta, listAtTop);
        QCOMPARE(next.value_or(-1), after);
        QVERIFY(!collapseAfterWheel(0, 0, -60, true)); // no header to move
    }
};

QTEST_GUILESS_MAIN(TestHeaderCollapse)
#include "tst_header_collapse.moc"
