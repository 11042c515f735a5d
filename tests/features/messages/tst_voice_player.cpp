// The voice message player: its time and progress, where a message is
// kept, its waveform, and what a failed tap leaves (no file, not loaded, a
// snack bar, a fresh try on the next tap). Nothing here plays sound: a load
// fails before any media player is made, or the player is given a file it
// cannot decode.
#include "messages_fixture.h"

#include "core/widgets/snack_bar_controller.h"
#include "features/messages/data/private_download.h"
#include "features/messages/application/voice_player.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Builds an audio attachment from the fields these tests vary. The duration is in seconds, and an
// omitted duration or type stays nullopt, which is not the same as 0 or an empty string.
Attachment voice(qint64 id, const std::optional<QString> &url, std::optional<qint64> duration = std::nullopt,
                 const std::optional<QString> &mime = std::nullopt)
{
    Attachment attachment;
    attachment.id = id;
    attachment.type = QStringLiteral("file");
    attachment.isAudio = true;
    attachment.url = url;
    attachment.duration = duration;
    attachment.mime = mime;
    return attachment;
}

} // namespace

// QTest::addColumn and QFETCH carry values as QVariant, so a type used as a column must be known
// to the meta-type system. The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestVoicePlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        noProxy();
        // An invalid temporary directory has an empty path, and an empty XDG_CACHE_HOME counts as
        // unset. Stopping here keeps the tests from running against the user's own cache, since
        // QTest runs no test after a failed initTestCase.
        QVERIFY(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
    }

    // Runs before each test and each data row. Several tests share id 5, so a file left by one
    // could otherwise be taken by the next as already fetched.
    void init() { QDir(privateFolderPath(VoicePlayer::folderName)).removeRecursively(); }

    void formatsMinutesAndSeconds_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");

        QTest::newRow("nothing") << qint64(0) << "0:00";
        QTest::newRow("seconds") << qint64(7) << "0:07";
        QTest::newRow("a minute and more") << qint64(65) << "1:05";
        QTest::newRow("whole minutes") << qint64(720) << "12:00";
        // Minutes are not carried into hours: 3600 / 60 gives 60, with 0 seconds left.
        QTest::newRow("an hour stays minutes") << qint64(3600) << "60:00";
        QTest::newRow("below zero") << qint64(-3) << "0:00";
    }

    void formatsMinutesAndSeconds()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(VoicePlayer::formatDuration(seconds), text);
    }

    void totalAndProgress_data()
    {
        QTest::addColumn<qint64>("statedSeconds");
        QTest::addColumn<qint64>("playerMs");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("progress");

        // A player length of 0 means it is not known yet, so the stated 65 s alone give 65000 ms.
        QTest::newRow("stated only") << qint64(65) << qint64(0) << qint64(0) << false << qint64(65000) << 0.0;
        // The smaller of the two lengths counts: min(65000, 60000) is 60000, and 30000 of that is
        // half.
        QTest::newRow("the player's shorter length wins")
            << qint64(65) << qint64(60000) << qint64(30000) << false << qint64(60000) << 0.5;
        // Here the stated length is the smaller one, so progress is 5000 / 10000 and not 5000 /
        // 12000.
        QTest::newRow("a longer one of the player does not")
            << qint64(10) << qint64(12000) << qint64(5000) << false << qint64(10000) << 0.5;
        // Taking the smaller value blindly would give 0 here. A stated 0 is treated as missing,
        // which leaves 4000 ms and 1000 / 4000.
        QTest::newRow("a stated 0 does not count")
            << qint64(0) << qint64(4000) << qint64(1000) << false << qint64(4000) << 0.25;
        // With a total of 0 there is nothing to divide by, so progress stays at 0 whatever the
        // position.
        QTest::newRow("no length at all") << qint64(0) << qint64(0) << qint64(500) << false << qint64(0) << 0.0;
        // 15000 / 10000 would be 1.5; progress is capped at 1.
        QTest::newRow("past the end") << qint64(10) << qint64(0) << qint64(15000) << false << qint64(10000) << 1.0;
        // The completed flag outranks the position, which is back at 0 here and would otherwise
        // give 0.
        QTest::newRow("played to the end") << qint64(10) << qint64(10000) << qint64(0) << true << qint64(10000)
                                           << 1.0;
    }

    void totalAndProgress()
    {
        QFETCH(qint64, statedSeconds);
        QFETCH(qint64, playerMs);
        QFETCH(qint64, positionMs);
        QFETCH(bool, completed);
        QFETCH(qint64, total);
        QFETCH(double, progress);

        QCOMPARE(VoicePlayer::totalMs(statedSeconds, playerMs), total);
        // Takes the expected total of the row, so this check depends on progressOf alone.
        QCOMPARE(VoicePlayer::progressOf(positionMs, total, completed), progress);
    }

    void keptByIdAndType_data()
    {
        // The mime column holds a plain QString and cannot express a missing type; this flag tells
        // the test to pass nullopt instead.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("file");

        QTest::newRow("ogg") << true << "audio/ogg" << "5.ogg";
        // Parameters after the semicolon must not reach the file extension.
        QTest::newRow("ogg with codecs") << true << "audio/ogg; codecs=opus" << "5.ogg";
        QTest::newRow("webm") << true << "audio/webm" << "5.webm";
        QTest::newRow("no type") << false << QString() << "5.webm";
    }

    void keptByIdAndType()
    {
        QFETCH(bool, typed);
        QFETCH(QString, mime);
        QFETCH(QString, file);

        const QString path =
            VoicePlayer::voicePath(voice(5, QStringLiteral("x"), std::nullopt,
                                         typed ? std::optional<QString>(mime) : std::nullopt));
        // The folder name is spelled out instead of taken from VoicePlayer::folderName, so a
        // change of that constant shows up here.
        QCOMPARE(path, QDir(privateFolderPath(QStringLiteral("pelm_voice"))).filePath(file));
    }

    // Messages without an id are kept apart by their addresses.
    void withoutAnIdKeptByAddress()
    {
        const QString first = VoicePlayer::voicePath(voice(0, QStringLiteral("https://x/files/a")));
        const QString second = VoicePlayer::voicePath(voice(0, QStringLiteral("https://x/files/b")));
        QVERIFY(first != second);
        // The same address must give the same path on every call, or a kept file could not be
        // found again.
        QCOMPARE(VoicePlayer::voicePath(voice(0, QStringLiteral("https://x/files/a"))), first);
    }

    void waveformIsTheMessagesOwn()
    {
        const QList<double> bars = VoicePlayer::waveform(42);
        QCOMPARE(bars.size(), 28);
        QCOMPARE(VoicePlayer::waveform(42), bars);
        // Guards against a waveform that ignores its argument, which the check for repeatable bars
        // would let through.
        QVERIFY(VoicePlayer::waveform(43) != bars);
        for (double height : bars) {
            // At least the quietest bar at the edge, at most full height.
            QVERIFY(height >= 0.25 * 0.55 && height <= 1.0);
        }
    }

    // A bar lights once progress reaches its middle, (index + 0.5) / 28. Bar 13 has its middle at
    // about 0.482 and is lit at 0.5; bar 14, at about 0.518, is not. For the last bar it is about
    // 0.982, so 0.98 falls just short.
    void barsLightUpToTheProgress_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("lit");

        QTest::newRow("nothing played") << 0 << 0.0 << false;
        QTest::newRow("first bar at its middle") << 0 << 0.5 / 28 << true;
        QTest::newRow("first bar just before") << 0 << 0.017 << false;
        QTest::newRow("middle, left of half") << 13 << 0.5 << true;
        QTest::newRow("middle, right of half") << 14 << 0.5 << false;
        QTest::newRow("last bar almost at the end") << 27 << 0.98 << false;
        QTest::newRow("last bar at the end") << 27 << 1.0 << true;
    }

    void barsLightUpToTheProgress()
    {
        QFETCH(int, index);
        QFETCH(double, progress);
        QFETCH(bool, lit);
        QCOMPARE(VoicePlayer::barLit(index, progress), lit);
    }

    void beforeTheFirstPlay()
    {
        MessagesFixture f;
        // Declared after the fixture, so it is destroyed before the container it was given.
        VoicePlayer player(*f.container);
        player.setAttachment(voice(5, f.service.baseUrl() + QStringLiteral("/files/5"), 65));

        QCOMPARE(player.timeText(), QStringLiteral("1:05"));
        QCOMPARE(player.bars().size(), 28);
        // Seeking before anything is loaded has no effect: neither progress nor the shown time
        // moves.
        player.seekTo(0.5);
        QCOMPARE(player.progress(), 0.0);
        QCOMPARE(player.timeText(), QStringLiteral("1:05"));
        QVERIFY(!player.loaded());
        QVERIFY(!player.playing());
        // Setting an attachment and reading its time and bars sends no request; fetching waits for
        // a tap.
        QVERIFY(f.service.requests().isEmpty());
    }

    void failedFirstTapStartsOverOnTheNext_data()
    {
        QTest::addColumn<bool>("withUrl");
        QTest::addColumn<FakeResponse>("answer");

        // The answer is only a filler for the column, as no request is sent without an address.
        QTest::newRow("no address") << false << FakeResponse();
        QTest::newRow("404") << true << FakeResponse::withStatus(404, Json{{"message", "Not found"}});
        QTest::newRow("401") << true << FakeResponse::withStatus(401);
    }

    void failedFirstTapStartsOverOnTheNext()
    {
        QFETCH(bool, withUrl);
        QFETCH(FakeResponse, answer);

        MessagesFixture f;
        f.service.on("GET", "/files/5", answer);
        const Attachment attachment = voice(5, withUrl ? std::optional<QString>(f.service.baseUrl() + "/files/5")
                                                       : std::nullopt,
                                            4, QStringLiteral("audio/ogg"));
        VoicePlayer player(*f.container);
        player.setAttachment(attachment);
        SnackBarController &snackBar = f.container->read(snackBarProvider);

        player.toggle();
        // Loading finishes through the event loop, which QTRY_VERIFY keeps running while it waits.
        QTRY_VERIFY(!player.busy());
        QCOMPARE(snackBar.message(), VoicePlayer::failedText);
        QVERIFY(!player.loaded());
        // The body of an error answer must not stay behind as the voice file, or the next tap
        // could take it for the message.
        QVERIFY(!QFile::exists(VoicePlayer::voicePath(attachment)));
        const int tried = f.service.count("GET", "/files/5");
        QCOMPARE(tried, withUrl ? 1 : 0);
        if (withUrl)
            QCOMPARE(f.service.last("GET", "/files/5")->header("authorization"), QByteArray("Bearer tk"));

        player.toggle();
        QTRY_VERIFY(!player.busy());
        // A second request shows that the failure was not remembered; without an address the count
        // stays at 0.
        QCOMPARE(f.service.count("GET", "/files/5"), withUrl ? 2 : 0);
        QCOMPARE(snackBar.pending(), 1);
    }

    // A kept file the player cannot decode goes with the failure: the next
    // tap fetches the message again instead of failing on it for good.
    void undecodableFileIsFetchedAgain()
    {
        MessagesFixture f;
        FakeResponse garbage;
        garbage.raw = QByteArray("this is no sound at all").repeated(64);
        garbage.contentType = "audio/ogg";
        f.service.on("GET", "/files/5", garbage);
        const Attachment attachment = voice(5, f.service.baseUrl() + QStringLiteral("/files/5"), 4,
                                            QStringLiteral("audio/ogg"));
        VoicePlayer player(*f.container);
        player.setAttachment(attachment);
        SnackBarController &snackBar = f.container->read(snackBarProvider);

        player.toggle();
        // The download itself succeeds, so the failure comes only once the media player has tried
        // the file. That can take longer than the default five seconds of QTRY_COMPARE.
        QTRY_COMPARE_WITH_TIMEOUT(snackBar.message(), VoicePlayer::failedText, 10000);
        // Waited for separately, so the test does not depend on whether the message or the busy
        // state changes first.
        QTRY_VERIFY(!player.busy());
        QVERIFY(!player.loaded());
        QVERIFY(!QFile::exists(VoicePlayer::voicePath(attachment)));
        QCOMPARE(f.service.count("GET", "/files/5"), 1);

        player.toggle();
        // Had the bad file been kept, this tap would play it from disk and the count would stay at
        // 1.
        QTRY_COMPARE(f.service.count("GET", "/files/5"), 2);
    }

    void aTapWhileLoadingIsIgnored()
    {
        MessagesFixture f;
        FakeResponse slow = FakeResponse::withStatus(404);
        // The delay keeps the first load under way while the second tap arrives.
        slow.delayMs = 200;
        f.service.on("GET", "/files/5", slow);
        VoicePlayer player(*f.container);
        player.setAttachment(voice(5, f.service.baseUrl() + QStringLiteral("/files/5")));

        player.toggle();
        // Busy must already hold when toggle returns, before the event loop runs again; the second
        // tap relies on it to be turned away.
        QVERIFY(player.busy());
        player.toggle();
        QTRY_VERIFY(!player.busy());
        // A tap that was queued, or that restarted the load, would make this 2.
        QCOMPARE(f.service.count("GET", "/files/5"), 1);
    }

private:
    // A member, so the directory outlives every test and is deleted together with the test object.
    QTemporaryDir m_cache;
};

// Runs with a QCoreApplication, so no display is needed; bars and progress are checked as values
// and not as drawn.
QTEST_GUILESS_MAIN(TestVoicePlayer)
#include "tst_voice_player.moc"
