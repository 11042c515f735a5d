// The story composer: what a text, picture or video story sends, the local
// refusal of an empty story, picking and replacing the media, where the
// service's objections show (and that nothing typed or chosen is lost), the
// upload's bar, the published story reaching the own group, and a screen
// closed during the upload.
#include "core/widgets/toast_controller.h"
#include "features/stories/application/stories_controller.h"
#include "features/stories/presentation/story_create_page.h"
#include "support/fake_feed.h"
#include "support/repository_fixture.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace pelm;
using namespace pelm::testing;

namespace {

constexpr qint64 kMe = 7;

const Json me{{"id", kMe}, {"name", "Я Сам"}, {"username", "me"}};

Json storyAnswer(qint64 id, const char *type)
{
    return Json{{"data", {{"id", id}, {"type", type}, {"user", me}, {"is_viewed", false}, {"created_at", "2024-05-01T10:00:00Z"}}}};
}

// The parts of the last publication: "text=… background=… image<name".
QString sentParts(const FakeService &service)
{
    const auto sent = service.last("POST", "/stories");
    return sent ? partsLine(*sent) : QStringLiteral("-");
}

struct Composer {
    ScreenFixture f{me};
    QTemporaryDir files;
    RecordingNavigator *moves = nullptr;
    StoryCreatePage *page = nullptr;

    Composer()
    {
        f.service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array()}}));
        moves = &f.recordMoves();
        if (!f.signIn() || !f.open("StoryCreateScreen.qml"))
            return;
        page = qobject_cast<StoryCreatePage *>(f.find("storyCreatePage"));
    }

    QUrl file(const QString &name, const QByteArray &bytes)
    {
        return QUrl::fromLocalFile(writeFile(files, name, bytes));
    }

    // Picks a file through the page as the open dialog hands it over.
    bool pick(const QString &name, bool video, qsizetype size = 2048)
    {
        const QByteArray bytes = video ? QByteArray(size, 'v') : seededPicture(name, "JPG");
        page->picked(file(name, bytes), video);
        return QTest::qWaitFor([&] { return page->hasMedia() && page->mediaLine().endsWith(name); });
    }

    QString toastTone()
    {
        auto &toasts = f.container().read(toastControllerProvider);
        const int rows = toasts.rowCount();
        return rows ? toasts.data(toasts.index(rows - 1), ToastController::ToneRole).toString() : QString();
    }
};

} // namespace

Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestStoryCreateScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void sizeLabel_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("label");
        QTest::newRow("500 KiB") << qint64(500 * 1024) << "500 КБ";
        QTest::newRow("rounded to whole KiB") << qint64(1536) << "2 КБ";
        QTest::newRow("nothing") << qint64(0) << "0 КБ";
        QTest::newRow("just below 1 MiB") << qint64(1048575) << "1024 КБ";
        QTest::newRow("1 MiB") << qint64(1048576) << "1,0 МБ";
        QTest::newRow("1.5 MiB") << qint64(1572864) << "1,5 МБ";
        QTest::newRow("50 MiB") << qint64(50) * 1048576 << "50,0 МБ";
    }

    void sizeLabel()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, label);
        QCOMPARE(StoryCreatePage::sizeLabel(bytes), label);
    }

    // A text story goes with its background, the default one when none was
    // chosen; the story joins the own group, the toast tells, the screen
    // closes.
    void textStory_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the default background") << "" << "text=Привет всем background=sunset";
        QTest::newRow("a chosen one") << "storyBackground:night" << "text=Привет всем background=night";
    }

    void textStory()
    {
        QFETCH(QString, background);
        QFETCH(QString, expected);
        Composer c;
        QVERIFY(c.page);
        c.f.service.on("POST", "/stories", FakeResponse::withStatus(201, storyAnswer(81, "text")));
        QCOMPARE(c.f.prop("storyPreviewText", "text").toString(), QStringLiteral("Ваш текст"));
        c.f.type("storyText", QStringLiteral("  Привет всем "));
        QCOMPARE(c.f.prop("storyPreviewText", "text").toString(), QStringLiteral("  Привет всем "));
        QVERIFY(!c.f.shown("storyProgress"));
        if (!background.isEmpty())
            c.f.click(qPrintable(background));
        c.f.click("storyPublish");
        QTRY_COMPARE(c.moves->last(), QStringLiteral("go /feed"));
        QCOMPARE(sentParts(c.f.service), expected);
        QCOMPARE(c.f.lastToast(), QStringLiteral("История опубликована — на сутки"));
        const QList<StoryGroup> groups = c.f.container().read(storiesProvider).groupsOrEmpty();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first().user.id, kMe);
        QCOMPARE(groups.first().stories.first().id, 81);
        QVERIFY(groups.first().stories.first().isViewed);
    }

    // Nothing typed (or only blanks) and no media: refused here, nothing sent.
    void emptyStoryIsRefused()
    {
        Composer c;
        QVERIFY(c.page);
        c.f.type("storyText", QStringLiteral("   "));
        c.f.click("storyPublish");
        QCOMPARE(c.f.prop("storyError", "text").toString(), QStringLiteral("Напишите что-нибудь или добавьте фото."));
        QVERIFY(c.f.shown("storyError"));
        QCOMPARE(c.f.service.count("POST", "/stories"), 0);
        QVERIFY(c.moves->moves.isEmpty());
    }

    // A picture goes alone or with its caption, never with a background.
    void pictureStory_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no caption: the picture alone") << "" << "image<закат.jpg";
        QTest::newRow("with a caption") << " Вечер " << "text=Вечер image<закат.jpg";
    }

    void pictureStory()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        Composer c;
        QVERIFY(c.page);
        QCOMPARE(c.page->textHint(), QStringLiteral("Что расскажете?"));
        QVERIFY(c.pick(QStringLiteral("закат.jpg"), false));
        QCOMPARE(c.f.prop("storyMediaLine", "text").toString(), QStringLiteral("Фото: закат.jpg"));
        QVERIFY(c.f.prop("storyMediaSize", "text").toString().endsWith(QStringLiteral(" КБ")));
        QVERIFY(!c.f.shown("storyBackgrounds"));
        QCOMPARE(c.page->textHint(), QStringLiteral("Подпись (необязательно)"));
        QCOMPARE(c.f.prop("storyMediaAction", "icon").toString(), QStringLiteral("layers"));
        QCOMPARE(c.f.prop("storyMediaAction", "tooltip").toString(), QStringLiteral("Заменить медиа"));

        FakeResponse answer = FakeResponse::withStatus(201, storyAnswer(82, "image"));
        answer.delayMs = 300;
        c.f.service.on("POST", "/stories", answer);
        c.f.type("storyText", caption);
        c.f.click("storyPublish");
        // The bar runs while the file goes up; the button is busy.
        QVERIFY(c.f.shown("storyProgress"));
        QVERIFY(c.page->busy());
        QTRY_COMPARE(c.moves->last(), QStringLiteral("go /feed"));
        QCOMPARE(sentParts(c.f.service), expected);
        QVERIFY(!c.page->uploading());
    }

    // Publish pressed while a new picture is still being looked at sends
    // that picture, not the one it replaces.
    void publishWhileANewPickIsChecked()
    {
        Composer c;
        QVERIFY(c.page);
        c.f.service.on("POST", "/stories", FakeResponse::withStatus(201, storyAnswer(83, "image")));
        QVERIFY(c.pick(QStringLiteral("старое.jpg"), false));
        const QUrl picture = c.file(QStringLiteral("новое.jpg"), seededPicture(QStringLiteral("новое"), "JPG"));
        {
            SlowDisk disk(UploadFormModel::pickChecks());
            c.page->picked(picture, false);
            c.f.click("storyPublish");
            // The button shows the publish waiting for the pick.
            QVERIFY(c.f.prop("storyPublish", "busy").toBool());
            QVERIFY(!c.f.prop("storyPublish", "enabled").toBool());
        }
        QTRY_COMPARE(c.f.service.count("POST", "/stories"), 1);
        QCOMPARE(sentParts(c.f.service), QStringLiteral("image<новое.jpg"));
    }

    // One medium at a time: a video replaces the picture and back; "Убрать
    // медиа" is offered only once one is chosen, and brings the backgrounds
    // back.
    void mediaReplaceEachOther()
    {
        Composer c;
        QVERIFY(c.page);
        const auto keys = [&c] {
            QStringList out;
            for (const QVariant &entry : c.page->mediaEntries())
                out << entry.toMap().value("key").toString();
            return out.join(QLatin1Char(','));
        };
        QCOMPARE(keys(), QStringLiteral("image:gallery,image:camera,video:gallery,video:camera"));
        QCOMPARE(c.f.prop("storyMediaAction", "icon").toString(), QStringLiteral("image-plus"));
        QCOMPARE(c.f.prop("storyMediaAction", "tooltip").toString(), QStringLiteral("Фото или видео"));

        QVERIFY(c.pick(QStringLiteral("a.jpg"), false));
        QVERIFY(c.pick(QStringLiteral("b.mp4"), true, 1572864));
        QVERIFY(c.page->isVideo());
        QVERIFY(!c.page->image());
        QCOMPARE(c.f.prop("storyMediaLine", "text").toString(), QStringLiteral("Видео: b.mp4"));
        QCOMPARE(c.f.prop("storyMediaSize", "text").toString(), QStringLiteral("1,5 МБ"));
        QVERIFY(c.pick(QStringLiteral("c.jpg"), false));
        QVERIFY(!c.page->video());
        QCOMPARE(keys(), QStringLiteral("image:gallery,image:camera,video:gallery,video:camera,clear"));

        c.page->mediaChosen(QStringLiteral("clear"));
        QVERIFY(!c.page->hasMedia());
        QVERIFY(c.f.shown("storyBackgrounds"));
    }

    // What the sheet answers: a gallery opens the matching dialog; the
    // camera and an unreadable pick end in an error toast and change nothing.
    void pickingFailures()
    {
        Composer c;
        QVERIFY(c.page);
        QSignalSpy asked(c.page, &StoryCreatePage::pickRequested);
        c.page->mediaChosen(QStringLiteral("video:gallery"));
        c.page->mediaChosen(QStringLiteral("image:gallery"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).first().toBool(), true);
        QCOMPARE(asked.at(1).first().toBool(), false);

        c.page->mediaChosen(QStringLiteral("image:camera"));
        QCOMPARE(c.f.lastToast(), QStringLiteral("Не удалось открыть камеру"));
        QCOMPARE(c.toastTone(), QString::number(int(ToastTone::error)));
        QCOMPARE(asked.size(), 2);

        c.page->picked(QUrl::fromLocalFile(c.files.filePath(QStringLiteral("нет.jpg"))), false);
        QTRY_COMPARE(c.f.lastToast(), QStringLiteral("Не удалось открыть галерею"));
        QVERIFY(!c.page->hasMedia());
    }

    // The service's objections: on a field they show under the text, any
    // other below it, a broken answer as the form's own text; what was typed
    // and chosen stays for another try.
    void failuresKeepTheStory_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("fieldError");
        QTest::addColumn<QString>("otherError");

        QTest::newRow("the picture refused")
            << FakeResponse::withStatus(422, Json{{"message", "Фото не больше 10 МБ."}, {"errors", {{"image", {"Фото не больше 10 МБ."}}}}})
            << "Фото не больше 10 МБ." << "";
        QTest::newRow("the text refused before the picture")
            << FakeResponse::withStatus(422, Json{{"message", "Плохо"}, {"errors", {{"image", {"Не фото."}}, {"text", {"Слишком длинно."}}}}})
            << "Слишком длинно." << "";
        QTest::newRow("a refusal of nothing on the form")
            << FakeResponse::withStatus(429, Json{{"message", "Слишком часто. Подождите минуту."}}) << ""
            << "Слишком часто. Подождите минуту.";
        QTest::newRow("a broken answer") << FakeResponse{.status = 201, .raw = "<html>"} << ""
                                         << "Не удалось опубликовать историю.";
    }

    void failuresKeepTheStory()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, fieldError);
        QFETCH(QString, otherError);
        Composer c;
        QVERIFY(c.page);
        QVERIFY(c.pick(QStringLiteral("закат.jpg"), false));
        c.f.type("storyText", QStringLiteral("Вечер"));
        c.f.service.on("POST", "/stories", answer);
        c.f.click("storyPublish");
        QTRY_VERIFY(!c.page->busy());
        QCOMPARE(c.f.prop("storyTextError", "text").toString(), fieldError);
        QCOMPARE(c.f.prop("storyError", "text").toString(), otherError);
        QVERIFY(c.moves->moves.isEmpty());
        QVERIFY(!c.f.shown("storyProgress"));
        QCOMPARE(c.page->text(), QStringLiteral("Вечер"));
        QCOMPARE(c.page->mediaLine(), QStringLiteral("Фото: закат.jpg"));
        QVERIFY(c.f.container().read(storiesProvider).groupsOrEmpty().isEmpty());

        // A new pick clears the objection.
        QVERIFY(c.pick(QStringLiteral("другое.jpg"), false));
        QCOMPARE(c.f.prop("storyTextError", "text").toString(), QString());
    }

    // Leaving during the upload still publishes the story, but it joins no
    // group and no toast tells; the next reload brings it.
    void closedDuringTheUpload()
    {
        Composer c;
        QVERIFY(c.page);
        QVERIFY(c.pick(QStringLiteral("b.mp4"), true, 64 * 1024));
        FakeResponse slow = FakeResponse::withStatus(201, storyAnswer(83, "video"));
        slow.delayMs = 400;
        c.f.service.on("POST", "/stories", slow);
        c.f.click("storyPublish");
        QTRY_COMPARE(c.f.service.count("POST", "/stories"), 1);
        delete c.f.screen;
        c.f.screen = nullptr;
        QTest::qWait(700);
        QCOMPARE(sentParts(c.f.service), QStringLiteral("video<b.mp4"));
        QVERIFY(c.f.container().read(storiesProvider).groupsOrEmpty().isEmpty());
        QCOMPARE(c.f.lastToast(), QString());
        QVERIFY(c.moves->moves.isEmpty());
    }
};

QTEST_MAIN(TestStoryCreateScreen)
#include "tst_story_create_screen.moc"
