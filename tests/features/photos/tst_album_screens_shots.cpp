// Renders the albums screen (the own albums, someone else's, none at all, a
// closed profile), the album screen (the own album with its information
// card, one upload running, an empty album of the owner, a closed profile)
// and a user's photos over the seeded fake service, in both themes, wide and
// narrow, to PNG files under $PELM_SHOT_DIR for a look by eye.
#include "features/photos/presentation/album_page.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// One service is built per data row, so a picture can't show what an earlier row left behind. The
// viewer is tied to the token "tk" here, and signedIn() has to hand out the same string for the
// screens to be drawn as anna sees them.
struct Service {
    FakeService service;

    Service()
    {
        noProxy();
        service.makeCurrent();
        const ViewerOf viewer = annaBehind(QStringLiteral("tk"));
        installSeededInbox(service, QStringLiteral("tk"));
        installPeople(service, viewer);
        installCommunities(service, viewer);
        installPhotos(service, viewer);
    }
};

ShotOptions signedIn()
{
    ShotOptions options;
    options.token = QStringLiteral("tk");
    // Has to stay well below the 8000 ms delay that album() puts on the upload answer, or the
    // upload could be over before its picture is taken.
    options.settleMs = 2500;
    return options;
}

// Gives null when the created object is not a QQuickItem, since qobject_cast does not fail loudly.
QQuickItem *make(QmlHarness &harness, const QString &file, const QVariantMap &properties)
{
    return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
}

} // namespace

class TestAlbumScreensShots : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row and skips the row when it fails, so nothing is
    // rendered without a folder to write to.
    void init()
    {
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
    }

    void albums_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("name");
        QTest::newRow("own") << "anna" << "AlbumsScreen-own";
        QTest::newRow("someone else's") << "maria" << "AlbumsScreen-other";
        QTest::newRow("none") << "olga" << "AlbumsScreen-empty";
        QTest::newRow("closed profile") << "irina" << "AlbumsScreen-closed";
    }
    void albums()
    {
        QFETCH(QString, username);
        QFETCH(QString, name);
        Service s;
        renderShots(
            name, [&](QmlHarness &harness) { return make(harness, QStringLiteral("AlbumsScreen.qml"), {{"username", username}}); },
            {}, signedIn());
    }

    // Ids 2, 4 and 5 are anna's albums, 9002 is maria's and 9006 belongs to the closed profile of
    // irina. Only the uploading row needs files.
    void album_data()
    {
        QTest::addColumn<qint64>("album");
        QTest::addColumn<bool>("uploading");
        QTest::addColumn<QString>("name");
        QTest::newRow("own") << qint64(2) << false << "AlbumScreen-own";
        QTest::newRow("uploading") << qint64(4) << true << "AlbumScreen-uploading";
        QTest::newRow("own, empty") << qint64(5) << false << "AlbumScreen-empty";
        QTest::newRow("someone else's") << qint64(9002) << false << "AlbumScreen-other";
        QTest::newRow("closed profile") << qint64(9006) << false << "AlbumScreen-closed";
    }
    void album()
    {
        QFETCH(qint64, album);
        QFETCH(bool, uploading);
        QFETCH(QString, name);
        Service s;
        // Deletes its files when it goes out of scope, so it is declared in the test body to
        // outlast renderShots, during which the page reads them.
        QTemporaryDir dir;
        QList<QUrl> picked;
        if (uploading) {
            // The answer takes its time: the picture shows the upload running.
            s.service.on("POST", "/albums/:id/photos", [](const LoggedRequest &) {
                FakeResponse answer = FakeResponse::withStatus(201, Json{{"data", Json::array()}});
                answer.delayMs = 8000;
                return answer;
            });
            for (int i = 0; i < 3; ++i) {
                const QString path = dir.filePath(QStringLiteral("picture-%1.png").arg(i));
                // Closed at the end of each round, which flushes the picture to disk before the
                // screen opens it.
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(seededPicture(QStringLiteral("upload-%1").arg(i)));
                picked << QUrl::fromLocalFile(path);
            }
        }
        // QML numbers are doubles, and ids this small convert to one without loss.
        renderShots(
            name, [&](QmlHarness &harness) { return make(harness, QStringLiteral("AlbumScreen.qml"), {{"albumId", double(album)}}); },
            [picked](QQuickItem *view) {
                // Acts only in the uploading row, where three files were picked; in the other rows
                // the list is empty and the page is left as it loaded.
                if (auto *page = qobject_cast<AlbumPhotosPage *>(findObject(view, QStringLiteral("albumPage"))); page && !picked.isEmpty())
                    page->upload(picked);
            },
            signedIn());
    }

    // The gallery of maria has 16 photos, one more than a page of 15 holds.
    void userPhotos_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("name");
        QTest::newRow("someone's gallery") << "maria" << "UserPhotosScreen";
        QTest::newRow("closed profile") << "irina" << "UserPhotosScreen-closed";
    }
    void userPhotos()
    {
        QFETCH(QString, username);
        QFETCH(QString, name);
        Service s;
        renderShots(
            name, [&](QmlHarness &harness) { return make(harness, QStringLiteral("UserPhotosScreen.qml"), {{"username", username}}); },
            {}, signedIn());
    }
};

// Drawing Qt Quick items needs a GUI application, which this macro creates before it runs the
// tests.
QTEST_MAIN(TestAlbumScreensShots)
#include "tst_album_screens_shots.moc"
