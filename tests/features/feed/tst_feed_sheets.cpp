// The feed's shared sheets as their callers open them: the report sheet and
// what it hands back, the reaction picker, and the pages of the reactors
// sheet with its empty, failed and paged states.
#include "posts/data/comments_repository.h"
#include "posts/presentation/widgets/feed_sheets.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Gives a sheet something to open over and catches what it hands back. The base is built first,
// then recordMoves() runs on it, and last the constructor body puts in an empty screen. A test
// passes that screen and record() to the function that opens a sheet, then reads result, calls and
// moves.
struct SheetFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();
    // A valid value on purpose: a dismissed sheet hands back an invalid QVariant, and starting
    // from an invalid one would hide whether the callback had run.
    QVariant result = QStringLiteral("unset");
    int calls = 0;

    SheetFixture() : ScreenFixture(std::nullopt)
    {
        screen = qobject_cast<QQuickItem *>(harness->createFromText("import QtQuick\nItem { anchors.fill: parent }"));
    }

    // The callback keeps a plain pointer to the fixture, so the fixture has to outlive the open
    // sheet. A further call overwrites result and adds to calls, which lets one fixture follow
    // several sheets in a row.
    Dialogs::Callback record()
    {
        return [this](const QVariant &value) {
            result = value;
            ++calls;
        };
    }
};

// Without a user name the key is left out altogether instead of being sent empty.
Json reactor(qint64 id, const char *emoji, const char *name, const char *username = nullptr)
{
    Json user{{"id", id}, {"name", name}};
    if (username)
        user["username"] = username;
    return Json{{"emoji", emoji}, {"user", user}};
}

} // namespace

class TestFeedSheets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // Where canSend is false the result column is a filler, since the test does not read the
    // form's result then.
    void aReportNeedsAReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("canSend");
        QTest::addColumn<QString>("result");
        QTest::newRow("nothing picked") << "" << "" << false << "";
        QTest::newRow("a fixed reason") << "Спам или реклама" << "" << true << "Спам или реклама";
        QTest::newRow("a fixed reason ignores the words") << "Материалы для взрослых" << "ещё" << true
                                                         << "Материалы для взрослых";
        QTest::newRow("other, without words") << "Другое" << "" << false << "";
        QTest::newRow("other, spaces only") << "Другое" << "   \n " << false << "";
        QTest::newRow("other, with words") << "Другое" << "  продаёт подделки \n" << true << "продаёт подделки";
        QTest::newRow("no such reason") << "Скучно" << "" << false << "";
    }

    void aReportNeedsAReason()
    {
        QFETCH(QString, reason);
        QFETCH(QString, words);
        QFETCH(bool, canSend);
        QFETCH(QString, result);
        ReportForm form;
        QCOMPARE(form.reasons().size(), 7);
        QCOMPARE(form.reasons().last(), QStringLiteral("Другое"));
        form.setReason(reason);
        form.setOtherText(words);
        QCOMPARE(form.canSend(), canSend);
        if (canSend)
            QCOMPARE(form.result(), result);
        // An unknown reason counts like no reason: it cannot be sent and does not ask for words
        // either.
        QCOMPARE(form.needsText(), reason == QStringLiteral("Другое"));
    }

    // 1200 letters go in and 1000 are kept: the setter cuts the text instead of refusing it.
    void theWordsAreCut()
    {
        ReportForm form;
        form.setOtherText(QString(1200, QLatin1Char('a')));
        QCOMPARE(form.otherText().size(), 1000);
    }

    // "Другое" asks for words and hands them back trimmed; a dismissed
    // sheet hands back nothing.
    void theReportSheet()
    {
        SheetFixture f;
        QVERIFY(showReportSheet(f.screen, QStringLiteral("запись"), nullptr, f.record()));
        QQuickItem *sheet = f.waitForPopup("reportSheet");
        QVERIFY(sheet);
        QCOMPARE(findItem(sheet, "sheetTitle")->property("text").toString(), QStringLiteral("Пожаловаться на запись"));
        QQuickItem *words = findItem(sheet, "reportOther");
        QVERIFY(!words->isVisible());
        f.tap(findItem(sheet, "reason:Другое"));
        QTRY_VERIFY(words->isVisible());
        QQuickItem *send = findItem(sheet, "sendReport");
        words->setProperty("text", QStringLiteral("  "));
        QVERIFY(!send->isEnabled());
        words->setProperty("text", QStringLiteral(" чужие фото "));
        QVERIFY(send->isEnabled());
        // Emitting clicked by name bypasses the button's enabled check, which is why isEnabled()
        // is verified just before.
        QVERIFY(QMetaObject::invokeMethod(send, "clicked"));
        QTRY_COMPARE(f.calls, 1);
        QCOMPARE(f.result.toString(), QStringLiteral("чужие фото"));

        QVERIFY(showReportSheet(f.screen, QStringLiteral("комментарий"), nullptr, f.record()));
        QVERIFY(f.waitForPopup("reportSheet"));
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        // The counter runs on from the first sheet: 1 for the sent report, 2 for the dismissed
        // one. Escape calls back too, with an invalid value that replaces the words kept from
        // before.
        QTRY_COMPARE(f.calls, 2);
        QVERIFY(!f.result.isValid());
    }

    void theReactionPicker()
    {
        SheetFixture f;
        const QString fire = QStringLiteral("\U0001F525");
        QVERIFY(showReactionPicker(f.screen, fire, nullptr, f.record()));
        QQuickItem *picker = f.waitForPopup("reactionPicker");
        QVERIFY(picker);
        const QStringList emojis = pickerEmojis();
        QCOMPARE(emojis.size(), 6);
        // The heart is two code points, U+2764 and the variation selector U+FE0F. Emojis are
        // compared as whole strings, so a heart without the selector would not be equal to this
        // one.
        QCOMPARE(emojis.at(1), QStringLiteral("\u2764\uFE0F"));
        // The loop checks the hidden marks as well as the shown one: a mark may appear only on the
        // emoji passed in as current.
        for (const QString &emoji : emojis) {
            QQuickItem *mark = findItem(findItem(picker, "emoji:" + emoji), "currentMark");
            QCOMPARE(mark->isVisible(), emoji == fire);
        }
        f.tap(findItem(picker, "emoji:" + emojis.at(0)));
        QTRY_COMPARE(f.calls, 1);
        QCOMPARE(f.result.toString(), emojis.at(0));
    }

    // Who reacted, from a comment's pages: the total beside the title (as the
    // newest page counts it), the handle only for a user name, taps only where
    // there is a page to open, and the next page near the end.
    void theReactorsSheet()
    {
        SheetFixture f;
        f.service.on("GET", "/comments/5/reactions", [](const LoggedRequest &request) {
            // Page 1 gives ids 1, 2 and 102 to 109 with a total of 20, page 2 gives 200 to 209
            // with a total of 21. The growing total tells which page's number stands beside the
            // title.
            const int page = request.queryValue("page").toInt();
            Json data = Json::array();
            for (int i = 0; i < 10; ++i)
                data.push_back(reactor(page * 100 + i, "👍", "Человек", "someone"));
            if (page == 1)
                data[0] = reactor(1, "🔥", "Ольга Петрова", "olga"), data[1] = reactor(2, "❤️", "Гость");
            return FakeResponse::ok(Json{{"data", data}, {"meta", {{"current_page", page}, {"last_page", 2}, {"total", 19 + page}}}});
        });
        CommentsRepository &comments = f.container().read(commentsRepositoryProvider);
        // The sheet fetches its pages through this function. It holds a reference to a repository
        // taken from the fixture's container, so the fixture must stay alive while pages can still
        // be asked for.
        QVERIFY(showReactorsSheet(f.screen, [&comments](int page) { return comments.reactors(5, page); }));
        QQuickItem *sheet = f.waitForPopup("reactorsSheet");
        QVERIFY(sheet);
        QTRY_VERIFY(findVisibleItem(sheet, "reactor:1"));
        QCOMPARE(findItem(sheet, "reactorsTitle")->property("text").toString(), QStringLiteral("Реакции"));
        QTRY_VERIFY(findItem(sheet, "reactorsTotal")->isVisible());
        QCOMPARE(findItem(sheet, "reactorsTotal")->property("text").toString(), QStringLiteral("20"));
        QVERIFY(findItem(findItem(sheet, "reactor:1"), "reactorHandle")->isVisible());
        QVERIFY(!findItem(findItem(sheet, "reactor:2"), "reactorHandle")->isVisible());

        // Scrolled to the end, the second page comes.
        auto *list = findItem(sheet, "reactorsList");
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        // Two requests in all: the first page on opening, the second brought on by the scroll.
        QTRY_COMPARE(f.service.requests().size(), 2);
        // The rows are made as they come into view.
        QTRY_VERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd") && findVisibleItem(sheet, "reactor:20"));
        QTRY_COMPARE(findItem(sheet, "reactorsTotal")->property("text").toString(), QStringLiteral("21"));

        // Back to the top first, because the rows to tap lie outside the view after the scroll.
        list->setProperty("contentY", 0);
        f.tap(findItem(sheet, "reactor:2"));
        // Nothing is expected to happen, so there is no condition to wait for; the short pause
        // gives a wrong move time to show up.
        QTest::qWait(50);
        QVERIFY(f.moves.moves.isEmpty());
        QVERIFY(f.popup("reactorsSheet"));
        f.tap(findItem(sheet, "reactor:1"));
        QTRY_COMPARE(f.moves.moves, QStringList{"push /users/olga"});
        QTRY_VERIFY(!f.popup("reactorsSheet"));
    }

    void anEmptyOrFailedReactorsSheet_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("nobody yet") << 200 << QByteArray(R"({"data":[],"meta":{"total":0}})") << "listEmpty"
                                    << "Реакций пока нет";
        QTest::newRow("the service's failure") << 403 << QByteArray(R"({"message":"Реакции скрыты."})") << "listError"
                                               << "Реакции скрыты.";
        // The status is 200, but the emoji is a number and the user is absent. Such an answer ends
        // in the error state with general words, as it brings no message to show.
        QTest::newRow("an unreadable answer") << 200 << QByteArray(R"({"data":[{"emoji":5}]})") << "listError"
                                              << "Не удалось загрузить.";
    }

    void anEmptyOrFailedReactorsSheet()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        SheetFixture f;
        FakeResponse answer;
        answer.status = status;
        answer.raw = body;
        f.service.on("GET", "/comments/5/reactions", answer);
        CommentsRepository &comments = f.container().read(commentsRepositoryProvider);
        QVERIFY(showReactorsSheet(f.screen, [&comments](int page) { return comments.reactors(5, page); }));
        QQuickItem *sheet = f.waitForPopup("reactorsSheet");
        QTRY_VERIFY(findVisibleItem(sheet, shown));
        QQuickItem *state = findItem(sheet, shown);
        // The two states name their text differently: title in the empty one, message in the
        // failed one.
        QCOMPARE(state->property(shown == QLatin1String("listEmpty") ? "title" : "message").toString(), text);
        // A total of 0 is still shown, while a failure leaves no total to show. The status alone
        // would not tell them apart, as the unreadable answer is a 200 too.
        QCOMPARE(findItem(sheet, "reactorsTotal")->isVisible(), status == 200 && shown == QLatin1String("listEmpty"));
    }
};

QTEST_MAIN(TestFeedSheets)
#include "tst_feed_sheets.moc"
