// Splitting post texts into links, mentions and hashtags, rendering them
// without ever reading the user's text as markup, and routing a tapped run.
#include "support/recording_navigator.h"
#include "core/utils/open_external.h"
#include "core/utils/post_text.h"
#include "core/widgets/toast_controller.h"

#include <QTest>

using namespace pelm;

namespace {

using Kind = RichSpanKind;

// Plain text has an empty value; the value is what a tap acts on, and plain text isn't tappable.
RichSpan text(const QString &t) { return {Kind::text, t, {}}; }
RichSpan link(const QString &t) { return {Kind::link, t, t}; }
// The value drops the leading at-sign, so "@anna" gives "anna", ready for the user path.
RichSpan mention(const QString &t) { return {Kind::mention, t, t.mid(1)}; }
// The value is passed separately because it is lower-cased while the shown text keeps its
// capitals.
RichSpan tag(const QString &t, const QString &value) { return {Kind::hashtag, t, value}; }

// Turns the runs into one line, such as "mention[@bob|bob]", so that a failed comparison prints
// readable text.
QString describe(const QList<RichSpan> &spans)
{
    // Indexed by the numeric value of the kind, so the names must stay in the order of
    // RichSpanKind, and a new kind needs a name here too.
    static const char *names[] = {"text", "link", "mention", "hashtag"};
    QStringList parts;
    for (const auto &span : spans)
        parts << QStringLiteral("%1[%2|%3]").arg(QLatin1String(names[int(span.kind)]), span.text, span.value);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// QTest needs the list as a metatype before addColumn and QFETCH can use it, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(QList<pelm::RichSpan>)

class TestPostText : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // activateRoutesByKind installs a launcher that refers to its local list; it has to go
        // before another test can open a link.
        setUrlLauncher({});
    }

    void parse_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<RichSpan>>("expected");

        QTest::newRow("empty") << "" << QList<RichSpan>{};
        QTest::newRow("plain") << "просто текст" << QList<RichSpan>{text("просто текст")};
        QTest::newRow("link then full stop")
            << "см. https://pelm.social/a." << QList<RichSpan>{text("см. "), link("https://pelm.social/a"), text(".")};
        QTest::newRow("link in parentheses")
            << "(http://x.ru/b)!" << QList<RichSpan>{text("("), link("http://x.ru/b"), text(")!")};
        // The closing guillemet, the comma and the question mark all come off the end, while the
        // question mark inside the query stays in the link.
        QTest::newRow("several trailers and guillemet")
            << "«https://x.ru/?q=1»,?" << QList<RichSpan>{text("«"), link("https://x.ru/?q=1"), text("»,?")};
        QTest::newRow("link ends at quote and angle bracket")
            << "\"https://x.ru/a\"<b>" << QList<RichSpan>{text("\""), link("https://x.ru/a"), text("\"<b>")};
        // Text already taken by a link isn't searched again, so "#top" and "@me" make no runs of
        // their own.
        QTest::newRow("anchor and at-sign stay inside a link")
            << "https://x.ru/p#top@me #tag"
            << QList<RichSpan>{link("https://x.ru/p#top@me"), text(" "), tag("#tag", "tag")};
        QTest::newRow("adjacent links separated by a space")
            << "https://a.ru https://b.ru" << QList<RichSpan>{link("https://a.ru"), text(" "), link("https://b.ru")};
        QTest::newRow("adjacent hashtag and mention")
            << "#тег@bob" << QList<RichSpan>{tag("#тег", "тег"), mention("@bob")};
        // A Cyrillic letter before the at-sign doesn't prevent a mention, while the Latin letter
        // in the e-mail row below does.
        QTest::newRow("mention after a cyrillic letter")
            << "привет@anna_1!" << QList<RichSpan>{text("привет"), mention("@anna_1"), text("!")};
        QTest::newRow("e-mail is no mention") << "a.b@mail.ru" << QList<RichSpan>{text("a.b@mail.ru")};
        QTest::newRow("mention stops at non-ascii")
            << "@bobЖ" << QList<RichSpan>{mention("@bob"), text("Ж")};
        // The run's text keeps the capitals for display; its value is lower-cased, so differently
        // written tags lead to one page.
        QTest::newRow("cyrillic capitals lower-cased")
            << "Итоги #ВесныПелм2026" << QList<RichSpan>{text("Итоги "), tag("#ВесныПелм2026", "весныпелм2026")};
        QTest::newRow("latin capitals lower-cased") << "#QtQuick" << QList<RichSpan>{tag("#QtQuick", "qtquick")};
        QTest::newRow("character reference is no hashtag") << "&#123;" << QList<RichSpan>{text("&#123;")};
        // A hash directly after a letter or another hash starts no tag, and the first of the two
        // hashes has no word behind it.
        QTest::newRow("hash after a letter or hash")
            << "C#dev ##x" << QList<RichSpan>{text("C#dev ##x")};
        QTest::newRow("upper-case scheme is no link") << "HTTPS://x.ru" << QList<RichSpan>{text("HTTPS://x.ru")};
        QTest::newRow("scheme without address") << "http:// x" << QList<RichSpan>{text("http:// x")};
        QTest::newRow("markup-looking text stays text")
            << "<b>x</b> &amp; <a href=\"javascript:alert(1)\">y</a>"
            << QList<RichSpan>{text("<b>x</b> &amp; <a href=\"javascript:alert(1)\">y</a>")};
    }

    void parse()
    {
        QFETCH(QString, source);
        QFETCH(QList<RichSpan>, expected);
        const auto spans = PostText::parse(source);
        QCOMPARE(describe(spans), describe(expected));
        QString joined;
        for (const auto &span : spans) {
            QVERIFY2(!span.text.isEmpty(), "no empty runs");
            joined += span.text;
        }
        // The runs put together must give back the source: nothing is lost, doubled or rewritten.
        // Together with the check for empty runs, an empty source has to give an empty list.
        QCOMPARE(joined, source);
    }

    void styledTextEscapesUserText_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tags") << "<b>x</b>" << "&lt;b&gt;x&lt;/b&gt;";
        // The ampersand itself is escaped, so a reference typed by the user is shown as typed and
        // not decoded.
        QTest::newRow("entity stays literal") << "&amp; &nbsp;" << "&amp;amp; &amp;nbsp;";
        QTest::newRow("quotes") << "say \"hi\"" << "say &quot;hi&quot;";
        // Both spaces of the indent become non-breaking, since styled text would otherwise
        // collapse them, and "\r\n" counts as one line break, not two.
        QTest::newRow("line breaks and blank runs")
            << "a\n  b\r\nc" << "a<br>&nbsp;&nbsp;b<br>c";
        QTest::newRow("markup inside a link")
            << "https://x.ru/?a=<i>&b=1"
            << "<a href=\"0\"><font color=\"#4f46e5\">https://x.ru/?a=</font></a>&lt;i&gt;&amp;b=1";
        // The runs are the mention (0), the space (1) and the hashtag (2). Plain runs take an
        // index without getting an anchor, so the second href is 2.
        QTest::newRow("mention and hashtag anchors by run index")
            << "@bob #Тег" << "<a href=\"0\"><font color=\"#4f46e5\">@bob</font></a> "
                               "<a href=\"2\"><font color=\"#4f46e5\">#Тег</font></a>";
    }

    void styledTextEscapesUserText()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QCOMPARE(PostText::toStyledText(PostText::parse(source), QColor(0x4F46E5)), expected);
    }

    void activateRoutesByKind_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("opened");
        QTest::newRow("mention") << "@anna" << "/users/anna" << "";
        // The path uses the lower-cased value in percent-encoded UTF-8: five Cyrillic letters of
        // two bytes each give ten escapes.
        QTest::newRow("hashtag encoded") << "#Весна" << "/tags/%D0%B2%D0%B5%D1%81%D0%BD%D0%B0" << "";
        QTest::newRow("link") << "https://x.ru/a" << "" << "https://x.ru/a";
    }

    void activateRoutesByKind()
    {
        QFETCH(QString, source);
        QFETCH(QString, path);
        QFETCH(QString, opened);
        testing::RecordingNavigator navigator;
        QList<QUrl> urls;
        setUrlLauncher([&](const QUrl &u) { urls << u; return true; });
        const auto spans = PostText::parse(source);
        QCOMPARE(spans.size(), 1);
        // Mentions and hashtags go through the navigator passed in; a link goes through the global
        // launcher replaced above.
        QVERIFY(PostText::activate(spans.first(), navigator));
        QCOMPARE(navigator.moves, path.isEmpty() ? QStringList{} : QStringList{"push " + path});
        // Both destinations are checked in every row, so a run that navigated and opened a link at
        // once would fail.
        QCOMPARE(urls, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
    }

    void plainTextIsNotActivated()
    {
        testing::RecordingNavigator navigator;
        // Built by hand because the result for a plain run matters: false tells the caller that
        // the tap wasn't handled.
        QVERIFY(!PostText::activate(RichSpan{RichSpanKind::text, "x", {}}, navigator));
        QVERIFY(navigator.moves.isEmpty());
    }
};

QTEST_MAIN(TestPostText)
#include "tst_text_post_text.moc"
