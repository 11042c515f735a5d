// The photo viewer over a signed-in session and the fake service: stepping
// by swipe, arrows and keys (and when it may not), the zoom, the menu each
// photo gets and what its entries do (the link, the avatar, the caption,
// deleting), the owner line, and the views of a photo that cannot be shown.
#include "core/config/env.h"
#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "features/photos/application/photo_controller.h"
#include "features/photos/presentation/photo_screen_page.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/screen_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Id 7 matters: photoJson gives photos to user 8 unless told otherwise, so a test that needs the
// viewer's own photo has to pass user_id 7.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// A photo as the service sends it; `extra` keys are added or replace.
Json photoJson(qint64 id, const Json &extra = Json::object())
{
    // The plain photo belongs to someone else, has no album, no rights, no caption and names no
    // neighbours. Tests add just the keys they are about.
    Json photo{{"id", id},
               {"url", "/storage/photos/p" + std::to_string(id) + ".jpg"},
               {"user_id", 8},
               {"likes_count", 2},
               {"comments_count", 1},
               {"reactions", Json::array({{{"emoji", "👍"}, {"count", 2}}})},
               {"reaction_summary", Json::array({"👍"})},
               {"is_bookmarked", false}};
    // Replacing works on whole top-level keys and nothing is merged inside them. A null is a value
    // like any other: {"url": null} leaves the key in place with null instead of the address.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        photo[it.key()] = it.value();
    return photo;
}

// An empty text stands for no extra keys; handed to the parser it would be an error, since it is
// not a JSON document.
Json parsed(const QString &text)
{
    return text.isEmpty() ? Json::object() : Json::parse(text.toStdString());
}

const Json ownRights{{"edit", true}, {"delete", true}};

// The neighbours an answer names, by how the rows call them.
Json neighbours(const QString &kind)
{
    // Three cases: both neighbours named, both keys present but null, and, for "none" or any other
    // word, no keys at all. The viewer must treat the last two alike.
    if (kind == QLatin1String("both"))
        return Json{{"prev_id", 4}, {"next_id", 6}};
    if (kind == QLatin1String("nulls"))
        return Json{{"prev_id", nullptr}, {"next_id", nullptr}};
    return Json::object();
}

struct PhotoFixture : ScreenFixture {
    // The base class is constructed before this member is initialised, so recordMoves() already
    // has a complete ScreenFixture to work on.
    RecordingNavigator &moves = recordMoves();

    PhotoFixture() : ScreenFixture(viewer) { moves.depth = 2; }

    // Only the photo's data is answered here, not its picture file. Calling it again for the same
    // id puts a new answer in place, which is how a failed photo is made to load on a retry.
    void serve(qint64 id, const Json &extra = Json::object())
    {
        service.on("GET", QStringLiteral("/photos/%1").arg(id), FakeResponse::ok(Json{{"data", photoJson(id, extra)}}));
    }

    // The viewer's model made in C++, once its photo is there.
    std::unique_ptr<PhotoScreenPage> model(qint64 id)
    {
        // No QML is involved here, so the id is set as a property and start() called by hand, in
        // that order. The caller owns the model; the tests declare it after the fixture, so it is
        // destroyed before the service it talks to.
        auto page = std::make_unique<PhotoScreenPage>();
        page->setProperty("photoId", double(id));
        page->start();
        // A failed load ends the wait as well, so that a broken test does not sit out the timeout.
        // Running out of time only prints a warning, and the model is returned in either case.
        if (!QTest::qWaitFor([&] { return page->hasPhoto() || page->body() == PhotoScreenPage::Failed; }))
            qWarning("photo %lld never came", id);
        return page;
    }

    // The screen, once its photo is there.
    PhotoScreenPage *openScreen(qint64 id)
    {
        // The result is null when the screen does not open or its photoPage is of another type.
        // The wait ends once loading is over, whether it went well or not, so the same call serves
        // the tests of failed photos.
        if (!open(QStringLiteral("PhotoScreen.qml"), {{"photoId", double(id)}}))
            return nullptr;
        auto *page = qobject_cast<PhotoScreenPage *>(find("photoPage"));
        if (page && !QTest::qWaitFor([page] { return page->body() != PhotoScreenPage::Loading; }))
            qWarning("photo %lld never came", id);
        return page;
    }
};

// Writes a menu as one comparable line: a bar before an entry that has a divider, an exclamation
// mark after a dangerous one. A delete entry with both reads "|delete!".
QString values(const QList<PhotoMenuItem> &items)
{
    QStringList out;
    for (const PhotoMenuItem &item : items)
        out << (item.divider ? QStringLiteral("|") : QString()) + item.value + (item.danger ? QStringLiteral("!") : QString());
    return out.join(QLatin1Char(','));
}

} // namespace

namespace {

// The frame the picture is drawn in, and the fitted picture's size in it.
void frame(QObject &page, const QSizeF &frame, const QSizeF &painted)
{
    // The four sizes go in one after another, so a zoomed page passes through mixed sizes on the
    // way. Its offsets mean something to a test only after the last one is set.
    page.setProperty("frameWidth", frame.width());
    page.setProperty("frameHeight", frame.height());
    page.setProperty("paintedWidth", painted.width());
    page.setProperty("paintedHeight", painted.height());
}

} // namespace

// Tests of behaviour alone drive the model made by PhotoFixture::model(); those about what is
// visible or clicked open the QML screen. Fixtures are local to each test, so answers and recorded
// moves start afresh.
class TestPhotoScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // Stepping ------------------------------------------------------------

    void swipes_data()
    {
        QTest::addColumn<QString>("known");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<bool>("zoomedFirst");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("slow leftwards") << "both" << -150.0 << false << qint64(5);
        QTest::newRow("slow rightwards") << "both" << 150.0 << false << qint64(5);
        // The speed has to exceed 200: exactly 200 does not step yet, 250 does. The sign gives the
        // direction, negative for leftwards and the next photo, positive for the previous one.
        QTest::newRow("just at the speed") << "both" << -200.0 << false << qint64(5);
        QTest::newRow("fast leftwards: the next") << "both" << -250.0 << false << qint64(6);
        QTest::newRow("fast rightwards: the previous") << "both" << 250.0 << false << qint64(4);
        QTest::newRow("zoomed") << "both" << -250.0 << true << qint64(5);
        QTest::newRow("no neighbours in the answer") << "none" << -250.0 << false << qint64(5);
        QTest::newRow("neighbours named as none") << "nulls" << 250.0 << false << qint64(5);
    }

    void swipes()
    {
        QFETCH(QString, known);
        QFETCH(double, velocity);
        QFETCH(bool, zoomedFirst);
        QFETCH(qint64, shown);
        PhotoFixture f;
        f.serve(5, neighbours(known));
        // Both neighbours are served in every row, so when the photo stays it is because the
        // viewer refused to step and not because there was nothing to load.
        f.serve(4);
        f.serve(6);
        QVERIFY(f.signIn());
        auto page = f.model(5);
        QVERIFY(page->hasPhoto());
        QCOMPARE(page->canPage(), known == QLatin1String("both"));
        if (zoomedFirst)
            page->toggleZoom(100, 100);
        page->swipe(velocity);
        // The id shown changes within the call itself, before the neighbour's answer has come; the
        // photo's data follows later and is waited for further down.
        QCOMPARE(qint64(page->shownId()), shown);
        if (shown == 5) {
            // Leaves a request that should not exist the time to arrive, since the id alone would
            // not reveal one.
            QTest::qWait(50);
            QCOMPARE(f.service.count("GET", "/photos/4") + f.service.count("GET", "/photos/6"), 0);
            return;
        }
        // The neighbour loads in place; the route stays, the zoom is gone.
        QTRY_COMPARE(page->photoOrEmpty().id, shown);
        QCOMPARE(page->zoomScale(), 1.0);
        // Stepping from photo to photo leaves no trace in the navigation, so a single step back
        // leaves the viewer however many photos were looked at.
        QCOMPARE(f.moves.moves, QStringList{});
    }

    // A double tap magnifies 2.5 times about the tapped point, which stays
    // where it was; a second one goes back to the fitted picture.
    void doubleTapZoom()
    {
        PhotoFixture f;
        f.serve(5, neighbours("both"));
        QVERIFY(f.signIn());
        auto page = f.model(5);
        page->toggleZoom(100, 40);
        QCOMPARE(page->zoomScale(), 2.5);
        // The offset is the tapped point times 1 - 2.5: 100 gives -150 and 40 gives -60. The point
        // then shows at -150 + 2.5 × 100 = 100, where it was tapped.
        QCOMPARE(page->zoomX(), -150.0);
        QCOMPARE(page->zoomY(), -60.0);
        QVERIFY(page->zoomed());
        // The second tap is made at a different point on purpose: going back does not depend on
        // where it lands.
        page->toggleZoom(300, 300);
        QCOMPARE(page->zoomScale(), 1.0);
        QCOMPARE(page->zoomX(), 0.0);
        QCOMPARE(page->zoomY(), 0.0);
        // A picture at its size is not dragged about.
        page->panTo(20, 20);
        QCOMPARE(page->zoomX(), 0.0);
    }

    // The speed of a drag is the one it has when it is let go: held still
    // before the release, it is no swipe, however fast it went before.
    void dragSpeedAtRelease_data()
    {
        QTest::addColumn<int>("stroke"); // milliseconds the drag takes
        QTest::addColumn<int>("held");   // milliseconds it then stands still
        QTest::addColumn<qint64>("shown");
        // The drag covers 100 in each row. Over 20 ms that is about 5000 a second, over 800 ms
        // about 125, which stays below the 200 a swipe must exceed.
        QTest::newRow("a flick") << 20 << 0 << qint64(6);
        QTest::newRow("held still before the release") << 20 << 300 << qint64(5);
        QTest::newRow("a slow drag") << 800 << 0 << qint64(5);
    }

    void dragSpeedAtRelease()
    {
        QFETCH(int, stroke);
        QFETCH(int, held);
        QFETCH(qint64, shown);
        PhotoFixture f;
        f.serve(5, neighbours("both"));
        // Only the next photo is needed, as every stroke here goes leftwards.
        f.serve(6);
        QVERIFY(f.signIn());
        auto page = f.model(5);
        // The first position gives the speed something to be measured from; the wait between the
        // two positions is what makes the stroke fast or slow.
        page->dragTo(0);
        QTest::qWait(stroke);
        page->dragTo(-100);
        if (held > 0)
            QTest::qWait(held);
        page->endDrag();
        QCOMPARE(qint64(page->shownId()), shown);
    }

    // A zoomed picture is dragged no further than keeps it on the frame: a
    // side larger than the frame still covers it, a smaller one stays
    // wholly inside.
    void panStaysOnTheFrame_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("offset");
        // A wide picture, 800 × 400 in a frame of 800 × 600, at 2.5 times.
        QTest::newRow("within") << QPointF(-300, -400) << QPointF(-300, -400);
        QTest::newRow("far to the right") << QPointF(5000, -400) << QPointF(0, -400);
        QTest::newRow("far to the left") << QPointF(-5000, -400) << QPointF(-1200, -400);
        QTest::newRow("far down") << QPointF(-300, 5000) << QPointF(-300, -250);
        QTest::newRow("far up") << QPointF(-300, -5000) << QPointF(-300, -650);
    }

    void panStaysOnTheFrame()
    {
        QFETCH(QPointF, to);
        QFETCH(QPointF, offset);
        PhotoFixture f;
        f.serve(5, neighbours("both"));
        QVERIFY(f.signIn());
        auto page = f.model(5);
        frame(*page, QSizeF(800, 600), QSizeF(800, 400));
        // The middle of the frame is tapped, which gives the offset (-600, -450). It lies within
        // both ranges, so the drag starts from a place that needed no correction.
        page->toggleZoom(400, 300);
        QCOMPARE(page->zoomScale(), 2.5);
        page->panTo(to.x(), to.y());
        // Each axis is limited by itself: a drag far to the right stops at 0 across and still
        // keeps the -400 asked for down.
        QCOMPARE(QPointF(page->zoomX(), page->zoomY()), offset);
        QCOMPARE(page->zoomScale(), 2.5);
    }

    // A zoomed picture dragged to the frame's edge stays on the frame when
    // the frame narrows or the picture is zoomed out about a far point.
    void aZoomedPictureIsKeptOnTheFrame()
    {
        PhotoFixture f;
        f.serve(5, neighbours("both"));
        QVERIFY(f.signIn());
        auto page = f.model(5);
        frame(*page, QSizeF(800, 600), QSizeF(800, 400));
        page->toggleZoom(400, 300);
        // The leftmost offset allowed, with the picture's right edge exactly on the frame's, so
        // that any narrowing of the picture would uncover the frame there.
        page->panTo(-1200, -400);
        QCOMPARE(QPointF(page->zoomX(), page->zoomY()), QPointF(-1200, -400));
        // Narrowed to 600 x 600 (the fitted picture 600 x 300): its right
        // edge comes back to the frame's.
        frame(*page, QSizeF(600, 600), QSizeF(600, 300));
        // The zoom stays at 2.5, so the picture is now 1500 × 750. Across, the limit is 600 - 1500
        // = -900, and the offset moves to it; down, the range is from -525 to -375, so -400 may
        // stay.
        QCOMPARE(QPointF(page->zoomX(), page->zoomY()), QPointF(-900, -400));
        // Zoomed out about the far corner: still on the frame.
        page->zoomBy(0.5, 0, 0);
        QCOMPARE(page->zoomScale(), 1.25);
        // About the point (0, 0) the offset simply halves, to (-450, -200), and is then limited.
        // The picture is 750 wide, so 600 - 750 = -150. It is 375 high, less than the frame, with
        // 187.5 above it, so -187.5 puts its top on the frame's top edge.
        QCOMPARE(QPointF(page->zoomX(), page->zoomY()), QPointF(-150, -187.5));
        // Out to its fitted size, where it can no longer be dragged, and
        // below it: centred.
        page->zoomBy(0.8, 0, 0);
        QCOMPARE(page->zoomScale(), 1.0);
        QCOMPARE(QPointF(page->zoomX(), page->zoomY()), QPointF(0, 0));
        page->zoomBy(0.8, 0, 0);
        QCOMPARE(page->zoomScale(), 0.8);
        // Below the fitted size the offset is no longer limited but set: the frame of 600 shrinks
        // to 480, and half of the 120 left over, 60, goes on each side.
        QCOMPARE(QPointF(page->zoomX(), page->zoomY()), QPointF(60, 60));
    }

    // Tapped near an edge, the picture lands on the frame, so the first drag
    // moves it from where it shows rather than snapping it there.
    void aDoubleTapNearAnEdgeLandsOnTheFrame()
    {
        PhotoFixture f;
        f.serve(5, neighbours("both"));
        QVERIFY(f.signIn());
        auto page = f.model(5);
        frame(*page, QSizeF(800, 600), QSizeF(800, 400));
        page->toggleZoom(10, 10);
        QCOMPARE(page->zoomScale(), 2.5);
        // About the tapped point alone the offset would be 10 × -1.5 = -15 both ways. Across that
        // is allowed, but down it would leave a gap above the picture, so it becomes -250, the
        // highest offset that still covers the frame.
        QCOMPARE(QPointF(page->zoomX(), page->zoomY()), QPointF(-15, -250));
        // A small drag from the corrected offset has to move by just 5 each way. Had the zoom kept
        // an offset off the frame, this first move would have jumped.
        page->panTo(-15 - 5, -250 - 5);
        QCOMPARE(QPointF(page->zoomX(), page->zoomY()), QPointF(-20, -255));
    }

    void arrows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("known");
        QTest::addColumn<bool>("shown");
        // The arrows need both a width of at least 700 and neighbours to step to; the last row is
        // wide enough and still has none.
        QTest::newRow("699 wide") << 699 << "both" << false;
        QTest::newRow("700 wide") << 700 << "both" << true;
        QTest::newRow("no neighbours") << 1280 << "none" << false;
    }

    void arrows()
    {
        QFETCH(int, width);
        QFETCH(QString, known);
        QFETCH(bool, shown);
        PhotoFixture f;
        f.serve(5, neighbours(known));
        f.serve(6);
        QVERIFY(f.signIn());
        // The width is set before the screen opens, so the arrows are judged at that width from
        // the start.
        f.harness->window().resize(width, 800);
        PhotoScreenPage *page = f.openScreen(5);
        QVERIFY(page);
        // The panel is waited for first because it shows that the photo is there. Without this,
        // the arrows might be missing merely because nothing had loaded yet.
        QTRY_VERIFY(f.shown("photoPanel"));
        QCOMPARE(f.shown("previousButton"), shown);
        QCOMPARE(f.shown("nextButton"), shown);
        if (!shown)
            return;
        // A tap on the picture hides them with the rest, a second brings
        // them back.
        page->toggleControls();
        QVERIFY(!f.shown("nextButton"));
        QVERIFY(!f.shown("photoHeader"));
        QVERIFY(!f.shown("photoPanel"));
        page->toggleControls();
        f.click("nextButton");
        // Clicking the arrow also proves that the second tap brought it back, and the photo that
        // follows is the next one, as with a swipe to the left.
        QTRY_COMPARE(page->photoOrEmpty().id, qint64(6));
    }

    // The picture is read once, at the screen's size: a resize of the window
    // scales what the screen holds, and with the service gone meanwhile the
    // picture stays.
    void aResizeAsksForNothing()
    {
        PhotoFixture f;
        f.serve(5);
        // The address photoJson gives photo 5, so the picture the screen asks for is the one
        // registered below.
        const QString path = QStringLiteral("/storage/photos/p5.jpg");
        FakeResponse picture;
        picture.raw = encodedPicture(QSize(800, 600), Qt::darkCyan, "JPEG");
        picture.contentType = "image/jpeg";
        f.service.on("GET", path, picture);
        QVERIFY(f.signIn());
        QVERIFY(f.openScreen(5));
        auto *image = qobject_cast<QQuickItem *>(f.find("photoPicture"));
        // A painted width above zero means that the picture was read and laid out, and only from
        // then on does counting its requests tell anything.
        QTRY_VERIFY(image->property("paintedWidth").toReal() > 0);
        QCOMPARE(f.service.count("GET", path), 1);

        QVERIFY(f.resizeLosingTheService(path));
        // The count taken before the resize must not move. The checks after it make sure that the
        // old picture is still drawn and that no failure has taken its place.
        QCOMPARE(f.service.count("GET", path), 1);
        QVERIFY(image->property("paintedWidth").toReal() > 0);
        QVERIFY(!f.shown("pictureFailed"));
    }

    // Left and Right step through the seeded sequence in place, Escape
    // leaves.
    void keys()
    {
        // The seeded people, communities and photos are installed for the viewer behind token-1,
        // so this test signs in as user 1 on a plain ScreenFixture and not as the user 7 of
        // PhotoFixture.
        ScreenFixture f(Json{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}});
        auto &moves = f.recordMoves();
        moves.depth = 2;
        const ViewerOf anna = annaBehind(QStringLiteral("token-1"));
        installSeededInbox(f.service, QStringLiteral("token-1"));
        installPeople(f.service, anna);
        installCommunities(f.service, anna);
        installPhotos(f.service, anna);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("PhotoScreen.qml"), {{"photoId", 10}}));
        auto *page = qobject_cast<PhotoScreenPage *>(f.find("photoPage"));
        QVERIFY(page);
        QTRY_VERIFY(page->hasPhoto());
        // A copy, not a reference: the controller goes on to other photos below, while the
        // comparisons still need the first one's id and neighbours.
        const Photo first = *page->controller()->photo();
        // The starting photo must have a neighbour on both sides, and the optional ids are
        // dereferenced below, so the test stops here if the seeded data has changed.
        QVERIFY(first.prevId && first.nextId);
        QCOMPARE(f.prop("photoTitle", "text").toString(), QStringLiteral("Прогулки по городу"));
        // Key presses go to the item with active focus; sent any earlier they could be lost.
        QTRY_VERIFY(f.screen->hasActiveFocus());

        QTest::keyClick(&f.harness->window(), Qt::Key_Right);
        QCOMPARE(qint64(page->shownId()), *first.nextId);
        // The loaded photo is waited for and not only its id, because the neighbours for the next
        // key press come with its answer.
        QTRY_COMPARE(page->photoOrEmpty().id, *first.nextId);
        QTest::keyClick(&f.harness->window(), Qt::Key_Left);
        QTRY_COMPARE(page->photoOrEmpty().id, first.id);
        // The second press to the left goes past the starting photo, so stepping back is tested
        // beyond the place the viewer was opened at.
        QTest::keyClick(&f.harness->window(), Qt::Key_Left);
        QTRY_COMPARE(page->photoOrEmpty().id, *first.prevId);
        // Checked before Escape, so that the single "pop" expected at the end can come from that
        // key only.
        QCOMPARE(moves.moves, QStringList{});

        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QCOMPARE(moves.moves, QStringList{"pop"});
    }

    // Menus ---------------------------------------------------------------

    void menus_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<qint64>("viewerId");
        QTest::addColumn<QString>("items");
        QTest::newRow("someone else's") << R"({"user_id": 8})" << qint64(7) << "link,report";
        QTest::newRow("own, in an album")
            << R"({"user_id": 7, "album_id": 3, "can": {"edit": true, "delete": true}})" << qint64(7)
            << "describe,avatar,cover,link,|delete!";
        QTest::newRow("own, outside any album")
            << R"({"user_id": 7, "can": {"edit": true, "delete": true}})" << qint64(7) << "describe,avatar,link,|delete!";
        QTest::newRow("own, already the avatar")
            << R"({"user_id": 7, "album_id": 3, "is_avatar": true, "can": {"edit": true, "delete": true}})" << qint64(7)
            << "describe,cover,link,|delete!";
        // A null user_id falls back to the author's id, which makes the photo the viewer's own:
        // there is no report entry. Being the owner is not enough for the rest, though; without
        // the "can" rights only the link remains.
        QTest::newRow("own by its author, without user_id") << R"({"user_id": null, "user": {"id": 7, "name": "Анна"}})" << qint64(7)
                                                             << "link";
        // The fallback applies only when user_id is missing: here it names user 8, so the photo is
        // someone else's although its author is the viewer.
        QTest::newRow("user_id decides over the author") << R"({"user_id": 8, "user": {"id": 7, "name": "Анна"}})"
                                                          << qint64(7) << "link,report";
        QTest::newRow("nobody signed in") << R"({"user_id": 7})" << qint64(0) << "link,report";
        // Rights count apart from ownership. The right to delete adds just that entry behind its
        // divider, while reporting stays, and the album brings no cover entry on a photo of
        // another user.
        QTest::newRow("a moderator's rights on someone else's")
            << R"({"user_id": 8, "album_id": 3, "can": {"edit": false, "delete": true}})" << qint64(7)
            << "link,report,|delete!";
    }

    void menus()
    {
        QFETCH(QString, photo);
        QFETCH(qint64, viewerId);
        QFETCH(QString, items);
        const Photo read = Photo::fromJson(photoJson(5, parsed(photo)));
        // A viewer id of 0 in a row stands for nobody signed in and is passed on as an empty
        // optional, not as the number.
        QCOMPARE(values(photoMenuItems(read, viewerId ? std::optional<qint64>(viewerId) : std::nullopt)), items);
    }

    // The menu on screen is the one for the signed-in user.
    void screenMenu()
    {
        PhotoFixture f;
        // An own photo with full rights, so the entries looked for below depend on the screen
        // passing the signed-in user's id to the menu. Without that id the menu would offer a
        // report instead.
        f.serve(5, {{"user_id", 7}, {"album_id", 3}, {"album", {{"id", 3}, {"title", "Дача"}}}, {"can", ownRights}});
        QVERIFY(f.signIn());
        PhotoScreenPage *page = f.openScreen(5);
        QVERIFY(page);
        QCOMPARE(f.prop("photoTitle", "text").toString(), QStringLiteral("Дача"));
        // The reaction in its light-on-dark form.
        QVERIFY(f.prop("photoReaction", "onDark").toBool());
        QTRY_VERIFY(f.shown("menuButton"));
        f.click("menuButton");
        QQuickItem *menu = nullptr;
        // The menu opens some time after the click, so the lookup is repeated until it returns an
        // item. The assignment sits inside the condition to keep that item for the checks below.
        QTRY_VERIFY((menu = f.popup("appMenu")));
        QVERIFY(findItem(menu, "menuItem_describe"));
        QVERIFY(findItem(menu, "menuItem_delete"));
        QVERIFY(!findItem(menu, "menuItem_report"));
    }

    void links_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("link");
        // The album wins over the photo's own address: this photo also has the default url, yet
        // the link leads to the album.
        QTest::newRow("in an album") << R"({"album_id": 3})" << "/albums/3";
        QTest::newRow("outside any album") << R"({"url": "https://cdn.example.ru/p5.jpg"})"
                                           << "https://cdn.example.ru/p5.jpg";
        QTest::newRow("without any address") << R"({"url": null})" << "";
    }

    void links()
    {
        QFETCH(QString, photo);
        QFETCH(QString, link);
        PhotoFixture f;
        f.serve(5, parsed(photo));
        QVERIFY(f.signIn());
        // The clipboard is shared by the whole process, so a known text goes in first. A photo
        // without any address must leave it as it is.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        auto page = f.model(5);
        page->choose(QStringLiteral("link"));
        // A link written as a path is expected with the service's base address in front of it, a
        // full address exactly as it came.
        const QString expected = link.startsWith(QLatin1Char('/')) ? Env::apiBaseUrl() + link : link;
        QCOMPARE(QGuiApplication::clipboard()->text(), link.isEmpty() ? QStringLiteral("прежнее") : expected);
        QCOMPARE(f.lastToast(), link.isEmpty() ? QString() : QStringLiteral("Ссылка скопирована"));
    }

    // What the menu runs on the service, and what it says after.
    void guardedActions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("avatar") << "avatar" << "/photos/5/avatar" << 200 << "Снимок стоит на аватаре";
        QTest::newRow("avatar refused") << "avatar" << "/photos/5/avatar" << 500 << "Не вышло";
        // The cover's answer is a 204 with no body, so success must not depend on a photo coming
        // back. The avatar's answer does bring the photo, now with is_avatar set.
        QTest::newRow("cover") << "cover" << "/photos/5/cover" << 204 << "Снимок стал обложкой альбома";
        QTest::newRow("cover refused") << "cover" << "/photos/5/cover" << 500 << "Не вышло";
    }

    void guardedActions()
    {
        QFETCH(QString, value);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, toast);
        PhotoFixture f;
        f.serve(5, {{"user_id", 7}, {"album_id", 3}, {"can", ownRights}});
        f.service.on("POST", path,
                     status >= 400 ? FakeResponse::withStatus(status, Json{{"message", "Не вышло"}})
                     : status == 204 ? FakeResponse::withStatus(204)
                                     : FakeResponse::ok(Json{{"data", photoJson(5, {{"is_avatar", true}})}}));
        QVERIFY(f.signIn());
        auto page = f.model(5);
        // Signing in may have read the user already, so only the requests made after this point
        // are counted.
        const int meAsked = f.service.count("GET", "/me");
        page->choose(value);
        // The toast marks the end of the action, good or bad, and the counts are read after it.
        // For a refusal it carries the service's own message.
        QTRY_COMPARE(f.lastToast(), toast);
        QCOMPARE(f.service.count("POST", path), 1);
        if (value == QLatin1String("avatar")) {
            // The signed-in user is read again only after the avatar is set,
            // and the photo no longer offers itself.
            QCOMPARE(f.service.count("GET", "/me") - meAsked, status < 400 ? 1 : 0);
            // After a refusal the entry must still be there, so that the user can try again.
            QCOMPARE(values(page->menu()).contains(QLatin1String("avatar")), status >= 400);
        }
    }

    void captions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // Spaces around the caption are cut off before it is sent. If nothing is left, the
        // description goes out as null, which clears it, and not as an empty string.
        QTest::newRow("a new caption") << "  Мост на закате " << R"({"description":"Мост на закате"})";
        QTest::newRow("cleared") << "   " << R"({"description":null})";
    }

    void captions()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        PhotoFixture f;
        f.serve(5, {{"user_id", 7}, {"description", "Мост"}, {"can", ownRights}});
        f.service.on("PATCH", "/photos/5", FakeResponse::ok(Json{{"data", photoJson(5)}}));
        QVERIFY(f.signIn());
        QVERIFY(f.openScreen(5));
        QTRY_VERIFY(f.shown("photoCaption"));
        f.click("photoCaption");
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = f.popup("promptSheet")));
        QObject *prompt = nullptr;
        // The popup lookup gives the item to search for the text field and the button. The object
        // carrying the title, hint and limits is found by name in the window's tree, and the last
        // match is taken.
        for (QObject *found : findAll(f.harness->window().contentItem(), QStringLiteral("promptSheet")))
            prompt = found;
        QCOMPARE(prompt->property("title").toString(), QStringLiteral("Подпись к фото"));
        QCOMPARE(prompt->property("hint").toString(), QStringLiteral("Что на снимке?"));
        QCOMPARE(prompt->property("initial").toString(), QStringLiteral("Мост"));
        QCOMPARE(prompt->property("maxLength").toInt(), 1000);
        QCOMPARE(prompt->property("maxLines").toInt(), 4);
        findItem(sheet, "promptArea")->setProperty("text", typed);
        // The signal is raised directly on the button, so the test depends neither on where the
        // sheet stands nor on an opening animation.
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, "promptSubmit"), "clicked"));
        QTRY_COMPARE(f.service.count("PATCH", "/photos/5"), 1);
        // The body is compared as text, so the caption must be the only key sent; another field of
        // the photo in the request would fail.
        QCOMPARE(QString::fromUtf8(f.service.last("PATCH", "/photos/5")->body), sent);
        // The answer had no caption: the invitation to write one shows.
        QTRY_COMPARE(f.prop("photoCaption", "label").toString(), QStringLiteral("Добавить подпись"));
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("known");
        QTest::addColumn<QString>("after");
        QTest::newRow("another follows: it shows") << R"({"prev_id": 4, "next_id": 6})" << "shows 6";
        QTest::newRow("the last of its sequence: the viewer closes") << R"({"prev_id": 4, "next_id": null})" << "pop";
        // A photo that names itself as the next has nothing to go on to: stepping there would ask
        // for the photo just deleted, so the viewer closes as it does at the end of the sequence.
        QTest::newRow("names itself as the next") << R"({"next_id": 5})" << "pop";
    }

    void deleting()
    {
        QFETCH(QString, known);
        QFETCH(QString, after);
        PhotoFixture f;
        // The row supplies the neighbours only. Ownership and rights are added here, as each row
        // needs the delete entry to be allowed.
        Json extra = parsed(known);
        extra["user_id"] = 7;
        extra["can"] = ownRights;
        f.serve(5, extra);
        f.serve(6);
        f.service.on("DELETE", "/photos/5", FakeResponse::withStatus(204));
        QVERIFY(f.signIn());
        PhotoScreenPage *page = f.openScreen(5);
        QVERIFY(page);
        page->choose(QStringLiteral("delete"));
        QObject *dialog = nullptr;
        // Choosing the entry only asks the question; the request to the service waits for the
        // answer given to the dialog.
        QTRY_VERIFY((dialog = f.dialog()));
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Удалить фотографию?"));
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.service.count("DELETE", "/photos/5"), 1);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Фотография удалена"));
        if (after == QLatin1String("pop")) {
            QTRY_COMPARE(f.moves.moves, QStringList{"pop"});
            return;
        }
        QTRY_COMPARE(page->photoOrEmpty().id, qint64(6));
        // When another photo takes over, the viewer stays on its route: there is no move at all,
        // neither a pop nor a push.
        QCOMPARE(f.moves.moves, QStringList{});
    }

    void cancelledDeleteKeepsThePhoto()
    {
        PhotoFixture f;
        f.serve(5, {{"user_id", 7}, {"can", ownRights}});
        QVERIFY(f.signIn());
        PhotoScreenPage *page = f.openScreen(5);
        QVERIFY(page);
        page->choose(QStringLiteral("delete"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmCancel"));
        // A delete sent in spite of the cancelled dialog would arrive a little later, so the count
        // is read only after a pause.
        QTest::qWait(100);
        QCOMPARE(f.service.count("DELETE", "/photos/5"), 0);
        QCOMPARE(f.moves.moves, QStringList{});
    }

    // The owner line ------------------------------------------------------

    void ownerLine_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("opens");
        // A piece of JSON put into the rows that have a date. Rows without it expect a line with
        // no time in it.
        const QString taken = R"("created_at": "2024-05-10T09:00:00Z")";
        QTest::newRow("a community's, with its author")
            << R"({"owner": {"type": "community", "id": 77, "name": "Клуб", "slug": "walks"},
                  "user": {"id": 101, "name": "Мария Иванова"}, )" + taken + "}"
            << "Мария Иванова · TIME" << "push /communities/walks";
        // The author is the owner here, so naming them again would say nothing new and only the
        // time is left. For a community the author is a different party and is named in front of
        // the time.
        QTest::newRow("a user's: no author named")
            << R"({"owner": {"type": "user", "id": 8, "name": "Борис", "username": "boris"},
                  "user": {"id": 8, "name": "Борис"}, )" + taken + "}"
            << "TIME" << "push /users/boris";
        // The kind of owner alone does not decide the route: without a slug, even a community is
        // opened through its username under /users/.
        QTest::newRow("a community's without slug, undated")
            << R"({"owner": {"type": "community", "id": 77, "name": "Клуб", "username": "club"}})" << ""
            << "push /users/club";
        // With neither a slug nor a username there is no address to build, and the numeric id is
        // not used in its place. The owner is still shown but does not open.
        QTest::newRow("nowhere to go") << R"({"owner": {"type": "user", "id": 8, "name": "Борис"}})" << "" << "";
    }

    void ownerLine()
    {
        QFETCH(QString, photo);
        QFETCH(QString, meta);
        QFETCH(QString, opens);
        PhotoFixture f;
        f.serve(5, parsed(photo));
        QVERIFY(f.signIn());
        auto page = f.model(5);
        QVERIFY(page->ownerShown());
        const QString time = humanTime(QDateTime::fromString(QStringLiteral("2024-05-10T09:00:00Z"), Qt::ISODate));
        // The rows hold the word TIME because the wording of a date is left to humanTime. The
        // expected text is made with the same function, so the test does not fix that wording.
        QCOMPARE(page->ownerMeta(), QString(meta).replace(QStringLiteral("TIME"), time));
        QCOMPARE(page->ownerOpens(), !opens.isEmpty());
        // Called even when the owner leads nowhere: the call must then do nothing, and the last
        // recorded move stays empty.
        page->openOwner();
        QCOMPARE(f.moves.last(), opens);
    }

    // A photo that cannot be shown ----------------------------------------

    void unavailable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("a closed profile") << 403 << "Профиль закрыт" << "Фото видят только друзья.";
        QTest::newRow("deleted") << 404 << "Фотографии больше нет" << "Её удалили.";
    }

    void unavailable()
    {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, text);
        PhotoFixture f;
        // The service's message differs from every expected text, so these views must choose their
        // words by the status, 403 or 404, and not repeat the answer.
        f.service.on("GET", "/photos/5", FakeResponse::withStatus(status, Json{{"message", "Нет"}}));
        QVERIFY(f.signIn());
        QVERIFY(f.openScreen(5));
        QTRY_VERIFY(f.shown("photoUnavailable"));
        QCOMPARE(f.prop("photoUnavailable", "title").toString(), title);
        QCOMPARE(f.prop("photoUnavailable", "subtitle").toString(), text);
        // No retry view in these cases, in contrast to the other failures: the two views exclude
        // each other, and the next test checks the opposite.
        QVERIFY(!f.shown("photoError"));
        // The header stays, without the menu.
        QCOMPARE(f.prop("photoTitle", "text").toString(), QStringLiteral("Фото"));
        QVERIFY(f.shown("closeButton"));
        QVERIFY(!f.shown("menuButton"));
        QVERIFY(!f.shown("photoPanel"));
    }

    void otherFailuresOfferARetry_data()
    {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the service's words") << "Сервис недоступен." << "Сервис недоступен.";
        QTest::newRow("no words") << "" << "";
    }

    void otherFailuresOfferARetry()
    {
        QFETCH(QString, said);
        QFETCH(QString, shown);
        PhotoFixture f;
        // The row without words sends a 503 with no JSON body at all, not one with an empty
        // message.
        f.service.on("GET", "/photos/5",
                     FakeResponse::withStatus(503, said.isEmpty() ? std::nullopt
                                                                  : std::optional<Json>(Json{{"message", said.toStdString()}})));
        QVERIFY(f.signIn());
        PhotoScreenPage *page = f.openScreen(5);
        QVERIFY(page);
        QTRY_VERIFY(f.shown("photoError"));
        // Some text is required in both rows. Its exact wording is compared only when the service
        // supplied it.
        QVERIFY(!f.prop("photoError", "message").toString().isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(f.prop("photoError", "message").toString(), shown);
        QVERIFY(!f.shown("photoUnavailable"));
        // The working answer takes the place of the failing one before the button is pressed, as
        // the retry asks at the same path.
        f.serve(5);
        f.click("retryButton");
        QTRY_VERIFY(f.shown("photoPanel"));
        QVERIFY(!f.shown("photoError"));
        // The page object held since the failure is the one that ends up showing the photo: the
        // retry recovers in place and does not open the screen anew.
        QCOMPARE(page->body(), PhotoScreenPage::Shown);
    }
};

QTEST_MAIN(TestPhotoScreen)
#include "tst_photo_screen.moc"
