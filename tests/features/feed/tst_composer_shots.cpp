// Renders the composer (empty; with images and a video; with a poll; a
// friends-only post scheduled for later; editing a post with one image marked
// for removal; a rejected form) and its date and time and friend-list sheets,
// in both themes, wide and narrow, to PNG files under $PELM_SHOT_DIR.
#include "composer_fixture.h"
#include "core/storage/draft_storage.h"
#include "core/utils/clock.h"
#include "support/fake_feed.h"
#include "support/qml_harness.h"
#include "support/shots.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Brings one composer screen into a chosen state and hands it to the shot helper. A row of
// composer_data names the variant; the first callback given to renderShots clears the stored draft
// and builds the scene, and the second fills the page through its media, poll and audience parts.
// Requests are answered by a fake service set up beforehand, and the clock stands still so that
// dates come out alike on any day. pageOf links the two halves: it looks up the page object inside
// the scene and gives null when what it finds is not a ComposerPage.
ComposerPage *pageOf(QQuickItem *view)
{
    return qobject_cast<ComposerPage *>(findObject(view, QStringLiteral("composerPage")));
}

} // namespace

class TestComposerShots : public QObject {
    Q_OBJECT
private slots:
    // The variant string does two jobs: it picks the branch that fills the page and, when not
    // empty, becomes the suffix of the shots' name, as in ComposerScreen-poll. A new row needs a
    // branch of its own, or its picture shows an untouched composer.
    void composer_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("empty") << "";
        QTest::newRow("images and a video") << "images";
        QTest::newRow("poll") << "poll";
        QTest::newRow("scheduled for friends of a list") << "scheduled";
        QTest::newRow("editing") << "editing";
        QTest::newRow("rejected") << "error";
        QTest::newRow("date and time sheet") << "dateSheet";
        QTest::newRow("friend-list sheet") << "listSheet";
    }

    void composer()
    {
        // Checked before the clock is replaced: QFAIL returns from the function at once, so the
        // reset at the end would not run.
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, variant);
        noProxy();
        // The poll closing on 3 May at 18:00 and the post scheduled for 2 May at 10:00 both lie
        // after this moment. Moving the clock past them would turn them into times gone by.
        setClockForTesting([] { return QDateTime(QDate(2026, 5, 1), QTime(14, 37)); });
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", composerViewer}}));
        service.on("GET", "/friend-lists", FakeResponse::ok(friendListsJson()));
        const Json images = Json::array({{{"id", 31}, {"type", "image"}, {"url", "/storage/posts/a.png"}},
                                         {{"id", 32}, {"type", "image"}, {"url", "/storage/posts/b.png"}},
                                         {{"id", 33}, {"type", "image"}, {"url", "/storage/posts/c.png"}}});
        service.on("GET", "/posts/5",
                   FakeResponse::ok(Json{{"data", postJson(5, Json{{"body", "Весна в городе: первые тюльпаны "
                                                                            "на бульваре и кофе на веранде."},
                                                                   {"attachments", images}})}}));
        // The paths have to match the url fields of the attachments above. The answer carries raw
        // picture bytes with their own content type instead of JSON.
        for (const QString name : {"a.png", "b.png", "c.png"}) {
            FakeResponse png;
            png.raw = seededPicture(name);
            png.contentType = "image/png";
            service.on("GET", "/storage/posts/" + name, png);
        }
        // Read by the "error" variant alone, the one that submits. The keys tie each message to a
        // field: images.0 is the first image, counted from 0, which is why that variant adds one
        // picture.
        FakeResponse rejected = FakeResponse::withStatus(
            422, Json{{"message", "Проверьте поля."},
                      {"errors", {{"images.0", {"Файл должен быть изображением."}}, {"poll.question", {"Вопрос слишком короткий."}}}}});
        service.on("POST", "/posts", rejected);

        // The directory and its files go when this object is destroyed, so it has to outlive
        // renderShots, whose second callback passes their URLs to the composer.
        QTemporaryDir files;
        QList<QUrl> picked;
        for (const QString name : {"закат.png", "лес.png", "море.png"})
            picked << QUrl::fromLocalFile(writeFile(files, name, seededPicture(name)));
        const QUrl video = QUrl::fromLocalFile(writeFile(files, QStringLiteral("прогулка по набережной.mp4"), "v"));

        // The post to edit is part of the scene text, so editId is set while the screen is being
        // created and not on a finished one.
        const QByteArray scene = variant == QLatin1String("editing")
                                     ? "import QtQuick\nimport Pelm\nItem { ComposerScreen { anchors.fill: parent; editId: 5 } }"
                                     : "import QtQuick\nimport Pelm\nItem { ComposerScreen { anchors.fill: parent } }";
        ShotOptions options;
        options.token = QStringLiteral("tk");
        options.settleMs = 700;
        renderShots(
            QStringLiteral("ComposerScreen") + (variant.isEmpty() ? QString() : QLatin1Char('-') + variant),
            [&](QmlHarness &harness) {
                // Each picture starts without the draft another one typed.
                await(ProviderContainer::instance().read(draftStorageProvider).clear(DraftStorage::wallKey(std::nullopt, 7)));
                return qobject_cast<QQuickItem *>(harness.createFromText(scene));
            },
            [&](QQuickItem *view) {
                ComposerPage *page = pageOf(view);
                if (!page)
                    return;
                if (variant == QLatin1String("images")) {
                    page->setBody(QStringLiteral("Выходные у моря: три кадра с прогулки и видео с набережной."));
                    page->media()->addImages(picked);
                    page->media()->setVideoFile(video);
                } else if (variant == QLatin1String("poll") || variant == QLatin1String("error")) {
                    page->setBody(QStringLiteral("Выбираем, куда пойдём в субботу"));
                    page->poll()->toggle();
                    page->poll()->setQuestion(QStringLiteral("Куда идём?"));
                    page->poll()->setOption(0, QStringLiteral("В парк"));
                    page->poll()->setOption(1, QStringLiteral("В кино"));
                    // Options 0 and 1 are filled without adding them, so a poll just switched on
                    // has to have two. The third needs addOption first, because setOption
                    // addresses an option by its index.
                    page->poll()->addOption();
                    page->poll()->setOption(2, QStringLiteral("В музей"));
                    page->poll()->setMultiple(true);
                    page->poll()->setBackground(QStringLiteral("ocean"));
                    page->poll()->setClosesAt(QDateTime(QDate(2026, 5, 3), QTime(18, 0)));
                    if (variant == QLatin1String("error")) {
                        page->media()->addImages(picked.mid(0, 1));
                        page->submit();
                    } else {
                        // Down to the closing time, under the switches.
                        QTest::qWait(200);
                        // The height is read after the wait, once the layout has had time to grow
                        // with the poll. Content of 1400 in a view of 800 gives a contentY of 600,
                        // the lowest position that still fills the view.
                        QObject *scroller = findObject(view, QStringLiteral("composerScroller"));
                        scroller->setProperty("contentY", scroller->property("contentHeight").toReal()
                                                              - scroller->property("height").toReal());
                    }
                } else if (variant == QLatin1String("scheduled")) {
                    page->setBody(QStringLiteral("Завтра расскажу, чем закончился поход."));
                    page->audience()->setSchedule(QDateTime(QDate(2026, 5, 2), QTime(10, 0)));
                    page->audience()->setVisibility(QStringLiteral("friends"));
                    page->audience()->chooseFriendList(4);
                } else if (variant == QLatin1String("editing")) {
                    // 32 is the middle one of the three attachments GET /posts/5 answers with.
                    // Marking it and adding the third picked file puts kept, marked and new images
                    // into one shot.
                    page->media()->toggleExisting(32);
                    page->media()->addImages(picked.mid(2, 1));
                } else if (variant == QLatin1String("dateSheet")) {
                    page->pickSchedule();
                } else if (variant == QLatin1String("listSheet")) {
                    page->audience()->setVisibility(QStringLiteral("friends"));
                    page->openFriendLists();
                }
            },
            options);
        // The replaced clock is not tied to any object here, so it has to be taken off by hand
        // before the row ends.
        setClockForTesting({});
    }
};

QTEST_MAIN(TestComposerShots)
#include "tst_composer_shots.moc"
