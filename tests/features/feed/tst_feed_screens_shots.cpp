// Renders the feed (seeded, empty, failed, loading, with the new-posts
// pill), the post screen, a tag, the scheduled posts and the bookmarks, in
// both themes, wide and narrow, to PNG files under $PELM_SHOT_DIR.
#include "features/feed/application/feed_new_count_controller.h"
#include "support/fake_feed.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Served as the body of GET /me. The FeedViewer handed to installFeed below repeats the same id,
// name and user name by hand, so a change here has to be made there too, or the account and the
// feed disagree on who is looking.
const Json viewer{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

} // namespace

class TestFeedScreensShots : public QObject {
    Q_OBJECT
private slots:
    // The name column goes to renderShots to name the pictures, so it has to differ from row to
    // row. An empty variant leaves the seeded answers as they are; two rows share "empty", which
    // therefore answers both the feed and the scheduled posts.
    void screens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("variant");
        QTest::newRow("feed") << "FeedScreen" << "FeedScreen.qml" << QVariantMap{} << "";
        QTest::newRow("feed with new posts") << "FeedScreen-pill" << "FeedScreen.qml" << QVariantMap{} << "pill";
        QTest::newRow("empty feed") << "FeedScreen-empty" << "FeedScreen.qml" << QVariantMap{} << "empty";
        QTest::newRow("failed feed") << "FeedScreen-failed" << "FeedScreen.qml" << QVariantMap{} << "failed";
        QTest::newRow("loading feed") << "FeedScreen-loading" << "FeedScreen.qml" << QVariantMap{} << "loading";
        QTest::newRow("post") << "PostScreen" << "PostScreen.qml" << QVariantMap{{"postId", 120}} << "";
        // The variant is empty: nothing in screens() makes this request fail, so the failed state
        // rests on the seeded service having no post 999.
        QTest::newRow("post gone") << "PostScreen-failed" << "PostScreen.qml" << QVariantMap{{"postId", 999}} << "";
        QTest::newRow("tag") << "TagScreen" << "TagScreen.qml" << QVariantMap{{"name", "Прогулка"}} << "";
        QTest::newRow("empty tag") << "TagScreen-empty" << "TagScreen.qml" << QVariantMap{{"name", "зима"}} << "";
        QTest::newRow("scheduled") << "ScheduledScreen" << "ScheduledScreen.qml" << QVariantMap{} << "";
        QTest::newRow("no scheduled") << "ScheduledScreen-empty" << "ScheduledScreen.qml" << QVariantMap{} << "empty";
        QTest::newRow("bookmarks") << "BookmarksScreen" << "BookmarksScreen.qml" << QVariantMap{} << "";
    }

    void screens()
    {
        // Checked before a service or a window is made. A missing directory fails the row instead
        // of skipping it, so a run that drew nothing cannot pass.
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, variant);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", viewer}}));
        installFeed(service, [](const LoggedRequest &) { return FeedViewer{1, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")}; });
        const Json nothing{{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}}}};
        // Registered after installFeed, since the answer set last for a method and path is the one
        // served; the other way round the seed would take the route back.
        if (variant == QLatin1String("empty")) {
            service.on("GET", "/feed", FakeResponse::ok(nothing));
            service.on("GET", "/posts/scheduled", FakeResponse::ok(nothing));
        } else if (variant == QLatin1String("failed")) {
            service.on("GET", "/feed",
                       FakeResponse::withStatus(503, Json{{"message", "Сервис временно недоступен. Попробуйте позже."}}));
        } else if (variant == QLatin1String("loading")) {
            FakeResponse never;
            // A silent answer leaves the request open, so the list is still waiting when the
            // picture is taken.
            never.silent = true;
            service.on("GET", "/feed", never);
        } else if (variant == QLatin1String("pill")) {
            service.on("GET", "/feed/new-count", FakeResponse::ok(Json{{"count", 5}}));
        }

        ShotOptions options;
        options.token = QStringLiteral("tk");
        options.settleMs = 700;
        renderShots(
            name, [&](QmlHarness &harness) { return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties)); },
            [variant](QQuickItem *) {
                // Setting the count to 5 shows nothing by itself: check() has to ask for it. The
                // key "all" must be the one the feed screen uses, otherwise another controller
                // gets the number.
                if (variant == QLatin1String("pill"))
                    ProviderContainer::instance().acquire(feedNewCountProvider, QStringLiteral("all"))->check();
            },
            options);
    }
};

QTEST_MAIN(TestFeedScreensShots)
#include "tst_feed_screens_shots.moc"
