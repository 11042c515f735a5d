// Renders the search screen (the prompt, results in every section, nothing
// found) in both themes, wide and narrow, to PNG files under $PELM_SHOT_DIR
// for a look by eye. Skipped when it is unset.
#include "features/feed/feed_fixture.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

// Each data row is rendered by its own run of render(), with a fresh service, so the three
// pictures do not depend on one another.
class TestSearchShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("prompt") << "" << "SearchScreen-prompt";
        QTest::newRow("results") << "мар" << "SearchScreen-results";
        QTest::newRow("empty") << "zzz" << "SearchScreen-empty";
    }

    void render()
    {
        // Checked before anything is set up, so an ordinary test run pays nothing for these
        // pictures.
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, text);
        QFETCH(QString, name);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 7}, {"name", "Анна Смирнова"}}}}));
        service.on("GET", "/search", [](const LoggedRequest &r) {
            // This answer holds an empty people section and nothing else: no communities, posts or
            // page number. The screen has to show "nothing found" from that alone.
            if (r.queryValue("q") == QLatin1String("zzz"))
                return FakeResponse::ok(Json{{"users", {{"data", Json::array()}}}});
            // The people cover the subtitle's forms: 5 has a user name and 3 mutual friends, 6 a
            // user name alone, 8 just 21 mutual friends. One community has a member count and the
            // other has none.
            return FakeResponse::ok(Json{
                {"users",
                 {{"data", Json::array({{{"id", 5}, {"name", "Мария Иванова"}, {"username", "maria"}},
                                        {{"id", 6}, {"name", "Марат Сафин"}, {"username", "marat"}},
                                        {{"id", 8}, {"name", "Марина"}}})},
                  {"has_more", true},
                  {"mutual_counts", {{"5", 3}, {"8", 21}}}}},
                {"communities",
                 {{"data", Json::array({{{"id", 77}, {"name", "Марафонцы города"}, {"slug", "marathon"}, {"members_count", 1240}},
                                        {{"id", 78}, {"name", "Маркетплейс"}, {"slug", "market"}}})}}},
                {"posts", {{"data", Json::array({postJson(31), postJson(32)})}}},
                {"meta", {{"current_page", 1}}}});
        });

        ShotOptions options;
        options.token = QStringLiteral("token");
        // In milliseconds. It has to cover the pause after typing, the search and the drawing of
        // its result.
        options.settleMs = 900;
        renderShots(
            name,
            [&](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QStringLiteral("SearchScreen.qml"))));
            },
            [&](QQuickItem *screen) {
                // For the prompt the field is left untouched, so the picture shows the screen as
                // it opens.
                if (!text.isEmpty())
                    screen->findChild<QObject *>(QStringLiteral("searchField"))->setProperty("text", text);
            },
            options);
    }
};

QTEST_MAIN(TestSearchShots)
#include "tst_search_shots.moc"
