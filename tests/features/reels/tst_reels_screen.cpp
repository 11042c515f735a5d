// The reel player screen: what stands in place of the pages (loading, a
// closed profile, a deleted reel, a failure with its retry, no reels), the
// pages themselves (a reel in processing, one without a video, the author
// line and caption), moving by keys and the wheel with the next page asked
// for near the end, pulling down only from the first reel, the rail and the
// menu, and, over real clips, which pages hold a video player and when a
// view counts.
#include "core/utils/open_external.h"
#include "features/reels/application/reel_list_controller.h"
#include "features/reels/presentation/reel_playback.h"
#include "features/reels/presentation/reels_page.h"
#include "support/fake_reels.h"
#include "support/fake_service.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};
const Json maria{{"id", 101}, {"name", "Мария Иванова"}, {"username", "maria"}};

Json reelJson(qint64 id, const Json &extra = Json::object())
{
    Json reel{{"id", id},
              {"caption", "Клип номер " + std::to_string(id)},
              {"user", maria},
              {"likes_count", 2},
              {"comments_count", 4},
              {"views_count", 21},
              {"is_bookmarked", false},
              {"created_at", "2026-03-05T14:07:00Z"},
              {"can", {{"delete", false}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        reel[it.key()] = it.value();
    return reel;
}

Json pageJson(const QList<qint64> &ids, int page, int last, const Json &extra = Json::object())
{
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(reelJson(id, extra));
    return Json{{"data", data}, {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", 3}, {"total", 6}}}};
}

struct PlayerFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    PlayerFixture() : ScreenFixture(viewer) {}

    ReelsPage *openPlayer(const QString &kind = QStringLiteral("feed"), const QString &key = {}, int index = 0)
    {
        if (!signIn() || !open(QStringLiteral("ReelsScreen.qml"), {{"sourceKind", kind}, {"sourceKey", key}, {"index", index}}))
            return nullptr;
        return qobject_cast<ReelsPage *>(findObject(screen, QStringLiteral("reelsPage")));
    }
    QString noticeTitle() { return prop("reelsNotice", "title").toString(); }
    QString noticeText() { return prop("reelsNotice", "subtitle").toString(); }
    void key(Qt::Key key) { QTest::keyClick(&harness->window(), key); }
    QQuickItem *slide(qint64 id) { return findItem(screen, QStringLiteral("reelSlide:%1").arg(id)); }
    QQuickItem *inSlide(qint64 id, const char *name) { return findItem(slide(id), QLatin1String(name)); }
    // The player over the fake service's real clips, as Анна.
    ReelsPage *openOverClips()
    {
        installReels(service, [](const LoggedRequest &) {
            return std::optional<FeedViewer>(FeedViewer{7, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")});
        });
        return openPlayer();
    }
    // The video player of one page, if it has one now.
    QObject *playerIn(qint64 id) { return findObject(slide(id), QStringLiteral("reelPlayer")); }
    // The video players made now, over every page.
    int players() const { return int(findAll(screen, QStringLiteral("reelPlayer")).size()); }
    // The state of a page the pager has made; null for one it has not.
    static ReelPageState *state(ReelsPage *page, qint64 id) { return page->playback()->existingPage(id); }
};

} // namespace

Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestReelsScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }
    void cleanup() { setUrlLauncher({}); }

    void placesOfThePages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retry");
        QTest::newRow("a closed profile") << "user" << "maria"
                                          << FakeResponse::withStatus(403, Json{{"message", "Профиль закрыт."}})
                                          << "lock" << "Профиль закрыт" << "Клипы видят только друзья." << false;
        QTest::newRow("a deleted reel") << "feed" << "42"
                                        << FakeResponse::withStatus(404, Json{{"message", "Клип не найден."}})
                                        << "film" << "Клипа больше нет" << "Его удалили." << false;
        QTest::newRow("a failure: the service's words and a retry")
            << "feed" << "" << FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}}) << "cloud-off"
            << "Не удалось загрузить" << "Сервис недоступен" << true;
        QTest::newRow("no reels in the feed: where to upload")
            << "feed" << "" << FakeResponse::ok(pageJson({}, 1, 1)) << "film" << "Клипов пока нет"
            << "Загрузите первый — кнопка в шапке." << false;
        QTest::newRow("no reels of a user") << "user" << "maria" << FakeResponse::ok(pageJson({}, 1, 1)) << "film"
                                            << "Клипов пока нет" << "" << false;
    }

    void placesOfThePages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, retry);
        PlayerFixture f;
        FakeResponse slow = answer;
        slow.delayMs = 200;
        for (const char *path : {"/reels", "/reels/42", "/users/maria/reels"})
            f.service.on("GET", path, slow);
        QVERIFY(f.openPlayer(kind, key));
        QTRY_VERIFY(f.shown("reelsLoading"));
        QTRY_VERIFY(f.shown("reelsNotice"));
        QVERIFY(!f.shown("reelsLoading"));
        QCOMPARE(f.prop("reelsNotice", "icon").toString(), icon);
        QCOMPARE(f.noticeTitle(), title);
        QCOMPARE(f.noticeText(), text);
        QCOMPARE(f.shown("retryButton"), retry);
        QCOMPARE(f.prop("reelsUpload", "visible").toBool(), kind == QLatin1String("feed"));
        if (!retry)
            return;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1, 2}, 1, 1)));
        f.click("retryButton");
        QTRY_VERIFY(f.shown("reelSlide:1"));
        QVERIFY(!f.shown("reelsNotice"));
    }

    // Once the list has loaded, a failed refresh leaves the reels.
    void loadedListKeepsItsPages()
    {
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1, 2}, 1, 1)));
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        f.service.on("GET", "/reels", FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}}));
        page->refresh();
        QTRY_COMPARE(f.service.count("GET", "/reels"), 2);
        QTest::qWait(50);
        QVERIFY(f.shown("reelSlide:1"));
        QVERIFY(!f.shown("reelsNotice"));
    }

    // What a page shows when the video cannot be played here.
    void unplayableReels_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("browser");
        QTest::newRow("in processing: no browser")
            << R"({"status":"processing","video_url":"https://cdn.example.ru/1.mp4"})" << "hourglass"
            << "Клип обрабатывается" << false;
        QTest::newRow("no video address: nothing to open") << R"({})" << "video-off" << "Видео здесь не воспроизвести"
                                                           << false;
    }

    void unplayableReels()
    {
        QFETCH(QString, extra);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        QFETCH(bool, browser);
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1}, 1, 1, Json::parse(extra.toStdString()))));
        QVERIFY(f.openPlayer());
        QTRY_VERIFY(f.shown("reelSlide:1"));
        QTRY_VERIFY(f.inSlide(1, "reelUnavailable")->isVisible());
        QCOMPARE(f.inSlide(1, "reelUnavailableIcon")->property("name").toString(), icon);
        QCOMPARE(f.inSlide(1, "reelUnavailableText")->property("text").toString(), text);
        QCOMPARE(f.inSlide(1, "reelOpenInBrowser")->isVisible(), browser);
        QVERIFY(!f.inSlide(1, "reelLoading")->isVisible());
        QCOMPARE(f.players(), 0);
    }

    // A player that fails shows the fallback and offers the video's address
    // to the browser.
    void failedPlayerOffersTheBrowser()
    {
        PlayerFixture f;
        const QString address = f.service.baseUrl() + QStringLiteral("/storage/reels/gone.mp4");
        f.service.on("GET", "/storage/reels/gone.mp4", FakeResponse::withStatus(404));
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1}, 1, 1, Json{{"video_url", address.toStdString()}})));
        QStringList opened;
        setUrlLauncher([&opened](const QUrl &url) {
            opened << url.toString();
            return true;
        });
        QVERIFY(f.openPlayer());
        QTRY_VERIFY_WITH_TIMEOUT(f.inSlide(1, "reelUnavailable") && f.inSlide(1, "reelUnavailable")->isVisible(),
                                 mediaWaitMs);
        QCOMPARE(f.inSlide(1, "reelUnavailableText")->property("text").toString(), QStringLiteral("Видео здесь не воспроизвести"));
        QVERIFY(f.inSlide(1, "reelOpenInBrowser")->isVisible());
        QVERIFY(QMetaObject::invokeMethod(f.inSlide(1, "reelOpenInBrowser"), "clicked"));
        QCOMPARE(opened, QStringList{address});
        QTRY_COMPARE(f.players(), 0);
    }

    // The author, when the reel was made, how often it was seen, and up to
    // three lines of the caption; the author's name opens their page.
    void authorLineAndCaption()
    {
        PlayerFixture f;
        Json blank = reelJson(2, {{"caption", "   "}, {"views_count", 3}});
        blank.erase("created_at");
        const Json page{{"data", Json::array({reelJson(1), blank, reelJson(3, {{"user", nullptr}})})},
                        {"meta", {{"current_page", 1}, {"last_page", 1}}}};
        f.service.on("GET", "/reels", FakeResponse::ok(page));
        QVERIFY(f.openPlayer());
        QTRY_VERIFY(f.slide(3));
        QCOMPARE(f.inSlide(1, "reelAuthorName")->property("text").toString(), QStringLiteral("Мария Иванова"));
        QVERIFY(f.inSlide(1, "reelAuthorMeta")->property("text").toString().endsWith(QStringLiteral(" · 21 просмотр")));
        QCOMPARE(f.inSlide(1, "reelCaption")->property("text").toString(), QStringLiteral("Клип номер 1"));
        QCOMPARE(f.inSlide(1, "reelCaption")->property("maximumLineCount").toInt(), 3);
        QCOMPARE(f.inSlide(2, "reelAuthorMeta")->property("text").toString(), QStringLiteral("3 просмотра"));
        QVERIFY(!f.inSlide(2, "reelCaption")->isVisible());
        QVERIFY(!f.inSlide(3, "reelAuthor")->isVisible());
        QVERIFY(QMetaObject::invokeMethod(f.inSlide(1, "reelAuthor"), "clicked"));
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/maria"));
    }

    // A poster is read at the screen's size: a resize of the window scales
    // what the page holds, and with the service gone meanwhile it stays.
    void aResizeAsksForNothing()
    {
        PlayerFixture f;
        const QString path = QStringLiteral("/storage/reels/poster-1.jpg");
        const Json page{{"data", Json::array({reelJson(1, {{"poster_url", path.toStdString()}})})},
                        {"meta", {{"current_page", 1}, {"last_page", 1}}}};
        f.service.on("GET", "/reels", FakeResponse::ok(page));
        FakeResponse poster;
        poster.raw = encodedPicture(QSize(270, 480), Qt::darkCyan, "JPEG");
        poster.contentType = "image/jpeg";
        f.service.on("GET", path, poster);
        QVERIFY(f.openPlayer());
        QQuickItem *shown = nullptr;
        QTRY_VERIFY((shown = f.inSlide(1, "reelPoster")) && shown->property("paintedWidth").toReal() > 0);
        QCOMPARE(f.service.count("GET", path), 1);

        QVERIFY(f.resizeLosingTheService(path));
        QCOMPARE(f.service.count("GET", path), 1);
        QVERIFY(f.inSlide(1, "reelPoster")->property("paintedWidth").toReal() > 0);
    }

    // Down and Page Down go on a page, Up and Page Up back; the next page of
    // the list is asked for from the second-to-last reel on; the wheel moves
    // one page per turn.
    void keysAndWheelMoveAPageAtATime()
    {
        PlayerFixture f;
        f.service.on("GET", "/reels", [](const LoggedRequest &r) {
            const int page = r.queryValue("page").toInt();
            return FakeResponse::ok(page == 1 ? pageJson({1, 2, 3}, 1, 2) : pageJson({4, 5}, 2, 2));
        });
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        ReelPlayback *playback = page->playback();
        f.key(Qt::Key_Down);
        QCOMPARE(playback->currentIndex(), 1);
        // Reel 2 of 3 is the second-to-last.
        QTRY_COMPARE(f.service.count("GET", "/reels"), 2);
        QTRY_COMPARE(page->pages()->count(), 5);
        f.key(Qt::Key_PageDown);
        QCOMPARE(playback->currentIndex(), 2);
        f.key(Qt::Key_Up);
        f.key(Qt::Key_PageUp);
        QCOMPARE(playback->currentIndex(), 0);
        f.key(Qt::Key_Up);
        QCOMPARE(playback->currentIndex(), 0);

        QQuickItem *wheel = f.find("reelWheel") ? qobject_cast<QQuickItem *>(f.find("reelWheel")) : nullptr;
        QVERIFY(wheel);
        const QPoint centre = wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2)).toPoint();
        QWheelEvent down(centre, centre, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&f.harness->window(), &down);
        QCOMPARE(playback->currentIndex(), 1);
        // A second notch at once is the same turn.
        QWheelEvent again(centre, centre, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&f.harness->window(), &again);
        QCOMPARE(playback->currentIndex(), 1);
        // The next turn, once the pause after this one is over (on a loaded
        // machine its timer may fire late).
        QObject *pause = f.find("reelWheelPause");
        QVERIFY(pause && pause->property("running").toBool());
        QTRY_VERIFY(!pause->property("running").toBool());
        QWheelEvent up(centre, centre, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&f.harness->window(), &up);
        QCOMPARE(playback->currentIndex(), 0);
    }

    // Paging through a long run of reels keeps only the pages the pager
    // holds, not one state for every reel passed.
    void pagesPassedAreLetGo()
    {
        PlayerFixture f;
        QList<qint64> ids;
        for (qint64 id = 1; id <= 12; ++id)
            ids << id;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson(ids, 1, 1)));
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        for (int step = 1; step < 11; ++step) {
            f.key(Qt::Key_Down);
            QCOMPARE(page->playback()->currentIndex(), step);
        }
        // Once the pager has come to rest there: a state for each page it
        // still holds (the current one and one either side), none for the
        // pages passed.
        const auto statesFollowSlides = [&] {
            for (qint64 id : std::as_const(ids)) {
                if (bool(f.state(page, id)) != bool(f.slide(id)))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(!f.slide(1));
        QTRY_VERIFY(statesFollowSlides());
        QVERIFY(!f.state(page, 1));
        QTRY_VERIFY(page->playback()->findChildren<ReelPageState *>().size() <= 4);
        QVERIFY(f.state(page, 11)->active());
    }

    // Pulling down loads the list again from the first reel only.
    void refreshOnlyFromTheFirstReel()
    {
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1, 2, 3}, 1, 1)));
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        QVERIFY(page->canRefresh());
        f.key(Qt::Key_Down);
        QVERIFY(!page->canRefresh());
        page->refresh();
        QTest::qWait(50);
        QCOMPARE(f.service.count("GET", "/reels"), 1);
        f.key(Qt::Key_Up);
        page->refresh();
        QTRY_COMPARE(f.service.count("GET", "/reels"), 2);
    }

    // Upload lives in the feed's header; the way back leaves.
    void headerActions()
    {
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1}, 1, 1)));
        QVERIFY(f.openPlayer());
        QTRY_VERIFY(f.shown("reelSlide:1"));
        QCOMPARE(f.prop("reelsTitle", "text").toString(), QStringLiteral("Клипы"));
        QCOMPARE(f.prop("reelsUpload", "tooltip").toString(), QStringLiteral("Загрузить клип"));
        f.click("reelsUpload");
        QCOMPARE(f.moves.last(), QStringLiteral("push /reels/new"));
        f.moves.depth = 3;
        f.click("reelsBack");
        QCOMPARE(f.moves.last(), QStringLiteral("pop"));
    }

    // The menu by the reel and the viewer.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("entries");
        QTest::newRow("someone else's") << R"({})" << "link,web,report";
        QTest::newRow("the viewer's own, deletable")
            << R"({"user":{"id":7,"name":"Анна"},"can":{"delete":true}})" << "link,web,delete";
        QTest::newRow("an author not known: reported") << R"({"user":null})" << "link,web,report";
        QTest::newRow("someone else's, deletable (a moderator)")
            << R"({"can":{"delete":true}})" << "link,web,report,delete";
    }

    void menuEntries()
    {
        QFETCH(QString, extra);
        QFETCH(QString, entries);
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1}, 1, 1, Json::parse(extra.toStdString()))));
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        QStringList values;
        for (const QVariant &item : page->menuItems(1))
            values << item.toMap().value(QStringLiteral("value")).toString();
        QCOMPARE(values.join(QLatin1Char(',')), entries);
        const QVariantList items = page->menuItems(1);
        const QVariantMap last = items.last().toMap();
        QCOMPARE(last.value(QStringLiteral("danger")).toBool(), entries.endsWith(QLatin1String("delete")));
        // What the menu does not offer never runs.
        page->choose(1, QStringLiteral("delete"));
        QTest::qWait(20);
        QCOMPARE(f.dialog() != nullptr, entries.endsWith(QLatin1String("delete")));
    }

    // The link: the reel's own address, else the service's page of it.
    void linksGoToTheClipboard_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("its own") << "https://pelm.example.ru/reels/1" << "https://pelm.example.ru/reels/1";
        QTest::newRow("none: the service's") << "" << "";
    }

    void linksGoToTheClipboard()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        PlayerFixture f;
        const Json extra = url.isEmpty() ? Json::object() : Json{{"url", url.toStdString()}};
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1}, 1, 1, extra)));
        QStringList opened;
        setUrlLauncher([&opened](const QUrl &link) {
            opened << link.toString();
            return true;
        });
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        const QString link = expected.isEmpty() ? f.service.baseUrl() + QStringLiteral("/reels/1") : expected;
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        page->choose(1, QStringLiteral("link"));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
        QCOMPARE(f.lastToast(), QStringLiteral("Ссылка скопирована"));
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        QVERIFY(QMetaObject::invokeMethod(f.inSlide(1, "reelShare"), "clicked"));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
        page->choose(1, QStringLiteral("web"));
        QCOMPARE(opened, QStringList{link});
    }

    // Deleting asks first; once confirmed the reel goes and the toast says
    // so; a refusal is an error toast and the reel stays.
    void deleting_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("slides");
        QTest::newRow("deleted") << 204 << "Клип удалён" << "2";
        QTest::newRow("refused") << 403 << "Недостаточно прав." << "1,2";
    }

    void deleting()
    {
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(QString, slides);
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1, 2}, 1, 1, Json{{"can", {{"delete", true}}}})));
        f.service.on("DELETE", "/reels/1",
                     status == 204 ? FakeResponse::withStatus(204)
                                   : FakeResponse::withStatus(status, Json{{"message", "Недостаточно прав."}}));
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        page->choose(1, QStringLiteral("delete"));
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = f.dialog()));
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Удалить клип?"));
        QVERIFY(page->playback()->held());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.service.count("DELETE", "/reels/1"), 1);
        QTRY_COMPARE(f.lastToast(), toast);
        QVERIFY(!page->playback()->held());
        QStringList ids;
        for (const Reel &reel : page->list()->reels())
            ids << QString::number(reel.id);
        QCOMPARE(ids.join(QLatin1Char(',')), slides);
    }

    void cancelledDeleteSendsNothing()
    {
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1}, 1, 1, Json{{"can", {{"delete", true}}}})));
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        page->choose(1, QStringLiteral("delete"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmCancel"));
        QTRY_VERIFY(!page->playback()->held());
        QTest::qWait(50);
        QCOMPARE(f.service.count("DELETE", "/reels/1"), 0);
    }

    // A report goes with the reason chosen, as "reel"; the reel stands still
    // while the sheet is up.
    void reporting()
    {
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1}, 1, 1)));
        f.service.on("POST", "/reports", FakeResponse::withStatus(201, Json{{"message", "ok"}}));
        ReelsPage *page = f.openPlayer();
        QTRY_VERIFY(f.shown("reelSlide:1"));
        page->choose(1, QStringLiteral("report"));
        QQuickItem *sheet = f.waitForPopup("reportSheet");
        QVERIFY(sheet);
        QVERIFY(page->playback()->held());
        QObject *form = nullptr;
        for (QObject *found : findAll(f.harness->window().contentItem(), QStringLiteral("reportSheet")))
            form = found;
        QVERIFY(form);
        QVERIFY(QMetaObject::invokeMethod(form, "finished", Q_ARG(QVariant, QVariant(QStringLiteral("Спам")))));
        QTRY_COMPARE(f.service.count("POST", "/reports"), 1);
        QCOMPARE(QString::fromUtf8(f.service.last("POST", "/reports")->body),
                 QStringLiteral(R"({"type":"reel","id":1,"reason":"Спам"})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Жалоба отправлена"));
        QVERIFY(!page->playback()->held());
    }

    // The rail: the bookmark in the accent colour as "Есть" once saved (a
    // refusal puts it back with an error toast), the comment count opening
    // the reel's thread, the sound switched for every page.
    void railActions()
    {
        PlayerFixture f;
        f.service.on("GET", "/reels", FakeResponse::ok(pageJson({1, 2}, 1, 1)));
        f.service.on("POST", "/bookmarks", FakeResponse::withStatus(204));
        f.service.on("GET", "/reels/1/comments", FakeResponse::ok(Json{{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}}}}));
        QVERIFY(f.openPlayer());
        QTRY_VERIFY(f.shown("reelSlide:2"));
        QQuickItem *bookmark = f.inSlide(1, "reelBookmark");
        QCOMPARE(bookmark->property("text").toString(), QStringLiteral("Сохранить"));
        QVERIFY(QMetaObject::invokeMethod(bookmark, "clicked"));
        QTRY_COMPARE(f.inSlide(1, "reelBookmark")->property("text").toString(), QStringLiteral("Есть"));
        QCOMPARE(f.inSlide(1, "reelBookmark")->property("iconColor").value<QColor>(), QColor(0x6366F1));
        QTRY_COMPARE(f.service.count("POST", "/bookmarks"), 1);

        f.service.on("DELETE", "/bookmarks", FakeResponse::withStatus(500, Json{{"message", "Не вышло"}}));
        QVERIFY(QMetaObject::invokeMethod(f.inSlide(1, "reelBookmark"), "clicked"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Не вышло"));
        QCOMPARE(f.inSlide(1, "reelBookmark")->property("text").toString(), QStringLiteral("Есть"));

        QCOMPARE(f.inSlide(1, "reelComments")->property("text").toString(), QStringLiteral("4"));
        QVERIFY(QMetaObject::invokeMethod(f.inSlide(1, "reelComments"), "clicked"));
        QVERIFY(f.waitForPopup("commentsSheet"));
        QTRY_COMPARE(f.service.count("GET", "/reels/1/comments"), 1);

        QCOMPARE(f.inSlide(1, "reelSound")->property("text").toString(), QStringLiteral("Без звука"));
        QVERIFY(QMetaObject::invokeMethod(f.inSlide(1, "reelSound"), "clicked"));
        QCOMPARE(f.inSlide(1, "reelSound")->property("text").toString(), QStringLiteral("Звук"));
        QCOMPARE(f.inSlide(2, "reelSound")->property("text").toString(), QStringLiteral("Звук"));
    }

    // Over real clips: the current reel and the next one hold a player, no
    // other does; the current one plays; its view counts once, after the
    // delay.
    void onlyTheCurrentAndTheNextHoldPlayers()
    {
        PELM_SKIP_UNDER_ASAN("real clips decode too slowly for the view delay and the player's grace to be timed");
        PlayerFixture f;
        ReelsPage *page = f.openOverClips();
        QVERIFY(page);
        page->playback()->setViewDelay(300);
        QTRY_VERIFY(page->pages() && page->pages()->count() >= 3);
        const qint64 first = page->list()->reels().at(0).id;
        const qint64 second = page->list()->reels().at(1).id;
        QTRY_COMPARE(f.players(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(f.state(page, first) && f.state(page, first)->ready(), 15000);
        QTRY_VERIFY(f.state(page, first)->playing());
        QTRY_COMPARE_WITH_TIMEOUT(f.service.count("POST", QStringLiteral("/reels/%1/view").arg(first)), 1, 5000);
        QTest::qWait(700);
        QCOMPARE(f.service.count("POST", QStringLiteral("/reels/%1/view").arg(first)), 1);
        QCOMPARE(f.service.count("POST", QStringLiteral("/reels/%1/view").arg(second)), 0);

        const qint64 fourth = page->list()->reels().at(3).id;
        const qint64 seen = page->list()->find(fourth)->viewsCount;
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);
        QCOMPARE(page->playback()->currentIndex(), 3);
        QTRY_COMPARE(f.players(), 2);
        QVERIFY(!f.state(page, first) || !f.state(page, first)->holdsPlayer());
        QVERIFY(f.state(page, fourth)->holdsPlayer());
        QTRY_COMPARE_WITH_TIMEOUT(f.service.count("POST", QStringLiteral("/reels/%1/view").arg(fourth)), 1, 15000);
        // The reels passed on the way did not stay long enough to count.
        QCOMPARE(f.service.count("POST", QStringLiteral("/reels/%1/view").arg(second)), 0);
        // The count shown is the service's.
        QTRY_COMPARE(page->list()->find(fourth)->viewsCount, seen + 1);
    }

    // A player is kept a moment after its page lets it go; taken back in that
    // moment, it is the page's again and plays, and only after the moment
    // does a page let go hold none.
    void aPlayerTakenBackAtOncePlaysAgain()
    {
        PELM_SKIP_UNDER_ASAN("real clips decode too slowly for the view delay and the player's grace to be timed");
        PlayerFixture f;
        ReelsPage *page = f.openOverClips();
        QVERIFY(page);
        QTRY_VERIFY(page->pages() && page->pages()->count() >= 3);
        const qint64 first = page->list()->reels().at(0).id;
        QTRY_VERIFY_WITH_TIMEOUT(f.state(page, first) && f.state(page, first)->playing(), 15000);
        QObject *player = f.playerIn(first);
        QVERIFY(player);

        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);
        QVERIFY(f.state(page, first) && !f.state(page, first)->holdsPlayer());
        QCOMPARE(f.playerIn(first), player);
        f.key(Qt::Key_Up);
        f.key(Qt::Key_Up);
        QTRY_VERIFY(f.state(page, first) && f.state(page, first)->playing());
        QCOMPARE(f.playerIn(first), player);

        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);
        QTRY_VERIFY(!f.playerIn(first));
        QTRY_COMPARE(f.players(), 2);
    }
};

QTEST_MAIN(TestReelsScreen)
#include "tst_reels_screen.moc"
