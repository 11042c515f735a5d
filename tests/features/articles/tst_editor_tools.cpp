// The article editor's formatting tools: what each does to the body and to
// the selection, and the counter under the body.
#include "features/articles/application/editor_tools.h"

#include <QTest>

using namespace pelm;

class TestEditorTools : public QObject {
    Q_OBJECT

private slots:
    void theToolbarsOrder()
    {
        QStringList tooltips;
        for (const EditorTool &tool : editorTools())
            tooltips << tool.tooltip;
        QCOMPARE(tooltips, (QStringList{"Жирный", "Курсив", "Подзаголовок", "Подраздел", "Список", "Нумерованный",
                                        "Цитата", "Ссылка", "Код"}));
    }

    void edits_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // The result with the selection marked by [ and ].
        QTest::addColumn<QString>("result");

        // Wrapping: around the selection, or around the placeholder at the caret.
        QTest::newRow("bold, caret inside a word") << "bold" << "слово" << 2 << 2 << "сл**[текст]**ово";
        QTest::newRow("bold, one letter selected") << "bold" << "слово" << 1 << 2 << "с**[л]**ово";
        QTest::newRow("bold, selected backwards") << "bold" << "слово" << 2 << 1 << "с**[л]**ово";
        QTest::newRow("italic, whole text") << "italic" << "да" << 0 << 2 << "*[да]*";
        QTest::newRow("link, nothing selected") << "link" << "См. " << 4 << 4 << "См. [[текст ссылки]](https://)";
        QTest::newRow("link around a word") << "link" << "сайт тут" << 0 << 4 << "[[сайт]](https://) тут";
        QTest::newRow("code, empty body") << "code" << "" << 0 << 0 << "`[код]`";
        QTest::newRow("no selection goes to the end") << "bold" << "аб" << -1 << -1 << "аб**[текст]**";
        QTest::newRow("a position past the end") << "italic" << "аб" << 1 << 99 << "а*[б]*";

        // Line tools: a new paragraph unless the caret opens a line; the
        // selected text stays and the placeholder is selected.
        QTest::newRow("heading after a word") << "heading" << "Текст" << 5 << 5 << "Текст\n\n## [Подзаголовок]";
        QTest::newRow("heading at the start") << "heading" << "Текст" << 0 << 0 << "## [Подзаголовок]Текст";
        QTest::newRow("heading after a line feed") << "heading" << "Текст\n" << 6 << 6 << "Текст\n## [Подзаголовок]";
        QTest::newRow("subheading mid-line") << "subheading" << "аб" << 1 << 1 << "а\n\n### [Подраздел]б";
        QTest::newRow("list in an empty body") << "list" << "" << 0 << 0 << "- [пункт]";
        QTest::newRow("numbered after text") << "numbered" << "x" << 1 << 1 << "x\n\n1. [пункт]";
        QTest::newRow("quote keeps the selection's text")
            << "quote" << "раз два" << 4 << 7 << "раз \n\n> [цитата]два";
        QTest::newRow("line tool without a selection") << "quote" << "x\n" << -1 << -1 << "x\n> [цитата]";
    }

    void edits()
    {
        QFETCH(QString, tool);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        const auto found = editorTool(tool);
        QVERIFY(found);
        const ToolEdit edit = applyEditorTool(*found, text, start, end);
        QString marked = edit.text;
        marked.insert(edit.selectionEnd, QLatin1Char(']'));
        marked.insert(edit.selectionStart, QLatin1Char('['));
        QCOMPARE(marked, result);
    }

    void counter_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "Ещё 200 знаков до минимума";
        QTest::newRow("150") << QString(150, QLatin1Char('a')) << "Ещё 50 знаков до минимума";
        QTest::newRow("199") << QString(199, QLatin1Char('a')) << "Ещё 1 знаков до минимума";
        QTest::newRow("200") << QString(200, QLatin1Char('a')) << "200 знаков";
        // The count is the one the field's length limit uses, so an emoji
        // counts two and the counter reads the limit exactly when input stops.
        QTest::newRow("emoji") << QString::fromUtf8("😀😀") << "Ещё 196 знаков до минимума";
        QTest::newRow("an emoji reaches 200") << QString(198, QLatin1Char('a')) + QString::fromUtf8("😀") << "200 знаков";
    }

    void counter()
    {
        QFETCH(QString, body);
        QFETCH(QString, shown);
        QCOMPARE(bodyCounterText(body), shown);
    }
};

QTEST_GUILESS_MAIN(TestEditorTools)
#include "tst_editor_tools.moc"
