// Another user's profile (loads, reloads, relationship actions shown at
// once and then as answered, overlapping actions, the blocked view), the own
// profile's editor (saving, pictures, failures) and the editor's changes.
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/providers/session.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "features/profile/application/profile_edit_controller.h"
#include "features/profile/application/profile_edit_draft.h"
#include "features/profile/application/user_profile_controller.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The merge is shallow: a key in extra replaces the whole value under that key in base, nested
// objects and arrays included. With base {"id":5,"name":"M"} and extra {"name":"N"} the result is
// {"id":5,"name":"N"}. As base is taken by value, the caller's object stays as it was.
Json merged(Json base, const Json &extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        base[it.key()] = it.value();
    return base;
}

// Data rows use an empty byte array for "nothing given". The parser would reject empty text, so
// that case is turned into an empty object before parsing, and merging it then changes nothing.
Json parsed(const QByteArray &json)
{
    return json.isEmpty() ? Json::object() : Json::parse(json.toStdString());
}

// Maria as the service shows her to the viewer.
Json mariaJson(const Json &extra = Json::object())
{
    // Fields in extra win over the three basic ones. Without extra the user carries neither a
    // relationship nor a friends count, which describe() shows as plain "none".
    return merged(Json{{"id", 5}, {"name", "Мария Иванова"}, {"username", "maria"}}, extra);
}

// This user is both the one signed in to the session and the base of the editor's answers and
// drafts. It has no first name, status or interests unless a test adds them.
Json ownJson(const Json &extra = Json::object())
{
    return merged(Json{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}}, extra);
}

// The service wraps the relationship in an object under the "relationship" key, and this helper
// builds that wrapper. The delay keeps the answer back long enough for a test to look at the state
// in between.
FakeResponse relationshipAnswer(const Json &relationship, int delayMs = 0)
{
    FakeResponse answer = FakeResponse::ok(Json{{"relationship", relationship}});
    answer.delayMs = delayMs;
    return answer;
}

// Despite the name, any status goes through here: act() passes 200 with a body holding just a
// message, to play a success that says nothing about the relationship.
FakeResponse refusal(int status, const Json &body, int delayMs = 0)
{
    FakeResponse answer = FakeResponse::withStatus(status, body);
    answer.delayMs = delayMs;
    return answer;
}

// Ties the enum value handed to the controller to the HTTP method and path the service must see,
// so a test can set up the answer, take the action and count the requests from one value.
struct ActionRoute {
    RelationshipAction action;
    QString method;
    QString path;
};

// Where each action goes for maria.
ActionRoute routeOf(const QString &name)
{
    // The list is static, so it is built on the first call and then reused. Several actions share
    // a path and differ by method alone: sendRequest is POST and remove is DELETE on the same
    // friendship path.
    static const QList<QPair<QString, ActionRoute>> routes{
        {"sendRequest", {RelationshipAction::sendRequest, "POST", "/users/maria/friendship"}},
        {"accept", {RelationshipAction::accept, "POST", "/users/maria/friendship/accept"}},
        {"decline", {RelationshipAction::decline, "POST", "/users/maria/friendship/decline"}},
        {"remove", {RelationshipAction::remove, "DELETE", "/users/maria/friendship"}},
        {"subscribe", {RelationshipAction::subscribe, "POST", "/users/maria/subscription"}},
        {"unsubscribe", {RelationshipAction::unsubscribe, "DELETE", "/users/maria/subscription"}},
        {"block", {RelationshipAction::block, "POST", "/users/maria/block"}},
        {"unblock", {RelationshipAction::unblock, "DELETE", "/users/maria/block"}},
    };
    for (const auto &[key, route] : routes) {
        if (key == name)
            return route;
    }
    // A misspelt action in a data row is a mistake in the test itself, so the run is aborted here
    // with the name. qFatal does not return, which is why no value follows it.
    qFatal("no action %s", qPrintable(name));
}

// "friends+subscribed 6": the friendship, the flags that are set and the
// friends count when known.
QString describe(const Relationship &r)
{
    // Flags are added in a fixed order (subscribed, subscriber, blocked, muted), and the expected
    // strings in the data rows must follow it. The right to message and the mutual friends count
    // are left out, so tests that care about them check them separately.
    QString out = r.friendship;
    if (r.isSubscribed)
        out += QStringLiteral("+subscribed");
    if (r.isSubscriber)
        out += QStringLiteral("+subscriber");
    if (r.isBlockedByMe)
        out += QStringLiteral("+blocked");
    if (r.isMuted)
        out += QStringLiteral("+muted");
    return out;
}

QString describe(const std::optional<User> &user)
{
    // A missing profile and a profile without a relationship must read differently: the first
    // gives "no profile", the second is described as a default relationship, "none". A
    // relationship that is absent and one that is plainly "none" do look alike here.
    if (!user)
        return QStringLiteral("no profile");
    QString out = describe(user->relationship.value_or(Relationship{}));
    // An unknown count adds nothing, while a known zero adds " 0". That keeps "friends" (count
    // never given) apart from "friends 0" in the expectations.
    if (user->friendsCount)
        out += QLatin1Char(' ') + QString::number(*user->friendsCount);
    return out;
}

QString statusName(AsyncStatus status)
{
    switch (status) {
    case AsyncStatus::loading:
        return QStringLiteral("loading");
    case AsyncStatus::data:
        return QStringLiteral("data");
    // The error case leaves the switch for the return below it, so the function has a value to
    // return after the switch, and a new status added to the enum can still be reported by the
    // compiler as unhandled.
    case AsyncStatus::error:
        break;
    }
    return QStringLiteral("error");
}

// Gives each test its own fake service, container and signed-in session. The service is declared
// before the container, so it is destroyed after it and outlives whatever the container owns.
struct Fixture {
    FakeService service;
    std::unique_ptr<ProviderContainer> container;
    QList<User> applied; // what the editor handed to the session

    Fixture()
    {
        noProxy();
        // The fake service is put in place before the container is created, so nothing built from
        // the container can come before it.
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        auto tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        tokens->holdInMemory(QStringLiteral("tk"));
        // The override is made before the first read from the container. It puts a storage in
        // memory, already holding the token "tk", in place of the usual one, so the tests touch no
        // real store.
        container->overrideWith(tokenStorageProvider, std::move(tokens));
        Session &session = container->read(sessionProvider);
        Session::Operations operations;
        // The editor's result ends in this list instead of changing the session, which lets a test
        // count how many times a user was handed over. The lambda keeps the address of the
        // fixture, so a fixture must stay where it was constructed.
        operations.updateUser = [this](User user) { applied.push_back(std::move(user)); };
        session.setOperations(std::move(operations));
        session.publish({SessionStatus::authenticated, User::fromJson(ownJson()), std::nullopt});
    }
    // The destructor's body runs before the members are destroyed, so open requests are ended
    // while the container and the fake service both still exist. Tests may therefore finish with a
    // delayed answer pending, as the "loading" row of setMuted does.
    ~Fixture() { endRequests(*container); }

    // Calling this again changes what later loads get. Tests use that to give the first load one
    // profile and a reload another, or to put a good profile in the place of a refusal.
    void serveMaria(const Json &extra = Json::object(), int delayMs = 0)
    {
        FakeResponse answer = FakeResponse::ok(Json{{"data", mariaJson(extra)}});
        answer.delayMs = delayMs;
        service.on("GET", "/users/maria", answer);
    }
    // Plays a profile that may not be seen: status 403 with a code. The code is what lets the
    // controller tell a block by the viewer from one by the other user or a hidden profile.
    void refuseMaria(const char *code, int delayMs = 0)
    {
        service.on("GET", "/users/maria",
                   refusal(403, Json{{"message", "Профиль недоступен"}, {"code", code}}, delayMs));
    }

    // The handle keeps the controller alive, and acquiring it for the first time starts the load.
    // A test must hold on to the handle: once the last one goes, the controller goes too, and the
    // next call loads the profile anew.
    Handle<UserProfileController> profile() { return container->acquire(userProfileProvider, QStringLiteral("maria")); }
    // The profile after its first load has ended.
    Handle<UserProfileController> loadedProfile()
    {
        auto profile = this->profile();
        // The wait ends when loading ends, with data or with an error, so tests of refused
        // profiles use it as well. Its result is dropped on purpose: after a timeout of 5 seconds
        // the test's own comparisons fail on the state.
        [[maybe_unused]] bool ended = QTest::qWaitFor([&] { return !profile->state().isLoading(); }, 5000);
        return profile;
    }
    // Counts every load of maria's profile, answered or refused, reloads included. A test that
    // expects 2 means the first load and one more.
    int profileLoads() const { return service.count("GET", "/users/maria"); }

    // The container owns the editor and the reference is borrowed. Unlike a profile it needs no
    // handle: it stays after this call until the account state is dropped.
    ProfileEditController &editor() { return container->read(profileEditControllerProvider); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a companion ending in _data once per
// row of that companion. The test functions build their own Fixture, so requests, counts and the
// handed-over users never carry from one row to the next.
class TestProfileControllers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // --- another user's profile -------------------------------------------

    void firstLoad_data()
    {
        // The outcome joins the status, the described profile and, after an error, its code. The
        // first row has a count of 3 and no relationship, so it reads "data none 3".
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("loaded") << 200 << QByteArray(R"({"data":{"id":5,"name":"Мария","friends_count":3}})")
                                << "data none 3" << "";
        QTest::newRow("blocked by me")
            << 403 << QByteArray(R"({"message":"Вы заблокировали пользователя","code":"blocked_by_me"})")
            << "error no profile blocked_by_me" << "Вы заблокировали пользователя";
        QTest::newRow("hidden") << 403 << QByteArray(R"({"message":"Профиль скрыт","code":"profile_hidden"})")
                                << "error no profile profile_hidden" << "Профиль скрыт";
        // A success status alone is not enough. Without the user under "data" the load ends as an
        // error with the general text, and since the service named no code the outcome ends in
        // "-".
        QTest::newRow("an answer without data") << 200 << QByteArray(R"({"ok":true})") << "error no profile -"
                                                << AsyncValue<User>::fallbackErrorText;
    }

    void firstLoad()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        Fixture f;
        f.service.on("GET", "/users/maria", FakeResponse::withStatus(status, parsed(body)));
        auto profile = f.profile();
        QCOMPARE(statusName(profile->state().status), QStringLiteral("loading"));
        // The loading state was compared before the event loop got to run, so the answer could not
        // have arrived yet. This line then lets events through until the load ends.
        QTRY_VERIFY(!profile->state().isLoading());

        QString got = statusName(profile->state().status) + QLatin1Char(' ') + describe(profile->profile());
        // A code is added only when there is an error, so a loaded profile ends after its count.
        // For a refused one the parts give, for example, "error no profile blocked_by_me".
        if (const auto error = profile->error())
            got += QLatin1Char(' ') + error->code.value_or(QStringLiteral("-"));
        QCOMPARE(got, outcome);
        QCOMPARE(profile->errorMessage(), message);
    }

    void reloadKeepsTheProfileAndItsFailure()
    {
        // Follows one profile through three states: loaded with 3 friends, a reload that is
        // refused, and a reload that succeeds with 4. The profile must stay visible all the way,
        // and the error must go only when the last load succeeds.
        Fixture f;
        f.serveMaria({{"friends_count", 3}});
        auto profile = f.loadedProfile();

        // The delay of 100 ms holds the refusal back, so that the loading state with the old
        // profile still in it can be checked first.
        f.refuseMaria("blocked_by_them", 100);
        auto failing = profile->reload();
        QCOMPARE(statusName(profile->state().status), QStringLiteral("loading"));
        QCOMPARE(describe(profile->profile()), QStringLiteral("none 3"));
        await(failing); // never fails
        // The failure is found in the controller's state and not in the job, which ends normally.
        // A caller that awaits a reload has to look at the state to learn how it went.
        QCOMPARE(statusName(profile->state().status), QStringLiteral("error"));
        QCOMPARE(describe(profile->profile()), QStringLiteral("none 3"));
        QVERIFY(profile->error()->isBlockedByThem());

        f.serveMaria({{"friends_count", 4}}, 100);
        auto again = profile->reload();
        // Loading after a failure still carries it.
        QVERIFY(profile->state().isLoading());
        QVERIFY(profile->state().error);
        await(again);
        QCOMPARE(statusName(profile->state().status), QStringLiteral("data"));
        QCOMPARE(describe(profile->profile()), QStringLiteral("none 4"));
        // Only the arrived data removes the failure; while the second reload was under way it was
        // still there. A page can thus keep showing the error until there is something better.
        QVERIFY(!profile->error());
    }

    void theNewestLoadWins()
    {
        Fixture f;
        f.serveMaria({{"friends_count", 1}});
        auto profile = f.loadedProfile();
        // Of two reloads the older is the slower: it brings a count of 2 after 300 ms, while the
        // newer brings 3 at once. The older answer lands last and must be dropped, or the profile
        // would fall back to outdated data.
        f.serveMaria({{"friends_count", 2}}, 300);
        auto slow = profile->reload();
        f.serveMaria({{"friends_count", 3}});
        await(profile->reload());
        QCOMPARE(describe(profile->profile()), QStringLiteral("none 3"));
        // The overtaken reload must still end for whoever awaits it, although its result is not
        // used. The count is then checked again, now that the late answer has come.
        await(slow);
        QCOMPARE(describe(profile->profile()), QStringLiteral("none 3"));
        QCOMPARE(statusName(profile->state().status), QStringLiteral("data"));
    }

    void act_data()
    {
        // Every row walks through one action: the profile it starts from, what is shown at once,
        // and what stands after the answer. The count appears only in the last column, because it
        // moves with the answer and not with the expectation.
        QTest::addColumn<QByteArray>("initial");   // extra fields of the loaded profile
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");           // of the action's answer
        QTest::addColumn<QByteArray>("answer");    // the answered relationship; empty: none in the answer
        QTest::addColumn<QString>("predicted");    // the relationship shown before the answer
        QTest::addColumn<QString>("after");

        QTest::newRow("request on none: expected, then answered")
            << QByteArray(R"({"relationship":{"friendship":"none"},"friends_count":2})") << "sendRequest" << 200
            << QByteArray(R"({"friendship":"outgoing","is_subscribed":true,"can_message":true})")
            << "outgoing+subscribed" << "outgoing+subscribed 2";
        // The expectation replaces the relationship whole: the subscriber flag disappears and the
        // subscribed one is set. After the 500 both changes must be undone, so the row ends at
        // "none+subscriber" and not at some mixture.
        QTest::newRow("request fails: back as before")
            << QByteArray(R"({"relationship":{"friendship":"none","is_subscriber":true},"friends_count":2})")
            << "sendRequest" << 500 << QByteArray() << "outgoing+subscribed" << "none+subscriber 2";
        QTest::newRow("accepting adds a friend")
            << QByteArray(R"({"relationship":{"friendship":"incoming","is_subscriber":true},"friends_count":5})")
            << "accept" << 200 << QByteArray(R"({"friendship":"friends"})") << "friends" << "friends 6";
        // The stored count can lag behind the real one. Taking one from 0 would show -1 friends,
        // so the count stops at 0.
        QTest::newRow("removing at a count of 0 stays 0")
            << QByteArray(R"({"relationship":{"friendship":"friends"},"friends_count":0})") << "remove" << 200
            << QByteArray(R"({"friendship":"none"})") << "none" << "none 0";
        QTest::newRow("removing takes one off")
            << QByteArray(R"({"relationship":{"friendship":"friends"},"friends_count":3})") << "remove" << 200
            << QByteArray(R"({"friendship":"none"})") << "none" << "none 2";
        // A count the service never gave cannot be moved by one. Starting from nothing would claim
        // "friends 1", so it stays absent.
        QTest::newRow("unknown count stays unknown")
            << QByteArray(R"({"relationship":{"friendship":"incoming"}})") << "accept" << 200
            << QByteArray(R"({"friendship":"friends"})") << "friends" << "friends";
        // The expectation for unsubscribing is "none", but the service answers that they are still
        // friends. The count compares the answer with the friendship held before the action,
        // friends to friends, so it stays at 4; comparing with the expected "none" would give 5.
        QTest::newRow("still friends: count kept")
            << QByteArray(R"({"relationship":{"friendship":"friends","is_subscribed":true},"friends_count":4})")
            << "unsubscribe" << 200 << QByteArray(R"({"friendship":"friends"})") << "none" << "friends 4";
        // A profile that came without a relationship is treated as one with "none", so the action
        // still has something to show its expectation on.
        QTest::newRow("no relationship held: from none")
            << QByteArray(R"({"friends_count":1})") << "subscribe" << 200
            << QByteArray(R"({"friendship":"outgoing","is_subscribed":true})") << "outgoing+subscribed"
            << "outgoing+subscribed 1";
        QTest::newRow("an answer without a relationship keeps the expected one")
            << QByteArray(R"({"relationship":{"friendship":"none"},"friends_count":2})") << "sendRequest" << 200
            << QByteArray() << "outgoing+subscribed" << "outgoing+subscribed 2";
        // When the answer is silent, the expectation takes its place for the count as well:
        // incoming became friends, so 2 turns into 3.
        QTest::newRow("an empty accept still counts the friend")
            << QByteArray(R"({"relationship":{"friendship":"incoming"},"friends_count":2})") << "accept" << 200
            << QByteArray() << "friends" << "friends 3";
        // The expected result depends on where the action starts. A request sent to someone whose
        // own request is waiting makes a friendship, so it predicts "friends" and not "outgoing",
        // and the subscribed flag goes with it.
        QTest::newRow("an empty answer to our request to one who asked us: friends")
            << QByteArray(R"({"relationship":{"friendship":"incoming","is_subscribed":true},"friends_count":2})")
            << "sendRequest" << 200 << QByteArray() << "friends" << "friends 3";
    }

    void act()
    {
        QFETCH(QByteArray, initial);
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, predicted);
        QFETCH(QString, after);
        Fixture f;
        f.serveMaria(parsed(initial));
        auto profile = f.loadedProfile();
        const ActionRoute route = routeOf(action);
        // Three answers are played: a refusal, a success without a relationship and a success with
        // one. Each is held back for 100 ms, so the comparisons right after act() see the
        // expectation and not the answer.
        if (status != 200)
            f.service.on(route.method, route.path, refusal(status, Json{{"message", "Не получилось"}}, 100));
        else if (answer.isEmpty())
            f.service.on(route.method, route.path, refusal(200, Json{{"message", "ok"}}, 100));
        else
            f.service.on(route.method, route.path, relationshipAnswer(parsed(answer), 100));

        // Copied before the action, since the profile is about to change. It may hold no value,
        // and then the count must still hold none while the answer is awaited.
        const std::optional<qint64> countBefore = profile->profile()->friendsCount;
        // The expectation is set inside this call, before it returns the job. The checks below
        // rely on that: no event is processed between them and the call.
        auto job = profile->act(route.action);
        // The expectation shows before the service answers; the count only
        // changes with the answer.
        QCOMPARE(describe(profile->profile()->relationship.value_or(Relationship{})), predicted);
        QCOMPARE(profile->profile()->friendsCount, countBefore);

        if (status != 200) {
            const auto failure = awaitFailure<ApiException>(job);
            QVERIFY(failure);
            QCOMPARE(failure->message, QStringLiteral("Не получилось"));
        } else {
            // The job's result and the profile's relationship must agree, also when the answer
            // named no relationship. In that case the job returns the expectation that was kept.
            const Relationship returned = await(job);
            QCOMPARE(describe(returned), describe(profile->profile()->relationship.value_or(Relationship{})));
        }
        QCOMPARE(describe(profile->profile()), after);
        // A failed action is reported through its job only. The profile stays in the data state,
        // so the page is not replaced by an error view.
        QCOMPARE(statusName(profile->state().status), QStringLiteral("data"));
        QCOMPARE(f.service.count(route.method, route.path), 1);
        // Only blocking (or a profile never held) loads the profile again.
        QCOMPARE(f.profileLoads(), 1);
    }

    void overlappingActions_data()
    {
        // Both actions start together, so the delays alone decide which answer lands first. In
        // "later first" removing is answered at 50 ms and takes the 5 friends to 4, accepting is
        // answered at 300 ms and brings them back to 5. With equal delays the order would be open.
        QTest::addColumn<QByteArray>("initial");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<QByteArray>("firstAnswer"); // empty: the action fails
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("secondDelay");
        QTest::addColumn<QByteArray>("secondAnswer");
        QTest::addColumn<QString>("whenFirstEnds");
        QTest::addColumn<QString>("after");

        // The first fails once the second has answered: the answer stays.
        QTest::newRow("failure after a later answer")
            << QByteArray(R"({"relationship":{"friendship":"none"},"friends_count":2})") << "sendRequest" << 300
            << QByteArray() << "accept" << 50 << QByteArray(R"({"friendship":"friends"})") << "friends 3"
            << "friends 3";
        // The first fails while the second still waits: its expectation
        // stays, and its answer lands after.
        QTest::newRow("failure under a later expectation")
            << QByteArray(R"({"relationship":{"friendship":"none"},"friends_count":2})") << "sendRequest" << 50
            << QByteArray() << "accept" << 300 << QByteArray(R"({"friendship":"friends"})") << "friends 2"
            << "friends 3";
        // The later failure's own expectation still shows: it goes back to
        // what it started from.
        QTest::newRow("a later failure goes back to the earlier expectation")
            << QByteArray(R"({"relationship":{"friendship":"incoming"},"friends_count":2})") << "accept" << 300
            << QByteArray(R"({"friendship":"friends"})") << "remove" << 50 << QByteArray() << "friends 3"
            << "friends 3";
        // Each answer changes the count as it stands when it comes.
        QTest::newRow("two answers both count, later first")
            << QByteArray(R"({"relationship":{"friendship":"incoming"},"friends_count":5})") << "accept" << 300
            << QByteArray(R"({"friendship":"friends"})") << "remove" << 50 << QByteArray(R"({"friendship":"none"})")
            << "friends 5" << "friends 5";
        // Accepting is answered at 50 ms, so 5 becomes 6 when the first action ends. The removal's
        // answer at 300 ms then takes one off again, leaving "none 5".
        QTest::newRow("two answers both count, in order")
            << QByteArray(R"({"relationship":{"friendship":"incoming"},"friends_count":5})") << "accept" << 50
            << QByteArray(R"({"friendship":"friends"})") << "remove" << 300 << QByteArray(R"({"friendship":"none"})")
            << "friends 6" << "none 5";
    }

    void overlappingActions()
    {
        QFETCH(QByteArray, initial);
        QFETCH(QString, first);
        QFETCH(int, firstDelay);
        QFETCH(QByteArray, firstAnswer);
        QFETCH(QString, second);
        QFETCH(int, secondDelay);
        QFETCH(QByteArray, secondAnswer);
        QFETCH(QString, whenFirstEnds);
        QFETCH(QString, after);
        Fixture f;
        f.serveMaria(parsed(initial));
        auto profile = f.loadedProfile();
        // An empty answer means failure here, a 500, whereas in act() it means a success without a
        // relationship. Keep that in mind when moving rows from one table to the other.
        auto serve = [&](const ActionRoute &route, int delay, const QByteArray &answer) {
            f.service.on(route.method, route.path,
                         answer.isEmpty() ? refusal(500, Json{{"message", "Не получилось"}}, delay)
                                          : relationshipAnswer(parsed(answer), delay));
        };
        const ActionRoute one = routeOf(first);
        const ActionRoute two = routeOf(second);
        // Both answers are set up before either action begins, because the second is taken while
        // the first still waits. No step lies between the two act() calls where an answer could be
        // added.
        serve(one, firstDelay, firstAnswer);
        serve(two, secondDelay, secondAnswer);

        auto firstJob = profile->act(one.action);
        // The second action starts from the first one's expectation, not from what the service
        // last confirmed. After "accept" on an incoming request, for example, "remove" already
        // starts from "friends".
        auto secondJob = profile->act(two.action);
        bool firstFailed = false;
        bool secondFailed = false;
        // The row decides whether this job succeeds, so both endings are caught and compared
        // later. Another kind of exception is not caught and would fail the test.
        try {
            await(firstJob);
        } catch (const ApiException &) {
            firstFailed = true;
        }
        // Checked between the two waits, since this moment tells the rows apart. If the second
        // delay is the shorter one, its answer is already included here; otherwise the state still
        // holds the second action's expectation.
        QCOMPARE(describe(profile->profile()), whenFirstEnds);
        try {
            await(secondJob);
        } catch (const ApiException &) {
            secondFailed = true;
        }
        QCOMPARE(firstFailed, firstAnswer.isEmpty());
        QCOMPARE(secondFailed, secondAnswer.isEmpty());
        QCOMPARE(describe(profile->profile()), after);
    }

    // A reload that lands while an action is on its way brings the count as
    // the service had it then: the action's answer moves it only when that
    // profile did not count the action yet.
    void aReloadDuringAnActionCountsItOnce_data()
    {
        // The second column is what shows between the reload and the action's answer. In the first
        // row the reload already has 11 friends, so the answer adds nothing; in the second it
        // still has 10 and the answer makes it 11.
        QTest::addColumn<QByteArray>("reloaded");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("after");
        QTest::newRow("composed after the service accepted")
            << QByteArray(R"({"relationship":{"friendship":"friends"},"friends_count":11})") << "friends 11"
            << "friends 11";
        QTest::newRow("composed before the service accepted")
            << QByteArray(R"({"relationship":{"friendship":"incoming"},"friends_count":10})") << "incoming 10"
            << "friends 11";
    }

    void aReloadDuringAnActionCountsItOnce()
    {
        QFETCH(QByteArray, reloaded);
        QFETCH(QString, meanwhile);
        QFETCH(QString, after);
        Fixture f;
        f.serveMaria(parsed(R"({"relationship":{"friendship":"incoming"},"friends_count":10})"));
        auto profile = f.loadedProfile();
        const ActionRoute accept = routeOf("accept");
        // The answer takes 300 ms, which leaves room for a whole reload in between. The reload's
        // answer, set up further down, has no delay.
        f.service.on(accept.method, accept.path, relationshipAnswer(Json{{"friendship", "friends"}}, 300));
        auto acting = profile->act(accept.action);
        QCOMPARE(describe(profile->profile()), QStringLiteral("friends 10"));
        f.serveMaria(parsed(reloaded));
        await(profile->reload());
        // The reloaded profile replaces the expectation, even when that takes the page back from
        // "friends" to "incoming". The action's answer then has to be measured against this newer
        // profile and not against the one it started from.
        QCOMPARE(describe(profile->profile()), meanwhile);
        await(std::move(acting));
        QCOMPARE(describe(profile->profile()), after);
    }

    // A pull-to-refresh asked before a change lands after it, composed
    // before the service took the change in: the change stays, and the count
    // follows it once.
    void aReloadAskedBeforeAChangeKeepsIt_data()
    {
        // The suffix ", slow" is no part of the action's name. It selects when the answer comes:
        // without it before the reload, with it after. Both orders must take exactly one friend
        // off, from 10 to 9.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("after");
        QTest::newRow("unfriended, answered before the reload lands") << "remove" << "none+subscribed 9";
        QTest::newRow("unfriended, answered after the reload lands") << "remove, slow" << "none+subscribed 9";
        QTest::newRow("unsubscribed") << "unsubscribe" << "friends 10";
        QTest::newRow("muted") << "mute" << "friends+subscribed+muted 10";
    }
    void aReloadAskedBeforeAChangeKeepsIt()
    {
        QFETCH(QString, change);
        QFETCH(QString, after);
        Fixture f;
        // The same profile is served twice. The second time it is held for 300 ms, so it lands
        // with the friendship, subscription and count as they were before the change.
        const Json before = parsed(R"({"relationship":{"friendship":"friends","is_subscribed":true},"friends_count":10})");
        f.serveMaria(before);
        auto profile = f.loadedProfile();
        f.serveMaria(before, 300);
        auto reloading = profile->reload();
        // Waits until the service has received the reload, the first load being number 1.
        // Otherwise the change could go out first and the case under test, a reload asked before
        // it, would not arise.
        QTRY_COMPARE(f.profileLoads(), 2);
        const bool slow = change.endsWith(QLatin1String(", slow"));
        // Muting gives no job to await, so it is made directly and the reload is awaited after it.
        // The profile the reload brings says nothing about muting and must not switch it off.
        if (change == QLatin1String("mute")) {
            profile->setMuted(true);
            await(std::move(reloading));
        } else {
            // Cuts the name at the comma, so "remove, slow" and "remove" find the same route. A
            // name without a comma comes back whole.
            const ActionRoute route = routeOf(change.section(QLatin1Char(','), 0, 0));
            f.service.on(route.method, route.path,
                         relationshipAnswer(change.startsWith(QLatin1String("remove"))
                                                ? Json{{"friendship", "none"}, {"is_subscribed", true}}
                                                : Json{{"friendship", "friends"}},
                                            slow ? 600 : 0));
            // The waits follow the order of arrival. A quick answer is awaited before the reload,
            // a slow one after it: 600 ms against the reload's 300.
            auto acting = profile->act(route.action);
            if (!slow)
                await(std::move(acting));
            await(std::move(reloading));
            if (slow)
                await(std::move(acting));
        }
        // The outdated reload says "friends+subscribed 10" in every row. That the change is still
        // visible shows it was laid over the reloaded profile, and a count of 9 and not 8 shows it
        // was taken off once.
        QCOMPARE(describe(profile->profile()), after);
        QCOMPARE(statusName(profile->state().status), QStringLiteral("data"));
    }

    // An action taken while the first load is on its way ends with what the
    // service answered, not with what was expected, whichever lands first.
    void anActionDuringTheFirstLoadEndsWithTheAnswer_data()
    {
        // Both times run from nearly the same moment, and the gap between 50 and 300 ms is what
        // fixes the order of arrival.
        QTest::addColumn<int>("loadMs");
        QTest::addColumn<int>("actionMs");
        QTest::newRow("the profile lands first") << 50 << 300;
        QTest::newRow("the answer lands first") << 300 << 50;
    }
    void anActionDuringTheFirstLoadEndsWithTheAnswer()
    {
        QFETCH(int, loadMs);
        QFETCH(int, actionMs);
        Fixture f;
        f.serveMaria(parsed(R"({"relationship":{"friendship":"none"},"friends_count":10})"), loadMs);
        auto profile = f.profile();
        // The action must find the load already on its way, so the test waits until the service
        // has seen the request. No profile is held at that point.
        QTRY_COMPARE(f.profileLoads(), 1);
        // Maria had asked first: the request makes them friends.
        const ActionRoute request = routeOf("sendRequest");
        f.service.on(request.method, request.path, relationshipAnswer(Json{{"friendship", "friends"}}, actionMs));
        auto acting = profile->act(request.action);
        await(std::move(acting));
        // In one of the rows the action ends while the profile is still loading, so the end of the
        // load is awaited separately before the result is compared.
        QTRY_VERIFY(!profile->state().isLoading());
        // The expectation from "none" would have been "outgoing", while the service answered
        // "friends". The loaded profile says none with 10 friends, and applying the answer to it
        // gives 11 in either order.
        QCOMPARE(describe(profile->profile()), QStringLiteral("friends 11"));
    }

    void blockEndsWithTheBlockedViewAndUnblockStartsFromIt()
    {
        Fixture f;
        // The friendship, the muting and the mutual friends are there to be cleared by the block.
        // Without them the expected view after blocking would look the same even if nothing had
        // been reset.
        f.serveMaria({{"relationship", {{"friendship", "friends"}, {"is_muted", true}, {"mutual_friends_count", 4}}},
                      {"friends_count", 10}});
        auto profile = f.loadedProfile();
        f.service.on("POST", "/users/maria/block",
                     relationshipAnswer({{"friendship", "none"}, {"is_blocked_by_me", true}}, 50));
        // Set up before the action, because a successful block loads the profile again by itself.
        // That load meets the refusal, which is what puts the page into its blocked view.
        f.refuseMaria("blocked_by_me");

        auto blocking = profile->act(RelationshipAction::block);
        // Blocking drops the friendship and the muting at once, yet the friends count stays at 10
        // here, and it is still 10 after the answer and the reload.
        QCOMPARE(describe(profile->profile()), QStringLiteral("none+blocked 10"));
        QCOMPARE(profile->profile()->relationship->mutualFriendsCount, 0);
        const Relationship returned = await(blocking);
        QVERIFY(returned.isBlockedByMe);
        // The reload ended before the action did.
        QCOMPARE(f.profileLoads(), 2);
        // The refused reload makes the state an error, but the profile is kept beside it. This is
        // what the unblocking below starts from.
        QCOMPARE(statusName(profile->state().status), QStringLiteral("error"));
        QVERIFY(profile->error()->isBlockedByMe());
        QCOMPARE(describe(profile->profile()), QStringLiteral("none+blocked 10"));

        f.service.on("DELETE", "/users/maria/block", relationshipAnswer({{"friendship", "none"}}, 50));
        auto unblocking = profile->act(RelationshipAction::unblock);
        // Unblocking leaves the error view before the service has answered, since the kept profile
        // can be shown straight away.
        QCOMPARE(statusName(profile->state().status), QStringLiteral("data"));
        QCOMPARE(describe(profile->profile()), QStringLiteral("none 10"));
        await(unblocking);
        QCOMPARE(describe(profile->profile()), QStringLiteral("none 10"));
        // Still the first load and the one after blocking. With a profile at hand unblocking does
        // not load it again, in contrast to the rows of actWithoutAProfile.
        QCOMPARE(f.profileLoads(), 2);
    }

    void actWithoutAProfile_data()
    {
        QTest::addColumn<QString>("refusedAs");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("loads");
        // The profile appears through a second load and not from the action's answer. It therefore
        // reads "none", as that load gave it, although the action answered "outgoing+subscribed".
        QTest::newRow("unblocking brings the profile") << "blocked_by_me" << "unblock" << true << "data none" << 2;
        // After a failure nothing is loaded again, so the count stays at 1 and the refusal from
        // the first load remains on display.
        QTest::newRow("failed unblocking changes nothing")
            << "blocked_by_me" << "unblock" << false << "error no profile" << 1;
        QTest::newRow("a request to a hidden profile brings it too")
            << "profile_hidden" << "sendRequest" << true << "data none" << 2;
    }

    void actWithoutAProfile()
    {
        QFETCH(QString, refusedAs);
        QFETCH(QString, action);
        QFETCH(bool, succeeds);
        QFETCH(QString, after);
        QFETCH(int, loads);
        Fixture f;
        // The temporary byte array lives until the end of this statement, which is as long as the
        // pointer into it is used.
        f.refuseMaria(refusedAs.toUtf8().constData());
        auto profile = f.loadedProfile();
        QVERIFY(!profile->profile());
        const ActionRoute route = routeOf(action);
        f.service.on(route.method, route.path,
                     succeeds ? relationshipAnswer({{"friendship", "outgoing"}, {"is_subscribed", true}}, 50)
                              : refusal(500, Json{{"message", "Не получилось"}}, 50));
        // From here on the profile can be seen. The answer is changed after the refused first load
        // and before the action, so a further load, if the action causes one, succeeds.
        f.serveMaria();

        auto job = profile->act(route.action);
        // Nothing to show an expectation on.
        QCOMPARE(statusName(profile->state().status), QStringLiteral("error"));
        QVERIFY(!profile->profile());
        // The job reports what the service answered to the action, although the profile shown
        // afterwards comes from the second load and differs from it.
        if (succeeds)
            QCOMPARE(describe(await(job)), QStringLiteral("outgoing+subscribed"));
        else
            QVERIFY(awaitFailure<ApiException>(job));
        QCOMPARE(statusName(profile->state().status) + QLatin1Char(' ') + describe(profile->profile()), after);
        QCOMPARE(f.profileLoads(), loads);
        QCOMPARE(f.service.count(route.method, route.path), 1);
    }

    void setMuted_data()
    {
        // The two words choose how the profile is obtained; any other text is parsed as extra
        // fields. Without a profile there is nothing to mute, so those rows keep their state
        // unchanged.
        QTest::addColumn<QString>("held"); // "loading", "failed", or the loaded profile's extra fields
        QTest::addColumn<QString>("after");
        QTest::newRow("before the profile loaded") << "loading" << "loading no profile";
        QTest::newRow("after a failed first load") << "failed" << "error no profile";
        QTest::newRow("with a relationship") << R"({"relationship":{"friendship":"friends","can_message":true}})"
                                             << "data friends+muted";
        // A profile without a relationship gets one, so that the muting has a place to be kept.
        QTest::newRow("without one") << "{}" << "data none+muted";
    }

    void setMuted()
    {
        QFETCH(QString, held);
        QFETCH(QString, after);
        Fixture f;
        // The handle starts out empty because each branch fills it in its own way: the loading
        // case must not wait, the other two must.
        Handle<UserProfileController> profile;
        if (held == QLatin1String("loading")) {
            // The answer is held for 300 ms, so the profile is still loading during both setMuted
            // calls below.
            f.serveMaria({}, 300);
            profile = f.profile();
        } else if (held == QLatin1String("failed")) {
            f.refuseMaria("profile_hidden");
            profile = f.loadedProfile();
        } else {
            f.serveMaria(parsed(held.toUtf8()));
            profile = f.loadedProfile();
        }
        profile->setMuted(true);
        QCOMPARE(statusName(profile->state().status) + QLatin1Char(' ') + describe(profile->profile()), after);
        // Muting must change its own flag and leave the others. The right to message is therefore
        // compared with whether the row gave it: true for the row with "can_message", false for
        // "{}".
        if (profile->profile() && profile->profile()->relationship)
            QCOMPARE(profile->profile()->relationship->canMessage, held.contains(QLatin1String("can_message")));
        // Also called when there is no profile, where it has to do nothing. With a profile the
        // flag must be off again, while the relationship that muting may have created stays.
        profile->setMuted(false);
        if (profile->profile())
            QVERIFY(!profile->profile()->relationship->isMuted);
    }

    void profilesLiveWhileWatchedAndEndWithTheSession()
    {
        Fixture f;
        f.serveMaria();
        {
            // This handle is the only one and ends with the inner block. The checks before and
            // after the closing brace thus show that holding a handle is what keeps the controller
            // in the container.
            auto profile = f.loadedProfile();
            QVERIFY(f.container->exists(userProfileProvider, QStringLiteral("maria")));
        }
        // Opening it again loads it again.
        QVERIFY(!f.container->exists(userProfileProvider, QStringLiteral("maria")));
        auto profile = f.loadedProfile();
        QCOMPARE(f.profileLoads(), 2);
        // Reading the editor creates it, so that there is one to be removed when the account state
        // is dropped below.
        f.editor();
        QVERIFY(f.container->exists(profileEditControllerProvider));

        // Removes both controllers from the container at once, although a handle to the profile is
        // still held. The handle stays usable, but it now leads to a controller that belongs to no
        // session.
        f.container->dropAccountState();
        QVERIFY(!f.container->exists(userProfileProvider, QStringLiteral("maria")));
        QVERIFY(!f.container->exists(profileEditControllerProvider));
        // A page still holding the old profile reaches nothing of the
        // ended session.
        f.service.on("POST", "/users/maria/subscription", relationshipAnswer({{"friendship", "outgoing"}}));
        // The call fails as cancelled and not as a service error. The answer was set up
        // beforehand, so the count of 0 below means that no request was sent, not that one found
        // no answer.
        QVERIFY(awaitFailure<JobCancelled>(profile->act(RelationshipAction::subscribe)));
        QCOMPARE(f.service.count("POST", "/users/maria/subscription"), 0);
        // Not even the expectation is shown: subscribing would have given "outgoing+subscribed" on
        // a controller still in use.
        QCOMPARE(describe(profile->profile()), QStringLiteral("none"));
        // Whoever comes next gets a fresh one.
        QVERIFY(f.loadedProfile().get() != profile.get());
        // Two loads came before the account state was dropped and one after it. The old handle is
        // still held during the comparison above, so the new controller cannot happen to get the
        // same address.
        QCOMPARE(f.profileLoads(), 3);
    }

    // --- the own profile's editor -----------------------------------------

    void save_data()
    {
        // The changes go to the service as given, and the last three columns say what the caller
        // sees: the job's result, the general message and the message for the username field.
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("usernameError");
        QTest::newRow("saved") << QByteArray(R"({"status":"Новый","gender":null})") << 200
                               << QByteArray(R"({"data":{"id":1,"name":"Анна Смирнова","status":"Новый"}})") << true
                               << "" << "";
        // The two messages come from different places in the answer: the general one from
        // "message", the field's from the list under "errors". The page can so mark the field and
        // show the summary.
        QTest::newRow("a field refused")
            << QByteArray(R"({"username":"x"})") << 422
            << QByteArray(R"({"message":"Проверьте данные","errors":{"username":["Не короче 3 знаков"]}})") << false
            << "Проверьте данные" << "Не короче 3 знаков";
        QTest::newRow("the service's refusal") << QByteArray(R"({"status":"x"})") << 403
                                               << QByteArray(R"({"message":"Нельзя"})") << false << "Нельзя" << "";
        // The save counts only if the answer brings the changed user, since that user is handed to
        // the session. A 200 without it ends as a failure, with the editor's own text.
        QTest::newRow("an answer without the user")
            << QByteArray(R"({"status":"x"})") << 200 << QByteArray(R"({"ok":true})") << false
            << "Не удалось сохранить. Попробуйте ещё раз." << "";
    }

    void save()
    {
        QFETCH(QByteArray, changes);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, saved);
        QFETCH(QString, error);
        QFETCH(QString, usernameError);
        Fixture f;
        FakeResponse response = FakeResponse::withStatus(status, parsed(answer));
        // The 50 ms keep the save running long enough to see the saving flag, which is set within
        // the call to save().
        response.delayMs = 50;
        f.service.on("PATCH", "/me/profile", response);
        ProfileEditController &editor = f.editor();

        auto job = editor.save(parsed(changes));
        QVERIFY(editor.state().isSaving);
        // Failure comes back as false and never as an exception, so callers need no catch. The
        // reason is read from the editor's state.
        QCOMPARE(await(job), saved);
        QVERIFY(!editor.state().isSaving);
        QVERIFY(!editor.state().mediaBusy);
        QCOMPARE(editor.state().error ? editor.state().error->message : QString(), error);
        QCOMPARE(fieldMessage(editor.state().error, QStringLiteral("username")), usernameError);
        // The map goes exactly as built, nulls included.
        QCOMPARE(f.service.last("PATCH", "/me/profile")->json->dump(), parsed(changes).dump());
        // The session hears of a change once per successful save. After a failure it must hear
        // nothing, or it would show data the service did not take.
        QCOMPARE(f.applied.size(), saved ? 1 : 0);
        // The user handed over comes from the answer. The status can be fixed here because a
        // single row succeeds, and that one sets it.
        if (saved)
            QCOMPARE(f.applied.first().status, std::optional<QString>(QStringLiteral("Новый")));
    }

    // No changes count as saved: the job gives true, but no state change is signalled and no
    // request is sent. A page can thus call save() without checking first whether anything was
    // edited.
    void savingNothingSendsNothing()
    {
        Fixture f;
        ProfileEditController &editor = f.editor();
        QSignalSpy changed(&editor, &ProfileEditController::stateChanged);
        QVERIFY(await(editor.save(Json::object())));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.service.count("PATCH", "/me/profile"), 0);
    }

    void aSuccessfulSaveClearsTheEarlierFailure()
    {
        Fixture f;
        ProfileEditController &editor = f.editor();
        // The first save fails to leave an error in the state. Without it the later check for no
        // error would pass even if saving never cleared anything.
        f.service.on("PATCH", "/me/profile", FakeResponse::withStatus(500, Json{{"message", "Ошибка сервера"}}));
        QVERIFY(!await(editor.save(Json{{"status", "x"}})));
        QVERIFY(editor.state().error);
        f.service.on("PATCH", "/me/profile", FakeResponse::ok(Json{{"data", ownJson({{"status", "x"}})}}));
        QVERIFY(await(editor.save(Json{{"status", "x"}})));
        QVERIFY(!editor.state().error);
        QCOMPARE(f.applied.size(), 1);
    }

    void pictures_data()
    {
        // The busy name does three jobs in the test: it is the state shown during the operation,
        // the last part of the path ("/me/avatar") and the name of the uploaded part.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("busy");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("error");
        const QByteArray withAvatar = R"({"data":{"id":1,"name":"Анна","avatar_url":"https://cdn.example/a.jpg"}})";
        const QByteArray plain = R"({"data":{"id":1,"name":"Анна"}})";
        QTest::newRow("new avatar") << "setAvatar" << 200 << withAvatar << "avatar" << true << "";
        QTest::newRow("new cover") << "setCover" << 200 << plain << "cover" << true << "";
        QTest::newRow("avatar removed") << "removeAvatar" << 200 << plain << "avatar" << true << "";
        QTest::newRow("cover too large") << "setCover" << 413 << QByteArray(R"({"message":"Файл слишком большой"})")
                                         << "cover" << false << "Файл слишком большой";
        // An empty array is valid JSON but holds no user, so the removal counts as failed even
        // though the status is 200.
        QTest::newRow("removing the cover meets a bad answer")
            << "removeCover" << 200 << QByteArray(R"([])") << "cover" << false
            << "Не удалось загрузить файл. Попробуйте ещё раз.";
        // The service would accept this upload. The failure has to come from the file itself,
        // which is missing when the upload is prepared, and it gets the same text as a bad answer.
        QTest::newRow("the picked file is gone")
            << "lostAvatar" << 200 << withAvatar << "avatar" << false << "Не удалось загрузить файл. Попробуйте ещё раз.";
    }

    void pictures()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, busy);
        QFETCH(bool, done);
        QFETCH(QString, error);
        Fixture f;
        QTemporaryDir dir;
        const UploadFile picked = UploadFile::fromPath(writeFile(dir, QStringLiteral("me.jpg"), "jpeg"));
        // The path lies in the temporary directory, but nothing is ever written there. It stands
        // for a picture that was picked and then deleted before the upload.
        const UploadFile lost{dir.filePath(QStringLiteral("gone.jpg")), QStringLiteral("gone.jpg")};
        FakeResponse response = FakeResponse::withStatus(status, parsed(answer));
        response.delayMs = 50;
        const QString path = QStringLiteral("/me/") + busy;
        const QString method = operation.startsWith(QLatin1String("remove")) ? QStringLiteral("DELETE")
                                                                              : QStringLiteral("POST");
        f.service.on(method, path, response);
        ProfileEditController &editor = f.editor();
        // An earlier failure goes when the next operation starts.
        f.service.on("PATCH", "/me/profile", FakeResponse::withStatus(403, Json{{"message", "Нельзя"}}));
        // Leaves an error in the state before the operation starts, and does so before the trail
        // is connected, so this save adds nothing to the trail.
        QVERIFY(!await(editor.save(Json{{"status", "x"}})));
        // Each state the operation goes through: the busy picture, or "-"
        // when none is, and "!" for an error.
        QStringList trail;
        QObject watching; // goes before the trail does
        connect(&editor, &ProfileEditController::stateChanged, &watching, [&] {
            // A "!" in the first entry would mean the earlier error outlived the start of the
            // operation. A new avatar gives "avatar" and then "-", a refused cover gives "cover"
            // and then "-!".
            trail << editor.state().mediaBusy.value_or(QStringLiteral("-")) + (editor.state().error ? "!" : "");
        });

        // Starts empty because the operation is chosen by the branches below, each of which puts
        // its own job here.
        std::optional<Job<bool>> job;
        if (operation == QLatin1String("setAvatar"))
            job.emplace(editor.setAvatar(picked));
        else if (operation == QLatin1String("lostAvatar"))
            job.emplace(editor.setAvatar(lost));
        else if (operation == QLatin1String("setCover"))
            job.emplace(editor.setCover(picked));
        else if (operation == QLatin1String("removeAvatar"))
            job.emplace(editor.removeAvatar());
        else
            job.emplace(editor.removeCover());
        QCOMPARE(await(*job), done);
        // Comparing the whole trail also fixes the number of signals: one when the operation
        // starts and one when it ends. An extra or missing state change fails the row.
        QCOMPARE(trail.join(QLatin1Char(',')), busy + (done ? ",-" : ",-!"));
        QVERIFY(!editor.state().mediaBusy);
        QVERIFY(!editor.state().isSaving);
        QCOMPARE(editor.state().error ? editor.state().error->message : QString(), error);
        QCOMPARE(f.applied.size(), done ? 1 : 0);
        // The row with the lost file is left out because its failure does not depend on the
        // service.
        if (operation != QLatin1String("lostAvatar"))
            QCOMPARE(f.service.count(method, path), 1);
        if (method == QLatin1String("POST") && done)
            QCOMPARE(f.service.last(method, path)->parts.first().name, busy);
    }

    // Clearing signals a change only if there was an error. The first half calls it on a fresh
    // editor and expects silence, the second after a failed save and expects one signal.
    void clearError()
    {
        Fixture f;
        ProfileEditController &editor = f.editor();
        QSignalSpy changed(&editor, &ProfileEditController::stateChanged);
        editor.clearError();
        QCOMPARE(changed.count(), 0);
        f.service.on("PATCH", "/me/profile", FakeResponse::withStatus(403, Json{{"message", "Нельзя"}}));
        QVERIFY(!await(editor.save(Json{{"status", "x"}})));
        // The failed save signalled its own changes. The spy is emptied so that the count of 1
        // below belongs to clearError() alone.
        changed.clear();
        editor.clearError();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!editor.state().error);
        QVERIFY(!editor.state().isSaving);
    }

    // --- the editor's changes ---------------------------------------------

    void draftChanges_data()
    {
        // Edits, separated by "|": "key=text" for a text field or a
        // selection ("~" for none), "birthday=yyyy-MM-dd" or "birthday=~",
        // "+id" and "-id" for interests.
        QTest::addColumn<QByteArray>("initial"); // over Анна's own profile below
        // The draft reports only what differs from the user it was made from, and an edit that
        // ends at the starting value counts as none. Clearing differs by field: a text becomes "",
        // while gender and birthday become null.
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QByteArray>("changes");
        QTest::newRow("untouched") << QByteArray() << "" << QByteArray("{}");
        QTest::newRow("spaces around the status only") << QByteArray() << "status=  Привет  " << QByteArray("{}");
        QTest::newRow("status emptied") << QByteArray() << "status=   " << QByteArray(R"({"status":""})");
        QTest::newRow("a new text goes trimmed")
            << QByteArray() << "first_name=  Аня " << QByteArray(R"({"first_name":"Аня"})");
        QTest::newRow("an absent field typed") << QByteArray() << "city=Казань" << QByteArray(R"({"city":"Казань"})");
        // A field the user never had equals an empty one, and spaces are trimmed before the
        // comparison. That is why this row sends nothing, while emptying the existing status sends
        // "".
        QTest::newRow("an absent field given only spaces") << QByteArray() << "hometown=  " << QByteArray("{}");
        QTest::newRow("gender cleared") << QByteArray() << "gender=~" << QByteArray(R"({"gender":null})");
        QTest::newRow("gender picked again") << QByteArray() << "gender=female" << QByteArray("{}");
        QTest::newRow("relationship status set")
            << QByteArray() << "relationship_status=married" << QByteArray(R"({"relationship_status":"married"})");
        QTest::newRow("a stored value outside the options stays")
            << QByteArray(R"({"relationship_status":"other"})") << "" << QByteArray("{}");
        // Interests are sent as the complete list in rising order, whatever order they were picked
        // in: adding 7 and then 3 gives [3,7].
        QTest::newRow("interests 7 and 3 from none")
            << QByteArray(R"({"interest_ids":[]})") << "+7|+3" << QByteArray(R"({"interest_ids":[3,7]})");
        QTest::newRow("an interest off and on again") << QByteArray() << "-9|+9" << QByteArray("{}");
        QTest::newRow("an interest dropped") << QByteArray() << "-9" << QByteArray(R"({"interest_ids":[2,5]})");
        // All are compared as a set. The user starts with 5, 2 and 9; taking off 5 and 2 and
        // putting them back leaves the same three, so nothing is sent.
        QTest::newRow("the same interests in another order") << QByteArray() << "-5|-2|+2|+5" << QByteArray("{}");
        QTest::newRow("birthday cleared") << QByteArray() << "birthday=~" << QByteArray(R"({"birthday":null})");
        QTest::newRow("a new birthday")
            << QByteArray() << "birthday=1991-02-03" << QByteArray(R"({"birthday":"1991-02-03"})");
        QTest::newRow("the same birthday picked again") << QByteArray() << "birthday=1990-05-17" << QByteArray("{}");
        // A stored value with a time and zone is still the same day. Comparing it as text with
        // "1990-05-17" would report a change nobody made.
        QTest::newRow("a birthday given with a zone, untouched")
            << QByteArray(R"({"birthday":"1990-05-17T00:00:00Z"})") << "" << QByteArray("{}");
        QTest::newRow("a birthday set where there was none")
            << QByteArray(R"({"birthday":null})") << "birthday=2001-12-31"
            << QByteArray(R"({"birthday":"2001-12-31"})");
        // The order of the result is the draft's and not that of the edits: texts first, then
        // gender, birthday and interests, although the interest was edited first here. Adding 1 to
        // 5, 2 and 9 gives [1,2,5,9].
        QTest::newRow("many changes, in their order")
            << QByteArray() << "+1|birthday=~|favorite_books=Книги|gender=male|first_name=Аня|phone=+7 900"
            << QByteArray(
                   R"({"first_name":"Аня","phone":"+7 900","favorite_books":"Книги","gender":"male","birthday":null,"interest_ids":[1,2,5,9]})");
    }

    void draftChanges()
    {
        QFETCH(QByteArray, initial);
        QFETCH(QString, edits);
        QFETCH(QByteArray, changes);
        // The starting user has some fields set and others, such as city and hometown, absent. A
        // row's initial fields replace these one by one, so "interest_ids":[] really removes all
        // three interests.
        const Json own = ownJson({{"first_name", "Анна"},
                                  {"last_name", "Смирнова"},
                                  {"status", "Привет"},
                                  {"gender", "female"},
                                  {"birthday", "1990-05-17"},
                                  {"interest_ids", {5, 2, 9}}});
        ProfileEditDraft draft(User::fromJson(merged(own, parsed(initial))));
        // Empty parts are skipped, so a row with "" makes no edit at all. A text holding "|"
        // cannot be written in a row, as it would be split here.
        for (const QString &edit : edits.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            // Only the first character of the edit decides. "phone=+7 900" starts with a letter
            // and goes on to the text fields, while "+7" becomes interest 7 switched on.
            if (edit.startsWith(QLatin1Char('+')) || edit.startsWith(QLatin1Char('-'))) {
                draft.setInterest(edit.mid(1).toLongLong(), edit.startsWith(QLatin1Char('+')));
                continue;
            }
            // The key ends at the first "=", and the value below takes everything after it, so a
            // value may contain further "=" signs.
            const QString key = edit.section(QLatin1Char('='), 0, 0);
            const QString value = edit.section(QLatin1Char('='), 1);
            // "~" stands for no choice and matters to the selections and the birthday. Text fields
            // receive the raw value with its spaces, since trimming is the draft's task and is
            // being tested.
            const std::optional<QString> chosen =
                value == QLatin1String("~") ? std::nullopt : std::optional<QString>(value);
            if (key == QLatin1String("gender"))
                draft.setGender(chosen);
            else if (key == QLatin1String("relationship_status"))
                draft.setRelationshipStatus(chosen);
            else if (key == QLatin1String("birthday"))
                draft.setBirthday(chosen ? std::optional<QDate>(QDate::fromString(*chosen, Qt::ISODate))
                                         : std::nullopt);
            else
                draft.setText(key, value);
        }
        // The dumped text is compared, not the objects, so the order of the keys counts as well as
        // their values.
        QCOMPARE(QString::fromStdString(draft.changes().dump()), QString::fromUtf8(changes));
    }

    void draftStartsFromTheUser()
    {
        // The birthday comes as text and the interests hold 4 twice. The draft must turn them into
        // a date and a set, giving {1,4}.
        ProfileEditDraft draft(User::fromJson(ownJson({{"first_name", "Анна"},
                                                       {"favorite_movies", "Сталкер"},
                                                       {"birthday", "1990-05-17"},
                                                       {"interest_ids", {4, 4, 1}}})));
        QStringList texts;
        // Walks the draft's own list of keys, so the comparison fixes which text fields exist and
        // in what order. Adding or moving a field there means changing the expected string too.
        for (const QString &key : ProfileEditDraft::textKeys())
            texts << key + QLatin1Char('=') + draft.text(key);
        // Fields the user does not have read as empty text, not as something missing: last_name
        // gives "last_name=". A page can fill its inputs without asking whether a value exists.
        QCOMPARE(texts.join(QLatin1Char(',')),
                 QStringLiteral("first_name=Анна,last_name=,username=anna,phone=,status=,bio=,occupation=,website=,"
                                "city=,hometown=,favorite_music=,favorite_movies=Сталкер,favorite_books="));
        QCOMPARE(draft.birthday(), std::optional<QDate>(QDate(1990, 5, 17)));
        QCOMPARE(draft.interestIds(), (QSet<qint64>{1, 4}));
        // Unlike a text, a selection that was never made stays without a value, which keeps it
        // apart from an empty string.
        QVERIFY(!draft.gender());
    }
};

// Supplies the main function that runs the slots. The class is defined in this source file and has
// Q_OBJECT, so the generated moc file has to be included after it; without it the program would
// not link.
QTEST_MAIN(TestProfileControllers)
#include "tst_profile_controllers.moc"
