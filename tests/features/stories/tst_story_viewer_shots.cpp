// Renders the story viewer over each kind of story content — a text story
// with text overlays and a sticker, a picture with a link, a poll before and
// after the vote, a mention under someone else's story with the reactions
// and the reply field, the own picture with its views and the list of its
// viewers, a video while it
// loads (its preview) and one that cannot be played here — in both themes,
// wide and narrow, to PNG files under $PELM_SHOT_DIR. Skipped when unset.
#include "features/stories/presentation/story_viewer_model.h"
#include "support/fake_photos.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

const Json me{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};
const Json maria{{"id", 8}, {"name", "Мария Петрова"}, {"username", "maria"}};

// Takes the fields by value, so the caller's record stays as it was. The author's id decides the
// rights added below: id 7, the signed-in user, may delete but not reply, and every other author
// gets the reverse.
Json storyOf(const Json &author, Json fields)
{
    fields["user"] = author;
    // Counted back from now in UTC, so a story is two hours old whenever the pictures are taken. A
    // fixed date would age from run to run.
    fields["created_at"] = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600).toString(Qt::ISODate).toStdString();
    // A story that brings its own rights keeps them; the defaults fill in when the key is absent.
    if (!fields.contains("can"))
        fields["can"] = {{"reply", author["id"] != 7}, {"delete", author["id"] == 7}};
    return fields;
}

Json pollStory(bool voted)
{
    // The counts add up to the total, 3 + 4 + 1 = 8. They are the same before and after the vote,
    // so the two pictures differ by what the vote reveals and not by the numbers.
    Json poll{{"question", "Куда поедем летом?"},
              {"options", {"На море", "В горы", "Останусь дома"}},
              {"total", 8},
              {"counts", {3, 4, 1}}};
    // Left out entirely before the vote, not sent as null or zero: the presence of this key is
    // what tells the two poll stories apart.
    if (voted)
        poll["my_vote"] = 1;
    // The question and its options travel in the story's "poll" field, while the overlay of kind
    // "poll" holds just the place where it is drawn.
    return storyOf(maria, {{"id", voted ? 32 : 31},
                           {"type", "text"},
                           {"background", "night"},
                           {"poll", poll},
                           {"overlays", {{{"kind", "poll"}, {"x", 50}, {"y", 45}}}}});
}

// The kinds here have to match the row names in render_data(). One that no branch knows gets no
// error: it falls through to the last story, the video without an address.
Json storyFor(const QString &kind)
{
    if (kind == QLatin1String("text"))
        return storyOf(maria, {{"id", 11},
                               {"type", "text"},
                               {"text", "Первый снег в этом году!"},
                               {"background", "ocean"},
                               {"overlays",
                                {{{"kind", "text"}, {"text", "Доброе утро"}, {"x", 50}, {"y", 18}, {"font", "neon"},
                                  {"color", "#FDE68A"}, {"size", 30}},
                                 {{"kind", "text"}, {"text", "минус пять"}, {"x", 30}, {"y", 70}, {"rotate", -12},
                                  {"font", "serif"}, {"highlight", true}, {"size", 22}},
                                 {{"kind", "sticker"}, {"emoji", "❄️"}, {"x", 78}, {"y", 78}, {"size", 56}}}}});
    // The second link has no label, so the picture also shows what the viewer writes for a link
    // that brings nothing but its address.
    if (kind == QLatin1String("link"))
        return storyOf(maria, {{"id", 21},
                               {"type", "image"},
                               {"url", "/storage/stories/walk.jpg"},
                               {"overlays",
                                {{{"kind", "link"}, {"label", "Маршрут прогулки"}, {"url", "https://example.org/walk"},
                                  {"x", 50}, {"y", 72}},
                                 {{"kind", "link"}, {"url", "https://example.org"}, {"x", 50}, {"y", 82}}}}});
    if (kind == QLatin1String("poll"))
        return pollStory(false);
    if (kind == QLatin1String("poll-voted"))
        return pollStory(true);
    if (kind == QLatin1String("mention"))
        return storyOf(maria, {{"id", 41},
                               {"type", "text"},
                               {"text", "Спасибо за вечер!"},
                               {"background", "grad:#34D399:#0891B2"},
                               {"overlays",
                                {{{"kind", "mention"}, {"username", "anna"}, {"x", 50}, {"y", 62}},
                                 {{"kind", "mention"}, {"username", ""}, {"x", 50}, {"y", 30}, {"rotate", 8}}}}});
    // Both kinds show the same story of the signed-in user, which is why it can be deleted and has
    // views. They part later, when render() opens the list of viewers for one of them. Its id 51
    // is also part of the viewers route registered there.
    if (kind == QLatin1String("image") || kind == QLatin1String("viewers"))
        return storyOf(me, {{"id", 51}, {"type", "image"}, {"url", "/storage/stories/walk.jpg"}, {"views_count", 12}});
    // The address is the one that render() leaves without an answer, so the video stays in its
    // loading state. The text and background are what the story has to show meanwhile.
    if (kind == QLatin1String("video"))
        return storyOf(maria, {{"id", 61},
                               {"type", "video"},
                               {"url", "/storage/stories/slow.mp4"},
                               {"text", "Видео грузится"},
                               {"background", "berry"}});
    // There is no "url" at all, so the viewer has nothing to load or play.
    return storyOf(maria, {{"id", 71}, {"type", "video"}, {"background", "forest"}});
}

} // namespace

class TestStoryViewerShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("kind");
        // Each name does three jobs: it labels the row, picks the story in storyFor() and ends the
        // name given to the pictures, so renaming one means changing storyFor() too.
        for (const char *kind :
             {"text", "link", "poll", "poll-voted", "mention", "image", "viewers", "video", "video-fallback"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, kind);
        noProxy();
        FakeService service;
        service.makeCurrent();
        const Json story = storyFor(kind);
        const Json author = story["user"];
        // The same JSON is served at /stories and parsed below for the viewer, so a refresh brings
        // back the story already on screen. The second group gives the viewer another author to go
        // on to after the first.
        const Json groups = Json::array(
            {{{"user", author}, {"has_unseen", true}, {"stories", Json::array({story})}},
             {{"user", {{"id", 9}, {"name", "Сергей Волков"}}}, {"has_unseen", true},
              {"stories", {{{"id", 99}, {"type", "text"}, {"text", "…"}}}}}});
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", me}}));
        service.on("GET", "/stories", FakeResponse::ok(Json{{"data", groups}}));
        service.on("POST", "/stories/:id/view", FakeResponse::ok(Json::object()));
        // A generated picture of 720 by 1280, upright in the 9:16 shape of a phone screen. The raw
        // bytes need their content type set by hand, since this answer is not JSON.
        FakeResponse picture;
        picture.raw = galleryPicture(QStringLiteral("story-walk"), 720, 1280);
        picture.contentType = "image/jpeg";
        service.on("GET", "/storage/stories/walk.jpg", picture);
        Json viewers = Json::array();
        // The last person has no username, so the list is also drawn for a viewer who comes with a
        // name alone.
        for (const Json &person : {maria, Json{{"id", 9}, {"name", "Сергей Волков"}, {"username", "sergey"}},
                                   Json{{"id", 10}, {"name", "Ирина Ким"}}})
            viewers.push_back({{"user", person},
                               {"viewed_at", QDateTime::currentDateTimeUtc().addSecs(-40 * 60).toString(Qt::ISODate)
                                                 .toStdString()}});
        // One page of one and a total of 3, which matches the three people above, so the list has
        // no further page to ask for.
        service.on("GET", "/stories/51/viewers",
                   FakeResponse::ok(Json{{"data", viewers},
                                         {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 3}}}}));
        FakeResponse never;
        never.silent = true;
        service.on("GET", "/storage/stories/slow.mp4", never);

        QList<StoryGroup> opening;
        for (const Json &g : groups)
            opening.append(StoryGroup::fromJson(g));

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 1500;
        renderShots(
            QStringLiteral("StoryViewer-") + kind,
            [opening](QmlHarness &harness) {
                // The viewer opens over an empty item. If the item could not be created the cast
                // gives null, nothing is opened, and the null goes back to renderShots().
                auto *host = qobject_cast<QQuickItem *>(harness.createFromText("import QtQuick\nItem {}"));
                if (host)
                    openStoryViewer(host, opening, 0);
                return host;
            },
            // Held, so every picture shows its story a moment after it began.
            [kind](QQuickItem *host) {
                // The viewer is not returned by the step above, so it is looked up among all
                // descendants of the window's content item. This needs the host to be in a window
                // already.
                for (auto *viewer : host->window()->contentItem()->findChildren<StoryViewerModel *>()) {
                    if (kind == QLatin1String("viewers"))
                        viewer->showViewers();
                    else
                        viewer->pressHeld();
                }
            },
            options);
    }
};

// Drawing needs a full application with windows, so this is not the guiless main.
QTEST_MAIN(TestStoryViewerShots)
#include "tst_story_viewer_shots.moc"
