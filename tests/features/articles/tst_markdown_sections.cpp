// Cutting an article's body into the sections the outline scrolls to: where
// a heading starts one, where it does not, that headings are numbered as the
// outline lists them, and that code blocks stay whole.
#include "features/articles/application/markdown_sections.h"

#include <QTest>

using namespace pelm;

namespace {

// "0|## A\ntext\n" for a section opened by heading 0, "-|…" for the text
// before the first heading.
QStringList described(const QList<MarkdownSection> &sections)
{
    // An absent index prints as "-", so text before the first heading cannot be mistaken for the
    // section of heading 0.
    QStringList out;
    for (const MarkdownSection &section : sections)
        out << (section.headingIndex ? QString::number(*section.headingIndex) : QStringLiteral("-")) + QLatin1Char('|') +
                   section.markdown;
    return out;
}

} // namespace

// QtTest calls a slot once for each row of its partner ending in _data, so a new case needs just a
// new row. The two tests without a table hold their input themselves.
class TestMarkdownSections : public QObject {
    Q_OBJECT

private slots:
    // The expected lists fix both the cuts and the numbers. A section runs from its heading line
    // up to the next heading that counts, and the last one gets one line feed more than the body
    // has.
    void splits_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("sections");

        // Even an empty body gives one section, without a heading, whose text is just the added
        // line feed.
        QTest::newRow("empty body") << "" << QStringList{"-|\n"};
        QTest::newRow("text only") << "one\ntwo" << QStringList{"-|one\ntwo\n"};
        // Both levels share one count from 0, so "### B" gets 1, and it closes the section of "##
        // A" instead of nesting in it.
        QTest::newRow("intro and two headings")
            << "Intro\n## A\ntext\n### B\nmore" << QStringList{"-|Intro\n", "0|## A\ntext\n", "1|### B\nmore\n"};
        QTest::newRow("heading first") << "## A\ntext" << QStringList{"0|## A\ntext\n"};
        // The line feed is added even when the body already ends in one, so "## A\n" comes out
        // with two.
        QTest::newRow("trailing line feed") << "## A\n" << QStringList{"0|## A\n\n"};
        QTest::newRow("one and four # are not headings")
            << "# Title\n#### Small\n##### Smaller\ntext" << QStringList{"-|# Title\n#### Small\n##### Smaller\ntext\n"};
        QTest::newRow("## glued to a word") << "##A\n###B" << QStringList{"-|##A\n###B\n"};
        // Hashes directly before the line feed do not count, whereas in the next row blanks after
        // them are enough, even without a title, and that section takes number 0.
        QTest::newRow("## without text") << "##\ntext" << QStringList{"-|##\ntext\n"};
        QTest::newRow("## and blanks only") << "x\n##   " << QStringList{"-|x\n", "0|##   \n"};
        QTest::newRow("tab after ##") << "x\n##\tA" << QStringList{"-|x\n", "0|##\tA\n"};
        // The outline counts only headings at the very start of a line.
        QTest::newRow("indented by a space") << "x\n ## A\n   ### B" << QStringList{"-|x\n ## A\n   ### B\n"};
        QTest::newRow("indented by a tab") << "x\n\t## A" << QStringList{"-|x\n\t## A\n"};
        // Lines end at line feeds only; one ending in a carriage return is
        // no heading.
        QTest::newRow("CRLF line ends")
            << "Intro\r\n## A\r\ntext" << QStringList{"-|Intro\r\n## A\r\ntext\n"};
        QTest::newRow("CRLF, last line a heading") << "Intro\r\n## A" << QStringList{"-|Intro\r\n", "0|## A\n"};
        QTest::newRow("carriage returns only") << "Intro\r## A\rtext" << QStringList{"-|Intro\r## A\rtext\n"};
        // The line inside the fence opens no section but still uses up a number: "## A" is 0, "##
        // comment" is 1, so "## B" is 2. Counting the sections instead would give "## B" a number
        // that differs from the outline's.
        QTest::newRow("heading inside a backquote fence")
            << "## A\n```sh\n## comment\n```\n## B"
            << QStringList{"0|## A\n```sh\n## comment\n```\n", "2|## B\n"};
        QTest::newRow("heading inside a tilde fence")
            << "~~~\n## not\n~~~\n### B" << QStringList{"-|~~~\n## not\n~~~\n", "1|### B\n"};
        // Four backquotes opened the fence, so the run of three is plain code and "## not" is
        // still covered. It counts as 0, which leaves 1 for "## B".
        QTest::newRow("a shorter fence does not close")
            << "````\n```\n## not\n````\n## B" << QStringList{"-|````\n```\n## not\n````\n", "1|## B\n"};
        QTest::newRow("the other fence character does not close")
            << "```\n~~~\n## not\n```\n## B" << QStringList{"-|```\n~~~\n## not\n```\n", "1|## B\n"};
        QTest::newRow("a fence with text after it does not close")
            << "```\n``` x\n## not\n```\n## B" << QStringList{"-|```\n``` x\n## not\n```\n", "1|## B\n"};
        QTest::newRow("an unclosed fence runs to the end")
            << "## A\n```\n## not\n### not" << QStringList{"0|## A\n```\n## not\n### not\n"};
        QTest::newRow("inline code with backquotes is no fence")
            << "``` a ` b\n## A" << QStringList{"-|``` a ` b\n", "0|## A\n"};
        QTest::newRow("indented fence")
            << "   ```\n## not\n   ```\n## B" << QStringList{"-|   ```\n## not\n   ```\n", "1|## B\n"};
        // Carriage returns do not keep a fence from opening or closing, but they do keep "## x"
        // from being a heading. It uses up no number, so "## B" is 0 and not 1.
        QTest::newRow("CRLF fence")
            << "```\r\n## x\r\n```\r\n## B" << QStringList{"-|```\r\n## x\r\n```\r\n", "0|## B\n"};
    }

    void splits()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, sections);
        QCOMPARE(described(splitMarkdownSections(body)), sections);
    }

    // Nothing is lost or doubled: the sections put together are the body
    // with one line feed added.
    void sectionsAddUpToTheBody()
    {
        const QString body = QStringLiteral("a\n## b\n```\n## c\n```\n### d\n\ne");
        QString joined;
        for (const MarkdownSection &section : splitMarkdownSections(body))
            joined += section.markdown;
        QCOMPARE(joined, body + QLatin1Char('\n'));
    }

    // Unlike sections, parts put together need not give back the input: a picture part holds an
    // address and a description in place of its markdown. The inputs end in a line feed, save for
    // the empty one, which still gives one text part.
    void partsStandApart_data()
    {
        QTest::addColumn<QString>("markdown");
        // Text parts as "t|…", code as "c|…", quotations as "q|…", pictures
        // as "p|address|description".
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("no picture") << "a\nb\n" << QStringList{"t|a\nb\n"};
        // The blank line above the picture stays with the text before it and the one below starts
        // the text after it. The picture's own line, line feed included, is in neither.
        QTest::newRow("picture between paragraphs")
            << "a\n\n![Кот](https://e.com/c.png)\n\nb\n"
            << QStringList{"t|a\n\n", "p|https://e.com/c.png|Кот", "t|\nb\n"};
        QTest::newRow("with a title") << "![x](https://e.com/c.png \"Заголовок\")\n"
                                      << QStringList{"p|https://e.com/c.png|x"};
        QTest::newRow("inside a sentence stays text") << "см. ![x](https://e.com/c.png) тут\n"
                                                      << QStringList{"t|см. ![x](https://e.com/c.png) тут\n"};
        QTest::newRow("not a web address stays text") << "![x](file:///etc/passwd)\n"
                                                      << QStringList{"t|![x](file:///etc/passwd)\n"};
        QTest::newRow("picture inside code stays code") << "```\n![x](https://e.com/c.png)\n```\n"
                                                        << QStringList{"c|```\n![x](https://e.com/c.png)\n```\n"};
        QTest::newRow("empty") << "" << QStringList{"t|\n"};
        // The fence lines belong to the code part, and neither the blank line nor the ">" inside
        // splits it.
        QTest::newRow("code between paragraphs")
            << "a\n```sh\nls\n\n> not a quote\n```\nb\n"
            << QStringList{"t|a\n", "c|```sh\nls\n\n> not a quote\n```\n", "t|b\n"};
        QTest::newRow("unclosed code runs to the end") << "a\n~~~\nx\n" << QStringList{"t|a\n", "c|~~~\nx\n"};
        QTest::newRow("two blocks back to back")
            << "```\n1\n```\n```\n2\n```\n" << QStringList{"c|```\n1\n```\n", "c|```\n2\n```\n"};
        QTest::newRow("quotation between paragraphs")
            << "a\n\n> one\n  > two\n\nb\n" << QStringList{"t|a\n\n", "q|> one\n  > two\n", "t|\nb\n"};
        QTest::newRow("four spaces before > is no quotation") << "    > code\n" << QStringList{"t|    > code\n"};
        // A line without the marker that the quotation's paragraph takes in
        // stays in its box; a blank line, or one that opens a block of its
        // own, ends the quotation.
        QTest::newRow("a lazy line stays in the quotation") << "> a\nb\nc\n\nd\n"
                                                            << QStringList{"q|> a\nb\nc\n", "t|\nd\n"};
        QTest::newRow("lazy in a quoted list item") << "> - a\nb\n" << QStringList{"q|> - a\nb\n"};
        // In CommonMark a numbered item can break into a paragraph only if it starts at 1, so "2.
        // b" goes on with the quoted paragraph, while the "- b" of the next row ends it.
        QTest::newRow("an item numbered 2 is lazy text") << "> a\n2. b\n" << QStringList{"q|> a\n2. b\n"};
        QTest::newRow("a list item ends it") << "> a\n- b\n" << QStringList{"q|> a\n", "t|- b\n"};
        QTest::newRow("a heading ends it") << "> a\n# b\n" << QStringList{"q|> a\n", "t|# b\n"};
        QTest::newRow("a break ends it") << "> a\n***\n" << QStringList{"q|> a\n", "t|***\n"};
        QTest::newRow("a fence ends it") << "> a\n```\nx\n```\n" << QStringList{"q|> a\n", "c|```\nx\n```\n"};
        QTest::newRow("a picture stands apart") << "> a\n![x](https://e.com/c.png)\n"
                                                << QStringList{"q|> a\n", "p|https://e.com/c.png|x"};
        // A lazy line needs an open paragraph to continue. The bare ">" has closed it, so "b"
        // becomes text of its own; the next three rows show the same after a heading, fenced code
        // and indented code.
        QTest::newRow("nothing continues a blank quoted line") << "> a\n>\nb\n" << QStringList{"q|> a\n>\n", "t|b\n"};
        QTest::newRow("nor a quoted heading") << "> # a\nb\n" << QStringList{"q|> # a\n", "t|b\n"};
        QTest::newRow("nor quoted code") << "> ```\n> x\nb\n" << QStringList{"q|> ```\n> x\n", "t|b\n"};
        QTest::newRow("nor indented quoted code") << ">     x\nb\n" << QStringList{"q|>     x\n", "t|b\n"};
        QTest::newRow("lazy two quotations deep") << "> > a\nb\n" << QStringList{"q|> > a\nb\n"};
    }

    void partsStandApart()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, parts);
        QCOMPARE(describe(splitMarkdownParts(markdown)), parts);
    }

    // The definitions of reference links, wherever the body has them; not
    // those inside code, nor a line that continues a paragraph.
    void referenceDefinitions_data()
    {
        // The result is one string with the definitions in the order of the body, one to a line,
        // without their indent or quotation marker. An empty string means none was found.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("definitions");
        QTest::newRow("at the end") << "See [a][d].\n\n[d]: https://e.com/d\n" << "[d]: https://e.com/d\n";
        QTest::newRow("with a title, and quoted")
            << "[d]: https://e.com/d \"Дока\"\n> [q]: https://e.com/q\n"
            << "[d]: https://e.com/d \"Дока\"\n[q]: https://e.com/q\n";
        QTest::newRow("after a heading") << "## Ссылки\n  [d]: <https://e.com/d>\n" << "[d]: <https://e.com/d>\n";
        QTest::newRow("after a code block") << "```\ncode\n```\n[d]: https://e.com/d\n" << "[d]: https://e.com/d\n";
        QTest::newRow("after a code block of tildes") << "~~~\ncode\n~~~\n[d]: https://e.com/d\n"
                                                      << "[d]: https://e.com/d\n";
        QTest::newRow("after a thematic break") << "text\n***\n[d]: https://e.com/d\n" << "[d]: https://e.com/d\n";
        QTest::newRow("after a first-level heading") << "# Заголовок\n[d]: https://e.com/d\n"
                                                     << "[d]: https://e.com/d\n";
        QTest::newRow("after a fourth-level heading") << "#### Четвёртый\n[d]: https://e.com/d\n"
                                                      << "[d]: https://e.com/d\n";
        QTest::newRow("after an underlined heading") << "Заголовок\n===\n[d]: https://e.com/d\n"
                                                     << "[d]: https://e.com/d\n";
        // Two dashes are too few for a thematic break but enough to underline a heading, so the
        // paragraph ends there and the definition below it counts.
        QTest::newRow("after a heading underlined by two dashes") << "Заголовок\n--\n[d]: https://e.com/d\n"
                                                                  << "[d]: https://e.com/d\n";
        // With a blank line above, "===" is itself paragraph text, so the next line continues that
        // paragraph and defines nothing.
        QTest::newRow("after equals signs that underline nothing") << "\n===\n[d]: https://e.com/d\n" << "";
        QTest::newRow("inside code") << "```\n[d]: https://e.com/d\n```\n" << "";
        QTest::newRow("continuing a paragraph") << "text\n[d]: https://e.com/d\n" << "";
        QTest::newRow("indented four spaces") << "    [d]: https://e.com/d\n" << "";
        QTest::newRow("no address") << "[d]:\n" << "";
        QTest::newRow("an empty label") << "[ ]: https://e.com/d\n" << "";
        QTest::newRow("none") << "a [b] c\n" << "";
    }

    void referenceDefinitions()
    {
        QFETCH(QString, body);
        QFETCH(QString, definitions);
        QCOMPARE(linkReferenceDefinitions(body), definitions);
    }

    // Each part is read on its own, so the parts that may use a reference
    // carry the body's definitions after a blank line; code and pictures do
    // not, nor a part without a bracket.
    void partsCarryTheDefinitions()
    {
        const QString definitions = QStringLiteral("[d]: https://e.com/d\n");
        const QString markdown = QStringLiteral("Просто текст\n```\n[x][d]\n```\n> См. [доку][d]\nдальше\n\nИ [тут][d]\n");
        // The quotation ends in the lazy line "дальше". Without the blank line the definition
        // would be read as more of that paragraph, and [доку][d] would have nothing to refer to.
        QCOMPARE(describe(splitMarkdownParts(markdown, definitions)),
                 (QStringList{"t|Просто текст\n", "c|```\n[x][d]\n```\n",
                              "q|> См. [доку][d]\nдальше\n\n[d]: https://e.com/d\n",
                              "t|\nИ [тут][d]\n\n[d]: https://e.com/d\n"}));
    }

private:
    // Text parts as "t|…", code as "c|…", quotations as "q|…", pictures as
    // "p|address|description".
    static QStringList describe(const QList<MarkdownPart> &split)
    {
        // This is a plain private function and not a slot, so QtTest does not run it as a test.
        QStringList described;
        for (const MarkdownPart &part : split) {
            switch (part.kind) {
            case MarkdownPart::Kind::picture:
                described << QStringLiteral("p|") + part.imageUrl + QLatin1Char('|') + part.imageAlt;
                break;
            case MarkdownPart::Kind::code:
                described << QStringLiteral("c|") + part.markdown;
                break;
            case MarkdownPart::Kind::quote:
                described << QStringLiteral("q|") + part.markdown;
                break;
            case MarkdownPart::Kind::text:
                described << QStringLiteral("t|") + part.markdown;
                break;
            }
        }
        return described;
    }
};

// The guiless main runs the tests with a QCoreApplication, so they need no display. The .moc file
// is included after the class because Q_OBJECT stands in a source file.
QTEST_GUILESS_MAIN(TestMarkdownSections)
#include "tst_markdown_sections.moc"
