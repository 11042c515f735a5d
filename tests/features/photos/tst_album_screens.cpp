// The albums screen, the album screen and a user's photo screen: the cards
// and their menus by permission and position, the columns by width, the
// states each screen shows (a closed profile, a failure, nothing yet), and
// what the owner's actions do against the seeded fake service — creating,
// moving and deleting albums, uploading (at most 20 at once, a file gone
// before it was read), renaming and deleting an album from its own screen,
// with the owner's album list open and closed.
#include "core/network/error_text.h"
#include "features/photos/application/albums_controller.h"
#include "features/photos/application/photo_list_controller.h"
#include "features/photos/presentation/album_page.h"
#include "features/photos/presentation/albums_page.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/screen_fixture.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The account handed to ScreenFixture. Its username is also the key in holdAnnasAlbums() and part
// of the canned /users/anna/albums answer, so changing it here alone would part the signed-in user
// from the list the tests look at.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// anna's seeded albums, in the service's order.
constexpr qint64 kWalks = 2;        // 22 photos
// Seeded with 6 photos, the count vanishedFileUploadsNothing() expects to find unchanged.
constexpr qint64 kDacha = 3;
// Being empty matters: the upload tests compare the album's final photo count with the number of
// files sent, and the delete dialog is expected to speak of 0 photos.
constexpr qint64 kDrafts = 5;       // "Черновики", empty
// maria's "Весна в городе" and irina's album behind her closed profile.
constexpr qint64 kMariaSpring = 9002;
constexpr qint64 kIrinaPersonal = 9006;

// Leaving out the rights grants all three, while an explicit {} grants none. The middle flag is
// renaming: {false, true, false} gives a menu with "rename" alone in cardMenus_data(). Photo count
// and cover stay at the Album defaults until a test sets them.
Album albumOf(qint64 id, bool system = false, AlbumCan can = {true, true, true})
{
    Album album;
    album.id = id;
    album.title = QStringLiteral("Альбом %1").arg(id);
    album.isSystem = system;
    album.can = can;
    return album;
}

// Keeps the order of the entries, so comparing the result checks the order of a menu as well as
// its content. An entry without a "key" adds an empty string instead of being skipped and so shows
// up as a mismatch.
QStringList keysOf(const QVariantList &entries)
{
    QStringList keys;
    for (const QVariant &entry : entries)
        keys << entry.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

// Keeps the list's order, which is what the tests of moving and creating albums compare.
QList<qint64> idsOf(const QList<Album> &albums)
{
    QList<qint64> ids;
    for (const Album &album : albums)
        ids << album.id;
    return ids;
}

// Gives a copy of the album. A list that has not loaded and a list without this id both end in
// nullopt, so a check that an album is gone means something only once the list is known to be
// loaded.
std::optional<Album> findAlbum(const AlbumsController &albums, qint64 id)
{
    // value_or() returns a list by value, and the range-for keeps that temporary alive until the
    // loop ends.
    for (const Album &album : albums.albums().value_or(QList<Album>())) {
        if (album.id == id)
            return album;
    }
    return std::nullopt;
}

// The seeded service and the navigator record each screen test starts from. A test that wants
// another answer calls service.on() after construction, so that it replaces the seeded one, and
// before the screen or model sends its first request. The initializer of moves runs after the
// ScreenFixture base is built and before the constructor body, which is why depth can be set
// there.
struct AlbumsFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    AlbumsFixture() : ScreenFixture(anna)
    {
        // Under another page, as screens are pushed.
        moves.depth = 2;
        // The same viewer goes to people, communities and photos, so that they agree on who stands
        // behind "token-1".
        const ViewerOf viewer = annaBehind(QStringLiteral("token-1"));
        installSeededInbox(service, QStringLiteral("token-1"));
        installPeople(service, viewer);
        installCommunities(service, viewer);
        installPhotos(service, viewer);
    }

    // Null when no object of that name is found or it has another type. The tests use the result
    // unchecked, so openAlbums() or openAlbum() must have succeeded first.
    AlbumsPage *albumsPage() const { return qobject_cast<AlbumsPage *>(find("albumsPage")); }
    AlbumPhotosPage *albumPage() const { return qobject_cast<AlbumPhotosPage *>(find("albumPage")); }

    // True once the page has left its loading state, whichever state came next: a closed profile
    // or a failure counts too, which lets albumsScreenByOwner() use it for irina and for a user
    // who does not exist. False when signing in or opening fails, or when the wait runs out.
    bool openAlbums(const QString &username)
    {
        if (!signIn() || !open(QStringLiteral("AlbumsScreen.qml"), {{"username", username}}))
            return false;
        return QTest::qWaitFor([this] { return albumsPage()->state() != PageState::loading; });
    }
    // Signs in by itself. Tests that need the owner's list first call signIn() earlier as well, so
    // signing in has to bear being repeated.
    bool openAlbum(qint64 id)
    {
        // QML numbers are doubles, so the id travels as one; whole numbers up to 2^53 keep their
        // exact value.
        if (!signIn() || !open(QStringLiteral("AlbumScreen.qml"), {{"albumId", double(id)}}))
            return false;
        // An error text ends the wait just as a loaded page does. Without that half, the closed
        // and the missing album would sit here until the timeout and the test would fail before
        // looking at their states.
        return QTest::qWaitFor([this] {
            const PagedListModel *photos = albumPage()->list()->model();
            return photos->loaded() || !photos->errorText().isEmpty();
        });
    }
    // The album screen's model made in C++, once its first page came.
    std::unique_ptr<AlbumPhotosPage> albumModel(qint64 id)
    {
        // The id is set before start(), so the page knows its album when loading begins. No screen
        // is involved, and the caller has to have signed in.
        auto page = std::make_unique<AlbumPhotosPage>();
        page->setProperty("albumId", double(id));
        page->start();
        // Waits for a loaded page alone, so a failing first page runs into the timeout. That
        // merely warns: the page is returned all the same and the test goes on to its own checks.
        if (!QTest::qWaitFor([&] { return page->list()->model()->loaded(); }))
            qWarning("album %lld never came", id);
        return page;
    }
    // anna's album list kept open, as the albums screen under an album does.
    Handle<AlbumsController> holdAnnasAlbums()
    {
        // The list counts as open for as long as the caller keeps the returned handle, so it
        // belongs in a local variable that lives through the actions under test. The caller signs
        // in first. A list that does not load in time leaves a warning and is returned anyway.
        Handle<AlbumsController> albums = container().acquire(albumsProvider, QStringLiteral("anna"));
        if (!QTest::qWaitFor([&] { return albums->hasAlbums(); }))
            qWarning("anna's albums never came");
        return albums;
    }

    // Pictures on disk as the open dialog hands them over.
    QList<QUrl> pictures(int count, const QString &prefix = QStringLiteral("picture"))
    {
        // Files are named by prefix and index, "picture-0.png", "picture-1.png" and so on. Two
        // picks in one test need different prefixes, or the second would overwrite the files of
        // the first. The bytes are the same in each file.
        QList<QUrl> urls;
        const QByteArray bytes = seededPicture(QStringLiteral("upload"));
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("%1-%2.png").arg(prefix).arg(i));
            // The QFile goes out of scope with each turn of the loop, which flushes and closes it
            // before the upload reads the path.
            QFile file(path);
            // Comparing the written size catches a short write too. The URL is added even after a
            // failure, so the list has count entries either way.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qWarning("cannot write %s", qPrintable(path));
            urls << QUrl::fromLocalFile(path);
        }
        return urls;
    }

    // The texts in the controller's row order. Comparing the whole list also proves that no
    // further toast was raised, which the refused second pick in uploadTakesTwentyAtOnce() relies
    // on.
    QStringList toasts()
    {
        auto &toasts = container().read(toastControllerProvider);
        QStringList texts;
        for (int row = 0; row < toasts.rowCount(); ++row)
            texts << toasts.data(toasts.index(row), ToastController::MessageRole).toString();
        return texts;
    }

    // Waits for a prompt to appear and returns the opened one, or null when none comes.
    QObject *openPrompt() const
    {
        if (!waitForPopup("promptSheet"))
            return nullptr;
        QObject *prompt = nullptr;
        // Several sheets of this name can be in the window, closed ones included, so the "opened"
        // property decides; if more than one were open, the last found would win.
        for (QObject *found : findAll(harness->window().contentItem(), QStringLiteral("promptSheet"))) {
            if (found->property("opened").toBool())
                prompt = found;
        }
        return prompt;
    }
    // True means that the text was set and submit was invoked, not that anything came of it: the
    // request may still be running, so callers wait for its effect with QTRY_ checks.
    bool answerPrompt(const QString &text)
    {
        QObject *prompt = openPrompt();
        if (!prompt)
            return false;
        // The search starts at the sheet's contentItem because the sheet is held as a plain
        // QObject, while findItem() is given items to walk through.
        QQuickItem *field = findItem(prompt->property("contentItem").value<QQuickItem *>(), QStringLiteral("promptField"));
        return field && field->setProperty("text", text) && QMetaObject::invokeMethod(prompt, "submit");
    }
};

} // namespace

// Works in two layers. The first tests call the static rules of AlbumsPage on hand-made albums,
// with no service or screen. The others build an AlbumsFixture of their own, so that nothing one
// test changes reaches the next, and drive a page or its screen, then compare the requests logged,
// the recorded moves, the toasts and the album list. Menu choices mostly go straight to
// menuChosen() without opening a menu.
class TestAlbumScreens : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so it takes effect before any
    // fixture sends a request.
    void initTestCase() { noProxy(); }

    // ---- the albums screen's rules

    void columnsByWindowWidth_data()
    {
        // The widths come in pairs around each threshold: 699 still gives 2 columns and 700
        // already 3, 1099 still 3 and 1100 already 4. A threshold thus belongs to the wider
        // layout.
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // The cast is needed: Qt Test checks the type of each value against its column, and a
        // plain 699 would be an int.
        QTest::newRow("699") << qreal(699) << 2;
        QTest::newRow("700") << qreal(700) << 3;
        QTest::newRow("1099") << qreal(1099) << 3;
        QTest::newRow("1100") << qreal(1100) << 4;
    }
    void columnsByWindowWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(AlbumsPage::columnsFor(width), columns);
    }

    // The albums: S a system one, then movable ones; "own" says whose.
    void cardMenus_data()
    {
        QTest::addColumn<QList<Album>>("albums");
        QTest::addColumn<qint64>("album");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QStringList>("keys");
        // The {} takes all rights away, so a menu for this album could come from its position
        // alone.
        const Album system = albumOf(1, true, {});
        const Album renamableSystem = albumOf(1, true, {false, true, false});
        // Three movable albums behind a system one, four in all: ids 2, 3 and 4 are the first,
        // middle and last of those that can move.
        const QList<Album> three{system, albumOf(2), albumOf(3), albumOf(4)};
        QTest::newRow("the only movable album moves nowhere")
            << QList<Album>{system, albumOf(2)} << qint64(2) << true << QStringList{"rename", "delete"};
        // Album 2 stands second in the list and still gets no "up": the system album above it is
        // not a place to move to. Positions are counted among the movable albums alone.
        QTest::newRow("first movable one, below a system one")
            << three << qint64(2) << true << QStringList{"rename", "down", "delete"};
        QTest::newRow("in the middle") << three << qint64(3) << true << QStringList{"rename", "up", "down", "delete"};
        QTest::newRow("last") << three << qint64(4) << true << QStringList{"rename", "up", "delete"};
        QTest::newRow("a system album never moves") << three << qint64(1) << true << QStringList{};
        // Holding the rename right changes nothing about moving, even with two movable albums
        // below.
        QTest::newRow("a renamable system album still never moves")
            << QList<Album>{renamableSystem, albumOf(2), albumOf(3)} << qint64(1) << true << QStringList{"rename"};
        // Moving hangs on owning the list, not on the rights of the album: album 3 has none and
        // still gets "up", being the last of two.
        QTest::newRow("moving only, no rights")
            << QList<Album>{albumOf(2, false, {}), albumOf(3, false, {})} << qint64(3) << true << QStringList{"up"};
        // The same album in the same middle position as above, but viewed by someone else: "up"
        // and "down" go, and what the rights allow stays.
        QTest::newRow("someone else's albums only by rights")
            << three << qint64(3) << false << QStringList{"rename", "delete"};
        QTest::newRow("someone else's without rights have no menu")
            << QList<Album>{albumOf(2, false, {}), albumOf(3, false, {})} << qint64(2) << false << QStringList{};
    }
    void cardMenus()
    {
        QFETCH(QList<Album>, albums);
        QFETCH(qint64, album);
        QFETCH(bool, own);
        QFETCH(QStringList, keys);
        // The iterator is used without a check, so the id in each data row must be one of that
        // row's albums.
        const auto it = std::find_if(albums.cbegin(), albums.cend(), [album](const Album &a) { return a.id == album; });
        const QVariantList entries = AlbumsPage::menuEntries(*it, albums, own);
        QCOMPARE(keysOf(entries), keys);
        // Deleting comes last in the menu and is marked as dangerous, whatever stands before it.
        if (keys.contains(QStringLiteral("delete")))
            QCOMPARE(entries.last().toMap().value(QStringLiteral("tone")).toInt(), int(MenuTone::danger));
        // The card shows its menu button exactly when there is a menu.
        const QVariantList cards = AlbumsPage::cardsFor(albums, own);
        // The gallery card comes first and shifts the albums by one. Album 3 of the four-album
        // list is at index 2, so its card is at index 3.
        const qsizetype at = 1 + std::distance(albums.cbegin(), it);
        QCOMPARE(cards.at(at).toMap().value(QStringLiteral("hasMenu")).toBool(), !keys.isEmpty());
    }

    // The four albums differ in what the cards derive from them: system or not, with or without a
    // cover, and a photo count for each plural form.
    void cardsOfAlbums()
    {
        Album system = albumOf(1, true, {});
        system.title = QStringLiteral("Фото профиля");
        system.photosCount = 1;
        Album noCover = albumOf(2);
        noCover.photosCount = 3;
        Album covered = albumOf(3);
        covered.photosCount = 11;
        covered.coverUrl = QStringLiteral("/storage/photos/3.jpg");
        Album many = albumOf(4);
        many.photosCount = 22;
        many.coverUrl = QStringLiteral("/storage/photos/4.jpg");

        const QVariantList cards = AlbumsPage::cardsFor({system, noCover, covered, many}, true);
        QCOMPARE(cards.size(), 5);
        const QVariantMap gallery = cards.first().toMap();
        QVERIFY(gallery.value("gallery").toBool());
        QCOMPARE(gallery.value("title").toString(), QStringLiteral("Все фото"));
        QCOMPARE(gallery.value("subtitle").toString(), QStringLiteral("вся галерея"));
        QCOMPARE(gallery.value("badge").toString(), QStringLiteral("images"));
        QVERIFY(!gallery.value("hasMenu").toBool());
        // The first cover there is, not the first album's missing one.
        QCOMPARE(gallery.value("cover").toString(), QStringLiteral("/storage/photos/3.jpg"));

        // Russian plurals follow the last digits, with 11 as an exception: 1 and 11 both end in 1
        // but take different forms, while 22 takes the same one as 3.
        const QStringList subtitles{"1 снимок", "3 снимка", "11 снимков", "22 снимка"};
        const QStringList badges{"lock", "", "", ""};
        // Card i + 1 belongs to album id i + 1, since the gallery takes index 0 and the ids above
        // run from 1 to 4 in order.
        for (int i = 0; i < 4; ++i) {
            const QVariantMap card = cards.at(i + 1).toMap();
            QCOMPARE(card.value("albumId").toLongLong(), qint64(i + 1));
            QCOMPARE(card.value("subtitle").toString(), subtitles.at(i));
            QCOMPARE(card.value("badge").toString(), badges.at(i));
        }
        // Index 2 is noCover, behind the gallery and the system album. It does not borrow the
        // cover the gallery found.
        QCOMPARE(cards.at(2).toMap().value("cover").toString(), QString());

        // Nothing at all: no gallery card either.
        QVERIFY(AlbumsPage::cardsFor({}, true).isEmpty());
        // No album with a cover: the gallery shows none.
        QCOMPARE(AlbumsPage::cardsFor({noCover}, true).first().toMap().value("cover").toString(), QString());
    }

    // ---- the albums screen against the service

    void albumsScreenByOwner_data()
    {
        // The columns from "title" to "subtitle" are what the screen should show; "noAlbums" swaps
        // anna's seeded list for an empty one. Olga needs no swap, having no albums among the
        // seeded ones.
        QTest::addColumn<QString>("username");
        QTest::addColumn<bool>("noAlbums");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("newButton");
        QTest::addColumn<QString>("shown");     // the state in view, or "cards"
        QTest::addColumn<QString>("subtitle");  // of the empty or closed state
        QTest::newRow("own") << "anna" << false << "Мои альбомы" << true << "cards" << "";
        QTest::newRow("own, none yet") << "anna" << true << "Мои альбомы" << true << "albumsEmpty"
                                       << "Создайте первый — и загрузите в него снимки.";
        QTest::newRow("someone else's") << "maria" << false << "Альбомы" << false << "cards" << "";
        QTest::newRow("someone else's, none") << "olga" << false << "Альбомы" << false << "albumsEmpty" << "";
        QTest::newRow("closed profile") << "irina" << false << "Альбомы" << false << "albumsClosed"
                                        << "Альбомы видят только друзья.";
        QTest::newRow("no such user") << "nobody" << false << "Альбомы" << false << "albumsError" << "";
    }
    void albumsScreenByOwner()
    {
        QFETCH(QString, username);
        QFETCH(bool, noAlbums);
        QFETCH(QString, title);
        QFETCH(bool, newButton);
        QFETCH(QString, shown);
        QFETCH(QString, subtitle);
        AlbumsFixture f;
        // Set before the screen opens, so that its first request already gets the empty list.
        if (noAlbums)
            f.service.on("GET", "/users/anna/albums", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.openAlbums(username));
        QCOMPARE(f.albumsPage()->title(), title);
        // Waits, because the button may appear a moment after the page has left loading. The
        // checks below are made once, on the settled screen.
        QTRY_COMPARE(f.shown("newAlbumButton"), newButton);
        // Each state must be in view exactly when it is the expected one. "cards" matches none of
        // the three, so for that value all of them have to be hidden.
        const QStringList states{"albumsEmpty", "albumsClosed", "albumsError"};
        for (const QString &state : states)
            QCOMPARE(f.shown(qPrintable(state)), state == shown);
        // The whole gallery leads only where there are albums.
        QCOMPARE(f.shown("galleryCard"), shown == QLatin1String("cards"));
        if (shown == QLatin1String("albumsEmpty") || shown == QLatin1String("albumsClosed"))
            QCOMPARE(f.prop(qPrintable(shown), "subtitle").toString(), subtitle);
        if (shown == QLatin1String("albumsClosed"))
            QCOMPARE(f.prop("albumsClosed", "title").toString(), QStringLiteral("Профиль закрыт"));
        // The wording of the failure is left open; what counts is that there is some message and a
        // way to try again.
        if (shown == QLatin1String("albumsError")) {
            QVERIFY(!f.prop("albumsError", "message").toString().isEmpty());
            QVERIFY(f.shown("retryButton"));
        }
    }

    // The covers' "clicked" signal is raised directly, without mouse events, and the recorded
    // route shows where each card leads.
    void cardsOpenTheGalleryAndAlbums()
    {
        AlbumsFixture f;
        QVERIFY(f.openAlbums("anna"));
        QTRY_VERIFY(f.shown("galleryCard"));
        QVERIFY(QMetaObject::invokeMethod(findItem(findVisibleItem(f.screen, "galleryCard"), "albumCover"), "clicked"));
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/anna/photos"));
        QTRY_VERIFY(f.shown("albumCard:3"));
        QVERIFY(QMetaObject::invokeMethod(findItem(findVisibleItem(f.screen, "albumCard:3"), "albumCover"), "clicked"));
        QCOMPARE(f.moves.last(), QStringLiteral("push /albums/3"));
        // Only the owner's own albums carry a menu; the system one does not.
        QVERIFY(findItem(findVisibleItem(f.screen, "albumCard:3"), "albumMenuButton")->isVisible());
        // The system album's card has the button too, just hidden. The check needs it to be found,
        // since the result is used without a test for null.
        QVERIFY(!findItem(findVisibleItem(f.screen, "albumCard:1"), "albumMenuButton")->isVisible());
    }

    // Follows a new album from the prompt through the request to the opened album, then looks back
    // at the list behind it.
    void newAlbumIsCreatedAndOpened()
    {
        AlbumsFixture f;
        QVERIFY(f.openAlbums("anna"));
        QTRY_VERIFY(f.shown("newAlbumButton"));
        f.click("newAlbumButton");
        QObject *prompt = f.openPrompt();
        QVERIFY(prompt);
        QCOMPARE(prompt->property("title").toString(), QStringLiteral("Новый альбом"));
        QCOMPARE(prompt->property("hint").toString(), QStringLiteral("Название альбома"));
        QCOMPARE(prompt->property("maxLength").toInt(), 80);
        QVERIFY(!prompt->property("allowEmpty").toBool());
        // The blanks around the name must be gone by the time it is sent: the request below
        // carries the bare word.
        QVERIFY(f.answerPrompt(QStringLiteral("  Поход  ")));
        QTRY_COMPARE(f.service.count("POST", "/albums"), 1);
        QCOMPARE(f.service.last("POST", "/albums")->json->value("title", std::string()), std::string("Поход"));
        QTRY_VERIFY(f.moves.last().startsWith(QStringLiteral("push /albums/")));
        // Splitting "push /albums/12" at the slashes gives "push ", "albums" and "12", so section
        // 2 is the id the service gave.
        const qint64 created = f.moves.last().section(QLatin1Char('/'), 2).toLongLong();
        // Last among the cards, behind the seeded five.
        const QList<qint64> ids = idsOf(*f.albumsPage()->albums()->albums());
        // The list is read once, without waiting: the new album has to be in it by the time its
        // screen is pushed.
        QCOMPARE(ids.size(), 6);
        QCOMPARE(ids.last(), created);
    }

    // "after" is the whole order of ids. The seeded one is 1, 2, 3, 4, 5, so moving 2 down swaps
    // it with 3, and moving 5 up swaps it with 4.
    void cardMenuActions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("album");
        QTest::addColumn<QList<qint64>>("after");
        QTest::newRow("down") << "down" << kWalks << QList<qint64>{1, 3, 2, 4, 5};
        QTest::newRow("up") << "up" << kDrafts << QList<qint64>{1, 2, 3, 5, 4};
        QTest::newRow("delete") << "delete" << kDrafts << QList<qint64>{1, 2, 3, 4};
    }
    void cardMenuActions()
    {
        QFETCH(QString, key);
        QFETCH(qint64, album);
        QFETCH(QList<qint64>, after);
        AlbumsFixture f;
        QVERIFY(f.openAlbums("anna"));
        AlbumsController &albums = *f.albumsPage()->albums();
        // The page gets the album as a copy from its own loaded list, as it stood before the
        // action.
        f.albumsPage()->menuChosen(key, *findAlbum(albums, album));
        // Deleting asks first, while moving goes ahead at once. The texts are those of the empty
        // "Черновики", the one album deleted here; a further delete row would need its own.
        if (key == QLatin1String("delete")) {
            QTRY_VERIFY(f.dialog());
            QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Удалить альбом «Черновики»?"));
            QCOMPARE(f.dialog()->property("message").toString(), QStringLiteral("Все 0 снимков будут удалены."));
            QVERIFY(f.answerDialog("confirmAction"));
            QTRY_COMPARE(f.lastToast(), QStringLiteral("Альбом удалён"));
        }
        // Waits for the list to take its new order, since the request runs in the background.
        QTRY_COMPARE(idsOf(*albums.albums()), after);
        if (key == QLatin1String("delete"))
            QTRY_VERIFY(!f.shown("albumCard:5"));
    }

    // The service refuses: the cards stay as they were and the reason shows.
    void refusedActionKeepsTheCards()
    {
        AlbumsFixture f;
        // The ":id" stands for any album, so the refusal does not depend on which one is moved.
        f.service.on("POST", "/albums/:id/move",
                     FakeResponse::withStatus(422, Json{{"message", "Сейчас не переместить."}}));
        QVERIFY(f.openAlbums("anna"));
        AlbumsController &albums = *f.albumsPage()->albums();
        const QList<qint64> before = idsOf(*albums.albums());
        f.albumsPage()->menuChosen(QStringLiteral("down"), *findAlbum(albums, kWalks));
        // The toast has to be awaited first. Comparing the ids straight after the choice would
        // pass before the service had answered and prove nothing.
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Сейчас не переместить."));
        QCOMPARE(idsOf(*albums.albums()), before);
    }

    // ---- the album screen

    void albumScreenStates_data()
    {
        // For a closed and for a missing album the title falls back to the plain "Альбом", as no
        // album came with a title to show.
        QTest::addColumn<qint64>("album");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");     // "albumClosed", "photoGridError" or "albumInfo"
        QTest::addColumn<QString>("countLine");
        QTest::addColumn<bool>("owned");        // upload button and menu
        QTest::newRow("own") << kWalks << "Прогулки по городу" << "albumInfo" << "22 снимка · Анна Смирнова" << true;
        QTest::newRow("someone else's") << kMariaSpring << "Весна в городе" << "albumInfo"
                                        << "7 снимков · Мария Иванова" << false;
        QTest::newRow("closed profile") << kIrinaPersonal << "Альбом" << "albumClosed" << "" << false;
        QTest::newRow("no such album") << qint64(999999) << "Альбом" << "photoGridError" << "" << false;
    }
    void albumScreenStates()
    {
        QFETCH(qint64, album);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QFETCH(QString, countLine);
        QFETCH(bool, owned);
        AlbumsFixture f;
        QVERIFY(f.openAlbum(album));
        QCOMPARE(f.albumPage()->title(), title);
        // Waits for the expected state and then checks once that the other two are hidden, so that
        // two states in view together fail the test.
        QTRY_VERIFY(f.shown(qPrintable(shown)));
        for (const char *other : {"albumClosed", "photoGridError", "albumInfo"}) {
            if (shown != QLatin1String(other))
                QVERIFY(!f.shown(other));
        }
        QCOMPARE(f.shown("uploadButton"), owned);
        QCOMPARE(f.shown("albumMenuButton"), owned);
        if (shown == QLatin1String("albumClosed")) {
            QCOMPARE(f.prop("albumClosed", "title").toString(), QStringLiteral("Профиль закрыт"));
            QCOMPARE(f.prop("albumClosed", "subtitle").toString(), QStringLiteral("Альбомы видят только друзья."));
        }
        if (shown == QLatin1String("albumInfo")) {
            QCOMPARE(f.prop("albumInfoTitle", "text").toString(), title);
            QCOMPARE(f.prop("albumInfoCount", "text").toString(), countLine);
            QVERIFY(f.shown("allAlbumsButton"));
            f.click("allAlbumsButton");
            // The button leads to the album's owner. The two rows that get here belong to anna and
            // maria, which is why "owned" is enough to tell the username; a row for a third owner
            // would need a column.
            QCOMPARE(f.moves.last(), QStringLiteral("push /users/%1/albums").arg(owned ? "anna" : "maria"));
        }
    }

    // An empty album invites its owner to upload, and nobody else.
    void emptyAlbum_data()
    {
        // "canUpdate" alone decides both the invitation and the upload button; the other rights
        // stay off in both rows.
        QTest::addColumn<bool>("canUpdate");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("may upload") << true << "Загрузите первые снимки кнопкой ниже.";
        QTest::newRow("may not upload") << false << "";
    }
    void emptyAlbum()
    {
        QFETCH(bool, canUpdate);
        QFETCH(QString, subtitle);
        AlbumsFixture f;
        // The album carries no owner on purpose, and neither renaming nor deleting is allowed, so
        // that uploading can be seen to work apart from the menu and the link to the owner's
        // albums.
        const Json album{{"id", 77},
                         {"title", "Пустой"},
                         {"photos_count", 0},
                         {"can", {{"update", canUpdate}, {"rename", false}, {"delete", false}}}};
        f.service.on("GET", "/albums/77",
                     FakeResponse::ok(Json{{"data", album},
                                           {"photos", Json::array()},
                                           {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total", 0}}}}));
        // The size is fixed before the screen opens because the positions below depend on the
        // layout.
        f.harness->window().resize(1280, 720);
        QVERIFY(f.openAlbum(77));
        QTRY_VERIFY(f.shown("photoGridEmpty"));
        QCOMPARE(f.prop("photoGridEmpty", "title").toString(), QStringLiteral("В альбоме пусто"));
        // The album's card stands in the grid, under the header and above
        // the empty state.
        auto *info = qobject_cast<QQuickItem *>(f.find("albumInfo"));
        auto *empty = qobject_cast<QQuickItem *>(f.find("photoGridEmpty"));
        // Maps the card's top edge into screen coordinates and waits for the layout to settle. On
        // failure the message gives the actual y.
        QTRY_VERIFY2(info->mapToItem(f.screen, QPointF(0, 0)).y() >= 56,
                     qPrintable(QString::number(info->mapToItem(f.screen, QPointF(0, 0)).y())));
        // Compares the top of the empty state with the bottom edge of the album's card, both in
        // screen coordinates: they may touch but not overlap.
        QVERIFY(empty->mapToItem(f.screen, QPointF(0, 0)).y() >= info->mapToItem(f.screen, QPointF(0, info->height())).y());
        QCOMPARE(f.prop("photoGridEmpty", "subtitle").toString(), subtitle);
        QCOMPARE(f.shown("uploadButton"), canUpdate);
        // Neither renaming nor deleting is allowed: no menu.
        QVERIFY(!f.shown("albumMenuButton"));
        // No owner: no way to the owner's albums.
        QVERIFY(!f.shown("allAlbumsButton"));
    }

    // ---- uploading

    void uploadTakesTwentyAtOnce_data()
    {
        // Of 25 files 20 are sent, and the toast about the limit comes before the one about the
        // result. The rows for one and three cover the wording, where the verb changes along with
        // the noun.
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("three") << 3 << 3 << QStringList{"3 снимка загружено"};
        QTest::newRow("one") << 1 << 1 << QStringList{"1 снимок загружен"};
        QTest::newRow("twenty-five") << 25 << 20 << QStringList{"За раз — до 20 снимков", "20 снимков загружено"};
    }
    void uploadTakesTwentyAtOnce()
    {
        QFETCH(int, picked);
        QFETCH(int, sent);
        QFETCH(QStringList, toasts);
        AlbumsFixture f;
        QVERIFY(f.signIn());
        // Held so that the test can see the upload reach the owner's list as well as the open
        // album.
        const Handle<AlbumsController> albums = f.holdAnnasAlbums();
        // The album starts empty, so afterwards the grid, the album and its card must each count
        // exactly the files sent.
        const auto page = f.albumModel(kDrafts);
        QList<double> progress;
        // Connected before the upload starts, so that the opening 0 is caught. The -1 is this
        // lambda's own mark for "no upload running", not a value of the page.
        connect(page.get(), &AlbumPhotosPage::progressChanged, this,
                [&] { progress << (page->uploading() ? page->progress() : -1); });

        page->upload(f.pictures(picked));
        // Must hold as soon as upload() returns, with no event processed in between; that is what
        // lets the page turn the next pick away.
        QVERIFY(page->uploading());
        // One at a time: a second pick while the first runs is refused.
        page->upload(f.pictures(1, QStringLiteral("again")));
        // The upload may take longer than the usual wait, so it gets 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!page->uploading(), 20000);

        // One request in all shows that the second pick sent nothing, and it assures the next line
        // that there is a request to read.
        QCOMPARE(f.service.count("POST", "/albums/5/photos"), 1);
        const LoggedRequest request = *f.service.last("POST", "/albums/5/photos");
        QCOMPARE(request.parts.size(), sent);
        for (const MultipartPart &part : request.parts)
            QCOMPARE(part.name, QStringLiteral("photos[]"));
        // The first picture of the first pick leads the request: nothing from the "again" pick
        // replaced it.
        QCOMPARE(request.parts.first().fileName, QStringLiteral("picture-0.png"));
        QCOMPARE(f.toasts(), toasts);
        // Into the open grid and onto the owner's album card.
        QCOMPARE(page->list()->photos().size(), sent);
        QCOMPARE(page->album()->photosCount, sent);
        QCOMPARE(findAlbum(*albums, kDrafts)->photosCount, sent);
        // The album had no photos before, so its cover has to come from the upload.
        QVERIFY(!findAlbum(*albums, kDrafts)->coverUrlOrEmpty().isEmpty());
        // The bar: 0 first, then fractions that only grow, then none.
        QVERIFY(progress.size() >= 2);
        // Checks the first and last records by value and leaves them out of the loop. For 0, 0.5,
        // 1, -1 the loop looks at 0.5 and 1, each above 0, at most 1 and no smaller than the one
        // before. With just two records it does not run.
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), -1.0);
        for (qsizetype i = 1; i + 1 < progress.size(); ++i) {
            QVERIFY(progress.at(i) > 0 && progress.at(i) <= 1);
            QVERIFY(progress.at(i) >= progress.at(i - 1));
        }
    }

    // One unreadable file gives up the whole pick: the two that are still there are not sent
    // either.
    void vanishedFileUploadsNothing()
    {
        AlbumsFixture f;
        QVERIFY(f.signIn());
        const auto page = f.albumModel(kDacha);
        const QList<Photo> before = page->list()->photos();
        const QList<QUrl> picked = f.pictures(3);
        // Removed after the URLs were made, so the page is handed a path that no longer leads to a
        // file.
        QVERIFY(QFile::remove(picked.at(1).toLocalFile()));
        page->upload(picked);
        QTRY_VERIFY(!page->uploading());
        QCOMPARE(f.lastToast(), kGenericErrorText);
        QCOMPARE(f.service.count("POST", "/albums/3/photos"), 0);
        // Compares the photos themselves, not just their number, with the copy taken before the
        // pick.
        QCOMPARE(page->list()->photos(), before);
        QCOMPARE(page->album()->photosCount, qint64(6));
    }

    // The request is sent here and the service turns it down. Its own message reaches the toast,
    // and nothing of the pick stays in the grid or the count.
    void refusedUploadLeavesTheList()
    {
        AlbumsFixture f;
        f.service.on("POST", "/albums/:id/photos",
                     FakeResponse::withStatus(422, Json{{"message", "Файл слишком большой."}}));
        QVERIFY(f.signIn());
        const auto page = f.albumModel(kDrafts);
        page->upload(f.pictures(2));
        QTRY_VERIFY(!page->uploading());
        QCOMPARE(f.lastToast(), QStringLiteral("Файл слишком большой."));
        QVERIFY(page->list()->photos().isEmpty());
        QCOMPARE(page->album()->photosCount, qint64(0));
    }

    // ---- renaming and deleting from the album

    void renameReachesTheOpenAlbums()
    {
        AlbumsFixture f;
        QVERIFY(f.signIn());
        // Signing in and opening the list come before the album screen, so that the rename has an
        // open list to reach.
        const Handle<AlbumsController> albums = f.holdAnnasAlbums();
        QVERIFY(f.openAlbum(kDacha));
        f.albumPage()->menuChosen(QStringLiteral("rename"));
        QObject *prompt = f.openPrompt();
        QVERIFY(prompt);
        QCOMPARE(prompt->property("title").toString(), QStringLiteral("Переименовать"));
        // The prompt starts from the current name, so it can be edited and need not be typed anew.
        QCOMPARE(prompt->property("initial").toString(), QStringLiteral("Дача"));
        QVERIFY(f.answerPrompt(QStringLiteral("Дача у озера")));
        // Waits for the new title on the page. The two checks after it do not wait, so the album's
        // card and the owner's list have to be up to date by then.
        QTRY_COMPARE(f.albumPage()->title(), QStringLiteral("Дача у озера"));
        QCOMPARE(f.prop("albumInfoTitle", "text").toString(), QStringLiteral("Дача у озера"));
        QCOMPARE(findAlbum(*albums, kDacha)->title, QStringLiteral("Дача у озера"));
    }

    // Run with and without the owner's list, as deleting must work in both cases and must not load
    // the list just to take the album out of it.
    void deleteClosesTheAlbum_data()
    {
        QTest::addColumn<bool>("ownersListOpen");
        QTest::newRow("the owner's albums open") << true;
        QTest::newRow("the owner's albums closed") << false;
    }
    void deleteClosesTheAlbum()
    {
        QFETCH(bool, ownersListOpen);
        AlbumsFixture f;
        QVERIFY(f.signIn());
        // Stays empty in the second row; testing it further down tells whether there is a list to
        // look at.
        Handle<AlbumsController> albums;
        if (ownersListOpen)
            albums = f.holdAnnasAlbums();
        QVERIFY(f.openAlbum(kWalks));
        f.albumPage()->menuChosen(QStringLiteral("delete"));
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Удалить альбом «Прогулки по городу»?"));
        QCOMPARE(f.dialog()->property("message").toString(), QStringLiteral("Все снимки альбома будут удалены."));
        QVERIFY(f.answerDialog("confirmAction"));
        // Closing the album is the sign that the deletion went through; the request and the toast
        // are then checked without waiting.
        QTRY_COMPARE(f.moves.last(), QStringLiteral("pop"));
        QCOMPARE(f.service.count("DELETE", "/albums/2"), 1);
        QCOMPARE(f.lastToast(), QStringLiteral("Альбом удалён"));
        if (albums)
            QVERIFY(!findAlbum(*albums, kWalks));
        // The owner's list was not opened for the deletion.
        QCOMPARE(f.container().exists(albumsProvider, QStringLiteral("anna")), ownersListOpen);
    }

    // A failed deletion leaves the user on the album with the service's reason.
    void refusedDeleteStays()
    {
        AlbumsFixture f;
        f.service.on("DELETE", "/albums/:id", FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен."}}));
        QVERIFY(f.openAlbum(kWalks));
        // Taken after the screen has opened and before the choice, so that any move the deletion
        // made, a "pop" above all, would show as a difference.
        const QStringList before = f.moves.moves;
        f.albumPage()->menuChosen(QStringLiteral("delete"));
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        // As with the refused move, the toast proves that the answer is in before the moves are
        // compared.
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Сервис недоступен."));
        QCOMPARE(f.moves.moves, before);
    }

    // ---- a user's photos

    void userPhotos_data()
    {
        // A closed profile has a state of its own, with its own texts, and must not pass for a
        // loading error.
        QTest::addColumn<QString>("username");
        QTest::addColumn<bool>("closed");
        QTest::newRow("someone's gallery") << "maria" << false;
        QTest::newRow("closed profile") << "irina" << true;
    }
    void userPhotos()
    {
        QFETCH(QString, username);
        QFETCH(bool, closed);
        AlbumsFixture f;
        QVERIFY(f.signIn());
        // Unlike openAlbum(), this does not wait for the photos, so both branches below begin with
        // a waiting check.
        QVERIFY(f.open(QStringLiteral("UserPhotosScreen.qml"), {{"username", username}}));
        if (closed) {
            QTRY_VERIFY(f.shown("photosClosed"));
            QCOMPARE(f.prop("photosClosed", "title").toString(), QStringLiteral("Профиль закрыт"));
            QCOMPARE(f.prop("photosClosed", "subtitle").toString(), QStringLiteral("Фотографии видят только друзья."));
            QVERIFY(!f.shown("photoGridError"));
        } else {
            QTRY_VERIFY(f.prop("photoGrid", "count").toInt() > 0);
            QVERIFY(!f.shown("photosClosed"));
        }
        // The way to the user's albums is open in both cases, even where the photos are closed.
        f.click("albumsAction");
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/%1/albums").arg(username));
    }
};

QTEST_MAIN(TestAlbumScreens)
#include "tst_album_screens.moc"
