// Publishing a reel: the pick (what is too large, what the pick area says),
// the form sent (a blank caption is no caption, the video from disk), the
// progress words, where the new reel goes and where the screen leads, the
// service's field errors under their fields, and publishing with nothing
// picked.
#include "features/reels/application/reel_list_controller.h"
#include "features/reels/presentation/reel_upload_page.h"
#include "support/fake_service.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Both the signed-in user and the author of the reels the fake service answers with. The username
// matches the path /users/anna/reels in publishing(), which makes that list the viewer's own.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// The answer to a publish. Its caption is fixed whatever was typed, so a test of the caption has
// to look at the request sent, not at the reel that comes back.
Json reelJson(qint64 id)
{
    return Json{{"id", id}, {"status", "processing"}, {"user", viewer}, {"caption", "Новый"}};
}

// A list that is complete in one page: current_page equals last_page, so nothing more is left to
// ask for. The ids keep their order, which the checks on the first reel rely on.
Json reelsPage(const QList<qint64> &ids)
{
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(Json{{"id", id}, {"user", viewer}});
    return Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}}}};
}

// A file of `size` bytes that takes no room on disk.
QString sparseFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // Growing an empty file with resize() writes no data, which keeps the 200 MB cases quick. A
    // failure aborts the run, since QVERIFY cannot be used in a function that returns a value.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        qFatal("cannot make %s", qPrintable(path));
    return path;
}

// The signed-in viewer with the upload form and a folder for the picks. The folder lives as long
// as the fixture, because the video is still read from disk when the form is sent, well after the
// pick.
struct UploadFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();
    QTemporaryDir files;

    // A depth of 2 stands for a screen beneath the form, so that there is something to go back to
    // when publishing() expects a "pop".
    UploadFixture() : ScreenFixture(viewer) { moves.depth = 2; }

    ReelUploadPage *openForm()
    {
        // Signing in comes first, and the screen is not opened if that fails. Either failure gives
        // null, as does a page that is not found, so each test checks the pointer before using it.
        if (!signIn() || !open(QStringLiteral("ReelUploadScreen.qml")))
            return nullptr;
        return qobject_cast<ReelUploadPage *>(findObject(screen, QStringLiteral("reelUploadPage")));
    }
    // Picks a file of that size, as the dialog would hand it over.
    bool pick(ReelUploadPage *page, const QString &name, qint64 size)
    {
        page->picked(QUrl::fromLocalFile(sparseFile(files, name, size)));
        // The file is looked at after picked() returns, and the title changes only once the pick
        // is taken. A refused pick would wait the full 3 seconds and give false, so tests of
        // refusals call picked() themselves. The name must differ from the one already shown, or
        // the wait ends at once.
        return QTest::qWaitFor([page, name] { return page->pickTitle() == name; }, 3000);
    }
};

} // namespace

// Qt Test runs a test once for each row of the slot with the same name and "_data" at its end.
// Tests that open the form make their own fixture, so no pick, request or toast carries over from
// one row to the next.
class TestReelUpload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The unit is 1024 * 1024 bytes: 5242880 / 1048576 = 5 and 1572864 / 1048576 = 1.5,
        // written with a decimal comma and one digit after it even when that is zero. The unit's
        // name is not part of this text.
        QTest::newRow("5 MiB") << qint64(5242880) << "5,0";
        QTest::newRow("a half") << qint64(1572864) << "1,5";
        QTest::newRow("the largest") << qint64(209715200) << "200,0";
        QTest::newRow("nothing") << qint64(0) << "0,0";
    }

    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(videoSizeText(bytes), text);
    }

    void progressWords_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0.0 << "Загрузка 0%";
        // 0.125 is 12.5 %, shown as 13. The change of words goes by the fraction and not by the
        // rounded figure: 0.985 already reads 99 % but still counts as loading, while 0.99 does
        // not.
        QTest::newRow("halves round up") << 0.125 << "Загрузка 13%";
        QTest::newRow("just below 99 %") << 0.985 << "Загрузка 99%";
        QTest::newRow("99 %: the service's turn") << 0.99 << "Сервер принимает файл…";
        QTest::newRow("all sent") << 1.0 << "Сервер принимает файл…";
    }

    void progressWords()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(uploadProgressText(fraction), text);
    }

    // Exactly 200 MB goes; a byte more is refused with a toast, and the
    // previous pick stays.
    void picksUpTo200Megabytes()
    {
        UploadFixture f;
        ReelUploadPage *page = f.openForm();
        QVERIFY(page);
        QCOMPARE(f.prop("reelPickTitle", "text").toString(), QStringLiteral("Выбрать видео"));
        QCOMPARE(f.prop("reelPickIcon", "name").toString(), QStringLiteral("video-plus"));
        QVERIFY(f.pick(page, QStringLiteral("ровно.mp4"), ReelUploadPage::maxBytes));
        QCOMPARE(f.prop("reelPickTitle", "text").toString(), QStringLiteral("ровно.mp4"));
        QCOMPARE(f.prop("reelPickDetail", "text").toString(), QStringLiteral("200,0 МБ · заменить"));
        QCOMPARE(f.prop("reelPickIcon", "name").toString(), QStringLiteral("video"));
        // Called directly, since pick() would wait for a title that must not appear. The toast
        // marks the end of the check, so the title compared after it is final.
        page->picked(QUrl::fromLocalFile(sparseFile(f.files, QStringLiteral("длинное.mp4"), ReelUploadPage::maxBytes + 1)));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Видео больше 200 МБ — выберите короче"));
        QCOMPARE(page->pickTitle(), QStringLiteral("ровно.mp4"));
        // A file that is gone by the time it is looked at.
        page->picked(QUrl::fromLocalFile(f.files.filePath(QStringLiteral("нет.mp4"))));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Не удалось выбрать видео"));
        QCOMPARE(page->pickTitle(), QStringLiteral("ровно.mp4"));
    }

    // Publish pressed while a new pick is still being looked at is meant for
    // that pick: it goes once the pick is taken, and nothing goes when the
    // pick is refused; the previous file is never sent in its place.
    void publishWhileANewPickIsChecked_data()
    {
        QTest::addColumn<qint64>("newSize");
        QTest::addColumn<QString>("sent"); // empty: nothing
        QTest::newRow("the new pick goes") << qint64(2 * 1024 * 1024) << "новое.mp4";
        QTest::newRow("a refused pick: nothing goes") << ReelUploadPage::maxBytes + 1 << "";
    }

    void publishWhileANewPickIsChecked()
    {
        QFETCH(qint64, newSize);
        QFETCH(QString, sent);
        UploadFixture f;
        f.service.on("POST", "/reels", FakeResponse::withStatus(201, Json{{"data", reelJson(9)}}));
        ReelUploadPage *page = f.openForm();
        QVERIFY(page);
        // A small file taken beforehand gives the form something it could wrongly send in place of
        // the new pick.
        QVERIFY(f.pick(page, QStringLiteral("старое.mp4"), 1024));
        const QUrl next = QUrl::fromLocalFile(sparseFile(f.files, QStringLiteral("новое.mp4"), newSize));
        {
            // The block keeps the check of the new pick from finishing, so the busy state can be
            // seen. The outcome is waited for only after the closing brace, when the disk is no
            // longer slow.
            SlowDisk disk(UploadFormModel::pickChecks());
            page->picked(next);
            f.click("reelPublish");
            // The button shows the publish waiting for the pick.
            QVERIFY(page->busy());
            QVERIFY(f.prop("reelPublish", "busy").toBool());
            QVERIFY(!f.prop("reelPublish", "enabled").toBool());
        }
        if (sent.isEmpty()) {
            QTRY_COMPARE(f.lastToast(), QStringLiteral("Видео больше 200 МБ — выберите короче"));
            // A request that must not come cannot be waited for, so the test leaves it some time
            // to show up before counting.
            QTest::qWait(100);
            QCOMPARE(f.service.count("POST", "/reels"), 0);
            QCOMPARE(page->pickTitle(), QStringLiteral("старое.mp4"));
            QVERIFY(!page->busy());
            return;
        }
        QTRY_COMPARE(f.service.count("POST", "/reels"), 1);
        // The video is the last part of the form, after the caption if there is one.
        QCOMPARE(f.service.last("POST", "/reels")->parts.last().fileName, sent);
    }

    void publishingWithoutAVideoSendsNothing()
    {
        UploadFixture f;
        ReelUploadPage *page = f.openForm();
        QVERIFY(page);
        f.type("reelCaption", QStringLiteral("Подпись"));
        f.click("reelPublish");
        // Compared without waiting: the message has to be there as soon as the click returns.
        QCOMPARE(f.prop("reelUploadError", "text").toString(), QStringLiteral("Выберите видео."));
        QVERIFY(f.shown("reelUploadError"));
        QTest::qWait(50);
        QCOMPARE(f.service.count("POST", "/reels"), 0);
        QCOMPARE(page->caption(), QStringLiteral("Подпись"));
    }

    // The caption goes trimmed, a blank one not at all; the new reel goes
    // first into the open feed and the viewer's own open clips, the toast
    // says what comes next, and the player opens on it.
    void publishing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: no field
        QTest::newRow("a caption, trimmed") << "  Закат у моря  " << "Закат у моря";
        QTest::newRow("blanks only: no caption") << "   " << "";
    }

    void publishing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        UploadFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(reelsPage({1, 2})));
        f.service.on("GET", "/users/anna/reels", FakeResponse::ok(reelsPage({2})));
        f.service.on("GET", "/users/maria/reels", FakeResponse::ok(reelsPage({3})));
        auto created = FakeResponse::withStatus(201, Json{{"data", reelJson(9)}});
        // The delay keeps the upload under way long enough for the busy and uploading states to be
        // checked after the click.
        created.delayMs = 100;
        f.service.on("POST", "/reels", created);
        ReelUploadPage *page = f.openForm();
        QVERIFY(page);
        const auto feed = f.container().acquire(reelListProvider, ReelSource::feed());
        const auto own = f.container().acquire(reelListProvider, ReelSource::user("anna"));
        const auto other = f.container().acquire(reelListProvider, ReelSource::user("maria"));
        // All three lists must be loaded before publishing, so that a new first id can only come
        // from the publish.
        QTRY_VERIFY(feed->state().loaded && own->state().loaded && other->state().loaded);
        QVERIFY(f.pick(page, QStringLiteral("море.mp4"), 2 * 1024 * 1024));
        f.type("reelCaption", typed);
        f.click("reelPublish");
        QVERIFY(page->busy());
        QVERIFY(page->uploading());
        QVERIFY(!f.prop("reelPublish", "enabled").toBool());
        QTRY_COMPARE(f.service.count("POST", "/reels"), 1);
        const auto request = f.service.last("POST", "/reels");
        // The caption and the video make two parts; with a blank caption the video is the only
        // one.
        QCOMPARE(request->parts.size(), sent.isEmpty() ? 1 : 2);
        QCOMPARE(request->parts.last().name, QStringLiteral("video"));
        QCOMPARE(request->parts.last().fileName, QStringLiteral("море.mp4"));
        QCOMPARE(request->parts.last().data.size(), 2 * 1024 * 1024);
        if (!sent.isEmpty())
            QCOMPARE(request->field("caption"), sent);
        // The order matters: the form is left first, then the player is opened, so going back from
        // the player does not lead to the form again.
        QTRY_COMPARE(f.moves.moves, (QStringList{"pop", "push /reels/9"}));
        QCOMPARE(f.lastToast(), QStringLiteral("Клип загружен — постер появится после обработки"));
        // The first id goes from 1 to 9 in the feed and from 2 to 9 in the viewer's own list,
        // while maria's list still starts with 3.
        QCOMPARE(feed->reels().first().id, 9);
        QCOMPARE(own->reels().first().id, 9);
        QCOMPARE(other->reels().first().id, 3);
        QVERIFY(!page->busy());
        QVERIFY(!page->uploading());
    }

    // The service's words under the fields it names, anything else above
    // the progress; the pick and the caption stay.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("videoError");
        QTest::addColumn<QString>("captionError");
        QTest::addColumn<QString>("otherError");
        QTest::newRow("fields") << 422
                                << QByteArray(R"({"message":"Ошибка","errors":{"video":["Нужен файл mp4."],"caption":["Слишком длинно."]}})")
                                << "Нужен файл mp4." << "Слишком длинно." << "";
        // The form has no place for "daily", so the answer's general message is shown and the text
        // under that key is not.
        QTest::newRow("another field") << 422 << QByteArray(R"({"message":"Лимит клипов на сегодня","errors":{"daily":["x"]}})")
                                       << "" << "" << "Лимит клипов на сегодня";
        QTest::newRow("not the service's words") << 502 << QByteArray("<html>Bad gateway</html>") << "" << ""
                                                 << "Сервер временно недоступен. Попробуйте позже.";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, videoError);
        QFETCH(QString, captionError);
        QFETCH(QString, otherError);
        UploadFixture f;
        FakeResponse refused;
        refused.status = status;
        refused.raw = answer;
        // The type follows the first character of the body, so the HTML page of the 502 row is not
        // announced as JSON.
        refused.contentType = answer.startsWith('{') ? "application/json" : "text/html";
        f.service.on("POST", "/reels", refused);
        ReelUploadPage *page = f.openForm();
        QVERIFY(page);
        QVERIFY(f.pick(page, QStringLiteral("клип.mov"), 1024));
        f.type("reelCaption", QStringLiteral("Подпись"));
        f.click("reelPublish");
        // This wait works because the click makes the page busy at once; otherwise it could pass
        // before the request had even started.
        QTRY_VERIFY(!page->busy());
        QCOMPARE(f.prop("reelVideoError", "text").toString(), videoError);
        QCOMPARE(f.prop("reelCaptionError", "text").toString(), captionError);
        // For a 502 the check is only that some message is shown, not its exact words.
        if (status == 502)
            QVERIFY(!page->otherError().isEmpty());
        else
            QCOMPARE(page->otherError(), otherError);
        QCOMPARE(page->pickTitle(), QStringLiteral("клип.mov"));
        QCOMPARE(page->caption(), QStringLiteral("Подпись"));
        QVERIFY(!page->uploading());
        QCOMPARE(f.moves.moves, QStringList{});
    }

    // The caption keeps to 500 characters.
    void captionLength()
    {
        UploadFixture f;
        ReelUploadPage *page = f.openForm();
        QVERIFY(page);
        // A Cyrillic letter takes two bytes in UTF-8 but is one character of a QString, so the
        // limit is shown to count characters: 600 typed leave 500, not 250.
        f.type("reelCaption", QString(600, QChar(0x0436)));
        QCOMPARE(page->caption().size(), 500);
        QCOMPARE(f.prop("reelCaptionCounter", "text").toString(), QStringLiteral("500 / 500"));
    }
};

// The form is a real QML screen with clicks and typing, so this test needs the GUI application
// that QTEST_MAIN sets up.
QTEST_MAIN(TestReelUpload)
#include "tst_reel_upload.moc"
