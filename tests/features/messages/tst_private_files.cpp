// Opening the file attachments of messages: the names files are kept under
// (safe, of a length every file system takes, apart for attachments without
// an id), the token that goes to the service only, one download per file and
// per double tap, failed downloads that leave nothing behind, and programs
// that are not run without a question.
#include "messages_fixture.h"

#include "core/network/error_text.h"
#include "features/messages/application/private_files.h"
#include "features/messages/data/private_download.h"
#include "features/messages/presentation/private_files_ui.h"
#include "support/raw_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Tests AND this mask with a path's permissions and compare the result with the empty set, so a
// single group or other bit is enough to fail them. The owner's bits are left out because the
// owner must keep access.
constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
// Qt reports the file owner's bits and the current user's bits separately, so both are listed; a
// check on the owner's alone would miss half of what may be set.
constexpr QFileDevice::Permissions anyExecute =
    QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// What the user was shown and what the system was asked to open, in order.
struct Screen {
    // One line per call, in the order the calls came. Tests compare the whole list, so an extra,
    // missing or swapped step fails just as a wrong text does.
    QStringList events;
    QList<QVariantMap> questions;
    QStringList opened;
    // The question is answered with no unless a test changes this, so a program that opens without
    // consent shows up in `opened`.
    bool agree = false;
    // What `openFile` returns. False plays a system with no application for the file; the path is
    // recorded either way.
    bool opens = true;
};

// The parameters are taken by value because a coroutine keeps its own copies of them in its frame;
// with references, a caller that has gone would leave it reading dead objects. `agree` is read
// when the question is asked, so a test can refuse one tap and accept the next.
QCoro::Task<bool> answer(std::shared_ptr<Screen> screen, QVariantMap options)
{
    screen->events << QStringLiteral("confirm");
    screen->questions << options;
    co_return screen->agree;
}

// Each callback holds its own share of the screen, so it stays valid however long `PrivateFiles`
// keeps the callbacks. The words written here are the ones the expected event lists spell out;
// changing one means changing those lists too.
PrivateFiles::Ui recordingUi(std::shared_ptr<Screen> screen)
{
    PrivateFiles::Ui ui;
    ui.snackBar = [screen](const QString &message, int durationMs) {
        screen->events << QStringLiteral("snackBar %1 %2").arg(message).arg(durationMs);
    };
    ui.hideSnackBar = [screen] { screen->events << QStringLiteral("hide"); };
    ui.snack = [screen](QQuickItem *, const QString &message) { screen->events << QStringLiteral("snack ") + message; };
    ui.showError = [screen](QQuickItem *, std::exception_ptr error, const QString &fallback) {
        screen->events << QStringLiteral("error ") + errorText(error, fallback);
    };
    ui.confirm = [screen](QQuickItem *, QVariantMap options) { return answer(screen, std::move(options)); };
    // The call is logged before the result is returned, so a refused opening still leaves an
    // "open" event ahead of whatever message follows it.
    ui.openFile = [screen](const QString &path, const QString &) {
        screen->events << QStringLiteral("open");
        screen->opened << path;
        return screen->opens;
    };
    return ui;
}

// A name of nullopt and an empty name are different inputs with different kept names, hence the
// optionals. An id of 0 stands for an attachment without an id.
Attachment fileAttachment(qint64 id, const std::optional<QString> &name, const std::optional<QString> &url,
                          const std::optional<QString> &mime = std::nullopt)
{
    Attachment attachment;
    attachment.id = id;
    attachment.name = name;
    attachment.url = url;
    attachment.mime = mime;
    return attachment;
}

// Each body goes out under the same general content type, so when two files are treated
// differently the cause lies in the name, the declared type, the bytes or the permissions, not in
// this header.
FakeResponse fileBody(const QByteArray &bytes)
{
    FakeResponse response;
    response.raw = bytes;
    response.contentType = "application/octet-stream";
    return response;
}

// A file that can't be opened reads as empty. The tests expect non-empty contents, so a missing
// file still fails the comparison.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins a real `PrivateFiles` to the fake service and the recording screen. Members are destroyed
// in reverse order and before the base, so `files` goes first, while the screen and the base's
// container and service, which it was built from, still exist.
struct FilesFixture : MessagesFixture {
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::unique_ptr<PrivateFiles> files;

    FilesFixture()
    {
        files = std::make_unique<PrivateFiles>(container->read(apiClientProvider), container->read(imageHeadersProvider),
                                               recordingUi(screen));
    }

    QString url(const QString &path) const { return service.baseUrl() + path; }
    // Waits until the whole tap has been dealt with, so the events can be checked on the next
    // line. The null item means there is no visual element to attach messages to. Tests of
    // overlapping taps must call `openPrivateAttachment` themselves.
    void open(const Attachment &attachment) { await(files->openPrivateAttachment(nullptr, attachment)); }
    static QString folder() { return privateFolderPath(PrivateFiles::folderName); }
};

// The first event of a tap that gets as far as the file: the message, then 4000, the duration in
// milliseconds passed to `snackBar`.
const QString downloading = QStringLiteral("snackBar Скачиваю файл… 4000");

// The bound the downloads are read under here: small, so that what goes past
// it comes quickly.
constexpr qint64 kDownloadLimit = 2 * 1024 * 1024;

} // namespace

// Lets a whole response be a column of test data, as in failedDownloadLeavesNothing_data. The
// macro specialises a Qt template, so it has to stand outside any namespace and name the type in
// full.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

class TestPrivateFiles : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test and before `init` asks for the folder. A failure here keeps
    // the other tests from running.
    void initTestCase()
    {
        noProxy();
        QVERIFY(m_cache.isValid());
        // Qt's standard paths on Linux take the cache directory from this variable. It must be set
        // before a path is asked for, or the tests would work in the real user's cache, where
        // `init` deletes a folder.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
    }

    // Every test starts without kept files: they stay across runs.
    void init() { QDir(FilesFixture::folder()).removeRecursively(); }

    // A kept name is the id, a dash and the cleaned name. In the first row ':', '/' and '?' each
    // become '_', so "a:b/c?.pdf" under id 12 gives "12-a_b_c_.pdf".
    void keptUnderASafeName_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");

        QTest::newRow("forbidden characters") << qint64(12) << true << "a:b/c?.pdf" << "12-a_b_c_.pdf";
        // Without a name the id is used a second time, giving "file-7" after the prefix. A name
        // that is present but empty, or has nothing left after cleaning, gives plain "file", as
        // the rows "empty" and "parent" show.
        QTest::newRow("no name") << qint64(7) << false << QString() << "7-file-7";
        QTest::newRow("all nine") << qint64(1) << true << "\\/:*?\"<>|" << "1-_________";
        // The slashes become underscores, giving ".._.._etc_passwd", and then the leading dots go,
        // leaving "_.._etc_passwd". The dots in the middle may stay: without a separator they
        // climb nowhere.
        QTest::newRow("climbing up") << qint64(3) << true << "../../etc/passwd" << "3-_.._etc_passwd";
        QTest::newRow("absolute path") << qint64(3) << true << "/abs/path" << "3-_abs_path";
        QTest::newRow("parent") << qint64(3) << true << ".." << "3-file";
        QTest::newRow("hidden") << qint64(3) << true << ".bashrc" << "3-bashrc";
        QTest::newRow("empty") << qint64(3) << true << "" << "3-file";
        // Windows reserves these names in any letter case and with any extension, so they get an
        // underscore in front. Only a single digit makes a port name, which is why COM10 stays as
        // it is, and "console" merely begins like a device.
        QTest::newRow("device") << qint64(3) << true << "CON" << "3-_CON";
        QTest::newRow("device with extension") << qint64(3) << true << "con.txt" << "3-_con.txt";
        QTest::newRow("numbered device") << qint64(3) << true << "lpt9.log" << "3-_lpt9.log";
        QTest::newRow("device-like word") << qint64(3) << true << "console.txt" << "3-console.txt";
        QTest::newRow("port ten is no device") << qint64(3) << true << "COM10" << "3-COM10";
        // Control characters are dropped rather than replaced, so the tab and the line break leave
        // no underscores behind.
        QTest::newRow("control characters") << qint64(3) << true << "a\tb\n.txt" << "3-ab.txt";
        // The override makes what follows it read backwards, so the name would appear as
        // "photoexe.jpg" while really ending in ".exe". Dropping the character shows the true
        // ending.
        QTest::newRow("right-to-left override") << qint64(3) << true << QStringLiteral("photo\u202Egpj.exe")
                                                << "3-photogpj.exe";
        QTest::newRow("plain") << qint64(3) << true << "ok.pdf" << "3-ok.pdf";
        QTest::newRow("Cyrillic and spaces") << qint64(3) << true << "Отчёт за май.pdf" << "3-Отчёт за май.pdf";
    }

    void keptUnderASafeName()
    {
        QFETCH(qint64, id);
        QFETCH(bool, named);
        QFETCH(QString, name);
        QFETCH(QString, kept);

        // The address is the same in each row and leaves no trace in the expected names: with an
        // id, the id alone tells files apart.
        const QString path = PrivateFiles::pathFor(
            fileAttachment(id, named ? std::optional<QString>(name) : std::nullopt, QStringLiteral("x")));
        QCOMPARE(QFileInfo(path).fileName(), kept);
        // `fileName()` gives only the last part of a path, so the comparison above would also pass
        // for a file in some other folder. This check covers the rest of the path.
        QVERIFY(liesDirectlyIn(path, FilesFixture::folder()));
    }

    void downloadsOnceThenOpensTheKeptFile()
    {
        FilesFixture f;
        f.service.on("GET", "/files/12", fileBody("PDF bytes"));
        const Attachment attachment =
            fileAttachment(12, QStringLiteral("a:b/c?.pdf"), f.url("/files/12"), QStringLiteral("application/pdf"));
        // The path is written out instead of taken from `pathFor`, so the test also ties the name
        // on disk to the expected one.
        const QString path = QDir(FilesFixture::folder()).filePath(QStringLiteral("12-a_b_c_.pdf"));

        f.open(attachment);
        QCOMPARE(f.service.count("GET", "/files/12"), 1);
        QCOMPARE(contentOf(path), QByteArray("PDF bytes"));
        QCOMPARE(f.screen->events, QStringList({downloading, "hide", "open"}));
        QCOMPARE(f.screen->opened, QStringList{path});

        // The second tap finds the kept file: the request count stays at 1 while the same path is
        // opened again.
        f.open(attachment);
        QCOMPARE(f.service.count("GET", "/files/12"), 1);
        QCOMPARE(f.screen->opened, QStringList({path, path}));
    }

    // Two attachments without an id (hence the same "0" key before) under
    // one name are two files: each tap opens what its own address holds.
    void attachmentsWithoutAnIdKeepApart()
    {
        FilesFixture f;
        f.service.on("GET", "/files/a", fileBody("first"));
        f.service.on("GET", "/files/b", fileBody("second"));
        // The id and the name match those of the second attachment, so the address is the only
        // thing that can keep the two apart.
        const Attachment first = fileAttachment(0, QStringLiteral("scan.pdf"), f.url("/files/a"));
        const Attachment second = fileAttachment(0, QStringLiteral("scan.pdf"), f.url("/files/b"));

        f.open(first);
        f.open(second);
        QCOMPARE(f.screen->opened.size(), 2);
        QVERIFY(f.screen->opened.at(0) != f.screen->opened.at(1));
        QCOMPARE(contentOf(f.screen->opened.at(0)), QByteArray("first"));
        QCOMPARE(contentOf(f.screen->opened.at(1)), QByteArray("second"));
        // Only the ending is checked. What stands before the dash has to differ between the
        // addresses, but its form is left open.
        QVERIFY(QFileInfo(f.screen->opened.at(1)).fileName().endsWith(QStringLiteral("-scan.pdf")));

        // Coming back to the first file after the second checks that its path depends on the
        // address alone: the same path is opened and nothing is fetched again.
        f.open(first);
        QCOMPARE(f.service.count("GET", "/files/a"), 1);
        QCOMPARE(f.screen->opened.last(), f.screen->opened.first());
    }

    // A name longer than a file system takes is cut between characters,
    // keeping its ending, and the file is kept and opened all the same.
    void longNamesAreCut_data()
    {
        // The limit counts UTF-8 bytes, not characters: the Cyrillic letter takes 2, so 150 of
        // them and ".pdf" make 304, and the emoji takes 4, so 70 of them and ".txt" make 284. The
        // accented letter is two code points, 1 byte and 2 bytes, which a cut must not separate.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ending");

        QTest::newRow("Latin, 304 bytes") << QString(300, QLatin1Char('a')) + QStringLiteral(".pdf") << ".pdf";
        QTest::newRow("Cyrillic, 304 bytes") << QString(150, QChar(0x0436)) + QStringLiteral(".pdf") << ".pdf";
        QTest::newRow("emoji, 284 bytes") << QStringLiteral("😀").repeated(70) + QStringLiteral(".txt") << ".txt";
        QTest::newRow("accents") << QStringLiteral("e\u0301").repeated(100) + QStringLiteral(".doc") << ".doc";
        QTest::newRow("no ending") << QString(400, QLatin1Char('b')) << "";
        // 193 letters, 4 bytes of ".txt" and 3 of "31-" make 200 bytes. When that is within
        // `keptNameBytes`, the name must come through whole.
        QTest::newRow("just short enough") << QString(193, QLatin1Char('c')) + QStringLiteral(".txt") << ".txt";
    }

    void longNamesAreCut()
    {
        QFETCH(QString, name);
        QFETCH(QString, ending);

        FilesFixture f;
        f.service.on("GET", "/files/31", fileBody("long"));
        const Attachment attachment = fileAttachment(31, name, f.url("/files/31"));
        const QString kept = QFileInfo(PrivateFiles::pathFor(attachment)).fileName();
        QVERIFY(kept.toUtf8().size() <= keptNameBytes);
        QVERIFY(kept.startsWith(QStringLiteral("31-")));
        QVERIFY(kept.endsWith(ending));
        // `mid(3)` drops "31-" and `chopped` drops the ending; what is left must be the beginning
        // of the original name. A cut may shorten the name but not alter it.
        QVERIFY(name.startsWith(kept.mid(3).chopped(ending.size())));
        // An emoji takes two UTF-16 units, so a cut by index could leave half of one at the end,
        // which this check would find.
        QVERIFY(kept.isValidUtf16());
        // The 3 is the length of "31-". A name that fits together with its prefix must not be cut
        // at all.
        if (name.toUtf8().size() + 3 <= keptNameBytes)
            QCOMPARE(kept, QStringLiteral("31-") + name);
        // Accents stay with their letters.
        QVERIFY(!kept.contains(QStringLiteral("-\u0301")) && !kept.contains(QStringLiteral("e.")));

        f.open(attachment);
        QCOMPARE(f.screen->events, QStringList({downloading, "hide", "open"}));
        QCOMPARE(contentOf(f.screen->opened.value(0)), QByteArray("long"));
    }

    // A second tap while the first one's download runs neither fetches nor
    // opens the file again.
    void aDoubleTapOpensOnce()
    {
        FilesFixture f;
        FakeResponse slow = fileBody("once");
        // The delay keeps the first download running when the second tap arrives; with an instant
        // answer the two might never overlap.
        slow.delayMs = 300;
        f.service.on("GET", "/files/14", slow);
        const Attachment attachment = fileAttachment(14, QStringLiteral("a.pdf"), f.url("/files/14"));

        // Both taps start before either is awaited. Going through `open` here would finish the
        // first one before the second began.
        Job<void> first = f.files->openPrivateAttachment(nullptr, attachment);
        Job<void> second = f.files->openPrivateAttachment(nullptr, attachment);
        await(std::move(second));
        await(std::move(first));
        QCOMPARE(f.service.count("GET", "/files/14"), 1);
        QCOMPARE(f.screen->events, QStringList({downloading, "hide", "open"}));

        // Once it is done, a tap opens it again, from the kept file.
        f.open(attachment);
        QCOMPARE(f.screen->opened.size(), 2);
        QCOMPARE(f.service.count("GET", "/files/14"), 1);
    }

    void keepsFilesToTheOwner()
    {
        // A folder an earlier version left readable by everyone.
        QVERIFY(QDir().mkpath(FilesFixture::folder()));
        // `mkpath` leaves the permissions of an existing folder alone, so opening a file has to
        // tighten them itself. The folder starts as 0705, and the bits for others must be gone
        // afterwards.
        QVERIFY(QFile::setPermissions(FilesFixture::folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                                  | QFileDevice::ExeOther));
        FilesFixture f;
        f.service.on("GET", "/files/4", fileBody("data"));
        const Attachment attachment = fileAttachment(4, QStringLiteral("notes.txt"), f.url("/files/4"));
        f.open(attachment);

        QCOMPARE(QFile::permissions(FilesFixture::folder()) & groupOrOther, QFileDevice::Permissions());
        const QFileDevice::Permissions file = QFile::permissions(PrivateFiles::pathFor(attachment));
        // Permissions of a missing file read as none at all, which would satisfy the next check.
        // The owner's read bit shows that the file is there and can be read.
        QVERIFY(file & QFileDevice::ReadOwner);
        // Here even the owner's execute bit counts. For the folder above it does not, since a
        // folder can't be entered without it.
        QCOMPARE(file & (groupOrOther | anyExecute), QFileDevice::Permissions());
    }

    void tokenGoesToTheServiceOnly_data()
    {
        QTest::addColumn<bool>("foreignHost");
        QTest::addColumn<QByteArray>("authorization");

        QTest::newRow("the service") << false << QByteArray("Bearer tk");
        QTest::newRow("another port, another origin") << true << QByteArray();
    }

    void tokenGoesToTheServiceOnly()
    {
        QFETCH(bool, foreignHost);
        QFETCH(QByteArray, authorization);

        FilesFixture f;
        // A second service listens on a port of its own, which makes it another origin even on the
        // same machine.
        FakeService foreign;
        FakeService &host = foreignHost ? foreign : f.service;
        host.on("GET", "/files/9", fileBody("bytes"));

        f.open(fileAttachment(9, QStringLiteral("a.pdf"), host.baseUrl() + QStringLiteral("/files/9")));
        const auto request = host.last("GET", "/files/9");
        QVERIFY(request);
        // The empty value expected in the second row means the request carried no authorization.
        // The check below it shows that the file is still fetched and opened without one.
        QCOMPARE(request->header("authorization"), authorization);
        QCOMPARE(f.screen->events.last(), QStringLiteral("open"));
    }

    void failedDownloadLeavesNothing_data()
    {
        QTest::addColumn<FakeResponse>("failure");

        FakeResponse notFound = FakeResponse::withStatus(404, Json{{"message", "Not found"}});
        QTest::newRow("404 with a message of the service") << notFound;
        QTest::newRow("401") << FakeResponse::withStatus(401);
        FakeResponse dropped;
        dropped.drop = true;
        QTest::newRow("connection dropped") << dropped;
    }

    void failedDownloadLeavesNothing()
    {
        QFETCH(FakeResponse, failure);

        FilesFixture f;
        f.service.on("GET", "/files/5", failure);
        const Attachment attachment = fileAttachment(5, QStringLiteral("song.mp3"), f.url("/files/5"));

        f.open(attachment);
        // The three failures show the same text, even the 404 that brings a message of its own.
        QCOMPARE(f.screen->events,
                 QStringList({downloading, "hide", QStringLiteral("error ") + PrivateFiles::downloadFailedText}));
        // Hidden entries are listed too, so a partial download under a dotted name would be found
        // as well.
        QVERIFY(QDir(FilesFixture::folder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // The network layer may retry a dropped connection by itself.
        const int tried = f.service.count("GET", "/files/5");
        QVERIFY(tried >= 1);

        // Replaces the failing answer. Exactly one more request shows that the failure was neither
        // kept as a result nor left marked as a running download.
        f.service.on("GET", "/files/5", fileBody("mp3"));
        f.open(attachment);
        QCOMPARE(f.service.count("GET", "/files/5"), tried + 1);
        QCOMPARE(f.screen->opened, QStringList{PrivateFiles::pathFor(attachment)});
        QCOMPARE(contentOf(PrivateFiles::pathFor(attachment)), QByteArray("mp3"));
    }

    // A file's answer is read up to a bound: one that says it is longer, or
    // grows past it (endless, a length that lies, none at all), is stopped,
    // leaves nothing on disk and fails; one up to the bound comes whole,
    // however it is framed.
    void aLongAnswerIsStoppedAtTheBound_data()
    {
        QTest::addColumn<QString>("framing");
        QTest::addColumn<qint64>("body");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("kept");
        // The bound itself is allowed: 2097152 bytes must be kept and 2097153 must fail, so these
        // rows catch a comparison that is off by one in either direction.
        constexpr qint64 limit = kDownloadLimit;
        QTest::newRow("endless, chunked") << "chunked" << qint64(-1) << qint64(-2) << false;
        // 4LL << 30 is 4294967296, more than 32 bits hold, so the shift needs the wide literal.
        QTest::newRow("endless, said to be 4 GB") << "length" << qint64(-1) << (4LL << 30) << false;
        QTest::newRow("endless, without a length") << "close" << qint64(-1) << qint64(-2) << false;
        QTest::newRow("one byte too long, chunked") << "chunked" << limit + 1 << qint64(-2) << false;
        QTest::newRow("one byte too long, without a length") << "close" << limit + 1 << qint64(-2) << false;
        QTest::newRow("said to be one byte too long") << "length" << limit + 1 << qint64(-2) << false;
        for (const char *framing : {"length", "chunked", "close"})
            QTest::addRow("the bound exactly, %s", framing) << framing << limit << qint64(-2) << true;
    }

    void aLongAnswerIsStoppedAtTheBound()
    {
        QFETCH(QString, framing);
        QFETCH(qint64, body);
        QFETCH(qint64, length);
        QFETCH(bool, kept);

        RawServer server;
        QVERIFY(server.listening());
        QNetworkAccessManager http;
        // `init` removed the folder, and this test calls `fetchPrivateFile` directly rather than
        // through `PrivateFiles`, so it has to get the folder itself.
        const QString folder = ensurePrivateFolder(PrivateFiles::folderName);
        const QString path = folder + QStringLiteral("/7-clip.mp4");
        const auto failure = awaitFailure<DownloadFailed>(fetchPrivateFile(
            http, QUrl(server.url(framing, body, length)), {}, path, folder, kDownloadLimit));
        if (kept) {
            QVERIFY(!failure);
            // Comparing the whole body, not just its size, also catches lost, repeated or
            // reordered pieces.
            QCOMPARE(contentOf(path), RawServer::bodyBytes(0, kDownloadLimit));
            return;
        }
        QVERIFY(failure);
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // The server learns that the client has gone only when the event loop runs, so the count
        // is retried rather than read once. The allowance below is 2 MiB for the bound and 10 MiB
        // for buffers, 12 MiB in all, which an endless answer would pass if it were not stopped.
        QTRY_COMPARE(server.open(), 0);
        // What the sockets' buffers carried past the point the client stopped.
        QVERIFY2(server.sent() <= kDownloadLimit + 10 * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 bytes sent").arg(server.sent())));
    }

    void asksBeforeOpeningAProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QByteArray>("content");
        // Kept from before with the executable bit instead of downloaded.
        QTest::addColumn<bool>("keptExecutable");
        QTest::addColumn<bool>("asks");

        // Each asking row gives one kind of reason: the name's ending, the declared type, the
        // first bytes or the execute bit. The last two rows are ordinary documents that must open
        // without a question.
        QTest::newRow("program") << "setup.exe" << "" << QByteArray("MZ") << false << true;
        QTest::newRow("script, upper case") << "RUN.SH" << "" << QByteArray("echo") << false << true;
        // Windows ignores a dot at the end of a name, so this would still run as "setup.exe".
        QTest::newRow("trailing dot") << "setup.exe." << "" << QByteArray("MZ") << false << true;
        QTest::newRow("desktop entry") << "photo.desktop" << "" << QByteArray("[Desktop Entry]") << false << true;
        QTest::newRow("declared program") << "invoice.dat" << "application/x-msdownload" << QByteArray("x") << false
                                          << true;
        // There is neither an extension nor a declared type here, so only the "#!" at the start of
        // the content can give it away.
        QTest::newRow("script by its first line") << "notes" << "" << QByteArray("#!/bin/sh\nrm -rf ~\n") << false
                                                  << true;
        QTest::newRow("executable bit") << "notes.txt" << "text/plain" << QByteArray("hello") << true << true;
        QTest::newRow("document") << "report.pdf" << "application/pdf" << QByteArray("%PDF-1.4\n") << false << false;
        // The parameter after the semicolon is not part of the type. Comparing the whole string
        // with known types could make plain text look unknown.
        QTest::newRow("text with a charset") << "a.txt" << "text/plain; charset=utf-8" << QByteArray("hello") << false
                                             << false;
    }

    void asksBeforeOpeningAProgram()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(QByteArray, content);
        QFETCH(bool, keptExecutable);
        QFETCH(bool, asks);

        FilesFixture f;
        f.service.on("GET", "/files/21", fileBody(content));
        const Attachment attachment = fileAttachment(21, name, f.url("/files/21"),
                                                     mime.isEmpty() ? std::nullopt : std::optional<QString>(mime));
        const QString path = PrivateFiles::pathFor(attachment);
        // Puts the file at its kept path by hand, since a downloaded one never has the execute
        // bit. It is closed before the tap so that its content has reached the disk.
        if (keptExecutable) {
            QVERIFY(QDir().mkpath(FilesFixture::folder()));
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write(content);
            kept.close();
            QVERIFY(kept.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }

        // The default is not to run it.
        f.open(attachment);
        if (!asks) {
            QCOMPARE(f.screen->events, QStringList({downloading, "hide", "open"}));
            return;
        }
        // The list is the same for the row whose file was already kept, so the snack bar is shown
        // and hidden there too. With the answer no, the events end at the question.
        QCOMPARE(f.screen->events, QStringList({downloading, "hide", "confirm"}));
        QVERIFY(f.screen->opened.isEmpty());
        const QVariantMap question = f.screen->questions.value(0);
        QCOMPARE(question.value("title").toString(), QStringLiteral("Открыть файл?"));
        // The question shows the cleaned name without the id prefix. A hidden control character in
        // the raw name therefore can't disguise the ending the user is deciding on.
        QCOMPARE(question.value("message").toString(),
                 QStringLiteral("Файл «") + safeFileName(name)
                     + QStringLiteral("» может быть программой. Открывайте его, только если доверяете отправителю."));
        QCOMPARE(question.value("action").toString(), QStringLiteral("Открыть"));
        // The row that sets the execute bit on purpose is left out. For the others, a refused
        // program must also lie on disk without that bit.
        if (!keptExecutable)
            QCOMPARE(QFile::permissions(path) & anyExecute, QFileDevice::Permissions());

        // The same kept file is tapped again, this time with a yes. A single entry in `opened`
        // covers both taps: nothing from the refused one, one file from the agreed one.
        f.screen->agree = true;
        f.open(attachment);
        QCOMPARE(f.screen->opened, QStringList{path});
    }

    void aProgramWithoutANameIsAskedAboutByWhatItHas_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("shown");
        // The name in the question and the end of the kept name must agree: id 21 gives "file-21"
        // and the path ends in "-file-21", while id 0 gives plain "file".
        QTest::newRow("an id") << qint64(21) << "file-21";
        QTest::newRow("no id") << qint64(0) << "file";
    }

    void aProgramWithoutANameIsAskedAboutByWhatItHas()
    {
        QFETCH(qint64, id);
        QFETCH(QString, shown);
        FilesFixture f;
        // With no name and no declared type, the first line of the content is what makes this a
        // program.
        f.service.on("GET", "/files/21", fileBody("#!/bin/sh\n"));
        const Attachment attachment = fileAttachment(id, std::nullopt, f.url("/files/21"));
        f.open(attachment);
        QCOMPARE(f.screen->events, QStringList({downloading, "hide", "confirm"}));
        QVERIFY(f.screen->questions.value(0).value("message").toString().startsWith(
            QStringLiteral("Файл «") + shown + QStringLiteral("» ")));
        QVERIFY(PrivateFiles::pathFor(attachment).endsWith(QLatin1Char('-') + shown));
    }

    void opensOnlyTheFileOfItsOwnName()
    {
        FilesFixture f;
        f.service.on("GET", "/files/12", fileBody("the real one"));
        const Attachment attachment = fileAttachment(12, QStringLiteral("report.pdf"), f.url("/files/12"));
        const QString path = PrivateFiles::pathFor(attachment);
        QVERIFY(QDir().mkpath(FilesFixture::folder()));
        // Each planted name comes close to "12-report.pdf": without the id, with more at the end,
        // with another id, without the extension. A search by prefix or by part of the name would
        // take one of them for the kept file and skip the download.
        for (const QString &planted : {QStringLiteral("report.pdf"), QStringLiteral("12-report.pdf.exe"),
                                       QStringLiteral("13-report.pdf"), QStringLiteral("12-report")}) {
            QFile file(QDir(FilesFixture::folder()).filePath(planted));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("planted");
        }

        f.open(attachment);
        QCOMPARE(f.service.count("GET", "/files/12"), 1);
        QCOMPARE(f.screen->opened, QStringList{path});
        QCOMPARE(contentOf(path), QByteArray("the real one"));
    }

    void linkAtThePathIsNotFollowed()
    {
        QTemporaryDir elsewhere;
        const QString target = writeFile(elsewhere, QStringLiteral("secret.txt"), "untouched");
        FilesFixture f;
        f.service.on("GET", "/files/8", fileBody("downloaded"));
        const Attachment attachment = fileAttachment(8, QStringLiteral("a.txt"), f.url("/files/8"));
        const QString path = PrivateFiles::pathFor(attachment);
        QVERIFY(QDir().mkpath(FilesFixture::folder()));
        // The link stands exactly where the download belongs. An ordinary existence check follows
        // links and would report the file as already kept.
        QVERIFY(QFile::link(target, path));

        f.open(attachment);
        QCOMPARE(f.service.count("GET", "/files/8"), 1);
        // The link has to be replaced by a regular file. Writing through it would give the right
        // content at the path but would also overwrite the target, which the last check rules out.
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(contentOf(path), QByteArray("downloaded"));
        QCOMPARE(contentOf(target), QByteArray("untouched"));
    }

    void withoutAnAddressNothingHappens()
    {
        FilesFixture f;
        f.open(fileAttachment(3, QStringLiteral("a.pdf"), std::nullopt));
        // Not even the snack bar appears: a missing address ends the tap before anything is shown
        // or requested.
        QVERIFY(f.screen->events.isEmpty());
        QVERIFY(f.service.requests().isEmpty());
    }

    void noApplicationForTheFile()
    {
        FilesFixture f;
        // The download succeeds and only the system's opening fails, so the message follows "open"
        // and is a plain snack, not the download error.
        f.screen->opens = false;
        f.service.on("GET", "/files/6", fileBody("x"));
        f.open(fileAttachment(6, QStringLiteral("model.stl"), f.url("/files/6")));
        QCOMPARE(f.screen->events,
                 QStringList({downloading, "hide", "open", QStringLiteral("snack ") + PrivateFiles::noApplicationText}));
    }

    // Without a window there is no dialog: the answer is no, at once,
    // rather than a wait that never ends.
    void questionWithoutAWindowIsNo()
    {
        FilesFixture f;
        // The real callbacks are used here instead of the recording ones, since the behaviour
        // under test is that of the dialog itself.
        const PrivateFiles::Ui ui = privateFilesUi(*f.container);
        QCOMPARE(await(ui.confirm(nullptr, {{QStringLiteral("message"), QStringLiteral("?")}})), false);
    }

private:
    // Lives as long as the test object, so the cache path stays valid for all the tests; the
    // directory is removed together with it.
    QTemporaryDir m_cache;
};

// Starts a core application without a GUI: the event loop that the network and the awaited tasks
// need is there, but no window, which questionWithoutAWindowIsNo relies on.
QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
