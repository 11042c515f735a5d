// When a long user text offers "Показать полностью" / "Свернуть": only while
// it needs more lines than allowed, never for an opened post, and the
// reader's choice lasts until the text changes.
#include "core/widgets/text_collapse.h"

#include <QSignalSpy>
#include <QTest>

using pelm::TextCollapse;

class TestTextCollapse : public QObject {
    Q_OBJECT
private slots:
    // What the view measured, limited to six lines (cut or not) or shown
    // whole (its lines).
    void toggleFollowsTheMeasure_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("toggleShown");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QString>("label");
        const QString more = QStringLiteral("Показать полностью");
        const QString less = QStringLiteral("Свернуть");
        QTest::newRow("exactly six lines") << 6 << false << false << false << 6 << false << true << more;
        QTest::newRow("one line more is cut") << 6 << false << false << true << 6 << true << true << more;
        QTest::newRow("opened, still longer") << 6 << false << true << false << 7 << true << false << less;
        QTest::newRow("opened, widened until it fits") << 6 << false << true << false << 6 << false << false << less;
        QTest::newRow("expanded post, however long") << 6 << true << false << true << 40 << false << false << more;
        QTest::newRow("no limit") << 0 << false << false << false << 40 << false << false << more;
    }

    void toggleFollowsTheMeasure()
    {
        QFETCH(int, maxLines);
        QFETCH(bool, expanded);
        QFETCH(bool, showAll);
        QFETCH(bool, truncated);
        QFETCH(int, lineCount);
        QFETCH(bool, toggleShown);
        QFETCH(bool, limited);
        QFETCH(QString, label);
        TextCollapse collapse;
        collapse.setText(QStringLiteral("текст"));
        collapse.setMaxLines(maxLines);
        collapse.setExpanded(expanded);
        if (showAll)
            collapse.toggle();
        collapse.setTruncated(truncated);
        collapse.setLineCount(lineCount);
        QCOMPARE(collapse.showAll(), showAll);
        QCOMPARE(collapse.toggleShown(), toggleShown);
        QCOMPARE(collapse.limited(), limited);
        QCOMPARE(collapse.toggleLabel(), label);
    }

    void choiceLastsUntilTheTextChanges()
    {
        TextCollapse collapse;
        collapse.setMaxLines(4);
        collapse.setText(QStringLiteral("первый"));
        QSignalSpy changed(&collapse, &TextCollapse::changed);
        collapse.toggle();
        QVERIFY(collapse.showAll());
        QCOMPARE(changed.count(), 1);

        // Rebuilding with the same text, or a new width, keeps it open.
        collapse.setText(QStringLiteral("первый"));
        collapse.setLineCount(3);
        collapse.setLineCount(9);
        QVERIFY(collapse.showAll());

        collapse.setText(QStringLiteral("второй"));
        QVERIFY(!collapse.showAll());
        QVERIFY(collapse.limited());

        collapse.toggle();
        collapse.toggle();
        QVERIFY(!collapse.showAll());
    }
};

QTEST_GUILESS_MAIN(TestTextCollapse)
#include "tst_text_collapse.moc"
