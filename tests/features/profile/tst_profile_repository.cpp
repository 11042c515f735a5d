// The profile requests against the fake service: what each one sends, the
// two picture uploads, and the answers that fail.
#include "core/network/api_exception.h"
#include "core/network/upload_file.h"
#include "features/profile/data/profile_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Requests and uploads read this user from under "data". The "user at the top" row below sends the
// same object without that wrapper, and there it has to fail.
const Json kUser{{"id", 5}, {"name", "Анна Смирнова"}, {"username", "anna"}, {"friends_count", 3}};

using Fixture = RepositoryFixture<ProfileRepository>;

// Every operation but the uploads, each as the table below names it.
using Call = std::function<Job<User>(ProfileRepository &)>;

// Test rows hold plain strings, so a row names its operation and the test looks the function up
// here. The table is a function-local static, built on the first call. Its lambdas capture nothing
// and take the repository as an argument, so one table serves each test's own fixture.
const QHash<QString, Call> &calls()
{
    static const QHash<QString, Call> table{
        {"fetch", [](ProfileRepository &r) { return r.fetchUser("anna"); }},
        {"fetch slash", [](ProfileRepository &r) { return r.fetchUser("a/../b"); }},
        {"fetch dots", [](ProfileRepository &r) { return r.fetchUser(".."); }},
        {"update", [](ProfileRepository &r) {
             // The nullptr becomes a JSON null. It has to reach the service as a null, not be
             // dropped as an absent key.
             return r.updateProfile(Json{{"bio", nullptr}, {"city", "Тверь"}, {"interest_ids", {2, 1}}});
         }},
        {"update nothing", [](ProfileRepository &r) { return r.updateProfile(Json::object()); }},
        {"remove avatar", [](ProfileRepository &r) { return r.removeAvatar(); }},
        {"remove cover", [](ProfileRepository &r) { return r.removeCover(); }},
    };
    return table;
}

// Byte i is i * 31 % 251, so the bytes run 0, 31, 62 and on to 248, then 28. The sequence repeats
// every 251 bytes, which divides no power of two, so blocks of such a size that were swapped or
// repeated would not match.
QByteArray patterned(qsizetype size)
{
    // The zero fill is skipped because the loop writes every byte before the array is read.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 31 % 251);
    return bytes;
}

} // namespace

// QTest pairs each test with the function of the same name plus "_data" and runs it once per row.
// Each run builds a fixture of its own, so the request log starts empty.
class TestProfileRepository : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // An empty body column means that no body is sent, which differs from the "{}" of the row
    // without changes.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::newRow("another user's profile") << "fetch" << "GET" << "/users/anna" << "";
        QTest::newRow("a name with slashes stays one segment") << "fetch slash" << "GET" << "/users/a%2F..%2Fb" << "";
        // Each dot becomes %2E and its percent sign is then encoded again, giving %252E. Decoded
        // once, the segment is the text %2E%2E. A bare ".." would be resolved as a step up, out of
        // /users.
        QTest::newRow("\"..\" stays one segment naming nothing") << "fetch dots" << "GET" << "/users/%252E%252E" << "";
        // Bodies are compared as dumped text, so the order of keys and of the ids 2 and 1 counts.
        QTest::newRow("changes as given, a null as null")
            << "update" << "PATCH" << "/me/profile" << R"({"bio":null,"city":"Тверь","interest_ids":[2,1]})";
        QTest::newRow("no changes: an empty object") << "update nothing" << "PATCH" << "/me/profile" << "{}";
        QTest::newRow("remove the avatar") << "remove avatar" << "DELETE" << "/me/avatar" << "";
        QTest::newRow("remove the cover") << "remove cover" << "DELETE" << "/me/cover" << "";
    }

    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        Fixture f;
        f.service.on(method, path, FakeResponse::ok(Json{{"data", kUser}}));
        // Checked first because value() on an unknown key returns an empty std::function, and
        // calling that throws.
        QVERIFY(calls().contains(operation));
        const User user = await(calls().value(operation)(*f.repository));
        QCOMPARE(user.id, 5);
        // A missing count turns into -1 and fails the comparison, where reading an empty optional
        // would be undefined.
        QCOMPARE(user.friendsCount.value_or(-1), qint64(3));
        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(queryOf(sent), QString());
        QCOMPARE(sent.json ? QString::fromStdString(sent.json->dump()) : QString(), body);
        // The line above also passes when bytes were sent that did not parse as JSON, so the raw
        // body has to be empty as well.
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
    }

    // With no name given, the upload goes out as avatar.jpg or cover.jpg. The expected content
    // type follows the extension of the name that is sent.
    void uploads_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("contentType");
        QTest::newRow("avatar, its own name") << false << "фото 1.png" << "фото 1.png" << "image/png";
        QTest::newRow("avatar without a name") << false << "" << "avatar.jpg" << "image/jpeg";
        QTest::newRow("cover, its own name") << true << "обложка.webp" << "обложка.webp" << "image/webp";
        QTest::newRow("cover without a name") << true << "" << "cover.jpg" << "image/jpeg";
    }

    void uploads()
    {
        QFETCH(bool, cover);
        QFETCH(QString, filename);
        QFETCH(QString, sentName);
        QFETCH(QString, contentType);
        const QString field = cover ? QStringLiteral("cover") : QStringLiteral("avatar");
        const QString path = QStringLiteral("/me/") + field;
        QTemporaryDir dir;
        // This makes 716803 bytes. The odd 3 at the end leaves a short last piece for a reader
        // that works in round blocks.
        const QByteArray content = patterned(700 * 1024 + 3);
        // The file on disk has a name of its own; only the UploadFile's name
        // (or the fallback) may reach the service.
        const UploadFile file{writeFile(dir, QStringLiteral("picked.bin"), content), filename};
        Fixture f;
        f.service.on("POST", path, FakeResponse::ok(Json{{"data", kUser}}));
        const User user = await(cover ? f.repository->uploadCover(file) : f.repository->uploadAvatar(file));
        QCOMPARE(user.id, 5);

        QCOMPARE(f.service.requests().size(), 1);
        const LoggedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, QStringLiteral("POST"));
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.parts.size(), 1);
        const MultipartPart &part = sent.parts.first();
        QCOMPARE(part.name, field);
        QCOMPARE(part.fileName, sentName);
        QCOMPARE(part.contentType, contentType);
        // Sizes come first so that a truncated upload reports both lengths. The comparison of the
        // bytes can only say yes or no.
        QCOMPARE(part.data.size(), content.size());
        QVERIFY(part.data == content);
    }

    // The picked file is read only as the request goes out: one removed in
    // between fails the upload before anything reaches the service.
    void vanishedFileFailsBeforeSending_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::newRow("avatar") << false;
        QTest::newRow("cover") << true;
    }

    void vanishedFileFailsBeforeSending()
    {
        QFETCH(bool, cover);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("фото.jpg"), patterned(1024));
        const UploadFile file = UploadFile::fromPath(path);
        // The order matters: the UploadFile is made while the file exists, and the file goes
        // before the upload is called.
        QVERIFY(QFile::remove(path));
        Fixture f;
        // The route would answer with success, so an upload that did go out would not produce the
        // expected failure.
        f.service.on("POST", cover ? "/me/cover" : "/me/avatar", FakeResponse::ok(Json{{"data", kUser}}));
        const auto error = cover ? awaitFailure<UploadReadError>(f.repository->uploadCover(file))
                                 : awaitFailure<UploadReadError>(f.repository->uploadAvatar(file));
        QVERIFY(error);
        QCOMPARE(error->path(), path);
        QVERIFY(f.service.requests().isEmpty());
    }

    // An answer without its user is a broken answer, not a refusal.
    void answerWithoutUserFails_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>");
        // A complete user, but not under "data".
        QTest::newRow("the user at the top") << QByteArray::fromStdString(kUser.dump());
        QTest::newRow("data null") << QByteArray(R"({"data":null})");
        // The list holds something that would pass for a user by itself, yet it must not be
        // unpacked.
        QTest::newRow("data a list") << QByteArray(R"({"data":[{"id":5,"name":"Анна"}]})");
    }

    void answerWithoutUserFails()
    {
        QFETCH(QByteArray, answer);
        Fixture f;
        // The same broken answer waits on all four routes, so each row covers every operation in
        // the loop below.
        f.service.on("GET", "/users/anna", rawAnswer(answer));
        f.service.on("PATCH", "/me/profile", rawAnswer(answer));
        f.service.on("DELETE", "/me/avatar", rawAnswer(answer));
        f.service.on("DELETE", "/me/cover", rawAnswer(answer));
        for (const char *operation : {"fetch", "update", "remove avatar", "remove cover"}) {
            bool formatError = false;
            // Only a FormatError sets the flag. Other exceptions are swallowed so that the check
            // after the block fails and names the operation.
            try {
                await(calls().value(operation)(*f.repository));
            } catch (const FormatError &) {
                formatError = true;
            } catch (...) {
            }
            QVERIFY2(formatError, operation);
        }
    }

    // The profile screen reads the refusal's body itself; it must arrive whole.
    void refusalPassesUnchanged()
    {
        Fixture f;
        const Json refusal{{"message", "Вы заблокировали этого пользователя."},
                           {"code", "blocked_by_me"},
                           {"data", {{"id", 5}, {"name", "Анна"}, {"avatar_url", "/a.jpg"}}}};
        f.service.on("GET", "/users/anna", FakeResponse::withStatus(403, refusal));
        const auto error = awaitFailure<ApiException>(f.repository->fetchUser("anna"));
        QVERIFY(error);
        QVERIFY(error->isBlockedByMe());
        // QVERIFY leaves the function on failure, so the body is read below only when there is
        // one.
        QVERIFY(error->body.has_value());
        QCOMPARE(error->body->dump(), refusal.dump());
    }
};

// No window is needed here, so a core application is enough. The moc file is included because the
// Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestProfileRepository)
#include "tst_profile_repository.moc"
