// The settings requests against the fake service: what each one sends and
// how it reads the answer.
#include "features/settings/data/settings_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QTest>

using namespace pelm;
using namespace pelm::testing;

// Each slot scripts an answer, makes the call through a real SettingsRepository and then checks
// both sides: the JSON that arrived at the service and the value or error that came back.
class TestSettingsRepository : public QObject {
    Q_OBJECT

    struct Fixture : RepositoryFixture<SettingsRepository> {
        // Gives the JSON body of the last matching request, or a null Json when there was no such
        // request or it had no JSON body. Null is dumped as "null", so it cannot be mistaken for
        // an empty object, which is dumped as "{}".
        Json sent(const char *method, const char *path) const
        {
            const auto request = service.last(method, path);
            if (!request || !request->json)
                return Json();
            return *request->json;
        }
    };

private slots:
    // Runs once before all slots, so that requests to the local fake service do not go through a
    // proxy set on the machine.
    void initTestCase() { noProxy(); }

    void fetchSettingsReadsTheWholeBody()
    {
        Fixture f;
        // The answer names one category only. "friends" is off as stated, and "mentions", which is
        // missing, must count as on.
        f.service.on("GET", "/me/settings",
                     FakeResponse::ok(Json{{"notifications", {{"friends", false}}},
                                           {"digest_enabled", true},
                                           {"privacy", {{"profile_visibility", "friends"}}},
                                           {"hidden_posts_count", 4}}));
        const AccountSettings settings = await(f.repository->fetchSettings());
        QCOMPARE(settings.notificationOn("friends"), false);
        QCOMPARE(settings.notificationOn("mentions"), true);
        QVERIFY(settings.digestEnabled);
        QCOMPARE(settings.privacy.profileVisibility, QStringLiteral("friends"));
        QCOMPARE(settings.hiddenPostsCount, 4);
        // Shows that the request carried the fixture's token as a bearer header.
        QCOMPARE(f.service.last("GET", "/me/settings")->header("Authorization"), QByteArray("Bearer tk"));
    }

    void brokenSettingsAnswerFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no body") << QByteArray();
        QTest::newRow("not an object") << QByteArray("[1,2]");
        // 3.0 is a whole number in value but a floating-point number in JSON, and the reader
        // accepts integers only. The row above it is valid JSON of the wrong shape.
        QTest::newRow("count not an integer") << QByteArray(R"({"hidden_posts_count":3.0})");
    }

    void brokenSettingsAnswerFails()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        f.service.on("GET", "/me/settings", rawAnswer(body));
        // Both calls read the same kind of record from the answer, so each broken body is tried on
        // both.
        f.service.on("PATCH", "/me/settings", rawAnswer(body));
        QVERIFY(awaitFailure<FormatError>(f.repository->fetchSettings()));
        // Only the digest is set. The update itself is fine, so the failure can come only from
        // reading the answer.
        QVERIFY(awaitFailure<FormatError>(f.repository->updateSettings(SettingsUpdate{.digestEnabled = true})));
    }

    void updateSettingsSendsOnlyTheGivenKeys_data()
    {
        QTest::addColumn<bool>("withNotifications");
        QTest::addColumn<bool>("withDigest");
        QTest::addColumn<bool>("withPrivacy");
        QTest::addColumn<QByteArray>("expected");

        // The three flags choose which parts of the update are filled in. The expected body is
        // compared as text, so the order of the keys counts as well: notifications, then
        // digest_enabled, then privacy.
        QTest::newRow("one category") << true << false << false << QByteArray(R"({"notifications":{"mentions":false}})");
        QTest::newRow("digest") << false << true << false << QByteArray(R"({"digest_enabled":false})");
        QTest::newRow("privacy")
            << false << false << true
            << QByteArray(R"({"privacy":{"profile_visibility":"only_me","message_privacy":"no_one",)"
                          R"("friends_visibility":"friends","indexable":false}})");
        QTest::newRow("all three")
            << true << true << true
            << QByteArray(R"({"notifications":{"mentions":false},"digest_enabled":false,)"
                          R"("privacy":{"profile_visibility":"only_me","message_privacy":"no_one",)"
                          R"("friends_visibility":"friends","indexable":false}})");
        // An update with nothing in it is still sent, as an empty object.
        QTest::newRow("nothing") << false << false << false << QByteArray("{}");
    }

    void updateSettingsSendsOnlyTheGivenKeys()
    {
        QFETCH(bool, withNotifications);
        QFETCH(bool, withDigest);
        QFETCH(bool, withPrivacy);
        QFETCH(QByteArray, expected);
        Fixture f;
        f.service.on("PATCH", "/me/settings", FakeResponse::ok(Json{{"digest_enabled", true}}));

        // A part left alone stays unset, which is different from being set to false: an unset
        // digest is missing from the body, while a digest of false is sent.
        SettingsUpdate update;
        if (withNotifications)
            update.notifications = QMap<QString, bool>{{QStringLiteral("mentions"), false}};
        if (withDigest)
            update.digestEnabled = false;
        // The values go by position, in the order of the keys in the expected text: profile,
        // messages, friends list, indexable.
        if (withPrivacy)
            update.privacy = PrivacySettings{"only_me", "no_one", "friends", false};
        const AccountSettings answer = await(f.repository->updateSettings(update));

        QCOMPARE(QByteArray::fromStdString(f.sent("PATCH", "/me/settings").dump()), expected);
        // The answer is the service's record, not the request.
        QVERIFY(answer.digestEnabled);
    }

    void passwordGoesAsTypedAndAnswersWithTheMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("message") << QByteArray(R"({"message":"Готово"})") << "Готово";
        // A missing message, a null one and an empty body all lead to the same built-in text, so
        // the caller has something to show in each case.
        QTest::newRow("no message") << QByteArray(R"({})") << "Пароль обновлён.";
        QTest::newRow("null message") << QByteArray(R"({"message":null})") << "Пароль обновлён.";
        QTest::newRow("no body") << QByteArray() << "Пароль обновлён.";
    }

    void passwordGoesAsTypedAndAnswersWithTheMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        f.service.on("PATCH", "/me/password", rawAnswer(body));
        // The spaces are deliberate. They may be part of a password, so " old " has to arrive with
        // both of them.
        QCOMPARE(await(f.repository->updatePassword(" old ", "New Pass 1 ", "New Pass 1 ")), message);
        const Json sent = f.sent("PATCH", "/me/password");
        // A missing key reads as an empty string here, which then fails the comparison.
        QCOMPARE(sent.value("current_password", ""), std::string(" old "));
        QCOMPARE(sent.value("password", ""), std::string("New Pass 1 "));
        QCOMPARE(sent.value("password_confirmation", ""), std::string("New Pass 1 "));
    }

    void emailChange_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("verified");
        // An address counts as verified unless the answer says otherwise with a JSON false.
        // Nothing, null, 0 and the text "false" all leave it verified, and only the "not verified"
        // row turns it off.
        QTest::newRow("says nothing") << QByteArray(R"({})") << "E-mail обновлён." << true;
        QTest::newRow("no body") << QByteArray() << "E-mail обновлён." << true;
        QTest::newRow("null") << QByteArray(R"({"is_email_verified":null})") << "E-mail обновлён." << true;
        QTest::newRow("verified") << QByteArray(R"({"is_email_verified":true,"message":"Ок"})") << "Ок" << true;
        QTest::newRow("not verified")
            << QByteArray(R"({"is_email_verified":false,"message":"Подтвердите"})") << "Подтвердите" << false;
        QTest::newRow("zero is not false") << QByteArray(R"({"is_email_verified":0})") << "E-mail обновлён." << true;
        QTest::newRow("text false is not false")
            << QByteArray(R"({"is_email_verified":"false"})") << "E-mail обновлён." << true;
    }

    void emailChange()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, verified);
        Fixture f;
        f.service.on("PATCH", "/me/email", rawAnswer(body));
        const EmailChangeResult result = await(f.repository->updateEmail(" Pass ", "  New.Mail@Example.RU "));
        QCOMPARE(result.message, message);
        QCOMPARE(result.verified, verified);
        const Json sent = f.sent("PATCH", "/me/email");
        QCOMPARE(sent.value("email", ""), std::string("new.mail@example.ru"));
        QCOMPARE(sent.value("current_password", ""), std::string(" Pass "));
    }

    void messageOfAnotherTypeFailsTheCall()
    {
        Fixture f;
        // A message that is present but not text is an error, unlike a missing or null one, which
        // gets the built-in text. The call fails even though the service answered it.
        f.service.on("PATCH", "/me/email", rawAnswer(R"({"message":5})"));
        f.service.on("PATCH", "/me/password", rawAnswer(R"({"message":["a"]})"));
        QVERIFY(awaitFailure<FormatError>(f.repository->updateEmail("p", "a@b.c")));
        QVERIFY(awaitFailure<FormatError>(f.repository->updatePassword("p", "n", "n")));
    }

    void tokens_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("ids");
        // The number and the null between the two objects are dropped, and the rest keep the order
        // of the answer: 3, then 1. They are not sorted by id.
        QTest::newRow("in order, non-objects skipped")
            << QByteArray(R"({"data":[{"id":3,"name":"web"},5,null,{"id":1}]})") << QList<qint64>{3, 1};
        // When there is no list to read, the result is an empty list and not an error. This holds
        // for a "data" of another type, a missing one and an empty body.
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":3}})") << QList<qint64>{};
        QTest::newRow("no data") << QByteArray(R"({})") << QList<qint64>{};
        QTest::newRow("no body") << QByteArray() << QList<qint64>{};
    }

    void tokens()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, ids);
        Fixture f;
        f.service.on("GET", "/me/tokens", rawAnswer(body));
        const QList<ApiTokenInfo> tokens = await(f.repository->fetchTokens());
        QList<qint64> got;
        // Comparing only the ids is enough to check which entries were kept and in what order.
        for (const auto &token : tokens)
            got.push_back(token.id);
        QCOMPARE(got, ids);
    }

    void tokenWithoutIdFailsTheList()
    {
        Fixture f;
        // An object without an id is not skipped the way a non-object is. It fails the whole call,
        // although the entry before it is good.
        f.service.on("GET", "/me/tokens", rawAnswer(R"({"data":[{"id":3},{"name":"x"}]})"));
        QVERIFY(awaitFailure<FormatError>(f.repository->fetchTokens()));
    }

    void revokeAndDelete()
    {
        Fixture f;
        // The script matches a token path with any id, so the count below has to name 42 to prove
        // that the right one was sent.
        f.service.on("DELETE", "/me/tokens/:id", FakeResponse::withStatus(204));
        f.service.on("DELETE", "/me", FakeResponse::withStatus(204));
        // Both calls get a 204 without a body, which they must accept as success.
        await(f.repository->revokeToken(42));
        await(f.repository->deleteAccount(" secret "));
        QCOMPARE(f.service.count("DELETE", "/me/tokens/42"), 1);
        // The password travels in the body of the DELETE request, again with its spaces.
        QCOMPARE(f.sent("DELETE", "/me").value("password", ""), std::string(" secret "));
    }

    void serviceErrorsPassAsApiException()
    {
        Fixture f;
        // Carries a general message and one filed under a field, so the test can see that both the
        // status and the field's text reach the caller.
        f.service.on("DELETE", "/me",
                     FakeResponse::withStatus(422, Json{{"message", "Неверный пароль"},
                                                         {"errors", {{"password", {"Неверный пароль"}}}}}));
        f.service.on("DELETE", "/me/tokens/:id", FakeResponse::withStatus(404, Json{{"message", "Нет такой"}}));
        const auto deletion = awaitFailure<ApiException>(f.repository->deleteAccount("x"));
        // The result is tested before it is read, because it holds an exception only if the call
        // failed with the expected type.
        QVERIFY(deletion);
        QCOMPARE(deletion->statusCode, 422);
        QCOMPARE(deletion->errorFor("password"), QStringLiteral("Неверный пароль"));
        const auto revoke = awaitFailure<ApiException>(f.repository->revokeToken(9));
        QVERIFY(revoke);
        // Without any field errors, the service's message is still passed on word for word.
        QCOMPARE(revoke->message, QStringLiteral("Нет такой"));
    }
};

// No window or QML is involved, so an application without a GUI is enough to run the event loop
// that the requests need.
QTEST_GUILESS_MAIN(TestSettingsRepository)
#include "tst_settings_repository.moc"
