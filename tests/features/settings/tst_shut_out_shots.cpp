// Renders the blocked-users, hidden and hidden-posts pages in both themes,
// wide and narrow, to PNG files under $PELM_SHOT_DIR for a look by eye.
// Skipped when it is unset.
#include "features/feed/feed_fixture.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

// Produces pictures of three pages, each filled and empty, which makes six data rows. A row's
// variant picks the fake service's answers, and its file name picks the QML page that renderShots
// is given to create. Answers for all three pages are registered on every run, so the rendering
// code needs no branch per page. It compares nothing with expected pictures.
class TestShutOutShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("variant");
        for (const char *file : {"BlockedScreen", "HiddenScreen", "HiddenPostsScreen"}) {
            QTest::newRow(file) << file << QString();
            QTest::newRow(qPrintable(QString::fromLatin1(file) + "-empty")) << file << "empty";
        }
    }

    void render()
    {
        // Checked before any service is set up, so an ordinary test run does no rendering work.
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QString, variant);
        const bool empty = variant == QLatin1String("empty");
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 7}, {"name", "Анна Смирнова"}}}}));
        service.on("GET", "/me/blocked",
                   FakeResponse::ok(Json{{"data", empty ? Json::array()
                                                        : Json::array({userJson(5, "Мария Иванова", "maria"),
                                                                       userJson(6, "Константин Константинопольский",
                                                                              "konstantin_the_great"),
                                                                       userJson(8, "Без имени пользователя", std::nullopt)})}}));
        // The empty variant leaves the muted lists out altogether and sends only a count of 0.
        service.on("GET", "/me/settings",
                   FakeResponse::ok(empty ? Json{{"hidden_posts_count", 0}}
                                          : Json{{"muted_users", Json::array({userJson(9, "Дмитрий Ковалёв", "dima")})},
                                                 {"muted_communities",
                                                  Json::array({{{"id", 77}, {"name", "Горячие скидки"}, {"slug", "deals"}}})},
                                                 {"hidden_posts_count", 2}}));
        // Both branches name the list type because a bare braced list cannot be an operand of
        // "?:".
        service.on("GET", "/me/hidden-posts", FakeResponse::ok(pageJson(empty ? QList<qint64>{} : QList<qint64>{90, 91})));

        ShotOptions options;
        options.token = QStringLiteral("token");
        // The variant becomes a suffix, giving "HiddenScreen" and "HiddenScreen-empty", so the two
        // pictures of a page do not share a name.
        renderShots(file + (variant.isEmpty() ? QString() : QLatin1Char('-') + variant),
                    [&](QmlHarness &harness) {
                        return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file + QStringLiteral(".qml"))));
                    },
                    {}, options);
    }
};

QTEST_MAIN(TestShutOutShots)
#include "tst_shut_out_shots.moc"
