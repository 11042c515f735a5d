// Renders the reels over the seeded clips — the player on the feed, the
// player on a reel still in processing, the player with nothing to show,
// a user's grid of clips, a grid behind a closed profile, the upload form
// empty and with a video picked — in both themes, wide and narrow, to PNG
// files under $PELM_SHOT_DIR for a look by eye. Skipped when it is unset.
#include "features/reels/presentation/reel_upload_page.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_reels.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace pelm;
using namespace pelm::testing;

// Each data row names a QML file, the properties to create it with, an optional act and an output
// name, and render() runs once per row. A row's screen is created inside the harness by one
// callback, then changed by a second one when the row has an act. The fake service and the
// temporary video belong to render() and outlive the call to renderShots. No picture is compared
// with another, so the checks cover only the preparation of the video file.
class TestReelsShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        // Values in each row follow this column order, and render() fetches them by these names.
        // An act other than "sound" or "pick" leaves the screen as it was created.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("name");
        QTest::newRow("player") << "ReelsScreen.qml"
                                << QVariantMap{{"sourceKind", "feed"}, {"sourceKey", ""}, {"index", 0}} << ""
                                << "ReelsScreen-feed";
        QTest::newRow("player, sound on and paused")
            << "ReelsScreen.qml" << QVariantMap{{"sourceKind", "user"}, {"sourceKey", "maria"}, {"index", 1}} << "sound"
            << "ReelsScreen-user";
        QTest::newRow("player, in processing") << "ReelsScreen.qml"
                                               << QVariantMap{{"sourceKind", "feed"}, {"sourceKey", "9"}, {"index", 0}}
                                               << "" << "ReelsScreen-processing";
        QTest::newRow("player, a closed profile")
            << "ReelsScreen.qml" << QVariantMap{{"sourceKind", "user"}, {"sourceKey", "irina"}, {"index", 0}} << ""
            << "ReelsScreen-closed";
        QTest::newRow("grid") << "ReelGridScreen.qml"
                              << QVariantMap{{"sourceKind", "user"}, {"sourceKey", "maria"}, {"title", "Клипы"},
                                             {"ownPage", true}, {"emptyTitle", "Клипов пока нет"}}
                              << "" << "ReelGridScreen-user";
        // The three grid rows differ only in sourceKey, and ownPage is true in all of them.
        QTest::newRow("own grid") << "ReelGridScreen.qml"
                                  << QVariantMap{{"sourceKind", "user"}, {"sourceKey", "anna"}, {"title", "Клипы"},
                                                 {"ownPage", true}, {"emptyTitle", "Клипов пока нет"}}
                                  << "" << "ReelGridScreen-own";
        QTest::newRow("grid, a closed profile")
            << "ReelGridScreen.qml"
            << QVariantMap{{"sourceKind", "user"}, {"sourceKey", "irina"}, {"title", "Клипы"}, {"ownPage", true},
                           {"emptyTitle", "Клипов пока нет"}}
            << "" << "ReelGridScreen-closed";
        QTest::newRow("upload") << "ReelUploadScreen.qml" << QVariantMap{} << "" << "ReelUploadScreen-empty";
        QTest::newRow("upload, picked") << "ReelUploadScreen.qml" << QVariantMap{} << "pick" << "ReelUploadScreen-picked";
    }

    void render()
    {
        // Tested before the service or the video file is made, so a run without the variable does
        // no work for any row.
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, act);
        QFETCH(QString, name);
        noProxy();
        FakeService service;
        service.makeCurrent();
        const QString token = QStringLiteral("token");
        // The same token goes to the seeded fakes here and to the shot options below, so the
        // session on the screen matches the one the fakes answer.
        installSeededInbox(service, token);
        installPeople(service, annaBehind(token));
        installReels(service, annaBehind(token));

        // The directory is deleted with this object, so it has to live until renderShots returns.
        QTemporaryDir dir;
        const QString video = dir.filePath(QStringLiteral("Прогулка по набережной.mp4"));
        {
            // The inner block closes the file before the upload page is given its path.
            QFile picked(video);
            QVERIFY(picked.open(QIODevice::WriteOnly));
            // Resizing gives the file a length without any real video in it: 50331648 + 307200 =
            // 50638848 bytes, about 48.3 MiB.
            QVERIFY(picked.resize(48 * 1024 * 1024 + 300 * 1024));
        }

        ShotOptions options;
        options.token = token;
        options.settleMs = 2500;
        renderShots(
            name,
            [file, properties](QmlHarness &harness) {
                // The cast gives null when the created root is not a QQuickItem.
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
            },
            [act, video](QQuickItem *view) {
                if (act == QLatin1String("sound")) {
                    QObject *page = findObject(view, QStringLiteral("reelsPage"));
                    auto *playback = page->property("playback").value<QObject *>();
                    // Both calls go by name through the meta-object, so a renamed method or a
                    // changed argument type still compiles here and fails only at run time.
                    QMetaObject::invokeMethod(playback, "toggleMute");
                    QMetaObject::invokeMethod(playback, "togglePause", Q_ARG(double, playback->property("currentId").toDouble()));
                } else if (act == QLatin1String("pick")) {
                    auto *page = qobject_cast<ReelUploadPage *>(findObject(view, QStringLiteral("reelUploadPage")));
                    // Hands the page a local file URL directly, with no file dialog involved.
                    page->picked(QUrl::fromLocalFile(video));
                    page->setCaption(QStringLiteral("Вечер на набережной, ветер и чайки"));
                }
            },
            options);
    }
};

QTEST_MAIN(TestReelsShots)
#include "tst_reels_shots.moc"
