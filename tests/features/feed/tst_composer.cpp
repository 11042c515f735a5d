// The composer driven through its page model over the real client and the
// fake service: every form it sends, where each rejected field shows, what
// follows a publication, the draft across a restart, and the limits it
// checks before a file is read or anything is sent.
#include "composer_fixture.h"

#include "core/storage/draft_storage.h"
#include "core/utils/clock.h"
#include "posts/application/feed_scope.h"
#include "features/friends/application/friend_lists_controller.h"

#include <QSettings>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

using Setup = std::function<void(ComposerFixture &, ComposerPage &)>;

// Every test runs at 14:37 local time on 1 May 2026.
const QDateTime now(QDate(2026, 5, 1), QTime(14, 37));

// Days are days of May 2026, the month the fixed clock stands in, so at(3, 18) is 3 May at 18:00
// local time, two days after now.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 5, day), QTime(hour, minute));
}

// The form carries times in UTC with milliseconds. In a zone three hours ahead, at(3, 18) becomes
// 2026-05-03T15:00:00.000Z. Deriving the expected text from local time lets the rows hold in
// whatever zone the tests run.
QString utc(const QDateTime &local)
{
    return local.toUTC().toString(Qt::ISODateWithMs);
}

// Runs the event loop until the lists have arrived, and gives false if they have not within the
// default wait of five seconds. Callers wait here before they choose a list or judge whether its
// chip is shown.
bool friendListsLoaded(ComposerFixture &f)
{
    auto &lists = f.container().read(friendListsProvider);
    return QTest::qWaitFor([&] { return lists.loaded(); });
}

// A text for the friends of the list "Близкие".
void toCloseFriends(ComposerFixture &f, ComposerPage &p, const QString &body)
{
    // List 4 is chosen after the visibility is set and the lists are in. A failing QVERIFY leaves
    // just this helper and its caller runs on, so newPostSendsItsForm() asks afterwards whether
    // the setup failed.
    p.setBody(body);
    p.audience()->setVisibility(QStringLiteral("friends"));
    QVERIFY(friendListsLoaded(f));
    p.audience()->chooseFriendList(4);
}

// The stored drafts of a preferences file.
QStringList draftKeys(const QString &file)
{
    // The file holds other preferences too, so the keys are picked by the word "draft" in them.
    // The callers rely on the number of keys, not on how they are spelt.
    QSettings settings(file, QSettings::IniFormat);
    QStringList keys;
    for (const QString &key : settings.allKeys()) {
        if (key.contains(QLatin1String("draft")))
            keys << key;
    }
    return keys;
}

} // namespace

// QTest keeps its data columns in QVariant, so both types must be known to the meta-type system.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(pelm::Json)

class TestComposer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        noProxy();
        // Offers and checks of publication times depend on the current time, so the clock stands
        // still for the whole class. cleanupTestCase() takes this clock away again.
        setClockForTesting([] { return now; });
    }
    void cleanupTestCase() { setClockForTesting({}); }

    // The route opens the composer, the setup fills it in and the parts are the whole form
    // expected at the service. A text part reads name=value, a file part name:filename=content.
    // Lists are compared in order, so a part that is extra, missing or out of place fails the row.
    void newPostSendsItsForm_data()
    {
        QTest::addColumn<QVariantMap>("route");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("parts");

        QTest::newRow("the text goes trimmed")
            << QVariantMap{} << Setup([](ComposerFixture &, ComposerPage &p) { p.setBody(QStringLiteral("  Привет  ")); })
            << QStringList{"body=Привет", "visibility=everyone"};

        // A picked file's folders stay home: the part names only the file.
        QTest::newRow("images by their own names, then the video")
            << QVariantMap{}
            << Setup([](ComposerFixture &f, ComposerPage &p) {
                   // The contents "1", "2" and "3" tell the files apart in the parts. The body is
                   // sent even though nothing was typed, as "body=".
                   p.media()->addImages({f.file(QStringLiteral("море.jpg"), "1", QStringLiteral("Мои фото/лето")),
                                f.file(QStringLiteral("b.png"), "2")});
                   p.media()->setVideoFile(f.file(QStringLiteral("clip.mp4"), "3", QStringLiteral("Видео")));
               })
            << QStringList{"body=", "visibility=everyone", "images[]:море.jpg=1", "images[]:b.png=2",
                           "video:clip.mp4=3"};

        QTest::newRow("a poll with every setting")
            << QVariantMap{}
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   // An opened poll already has answers 0 and 1, so the added one is number 2.
                   // Answer 1 is left blank on purpose: of the three, "В парк" and "В кино" are
                   // sent, the latter without its trailing space. The question is trimmed as well.
                   p.poll()->toggle();
                   p.poll()->setQuestion(QStringLiteral(" Куда? "));
                   p.poll()->setOption(0, QStringLiteral("В парк"));
                   p.poll()->setOption(1, QStringLiteral("  "));
                   p.poll()->addOption();
                   p.poll()->setOption(2, QStringLiteral("В кино "));
                   p.poll()->setMultiple(true);
                   p.poll()->setBackground(QStringLiteral("night"));
                   p.poll()->setClosesAt(at(3, 18));
               })
            << QStringList{"body=",
                           "visibility=everyone",
                           "poll[question]=Куда?",
                           "poll[options][]=В парк",
                           "poll[options][]=В кино",
                           "poll[multiple]=1",
                           "poll[anonymous]=0",
                           "poll[background]=night",
                           "poll[closes_at]=" + utc(at(3, 18))};

        QTest::newRow("a text carries a poll of one answer")
            << QVariantMap{}
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   // Answer 0 stays empty, so a single answer goes out. That is accepted because
                   // there is a text; without one, whenTheFormMaySubmit() shows the same kind of
                   // poll blocking the form. With no background or closing time chosen, those two
                   // parts are absent, while multiple and anonymous are sent as 0 or 1.
                   p.setBody(QStringLiteral("Текст"));
                   p.poll()->toggle();
                   p.poll()->setQuestion(QStringLiteral("Да?"));
                   p.poll()->setOption(1, QStringLiteral("Да"));
                   p.poll()->setAnonymous(true);
               })
            << QStringList{"body=Текст",          "visibility=everyone", "poll[question]=Да?",
                           "poll[options][]=Да", "poll[multiple]=0",    "poll[anonymous]=1"};

        QTest::newRow("a poll closed again stays home")
            << QVariantMap{}
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   p.setBody(QStringLiteral("Без опроса"));
                   // The second toggle closes the poll. Its question was filled in, yet no poll
                   // part may reach the form.
                   p.poll()->toggle();
                   p.poll()->setQuestion(QStringLiteral("Да?"));
                   p.poll()->toggle();
               })
            << QStringList{"body=Без опроса", "visibility=everyone"};

        QTest::newRow("a later publication")
            << QVariantMap{}
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   p.setBody(QStringLiteral("Позже"));
                   // setSchedule() says whether it took the time. QVERIFY returns from the lambda
                   // alone, and the test body notices the failure after the setup.
                   QVERIFY(p.audience()->setSchedule(at(2, 10)));
               })
            << QStringList{"body=Позже", "visibility=everyone", "scheduled_at=" + utc(at(2, 10))};

        QTest::newRow("friends of one list")
            << QVariantMap{}
            << Setup([](ComposerFixture &f, ComposerPage &p) {
                   toCloseFriends(f, p, QStringLiteral("Своим"));
                   QCOMPARE(p.audience()->friendListLabel(), QStringLiteral("Список: Близкие"));
               })
            << QStringList{"body=Своим", "visibility=friends", "friend_list_id=4"};

        QTest::newRow("a list, then everyone: no list")
            << QVariantMap{}
            << Setup([](ComposerFixture &f, ComposerPage &p) {
                   // The list is chosen first and the audience widened afterwards, so a
                   // friend_list_id left over from the earlier choice would show up as an extra
                   // part.
                   toCloseFriends(f, p, QStringLiteral("Всем"));
                   p.audience()->setVisibility(QStringLiteral("everyone"));
               })
            << QStringList{"body=Всем", "visibility=everyone"};

        // The list went away while the post was written: it goes to all
        // friends, as the chip by then says.
        QTest::newRow("a deleted list: all friends")
            << QVariantMap{}
            << Setup([](ComposerFixture &f, ComposerPage &p) {
                   toCloseFriends(f, p, QStringLiteral("Своим"));
                   // The service now answers with list 5 alone, and the reload makes the
                   // controller see it. The chosen list 4 is gone, so both the label and the form
                   // fall back to all friends and no friend_list_id is sent.
                   f.service.on("GET", "/friend-lists", FakeResponse::ok(friendListsJson({5})));
                   await(f.container().read(friendListsProvider).reload());
                   QCOMPARE(p.audience()->friendListLabel(), QStringLiteral("Все друзья"));
               })
            << QStringList{"body=Своим", "visibility=friends"};

        QTest::newRow("a community's wall")
            << QVariantMap{{"community", 12}, {"name", "Прогулки"}}
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   // The id in the route becomes the community_id part, and the name is used for
                   // the note about the wall. The visibility part is sent here as well.
                   QCOMPARE(p.title(), QStringLiteral("В сообщество"));
                   QCOMPARE(p.wallNote(), QStringLiteral("Запись появится на стене «Прогулки»"));
                   p.setBody(QStringLiteral("Всем привет"));
               })
            << QStringList{"body=Всем привет", "visibility=everyone", "community_id=12"};

        // The name alone titles the screen; without an id the post goes
        // nowhere but the viewer's wall.
        QTest::newRow("a community's name without its id")
            << QVariantMap{{"name", "Прогулки"}}
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   QCOMPARE(p.title(), QStringLiteral("В сообщество"));
                   QCOMPARE(p.wallNote(), QString());
                   p.setBody(QStringLiteral("Всем привет"));
               })
            << QStringList{"body=Всем привет", "visibility=everyone"};
    }

    // Opens the composer on the row's route, fills it in, sends it and compares the form the
    // service received. A successful post also has to give its toast and close the screen, which
    // the fixture records as "pop".
    void newPostSendsItsForm()
    {
        QFETCH(QVariantMap, route);
        QFETCH(Setup, setup);
        QFETCH(QStringList, parts);
        ComposerFixture f;
        f.service.on("POST", "/posts", FakeResponse::ok(Json{{"data", postJson(77)}}));
        QVERIFY(f.openComposer(route));
        setup(f, *f.page());
        // An assertion that fails inside the setup leaves the setup, not this function. Without
        // the check the half-filled form would be sent and bury the first failure under later
        // ones.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(f.page()->canSubmit());
        QVERIFY(f.submit());
        const auto request = f.service.last("POST", "/posts");
        QVERIFY(request);
        QCOMPARE(partsOf(*request), parts);
        QCOMPARE(f.lastToast(), QStringLiteral("Запись опубликована"));
        QCOMPARE(f.moves.last(), QStringLiteral("pop"));
    }

    // An edit sends the text as typed, the new images and the images marked
    // for removal: a mark taken off again is not sent.
    void editSendsTextImagesAndRemovals()
    {
        ComposerFixture f;
        // The images the post already has. Their ids, 31 and 32, are what toggleExisting() takes
        // and what the form sends for removal.
        const Json images = Json::array({{{"id", 31}, {"type", "image"}, {"url", "/storage/posts/a.png"}},
                                         {{"id", 32}, {"type", "image"}, {"url", "/storage/posts/b.png"}}});
        f.service.on("GET", "/posts/5", FakeResponse::ok(Json{{"data", postJson(5, Json{{"attachments", images}})}}));
        f.service.on("POST", "/posts/5",
                     FakeResponse::ok(Json{{"data", postJson(5, Json{{"body", "  правка  "}, {"attachments", Json::array()}})}}));
        QVERIFY(f.openComposer({{"editId", 5}}));
        ComposerPage &p = *f.page();
        QCOMPARE(p.title(), QStringLiteral("Изменить запись"));
        QCOMPARE(p.actionLabel(), QStringLiteral("Сохранить"));
        QCOMPARE(p.body(), QStringLiteral("Запись 5"));
        QCOMPARE(p.media()->existingImages().size(), 2);
        // Only the photo button is offered while editing.
        QVERIFY(f.shown("photoButton"));
        for (const char *name : {"videoButton", "pollButton", "scheduleButton", "visibilityButton"})
            QVERIFY2(!f.shown(name), name);

        p.setBody(QStringLiteral("  правка  "));
        // Image 31 is marked once and image 32 twice, so just 31 ends up marked. A marked image
        // stays in the list with its removed flag set, and can therefore still be unmarked.
        p.media()->toggleExisting(31);
        p.media()->toggleExisting(32);
        p.media()->toggleExisting(32);
        QCOMPARE(p.media()->existingImages().at(0).toMap().value("removed").toBool(), true);
        QCOMPARE(p.media()->existingImages().at(1).toMap().value("removed").toBool(), false);
        p.media()->addImages({f.file(QStringLiteral("new.jpg"), "n", QStringLiteral("C:/Users/anna"))});
        QVERIFY(f.submit());

        const auto request = f.service.last("POST", "/posts/5");
        QVERIFY(request);
        // The edit travels as a POST whose _method part says PATCH. Unlike a new post, the text
        // keeps its spaces. The parentheses around the list are needed because the preprocessor
        // would otherwise take the commas between its braces for further arguments of QCOMPARE.
        QCOMPARE(partsOf(*request), (QStringList{"_method=PATCH", "body=  правка  ", "remove_attachment_ids[]=31",
                                                 "images[]:new.jpg=n"}));
        // The saved post must also be in the shared cache, so that other screens showing post 5
        // get the new text without loading it again.
        QCOMPARE(f.container().read(postCacheProvider).get(5)->bodyOrEmpty(), QStringLiteral("  правка  "));
        QCOMPARE(f.lastToast(), QStringLiteral("Запись обновлена"));
        QCOMPARE(f.moves.last(), QStringLiteral("pop"));
    }

    // A like made on the post while its edit is out outlives the edit's
    // answer, which was asked before it, whatever was liked after it.
    void aLikeMadeWhileAnEditIsOutStays()
    {
        ComposerFixture f;
        f.service.on("GET", "/posts/5", FakeResponse::ok(Json{{"data", postJson(5)}}));
        // This answer is outdated by design: it has the new text but no reaction, and it arrives
        // 300 ms late, which leaves time for a like in between.
        FakeResponse saved = FakeResponse::ok(Json{{"data", postJson(5, Json{{"body", "правка"}})}});
        saved.delayMs = 300;
        f.service.on("POST", "/posts/5", saved);
        f.service.on("POST", "/posts/5/reactions", FakeResponse::ok(Json{{"my_reaction", "❤️"}, {"likes_count", 1}}));
        // Shown on a card too, as a post being edited is.
        const auto shown = f.container().acquire(postProvider, qint64(5));
        QVERIFY(f.openComposer({{"editId", 5}}));
        PostCache &cache = f.container().read(postCacheProvider);
        QTRY_VERIFY(cache.find(5));
        f.page()->setBody(QStringLiteral("правка"));
        f.page()->submit();
        // The edit has to be at the service before the like is made; otherwise the order under
        // test is not certain.
        QTRY_COMPARE(f.service.count("POST", "/posts/5"), 1);
        // The like is sent and answered while the edit's answer is still held back, so the cache
        // has the reaction first and the outdated post second.
        await(f.container().read(postActionsProvider).toggleLike(*cache.find(5)));
        QCOMPARE(cache.find(5)->myReaction, std::optional<QString>(QStringLiteral("❤️")));
        // And another post after it, which the cache also remembers.
        const auto other = f.container().acquire(postProvider, qint64(6));
        // Post 6 is put into the cache directly, with no request for it. Liking it makes post 5's
        // like no longer the latest one, and post 5's must survive all the same.
        cache.put(Post::fromJson(postJson(6)));
        f.service.on("POST", "/posts/6/reactions", FakeResponse::ok(Json{{"my_reaction", "❤️"}, {"likes_count", 1}}));
        await(f.container().read(postActionsProvider).toggleLike(*cache.find(6)));

        // The toast marks the moment the edit's answer has been handled. After it, the text has to
        // come from that answer, and the reaction and the count of 1 from the like.
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись обновлена"));
        QCOMPARE(cache.find(5)->bodyOrEmpty(), QStringLiteral("правка"));
        QCOMPARE(cache.find(5)->myReaction, std::optional<QString>(QStringLiteral("❤️")));
        QCOMPARE(cache.find(5)->likesCount, 1);
    }

    void failedEditLoadClosesWithTheError()
    {
        ComposerFixture f;
        // With no post to edit the screen has nothing to show: it closes by itself and passes the
        // service's message on as a toast. The close is just recorded in moves, so the page can
        // still be asked afterwards, and it must not offer to submit.
        f.service.on("GET", "/posts/5", FakeResponse::withStatus(404, Json{{"message", "Запись не найдена."}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("ComposerScreen.qml"), {{"editId", 5}}));
        QTRY_COMPARE(f.moves.last(), QStringLiteral("pop"));
        QCOMPARE(f.lastToast(), QStringLiteral("Запись не найдена."));
        QVERIFY(!f.page()->canSubmit());
    }

    // A rejected form keeps everything typed; the banner shows the first of
    // the fields the form names, the poll's question field the poll's own.
    void rejectionShowsWhereTheFieldIs_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("question");

        const QByteArray message = R"("message":"Проверьте поля.")";
        // Puts a service answer together around one list of field errors. For the first row it
        // yields {"message":"Проверьте поля.","errors":{"body":["Слишком длинно."]}}. The general
        // message is the same in every such row, so a banner showing it means that no field's own
        // words were chosen.
        auto rejected = [&](const char *errors) { return "{" + message + R"(,"errors":{)" + errors + "}}"; };
        QTest::newRow("body") << 422 << rejected(R"("body":["Слишком длинно."])") << "Слишком длинно." << "";
        QTest::newRow("an image") << 422 << rejected(R"("images.0":["Не картинка."])") << "Не картинка." << "";
        // The answer names the video first, yet the images' words are expected. The form's own
        // order decides, not the order of the errors in the answer.
        QTest::newRow("images before the video")
            << 422 << rejected(R"("video":["Не видео."],"images":["Много фото."])") << "Много фото." << "";
        QTest::newRow("publication time")
            << 422 << rejected(R"("scheduled_at":["Время прошло."])") << "Время прошло." << "";
        // The question has a field of its own to show its error, so the banner falls back to the
        // general message and the words are not shown twice.
        QTest::newRow("the poll's question: the message above, the words below")
            << 422 << rejected(R"("poll.question":["Нужен вопрос."])") << "Проверьте поля." << "Нужен вопрос.";
        QTest::newRow("the poll's answers show in both places")
            << 422 << rejected(R"("poll.options":["Мало ответов."])") << "Мало ответов." << "Мало ответов.";
        // Each place makes its own choice: the question field prefers the question's error, while
        // the banner passes over it and takes the one about the answers.
        QTest::newRow("the question before the answers")
            << 422 << rejected(R"("poll.options":["Мало ответов."],"poll.question":["Нужен вопрос."])")
            << "Мало ответов." << "Нужен вопрос.";
        QTest::newRow("a field the form has no place for")
            << 422 << rejected(R"("friend_list_id":["Нет списка."])") << "Проверьте поля." << "";
        QTest::newRow("the service's failure") << 500 << QByteArray(R"({"message":"Сервер устал."})")
                                               << "Сервер устал." << "";
        // The status is a success but there is no post in the data. The service sent no message,
        // so the banner carries the composer's own text, and the form must stay open as after a
        // rejection.
        QTest::newRow("an answer without a post")
            << 200 << QByteArray(R"({"data":[]})") << "Не удалось опубликовать. Попробуйте ещё раз." << "";
    }

    void rejectionShowsWhereTheFieldIs()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, banner);
        QFETCH(QString, question);
        ComposerFixture f;
        FakeResponse response;
        response.status = status;
        response.raw = answer;
        f.service.on("POST", "/posts", response);
        QVERIFY(f.openComposer());
        ComposerPage &p = *f.page();
        // The form holds a text, an image and an open poll, so that each can be checked for loss
        // after the rejection. The text is what lets it be sent, since the poll has a question but
        // no answers.
        p.setBody(QStringLiteral("Текст"));
        p.media()->addImages({f.file(QStringLiteral("a.jpg"))});
        p.poll()->toggle();
        p.poll()->setQuestion(QStringLiteral("Да?"));
        QVERIFY(f.submit());

        QCOMPARE(f.prop("composerBanner", "message").toString(), banner);
        QVERIFY(f.shown("composerBanner"));
        QCOMPARE(f.error("questionField"), question);
        // Nothing typed or picked may be gone, the button must work again for a second try, and
        // the screen must not have closed.
        QCOMPARE(p.body(), QStringLiteral("Текст"));
        QCOMPARE(p.media()->images().size(), 1);
        QVERIFY(p.poll()->isOpen());
        QVERIFY(p.canSubmit());
        QCOMPARE(f.moves.last(), QString());
    }

    // The new post comes first in the lists open at that moment; which ones
    // depends on what the service made of it.
    void whatFollowsAPublication_data()
    {
        // A head reads list=id of its first post. All four lists start with post 1 and the new
        // post is 77, so "user:anna=77" means the post was put on top of that wall and
        // "user:anna=1" that the wall was left alone.
        QTest::addColumn<QVariantMap>("route");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QStringList>("heads");
        QTest::addColumn<QString>("toast");

        QTest::newRow("on the viewer's wall")
            << QVariantMap{} << postJson(77) << QStringList{"feed:friends=77", "user:anna=77", "scheduled=1", "community:walks=1"}
            << "Запись опубликована";
        // The wall is found through the slug in the answer's owner, as the route gives the
        // community's id and name but no slug. The post goes to the community's wall and the feed,
        // and the viewer's own wall stays as it was.
        QTest::newRow("on a community's wall")
            << QVariantMap{{"community", 12}, {"name", "Прогулки"}}
            << postJson(77, Json{{"owner", {{"type", "community"}, {"id", 12}, {"slug", "walks"}}}})
            << QStringList{"feed:friends=77", "user:anna=1", "scheduled=1", "community:walks=77"}
            << "Запись опубликована";
        // Without the community's slug its wall cannot be found: the post
        // shows up on the viewer's own wall instead.
        QTest::newRow("on a community's wall that has no slug")
            << QVariantMap{{"community", 12}, {"name", "Прогулки"}}
            << postJson(77, Json{{"owner", {{"type", "community"}, {"id", 12}}}})
            << QStringList{"feed:friends=77", "user:anna=77", "scheduled=1", "community:walks=1"}
            << "Запись опубликована";
        // A scheduled post is not public yet, so it joins the list of scheduled posts and stays
        // out of the feed and the walls. The toast changes with it.
        QTest::newRow("scheduled") << QVariantMap{} << postJson(77, Json{{"is_scheduled", true}})
                                   << QStringList{"feed:friends=1", "user:anna=1", "scheduled=77", "community:walks=1"}
                                   << "Запись отложена";
        // A suggested post enters none of the four lists, and the toast is the one sign of where
        // it went.
        QTest::newRow("waiting for the moderators")
            << QVariantMap{{"community", 12}, {"name", "Прогулки"}} << postJson(77, Json{{"is_suggested", true}})
            << QStringList{"feed:friends=1", "user:anna=1", "scheduled=1", "community:walks=1"}
            << "Запись отправлена на рассмотрение в сообщество";
    }

    void whatFollowsAPublication()
    {
        QFETCH(QVariantMap, route);
        QFETCH(Json, answer);
        QFETCH(QStringList, heads);
        QFETCH(QString, toast);
        ComposerFixture f;
        const Json page = pageJson({1});
        // The same page for all the lists gives them one known first post, against which a changed
        // head stands out.
        for (const char *path : {"/feed", "/users/anna/posts", "/posts/scheduled", "/communities/walks/posts"})
            f.service.on("GET", path, FakeResponse::ok(page));
        f.service.on("POST", "/posts", FakeResponse::ok(Json{{"data", answer}}));
        QVERIFY(f.signIn());
        // The feed shows the friends' scope; the other feeds are not open.
        f.container().read(feedScopeProvider).setScope(QStringLiteral("friends"));
        // Holding the lists here keeps them open while the composer works. They must have loaded
        // before the post is sent, or a later first page could mix with the new row; that case has
        // its own test below.
        const OpenPostLists lists(f.container(), {PostSource::feed("friends"), PostSource::user("anna"),
                                                   PostSource::scheduled(), PostSource::community("walks")});
        QVERIFY(lists.loaded());
        QVERIFY(f.openComposer(route));
        f.page()->setBody(QStringLiteral("Новая"));
        QVERIFY(f.submit());

        QCOMPARE(lists.heads(), heads);
        // Publishing adds to lists that are already open. It must not create the feed of another
        // scope just to put a post into it.
        QVERIFY(!f.container().exists(postListProvider, PostSource::feed("all")));
        QVERIFY(f.container().read(postCacheProvider).find(77));
        QCOMPARE(f.lastToast(), toast);
        QCOMPARE(f.moves.last(), QStringLiteral("pop"));
    }

    // A post published while the feed's first page is on its way (asked
    // before the post existed, so without it) shows whole when the page
    // lands: its row waited with the post kept.
    void aPostPublishedWhileTheFeedLoadsShowsWhole()
    {
        ComposerFixture f;
        // The page holds post 1 alone and takes 1.5 seconds, long enough to open the composer and
        // publish before it lands.
        FakeResponse slow = FakeResponse::ok(pageJson({1}));
        slow.delayMs = 1500;
        f.service.on("GET", "/feed", slow);
        f.service.on("POST", "/posts", FakeResponse::ok(Json{{"data", postJson(77)}}));
        QVERIFY(f.signIn());
        const Handle<PostListController> feed = f.container().acquire(
            postListProvider, PostSource::feed(f.container().read(feedScopeProvider).scope()));
        feed->start();
        QVERIFY(feed->state().isLoading);
        QVERIFY(f.openComposer());
        f.page()->setBody(QStringLiteral("Новая"));
        QVERIFY(f.submit());
        // Confirms that the page is still on its way after publishing. Were it already in, the
        // rest would pass without touching the case in question.
        QVERIFY(feed->state().isLoading);
        QTRY_VERIFY(feed->state().loaded);
        QCOMPARE(feed->state().ids, (QList<qint64>{77, 1}));
        // The ids alone do not prove that the card can be drawn, so the row is read through the
        // model as a view would read it. The expected "Запись 77" is the text of the service's
        // answer, not the typed "Новая".
        const QVariant shown = feed->model()->data(feed->model()->index(0), feed->postRole());
        QVERIFY2(shown.isValid(), "the card of the new post draws nothing");
        QCOMPARE(shown.value<Post>().bodyOrEmpty(), QStringLiteral("Запись 77"));
    }

    // What was typed outlives the program; publishing ends it.
    void draftSurvivesARestartAndEndsWithPublishing()
    {
        // Each block below is one run of the program: its fixture dies at the closing brace and
        // the next one starts on the same preferences file. The directory is declared outside them
        // so that the file outlives all three.
        QTemporaryDir home;
        const QString prefs = home.filePath(QStringLiteral("prefs.ini"));
        const auto samePrefs = [prefs](ProviderContainer &c) {
            c.overrideWith(preferencesProvider, std::make_unique<Preferences>(prefs));
        };
        {
            ComposerFixture f(samePrefs);
            QVERIFY(f.openComposer());
            f.page()->setBody(QStringLiteral("Черновик"));
            // The draft is written with a delay, so the first run has to wait for it; ending the
            // block at once would leave nothing to restore.
            QTRY_COMPARE(draftKeys(prefs).size(), 1);
        }
        {
            ComposerFixture f(samePrefs);
            f.service.on("POST", "/posts", FakeResponse::ok(Json{{"data", postJson(77)}}));
            QVERIFY(f.openComposer());
            // The draft comes back some time after the screen opens, hence the retrying check. The
            // field on the screen is checked too, because the page model could have the text while
            // the field stays empty.
            QTRY_COMPARE(f.page()->body(), QStringLiteral("Черновик"));
            QCOMPARE(f.prop("bodyField", "text").toString(), QStringLiteral("Черновик"));
            QVERIFY(f.submit());
            QCOMPARE(f.moves.last(), QStringLiteral("pop"));
            QCOMPARE(draftKeys(prefs), QStringList());
        }
        {
            ComposerFixture f(samePrefs);
            QVERIFY(f.openComposer());
            // The body is empty right after opening in any case. The pause gives a draft that
            // wrongly survived the time to appear.
            QTest::qWait(100);
            QCOMPARE(f.page()->body(), QString());
        }
    }

    // Drafts are kept per wall, half a second after the last change; an
    // emptied text drops its draft.
    void draftFollowsTheText()
    {
        ComposerFixture f;
        const QString prefs = f.dir.filePath(QStringLiteral("prefs.ini"));
        QVERIFY(f.openComposer({{"community", 12}, {"name", "Прогулки"}}));
        f.page()->setBody(QStringLiteral("Про прогулки"));
        // 200 ms lies within the half second of delay, so nothing may be stored yet; the next
        // check then waits for the write itself.
        QTest::qWait(200);
        QCOMPARE(draftKeys(prefs), QStringList());
        QTRY_COMPARE(draftKeys(prefs).size(), 1);
        // The key's first argument is the community from the route. For the viewer's own wall it
        // is nullopt, as used just below, and the two keys must not share a draft.
        const QString key = DraftStorage::wallKey(12, 7);
        QCOMPARE(await(f.container().read(draftStorageProvider).read(key)), std::optional<QString>("Про прогулки"));
        // Another wall has its own.
        QCOMPARE(await(f.container().read(draftStorageProvider).read(DraftStorage::wallKey(std::nullopt, 7))),
                 std::optional<QString>());
        f.page()->setBody(QString());
        QTRY_COMPARE(draftKeys(prefs), QStringList());
    }

    // Leaving within half a second of the last key keeps the draft saved
    // before it.
    void leavingEarlyKeepsTheEarlierDraft()
    {
        ComposerFixture f;
        QVERIFY(f.openComposer());
        f.page()->setBody(QStringLiteral("Первое"));
        const QString key = DraftStorage::wallKey(std::nullopt, 7);
        auto &drafts = f.container().read(draftStorageProvider);
        // The first text has to be stored before the second is typed, otherwise there would be no
        // earlier draft to keep.
        QTRY_COMPARE(await(drafts.read(key)), std::optional<QString>("Первое"));
        f.page()->setBody(QStringLiteral("Первое и второе"));
        // Deleting the screen stands for leaving it. The pointer is cleared so that nothing
        // reaches for the deleted screen later.
        delete f.screen;
        f.screen = nullptr;
        // 700 ms is longer than the saving delay, so a write still pending after the screen's end
        // would have replaced "Первое" by now.
        QTest::qWait(700);
        QCOMPARE(await(drafts.read(key)), std::optional<QString>("Первое"));
    }

    // The video's size comes from the file system before the file is
    // opened: a sparse file larger than the limit is refused unread.
    void videoSizeIsCheckedUnread_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("toast");
        // The limit itself is allowed and one byte more is not. In the last row the cast comes
        // before the shift, because shifting a 32-bit int by 40 places is undefined.
        QTest::newRow("exactly 100 MiB") << ComposerMedia::maxVideoBytes << true << "";
        QTest::newRow("a byte more") << ComposerMedia::maxVideoBytes + 1 << false << "Видео до 100 МБ";
        QTest::newRow("a terabyte") << (qint64(1) << 40) << false << "Видео до 100 МБ";
    }

    void videoSizeIsCheckedUnread()
    {
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        QFETCH(QString, toast);
        ComposerFixture f;
        QVERIFY(f.openComposer());
        // The verdict is checked straight after the call: the file is taken or refused at the
        // moment of picking, with a toast and no chip when it is refused.
        f.page()->media()->setVideoFile(f.sparse(QStringLiteral("большое.mp4"), size));
        QCOMPARE(f.page()->media()->hasVideo(), taken);
        QCOMPARE(f.lastToast(), toast);
        QCOMPARE(f.shown("videoChip"), taken);
        if (taken)
            QCOMPARE(f.page()->media()->videoName(), QStringLiteral("большое.mp4"));
    }

    // A file that grew past the limit after it was picked is stopped before
    // the request, under the video's place in the banner.
    void videoThatGrewIsStoppedBeforeSending()
    {
        ComposerFixture f;
        QVERIFY(f.openComposer());
        // The file is well within the limit at 1000 bytes, so picking accepts it. It is then
        // stretched to one byte over the limit behind the composer's back, and the check at
        // sending has to look at the size anew.
        const QUrl video = f.sparse(QStringLiteral("clip.mp4"), 1000);
        f.page()->media()->setVideoFile(video);
        QVERIFY(f.page()->media()->hasVideo());
        QFile grown(video.toLocalFile());
        QVERIFY(grown.resize(ComposerMedia::maxVideoBytes + 1));
        f.page()->submit();
        QCOMPARE(f.prop("composerBanner", "message").toString(), QStringLiteral("Видео до 100 МБ"));
        // A request that was sent by mistake would need a moment to reach the service. Without the
        // pause the count could be 0 too early.
        QTest::qWait(50);
        QCOMPARE(f.service.count("POST", "/posts"), 0);
        // The refusal must not leave the form in its sending state: the viewer can take the video
        // out and try again.
        QVERIFY(f.page()->canSubmit());
    }

    void pickingFailuresChangeNothing()
    {
        ComposerFixture f;
        QVERIFY(f.openComposer());
        f.page()->media()->setVideoFile(QUrl::fromLocalFile(f.files.filePath(QStringLiteral("нет.mp4"))));
        QCOMPARE(f.lastToast(), QStringLiteral("Не удалось выбрать видео"));
        // One of the two files exists and the other does not. The choice is taken whole or not at
        // all, so a.jpg is not added either.
        f.page()->media()->addImages({f.file(QStringLiteral("a.jpg")), QUrl::fromLocalFile(f.files.filePath(QStringLiteral("нет.jpg")))});
        QCOMPARE(f.lastToast(), QStringLiteral("Не удалось выбрать фото"));
        QVERIFY(!f.page()->media()->hasVideo());
        QCOMPARE(f.page()->media()->images().size(), 0);
    }

    // Ten images at most: a choice beyond the free places keeps its first
    // files; a full set turns the photo button off until one goes.
    void imagesStopAtTen()
    {
        ComposerFixture f;
        QVERIFY(f.openComposer());
        ComposerPage &p = *f.page();
        QList<QUrl> nine;
        for (int i = 0; i < 9; ++i)
            nine << f.file(QStringLiteral("%1.jpg").arg(i));
        p.media()->addImages(nine);
        QCOMPARE(p.media()->freeImageSlots(), 1);
        // Two files for the one free place: "first.jpg" becomes the tenth image and "second.jpg"
        // is dropped.
        p.media()->addImages({f.file(QStringLiteral("first.jpg")), f.file(QStringLiteral("second.jpg"))});
        QCOMPARE(p.media()->images().size(), 10);
        QCOMPARE(p.media()->images().last().toMap().value("name").toString(), QStringLiteral("first.jpg"));
        QVERIFY(!f.prop("photoButton", "enabled").toBool());
        // The full set is refused in two places, by the disabled button and by the model itself,
        // which answers false and explains with a toast.
        QVERIFY(!p.media()->beginPickImages());
        QCOMPARE(f.lastToast(), QStringLiteral("Не больше 10 фото"));
        // Removing image 0 frees a place and moves the rest up, so "1.jpg" is now first and the
        // button works again.
        p.media()->removeImage(0);
        QVERIFY(f.prop("photoButton", "enabled").toBool());
        QCOMPARE(p.media()->images().first().toMap().value("name").toString(), QStringLiteral("1.jpg"));
    }

    void whenTheFormMaySubmit_data()
    {
        // A text of blanks counts as no text. An image is enough by itself, while a poll without a
        // text needs its question and two filled answers.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("can");
        QTest::newRow("nothing") << Setup([](ComposerFixture &, ComposerPage &) {}) << false;
        QTest::newRow("blanks") << Setup([](ComposerFixture &, ComposerPage &p) { p.setBody(QStringLiteral(" \n ")); })
                                << false;
        QTest::newRow("an image") << Setup([](ComposerFixture &f, ComposerPage &p) { p.media()->addImages({f.file("a.jpg")}); })
                                  << true;
        QTest::newRow("a poll of one answer")
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   p.poll()->toggle();
                   p.poll()->setQuestion(QStringLiteral("Да?"));
                   p.poll()->setOption(0, QStringLiteral("Да"));
               })
            << false;
        QTest::newRow("a poll of two answers")
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   p.poll()->toggle();
                   p.poll()->setQuestion(QStringLiteral("Да?"));
                   p.poll()->setOption(0, QStringLiteral("Да"));
                   p.poll()->setOption(1, QStringLiteral("Нет"));
               })
            << true;
        QTest::newRow("a poll without its question")
            << Setup([](ComposerFixture &, ComposerPage &p) {
                   p.poll()->toggle();
                   p.poll()->setOption(0, QStringLiteral("Да"));
                   p.poll()->setOption(1, QStringLiteral("Нет"));
               })
            << false;
    }

    void whenTheFormMaySubmit()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, can);
        ComposerFixture f;
        QVERIFY(f.openComposer());
        setup(f, *f.page());
        // The rule lives in the page model and the button has to follow it, so both are compared
        // with the same expected value.
        QCOMPARE(f.page()->canSubmit(), can);
        QCOMPARE(f.prop("submitButton", "enabled").toBool(), can);
    }

    // Two to ten answers; removing one takes exactly that one.
    void pollAnswersStayBetweenTwoAndTen()
    {
        ComposerFixture f;
        QVERIFY(f.openComposer());
        ComposerPage &p = *f.page();
        p.poll()->toggle();
        // A new poll starts at the lower bound of two, where the button for removing an answer is
        // not offered.
        QVERIFY(!p.poll()->canRemoveOption());
        QVERIFY(!f.shown("removeOption_0"));
        // Starting from two answers, the loop runs for i from 2 to 9 and adds eight, which makes
        // ten. One more call to addOption() must change nothing.
        for (int i = 2; i < 10; ++i)
            p.poll()->addOption();
        QCOMPARE(p.poll()->optionCount(), 10);
        QVERIFY(!f.shown("addOptionButton"));
        p.poll()->addOption();
        QCOMPARE(p.poll()->optionCount(), 10);
        p.poll()->setOption(3, QStringLiteral("четвёртый"));
        p.poll()->setOption(4, QStringLiteral("пятый"));
        // The answers after the removed one move up by one place: "пятый" goes from index 4 to
        // index 3, where "четвёртый" was. Taking out the last answer instead would leave
        // "четвёртый" there.
        p.poll()->removeOption(3);
        QCOMPARE(p.poll()->options().at(3), QStringLiteral("пятый"));
        QVERIFY(f.shown("addOptionButton"));
    }

    // The publication time offered first is the next full hour after an
    // hour from now; a time already past is refused and the old one kept.
    void publicationTimeIsInTheFuture()
    {
        ComposerFixture f;
        QVERIFY(f.openComposer());
        ComposerPage &p = *f.page();
        // At 14:37 the publication offer is 15:00 the same day, on the full hour. The poll's
        // closing offer is a day ahead to the minute, 2 May at 14:37.
        QCOMPARE(p.audience()->scheduleOffer(), at(1, 15));
        QCOMPARE(p.poll()->closesOffer(), at(2, 14, 37));
        QVERIFY(p.audience()->setSchedule(at(1, 16)));
        // 14:00 is 37 minutes in the past. The refusal gives a toast and leaves 16:00 in force,
        // and the offer then repeats the time already set, not the default one.
        QVERIFY(!p.audience()->setSchedule(at(1, 14)));
        QCOMPARE(f.lastToast(), QStringLiteral("Время публикации должно быть в будущем"));
        QCOMPARE(p.audience()->scheduleOffer(), at(1, 16));
        QCOMPARE(p.audience()->scheduleLabel(), QStringLiteral("Выйдет 1 мая в 16:00"));
        QCOMPARE(p.actionLabel(), QStringLiteral("Отложить"));
        QVERIFY(f.shown("scheduleChip"));
        p.audience()->clearSchedule();
        QCOMPARE(p.actionLabel(), QStringLiteral("Опубликовать"));
    }

    // The audience, the list and the publication time chosen through the
    // screen's own menu and sheets, as a person does; a dismissed sheet
    // changes nothing.
    void choicesComeBackFromMenuAndSheets()
    {
        ComposerFixture f;
        QVERIFY(f.openComposer());
        // The chip for the friend list depends on the lists, so they are waited for before the
        // menu is opened.
        QVERIFY(friendListsLoaded(f));
        ComposerPage &p = *f.page();

        f.click("visibilityButton");
        QQuickItem *menu = f.waitForPopup("appMenu");
        QVERIFY(menu);
        QVERIFY(findItem(menu, QStringLiteral("menuItem_everyone"))->property("checked").toBool());
        // The item's own signal is emitted in place of a mouse click, so the choice takes the
        // screen's usual way to the model without depending on where the item lies.
        QVERIFY(QMetaObject::invokeMethod(findItem(menu, QStringLiteral("menuItem_friends")), "triggered"));
        QTRY_COMPARE(p.audience()->visibility(), QStringLiteral("friends"));
        QCOMPARE(f.prop("visibilityLabel", "text").toString(), QStringLiteral("Только друзья"));

        QTRY_VERIFY(f.shown("friendListChip"));
        f.click("friendListChip");
        QQuickItem *sheet = f.waitForPopup("friendListSheet");
        QVERIFY(sheet);
        // The row with -1 stands for all friends. It is checked while no list is chosen, and
        // picking it later has to leave the audience with no list at all, not with a list numbered
        // -1.
        QVERIFY(findItem(sheet, QStringLiteral("friendList_-1"))->property("checked").toBool());
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, QStringLiteral("friendList_5")), "clicked"));
        QTRY_COMPARE(f.prop("friendListChip", "label").toString(), QStringLiteral("Список: Коллеги"));
        f.click("friendListChip");
        QVERIFY((sheet = f.waitForPopup("friendListSheet")));
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, QStringLiteral("friendList_-1")), "clicked"));
        QTRY_COMPARE(f.prop("friendListChip", "label").toString(), QStringLiteral("Все друзья"));
        QCOMPARE(p.audience()->audienceList(), std::nullopt);

        f.click("scheduleButton");
        sheet = f.waitForPopup("dateTimeSheet");
        QVERIFY(sheet);
        // The sheet opens on the offered time, 15:00 at the fixed clock. Cancelling must leave the
        // post unscheduled, although the sheet had a valid time filled in.
        QCOMPARE(findItem(sheet, QStringLiteral("hourField"))->property("text").toString(), QStringLiteral("15"));
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, QStringLiteral("sheetCancel")), "clicked"));
        QTRY_VERIFY(!f.popup("dateTimeSheet"));
        QVERIFY(!p.audience()->scheduled());
        f.click("scheduleButton");
        QVERIFY((sheet = f.waitForPopup("dateTimeSheet")));
        // Only the day is changed, so the hour offered on opening stays and the result is 2 May at
        // 15:00.
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, QStringLiteral("day_2")), "clicked"));
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, QStringLiteral("sheetAction")), "clicked"));
        QTRY_VERIFY(p.audience()->scheduled());
        QCOMPARE(f.prop("scheduleChip", "label").toString(), QStringLiteral("Выйдет 2 мая в 15:00"));
    }

    // The friend-list chip shows only for a friends-only post of the
    // viewer's own wall, once the viewer has lists.
    void friendListChipShowsWhereItMatters_data()
    {
        QTest::addColumn<QVariantMap>("route");
        QTest::addColumn<QString>("visibility");
        QTest::addColumn<Json>("lists");
        QTest::addColumn<bool>("shown");
        QTest::newRow("friends") << QVariantMap{} << "friends" << friendListsJson() << true;
        QTest::newRow("everyone") << QVariantMap{} << "everyone" << friendListsJson() << false;
        // The audience fits here, but with no lists there is nothing to choose between. In the
        // last row there are lists and the community's wall alone rules the chip out.
        QTest::newRow("no lists") << QVariantMap{} << "friends" << friendListsJson({}) << false;
        QTest::newRow("a community's wall")
            << QVariantMap{{"community", 12}, {"name", "Прогулки"}} << "friends" << friendListsJson() << false;
    }

    void friendListChipShowsWhereItMatters()
    {
        QFETCH(QVariantMap, route);
        QFETCH(QString, visibility);
        QFETCH(Json, lists);
        QFETCH(bool, shown);
        ComposerFixture f;
        // The answer is set before the composer opens, so the first load of the lists already gets
        // it.
        f.service.on("GET", "/friend-lists", FakeResponse::ok(lists));
        QVERIFY(f.openComposer(route));
        f.page()->audience()->setVisibility(visibility);
        // Before the lists arrive the chip may be hidden simply because they are missing. Waiting
        // makes sure that the rows expecting no chip pass for the reason they name.
        QVERIFY(friendListsLoaded(f));
        QCOMPARE(f.shown("friendListChip"), shown);
        if (!shown)
            return;
        // Three rows: the choice of all friends and the two lists, 4 and 5. Index 2 is therefore
        // the second list, and its detail is the number of people in it.
        QCOMPARE(f.page()->audience()->friendListRows().size(), 3);
        QCOMPARE(f.page()->audience()->friendListRows().at(2).toMap().value("detail").toString(), QStringLiteral("12 чел."));
        QCOMPARE(f.page()->audience()->visibilityLabel(), QStringLiteral("Только друзья"));
        QCOMPARE(f.page()->audience()->visibilityIcon(), QStringLiteral("friends"));
    }
};

// QTEST_MAIN supplies main() with an application object, which the screen needs. The moc include
// below it belongs to the test class declared in this .cpp.
QTEST_MAIN(TestComposer)
#include "tst_composer.moc"
