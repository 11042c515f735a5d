// Renders the story tray at the top of the feed — the seeded stories (the
// own ring, unseen and seen rings), a user without stories of their own,
// one whose friends have none, the placeholders of the first load and the
// empty row after a failure — and the story composer (empty, a text on a
// chosen background, a picture chosen, the service's objection), in both
// themes, wide and narrow, to PNG files under $PELM_SHOT_DIR. Skipped when
// it is unset.
#include "features/stories/presentation/story_create_page.h"
#include "support/fake_feed.h"
#include "support/fake_service.h"
#include "support/fake_stories.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Served as the GET /me answer in both tests. Its id decides which story group counts as the own
// one: the "alone" row passes group(1, ...) for that reason, so the two ids must change together.
const Json viewer{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Ignores the request and names the same viewer each time. The id, name and username repeat those
// in the Json above by hand, so a change to one must be made in the other.
FeedViewer anna(const LoggedRequest &)
{
    return FeedViewer{1, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")};
}

// Builds one group holding a single text story with id ten times the user's, so user 109 gets
// story 1090. The story's is_viewed is the opposite of has_unseen, which keeps the group and its
// only story in agreement.
Json group(qint64 id, const char *name, const char *avatar, bool unseen)
{
    Json user{{"id", id}, {"name", name}};
    // An empty string leaves avatar_url out altogether. The test reads the first character, so the
    // argument must not be null.
    if (*avatar)
        user["avatar_url"] = std::string("/storage/posts/") + avatar;
    return Json{{"user", user},
                {"has_unseen", unseen},
                {"stories", Json::array({{{"id", id * 10}, {"type", "text"}, {"text", "Привет"}, {"is_viewed", !unseen}}})}};
}

} // namespace

class TestStoryTrayShots : public QObject {
    Q_OBJECT
private slots:
    // The first column names the shot, the second picks the /stories answer. An empty variant
    // matches no branch below and so keeps what installStories set up.
    void tray_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("variant");
        QTest::newRow("seeded") << "StoryTray" << "";
        QTest::newRow("no own stories") << "StoryTray-create" << "create";
        QTest::newRow("friends have none") << "StoryTray-alone" << "alone";
        QTest::newRow("first load") << "StoryTray-loading" << "loading";
        QTest::newRow("failed") << "StoryTray-failed" << "failed";
    }

    void tray()
    {
        // Checked before any service is built, so an ordinary test run ends each row here.
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, name);
        QFETCH(QString, variant);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", viewer}}));
        installFeed(service, anna);
        installStories(service, anna);
        // These answers must come after installStories, because a later answer for the same route
        // replaces the earlier one.
        if (variant == QLatin1String("create")) {
            // No group has the viewer's id 1, so the row opens with the create entry. The rest
            // mixes two unseen and two seen rings, one user without an avatar and one very long
            // name.
            service.on("GET", "/stories",
                       FakeResponse::ok(Json{{"data", Json::array({group(101, "Мария Иванова", "", true),
                                                                   group(109, "Екатерина Волкова", "avatar-kate.png", true),
                                                                   group(115, "Сергей Лебедев", "avatar-sergey.png", false),
                                                                   group(116, "Ирина Зайцева-Константинопольская",
                                                                         "avatar-irina.png", false)})}}));
        } else if (variant == QLatin1String("alone")) {
            // The single group is the viewer's own, so the own ring stands alone and the tray's
            // empty text follows it.
            service.on("GET", "/stories", FakeResponse::ok(Json{{"data", Json::array({group(1, "Анна Смирнова", "", false)})}}));
        } else if (variant == QLatin1String("loading")) {
            // The placeholders show only while the first load runs, so this request is left
            // hanging instead of being delayed by a time that would have to outlast settleMs.
            FakeResponse never;
            never.silent = true;
            service.on("GET", "/stories", never);
        } else if (variant == QLatin1String("failed")) {
            service.on("GET", "/stories", FakeResponse::withStatus(503, Json{{"message", "Сервис временно недоступен."}}));
        }

        ShotOptions options;
        options.token = QStringLiteral("tk");
        options.settleMs = 900;
        renderShots(
            name,
            [](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QStringLiteral("FeedScreen.qml"))));
            },
            {}, options);
    }

    // An empty variant leaves the composer untouched and unscrolled; the others are brought to
    // their state by the second callback given to renderShots.
    void composer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("variant");
        QTest::newRow("empty") << "StoryCreateScreen" << "";
        QTest::newRow("a text on the night") << "StoryCreateScreen-text" << "text";
        QTest::newRow("a picture") << "StoryCreateScreen-picture" << "picture";
        QTest::newRow("refused") << "StoryCreateScreen-refused" << "refused";
        QTest::newRow("nothing to publish") << "StoryCreateScreen-nothing" << "nothing";
    }

    void composer()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, name);
        QFETCH(QString, variant);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", viewer}}));
        installStories(service, anna);
        // The objection is keyed to "image", a field of the form, so it shows under the text and
        // not as the general error.
        if (variant == QLatin1String("refused"))
            service.on("POST", "/stories",
                       FakeResponse::withStatus(422, Json{{"message", "Фото не больше 10 МБ."},
                                                          {"errors", {{"image", Json::array({"Фото не больше 10 МБ."})}}}}));
        // Must outlive renderShots: the callback picks the file from this directory, which is
        // deleted when the object goes out of scope.
        QTemporaryDir dir;
        const QString picture = writeFile(dir, QStringLiteral("закат на озере.jpg"), seededPicture(QStringLiteral("озеро"), "JPG"));

        ShotOptions options;
        options.token = QStringLiteral("tk");
        options.settleMs = 700;
        renderShots(
            name,
            [](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(
                    harness.create(QmlHarness::moduleUrl(QStringLiteral("StoryCreateScreen.qml"))));
            },
            [variant, picture](QQuickItem *view) {
                auto *page = qobject_cast<StoryCreatePage *>(findObject(view, QStringLiteral("storyCreatePage")));
                if (!page)
                    return;
                if (variant == QLatin1String("text")) {
                    page->setText(QStringLiteral("Сегодня первый снег! Кто со мной гулять в парк?"));
                    page->setBackground(QStringLiteral("night"));
                } else if (variant == QLatin1String("picture") || variant == QLatin1String("refused")) {
                    page->picked(QUrl::fromLocalFile(picture), false);
                    // A pick is checked asynchronously, so the medium is not there yet when
                    // picked() returns.
                    QTest::qWaitFor([page] { return page->hasMedia(); });
                    page->setText(QStringLiteral("Вечер у воды"));
                    if (variant == QLatin1String("refused")) {
                        page->publish();
                        // Waits for the refusal to arrive; otherwise the shot could catch the
                        // upload's bar in place of the objection.
                        QTest::qWaitFor([page] { return !page->busy(); });
                    }
                } else if (variant == QLatin1String("nothing")) {
                    // With neither text nor media the page refuses at once and sends nothing, so
                    // there is no answer to wait for.
                    page->publish();
                }
                // What lies under the preview: the backgrounds or the
                // caption, the objections, the button.
                if (variant != QLatin1String("")) {
                    if (QObject *scroller = findObject(view, QStringLiteral("storyScroller"))) {
                        // The furthest scroll offset: content 900 high in a view of 640 gives 260.
                        // Content of 500 would give -140, which qMax turns into 0 so that a short
                        // page stays at its top.
                        const qreal bottom = scroller->property("contentHeight").toReal() - scroller->property("height").toReal();
                        scroller->setProperty("contentY", qMax<qreal>(0, bottom));
                    }
                }
            },
            options);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(TestStoryTrayShots)
#include "tst_story_tray_shots.moc"
