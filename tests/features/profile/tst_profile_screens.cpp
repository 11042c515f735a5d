// The profile pages: what the blocks at the top show of a user (counters,
// media links, the about card, interests, favourites), what another user's
// page offers in each relationship and refusal (buttons, menu, blocked and
// closed views, a missing account), what its actions send, and the own
// page's header and menu by window width.
#include "features/profile/presentation/profile_blocks.h"
#include "features/profile/presentation/profile_pages.h"
#include "core/utils/open_external.h"
#include "support/screen_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

// Lets a FakeResponse be a test data column, as in userPage_data(). The macro has to stand at
// global scope with the full type name, hence its place before the unnamed namespace.
Q_DECLARE_METATYPE(pelm::testing::FakeResponse)

namespace {

// Keys in extra replace those in base, and base is a copy, so the caller's object stays as it was.
// The merge is shallow: a nested object is replaced whole. A null in extra is stored as a null and
// does not remove the key, so maria({{"friends_count", nullptr}}) still has friends_count.
Json merged(Json base, const Json &extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        base[it.key()] = it.value();
    return base;
}

// The signed-in user of every test built on ProfileFixture. The username "anna" is what makes
// /users/anna the own page in ownPageByUsername().
Json me()
{
    return Json{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}, {"email", "anna@example.ru"}};
}

// The other user, with no relationship and no optional details. Tests add just the keys they are
// about, and an added key wins over the ones here.
Json maria(const Json &extra = Json::object())
{
    return merged(Json{{"id", 5}, {"name", "Мария Иванова"}, {"username", "maria"}, {"friends_count", 3}}, extra);
}

// Values in extra are merged last, so they would also override the two arguments before them.
Json relation(const char *friendship, bool canMessage = true, const Json &extra = Json::object())
{
    return merged(Json{{"friendship", friendship}, {"can_message", canMessage}}, extra);
}

// A profile comes wrapped in "data". The answers to friendship and block requests in the tests
// below instead carry "relationship" at the top level.
FakeResponse profileAnswer(const Json &user)
{
    return FakeResponse::ok(Json{{"data", user}});
}

FakeResponse refusal(int status, Json body)
{
    return FakeResponse::withStatus(status, std::move(body));
}

// Flattens a menu or button list into one string, so a single comparison checks both its content
// and its order. A divider becomes "-", as in "mute,link,report,-,block". An entry without the
// field leaves an empty place between commas.
QString keysOf(const QVariantList &entries, const char *field)
{
    QStringList keys;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        keys << (map.value(QStringLiteral("divider")).toBool() ? QStringLiteral("-") : map.value(QLatin1String(field)).toString());
    }
    return keys.join(QLatin1Char(','));
}

User userOf(const Json &json)
{
    return User::fromJson(json);
}

// An open profile also loads its wall, so an empty list of posts is registered for any username.
// Tests then only register the answers they are about.
struct ProfileFixture : ScreenFixture {
    ProfileFixture() : ScreenFixture(me())
    {
        service.on("GET", "/users/:username/posts", FakeResponse::ok(Json{{"data", Json::array()}}));
    }
};

} // namespace

// blocks(), aboutRows(), relationshipButtons() and menus() call the presentation functions
// directly and open no screen. The others register answers, sign in, open a QML screen and find
// its items by name. The answers have to be in place before the screen opens, because opening it
// starts the load. What arrives later is awaited with QTRY macros, and checks that something is
// absent come after such a wait, when the page has settled.
class TestProfileScreens : public QObject {
    Q_OBJECT

private slots:
    void blocks_data();
    void blocks();
    void aboutRows();
    void relationshipButtons_data();
    void relationshipButtons();
    void menus_data();
    void menus();

    void userPage_data();
    void userPage();
    void titleKeptOverRetry();
    void ownPageByUsername();
    void sendAndCancelRequest();
    void confirmationCancelledSendsNothing();
    void unfriendFromButtonMenu();
    void unblockFromBlockedView();
    void menuActions_data();
    void menuActions();
    void messageButton();
    void countersAndMediaOpen();
    void websiteOpensWithScheme();
    void ownProfile_data();
    void ownProfile();
    void ownProfileWithoutUsername();
};

// The field column is a selector that blocks() understands. "media.size", "media.counts",
// "counters" and "favorites" are flattened into a number or a string there, and other names are
// read straight from the map.
void TestProfileScreens::blocks_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ownPage");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // The user travels as JSON text because QByteArray needs no registration as a column type. The
    // expected value is a QVariant so that rows can give a number, a string or a bool.
    const auto row = [](const char *name, Json json, bool own, const char *field, QVariant expected) {
        QTest::newRow(name) << QByteArray::fromStdString(json.dump()) << own << QString::fromLatin1(field) << expected;
    };
    // The media links lead to addresses under /users/<username>, so a user without one gets an
    // empty list.
    row("no user name: no media links", Json{{"id", 2}, {"name", "Без ника"}}, false, "media.size", 0);
    // An absent count is -1, while a count of 0 stays 0, as the reels in the next row show.
    row("absent counts show icons", maria(), false, "media.counts", QStringLiteral("-1,-1,-1"));
    row("present counts", maria({{"photos_count", 12}, {"reels_count", 0}, {"articles_count", 4}}), false,
        "media.counts", QStringLiteral("12,0,4"));
    row("blank status hidden", maria({{"status", "   "}}), false, "status", QString());
    row("blank bio hidden", maria({{"bio", " \n "}}), false, "bio", QString());
    // Either a friends count or a posts count brings up all four counters, and the ones not known
    // then read 0. The posts counter has an empty key, which gives "9:" at the end.
    row("posts count alone gives four counters", maria({{"friends_count", nullptr}, {"posts_count", 9}}), false,
        "counters", QStringLiteral("0:friends,0:subscribers,0:subscriptions,9:"));
    // A subscribers count of 4 is not enough by itself to bring the counters up.
    row("no friends or posts count: no counters", Json{{"id", 5}, {"name", "М"}, {"subscribers_count", 4}}, false,
        "counters", QString());
    row("blank favourites: no card", maria({{"favorite_music", " "}, {"favorite_movies", ""}, {"favorite_books", "  "}}),
        false, "favorites", QString());
    // The JSON names books before music, yet music comes first: the card has an order of its own.
    row("favourites keep their order", maria({{"favorite_books", "Чехов"}, {"favorite_music", "Джаз"}}), false,
        "favorites", QStringLiteral("Музыка,Книги"));
    // This row and the next use the same user and differ only in ownPage, so that flag alone
    // decides whether an empty about card is shown.
    row("another page without details hides the about card", maria(), false, "aboutShown", false);
    row("the own page shows it empty", maria(), true, "aboutShown", true);
    row("private rows name the subtitle", maria({{"phone", "+7 900"}}), true, "aboutSubtitle",
        QStringLiteral("Телефон и e-mail видны только вам"));
    // Being online wins over the last visit, which this user also has.
    row("online", maria({{"is_online", true}, {"last_seen_at", "2026-12-01T10:00:00Z"}}), false, "presence",
        QStringLiteral("онлайн"));
    row("never seen", maria(), false, "presence", QString());
}

void TestProfileScreens::blocks()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ownPage);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    // The current time can be passed without making the test depend on it: one presence row is
    // online and the other has no last visit.
    const QVariantMap blocks = profileBlocks(userOf(Json::parse(json.toStdString())), ownPage, true,
                                             QDateTime::currentDateTime());
    QVariant actual;
    if (field == QLatin1String("media.size")) {
        actual = blocks.value(QStringLiteral("media")).toList().size();
    } else if (field == QLatin1String("media.counts")) {
        // The counts are joined in tile order: photos, reels, articles. A tile without a count
        // would read as 0 here, so the -1 of an absent count has to come from profileBlocks()
        // itself.
        QStringList counts;
        for (const QVariant &tile : blocks.value(QStringLiteral("media")).toList())
            counts << QString::number(tile.toMap().value(QStringLiteral("count")).toInt());
        actual = counts.join(QLatin1Char(','));
    } else if (field == QLatin1String("counters")) {
        QStringList counters;
        for (const QVariant &counter : blocks.value(QStringLiteral("counters")).toList()) {
            const QVariantMap map = counter.toMap();
            counters << QStringLiteral("%1:%2").arg(map.value(QStringLiteral("count")).toInt()).arg(map.value(QStringLiteral("key")).toString());
        }
        actual = counters.join(QLatin1Char(','));
    } else if (field == QLatin1String("favorites")) {
        actual = keysOf(blocks.value(QStringLiteral("favorites")).toList(), "label");
    } else {
        actual = blocks.value(field);
    }
    // Both sides are compared as text because their types differ, such as a list size against an
    // int 0. A key missing from the map gives an empty string. That passes where the row expects
    // nothing, but fails the aboutShown rows, which expect "true" or "false".
    QCOMPARE(actual.toString(), expected.toString());
}

// One user with a value for each kind of row under test. The checks below go by position in the
// list.
void TestProfileScreens::aboutRows()
{
    const User user = userOf(maria({{"city", "Казань"},
                                    {"birthday", "1994-03-08"},
                                    {"gender", "nonbinary"},
                                    {"relationship_status", "married"},
                                    {"website", "HTTPS://www.example.ru/page"},
                                    {"email", "m@example.ru"},
                                    {"is_email_verified", false}}));
    const QList<ProfileInfoRow> rows = profileAboutRows(user);
    QStringList labels;
    for (const ProfileInfoRow &row : rows)
        labels << row.label;
    // This also guards the indexes below: a different number of rows fails here and ends the test
    // before rows[5] is read.
    QCOMPARE(labels.join(QLatin1Char(',')), QStringLiteral("Город,День рождения,Пол,Семейное положение,Сайт,E-mail"));
    QCOMPARE(rows[1].value, QStringLiteral("8 марта 1994"));
    // An option outside the list shows as stored.
    QCOMPARE(rows[2].value, QStringLiteral("nonbinary"));
    // A status from the known list is shown by its Russian name, unlike the unknown gender above.
    QCOMPARE(rows[3].value, QStringLiteral("В браке"));
    // Shown without the scheme and "www.", opened and copied in full.
    QCOMPARE(rows[4].link, std::optional<QString>(QStringLiteral("HTTPS://www.example.ru/page")));
    QCOMPARE(profileShownLink(*rows[4].link), QStringLiteral("example.ru/page"));
    QCOMPARE(profileShownLink(QStringLiteral("example.ru")), QStringLiteral("example.ru"));
    QVERIFY(rows[5].isPrivate);
    // The note comes with is_email_verified being false, and the row is private as well.
    QCOMPARE(rows[5].note, std::optional<QString>(QStringLiteral("не подтверждён")));
}

// "message" is the last button in each row, and relationshipButtons() relies on that when it takes
// the last entry.
void TestProfileScreens::relationshipButtons_data()
{
    QTest::addColumn<QByteArray>("relationship");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("canMessage");

    QTest::newRow("none") << QByteArray(R"({"friendship":"none","can_message":true})")
                          << "add,subscribe,message" << true;
    QTest::newRow("friends") << QByteArray(R"({"friendship":"friends","can_message":true})") << "friends,message"
                             << true;
    // can_message is left out here and has to read as false, so the button is present but
    // disabled.
    QTest::newRow("request sent") << QByteArray(R"({"friendship":"outgoing"})") << "cancel,message" << false;
    QTest::newRow("request received") << QByteArray(R"({"friendship":"incoming","can_message":true})")
                                      << "accept,message" << true;
}

void TestProfileScreens::relationshipButtons()
{
    QFETCH(QByteArray, relationship);
    QFETCH(QString, keys);
    QFETCH(bool, canMessage);

    // The pelm:: is needed: this test has the same name as the function, and an unqualified call
    // would find the test itself.
    const QVariantList buttons = pelm::relationshipButtons(Relationship::fromJson(Json::parse(relationship.toStdString())));
    QCOMPARE(keysOf(buttons, "key"), keys);
    const QVariantMap message = buttons.last().toMap();
    QCOMPARE(message.value(QStringLiteral("enabled")).toBool(), canMessage);
    // The tooltip is empty exactly when messaging is allowed, so a disabled button has to carry a
    // text of its own.
    QCOMPARE(message.value(QStringLiteral("tooltip")).toString().isEmpty(), canMessage);
}

// The first column picks the menu in menus(): "own ..." for the own page, "absent" for no
// relationship, "muted" for a muted stranger, and otherwise the friendship value itself.
void TestProfileScreens::menus_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("keys");

    QTest::newRow("friend") << "friends" << "unfriend,mute,link,report,-,block";
    QTest::newRow("incoming") << "incoming" << "decline,mute,link,report,-,block";
    // Withdrawing the request is not in this menu. It is offered by the cancel button on the page,
    // as the button rows above show.
    QTest::newRow("outgoing") << "outgoing" << "unsubscribe,mute,link,report,-,block";
    QTest::newRow("muted") << "muted" << "unmute,link,report,-,block";
    QTest::newRow("no relationship") << "absent" << "mute,link,report,-,block";
    // The narrow menu starts with /compose and /settings, and the wide one lacks them.
    // ownProfile() checks that the header shows those two instead.
    QTest::newRow("own, narrow") << "own 899"
                                 << "/compose,/settings,/communities,/reels,/articles,/articles/mine,/scheduled,/bookmarks";
    QTest::newRow("own, wide") << "own 900" << "/communities,/reels,/articles,/articles/mine,/scheduled,/bookmarks";
}

void TestProfileScreens::menus()
{
    QFETCH(QString, which);
    QFETCH(QString, keys);

    QVariantList entries;
    // Only the ending counts: "own 900" passes true and "own 899" passes false. The widths
    // themselves are tried with a real window in ownProfile().
    if (which.startsWith(QLatin1String("own")))
        entries = ownProfileMenu(which.endsWith(QLatin1String("900")));
    else if (which == QLatin1String("absent"))
        entries = userProfileMenu(std::nullopt);
    else if (which == QLatin1String("muted"))
        entries = userProfileMenu(Relationship::fromJson(Json{{"friendship", "none"}, {"is_muted", true}}));
    else
        entries = userProfileMenu(Relationship::fromJson(Json{{"friendship", which.toStdString()}}));
    QCOMPARE(keysOf(entries, "key"), keys);
}

// Which columns count depends on the body. A Profile row checks its buttons, a Refused row its
// heading, detail, unblock and identity, and a Failed row only its detail. Title and menu are
// checked for all.
void TestProfileScreens::userPage_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<int>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<bool>("menu");
    // The refusal's title and subtitle, or the error's message.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("unblock");
    QTest::addColumn<bool>("identity");

    // What a refusal may still tell about the user. With it the page is titled by name and shows
    // the identity, and without it the title falls back to "@" and the username the page was
    // opened with.
    const Json partial{{"id", 5}, {"name", "Мария Иванова"}, {"username", "maria"}, {"avatar_url", "/a.jpg"}};
    QTest::newRow("friend") << profileAnswer(maria({{"relationship", relation("friends")}}))
                            << int(UserProfilePage::Profile) << "Мария Иванова" << "friends,message" << true << ""
                            << "" << false << false;
    QTest::newRow("request sent") << profileAnswer(maria({{"relationship", relation("outgoing")}}))
                                  << int(UserProfilePage::Profile) << "Мария Иванова" << "cancel,message" << true
                                  << "" << "" << false << false;
    QTest::newRow("request received") << profileAnswer(maria({{"relationship", relation("incoming")}}))
                                      << int(UserProfilePage::Profile) << "Мария Иванова" << "accept,message"
                                      << true << "" << "" << false << false;
    // The buttons are the same as for a friendship of "none".
    QTest::newRow("stranger without relationship") << profileAnswer(maria()) << int(UserProfilePage::Profile)
                                                   << "Мария Иванова" << "add,subscribe,message" << true << "" << ""
                                                   << false << false;
    QTest::newRow("blocked by me")
        << refusal(403, Json{{"message", "Заблокирован"}, {"code", "blocked_by_me"}, {"data", partial}})
        << int(UserProfilePage::Refused) << "Мария Иванова" << "" << false << "Вы заблокировали этого пользователя"
        << "Он не видит вашу страницу и не может вам писать." << true << true;
    // Heading and detail are the page's own texts. The service's message, "Нет доступа", is not
    // shown.
    QTest::newRow("blocked me") << refusal(403, Json{{"message", "Нет доступа"}, {"code", "blocked_by_them"}})
                                << int(UserProfilePage::Refused) << "@maria" << "" << false
                                << "Пользователь ограничил доступ" << "Страница и переписка закрыты для вас."
                                << false << false;
    QTest::newRow("closed with identity")
        << refusal(403, Json{{"message", "Скрыт"}, {"code", "profile_hidden"}, {"data", partial}})
        << int(UserProfilePage::Refused) << "Мария Иванова" << "" << false << "Профиль закрыт"
        << "Записи и анкету видят только друзья." << false << true;
    // With no code the page takes the profile as closed and uses its fixed subtitle, again not the
    // message.
    QTest::newRow("closed without code or data") << refusal(403, Json{{"message", "Нельзя"}})
                                                 << int(UserProfilePage::Refused) << "@maria" << "" << false
                                                 << "Профиль закрыт" << "Записи и анкету видят только друзья."
                                                 << false << false;
    // An unknown code keeps the closed heading, but here the service's message becomes the
    // subtitle, since the page has no text for that code.
    QTest::newRow("other refusal code") << refusal(403, Json{{"message", "Аккаунт на проверке"}, {"code", "under_review"}})
                                        << int(UserProfilePage::Refused) << "@maria" << "" << false
                                        << "Профиль закрыт" << "Аккаунт на проверке" << false << false;
    // A 404 is a failure and not a refusal: the message is shown with a retry.
    QTest::newRow("deleted account") << refusal(404, Json{{"message", "Пользователь не найден"}})
                                     << int(UserProfilePage::Failed) << "@maria" << "" << false << ""
                                     << "Пользователь не найден" << false << false;
    // The status is a success but there is no "data", so the page shows a text of its own.
    QTest::newRow("an answer that is no profile") << FakeResponse::ok(Json{{"user", "?"}})
                                                  << int(UserProfilePage::Failed) << "@maria" << "" << false << ""
                                                  << "Не удалось загрузить профиль." << false << false;
    // There is no message to quote. The empty detail tells userPage() to check only that some text
    // is shown.
    QTest::newRow("not the service's answer") << FakeResponse::withStatus(502) << int(UserProfilePage::Failed)
                                              << "@maria" << "" << false << "" << "" << false << false;
}

void TestProfileScreens::userPage()
{
    QFETCH(FakeResponse, answer);
    QFETCH(int, body);
    QFETCH(QString, title);
    QFETCH(QString, buttons);
    QFETCH(bool, menu);
    QFETCH(QString, heading);
    QFETCH(QString, detail);
    QFETCH(bool, unblock);
    QFETCH(bool, identity);

    ProfileFixture f;
    f.service.on("GET", "/users/maria", answer);
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    auto *page = f.find("userProfilePage");
    // The page loads after it opens, so the body is polled until it reaches the expected state.
    // Once it has, the title and menu can be compared directly.
    QTRY_COMPARE(page->property("body").toInt(), body);
    QCOMPARE(page->property("title").toString(), title);
    QCOMPARE(f.shown("userProfileMenuButton"), menu);

    if (body == UserProfilePage::Profile) {
        QTRY_VERIFY(f.shown("profileHeaderCard"));
        // Each listed button has to be visible, but an extra one would go unnoticed here. The
        // exact lists are compared in relationshipButtons().
        for (const QString &key : buttons.split(QLatin1Char(',')))
            QVERIFY2(f.shown(qPrintable(QStringLiteral("relationship:") + key)), qPrintable(key));
        QVERIFY(!f.shown("profileEditButton"));
        QTRY_VERIFY(f.shown("profileWallTitle"));
    } else if (body == UserProfilePage::Refused) {
        QVERIFY(f.shown("refusedState"));
        QCOMPARE(f.prop("refusedState", "title").toString(), heading);
        QCOMPARE(f.prop("refusedState", "subtitle").toString(), detail);
        QCOMPARE(f.shown("unblockButton"), unblock);
        QCOMPARE(f.shown("refusedName"), identity);
        QVERIFY(!f.shown("relationshipButtons"));
    } else {
        QVERIFY(f.shown("userProfileError"));
        if (!detail.isEmpty())
            QCOMPARE(f.prop("userProfileError", "message").toString(), detail);
        else
            QVERIFY(!f.prop("userProfileError", "message").toString().isEmpty());
        // A retry asks again.
        const int before = f.service.count("GET", "/users/maria");
        // invokeMethod calls the item's retry by name and returns false if there is none, so a
        // renamed signal or method fails here and not at the count below.
        QVERIFY(QMetaObject::invokeMethod(f.find("userProfileError"), "retry"));
        QTRY_COMPARE(f.service.count("GET", "/users/maria"), before + 1);
    }
}

// The name is known only from the first refusal's data. During a second load the title has to stay
// the name and not drop back to "@maria".
void TestProfileScreens::titleKeptOverRetry()
{
    ProfileFixture f;
    const Json partial{{"id", 5}, {"name", "Мария Иванова"}, {"username", "maria"}};
    FakeResponse hidden = refusal(403, Json{{"message", "Скрыт"}, {"code", "profile_hidden"}, {"data", partial}});
    f.service.on("GET", "/users/maria", hidden);
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    auto *page = qobject_cast<UserProfilePage *>(f.find("userProfilePage"));
    QTRY_COMPARE(page->body(), UserProfilePage::Refused);
    // Without the delay the Loading state could come and go between two polls and never be seen.
    // The 400 ms also leave time to read the title before the second refusal arrives.
    hidden.delayMs = 400;
    f.service.on("GET", "/users/maria", hidden);
    page->retry();
    QTRY_COMPARE(page->body(), UserProfilePage::Loading);
    QCOMPARE(page->title(), QStringLiteral("Мария Иванова"));
    QTRY_COMPARE(page->body(), UserProfilePage::Refused);
}

// The signed-in user opened through the screen meant for other users. The answer includes a
// relationship of "none", which on another page would bring up the add button, so its absence
// shows that the page knows its own user.
void TestProfileScreens::ownPageByUsername()
{
    ProfileFixture f;
    f.service.on("GET", "/users/anna", profileAnswer(merged(me(), {{"relationship", relation("none")}})));
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "anna"}}));
    // Waits for the load to finish. Before that, the two checks for absent items would pass
    // without proving anything.
    QTRY_VERIFY(f.shown("profileEditButton"));
    QVERIFY(!f.shown("relationship:add"));
    QVERIFY(!f.shown("userProfileMenuButton"));
    // The own page's about card shows even without details.
    QVERIFY(f.shown("profileAboutCard"));
}

// A request goes out on a single click, while withdrawing it asks first. Both answers bring the
// new relationship, and the buttons have to follow it.
void TestProfileScreens::sendAndCancelRequest()
{
    ProfileFixture f;
    f.service.on("GET", "/users/maria", profileAnswer(maria({{"relationship", relation("none")}})));
    f.service.on("POST", "/users/maria/friendship",
                 FakeResponse::ok(Json{{"relationship", relation("outgoing")}}));
    f.service.on("DELETE", "/users/maria/friendship", FakeResponse::ok(Json{{"relationship", relation("none")}}));
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    QTRY_VERIFY(f.shown("relationship:add"));

    f.click("relationship:add");
    QTRY_VERIFY(f.shown("relationship:cancel"));
    // The count is awaited as well as the button, so the test holds whichever of the two changes
    // first.
    QTRY_COMPARE(f.service.count("POST", "/users/maria/friendship"), 1);
    QTRY_VERIFY(!f.lastToast().isEmpty());
    // Subscribing is offered next to add for a stranger, but not while a request is pending.
    QVERIFY(!f.shown("relationship:subscribe"));

    f.click("relationship:cancel");
    QTRY_VERIFY(f.dialog());
    QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Отменить заявку?"));
    QVERIFY(f.answerDialog("confirmAction"));
    // Back where the test began: the answer to the DELETE says "none", so the add button returns.
    QTRY_VERIFY(f.shown("relationship:add"));
    QTRY_COMPARE(f.service.count("DELETE", "/users/maria/friendship"), 1);
}

void TestProfileScreens::confirmationCancelledSendsNothing()
{
    ProfileFixture f;
    f.service.on("GET", "/users/maria", profileAnswer(maria({{"relationship", relation("outgoing")}})));
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    QTRY_VERIFY(f.shown("relationship:cancel"));
    f.click("relationship:cancel");
    QTRY_VERIFY(f.dialog());
    QVERIFY(f.answerDialog("confirmCancel"));
    QTRY_VERIFY(!f.dialog());
    // A request that must not happen cannot be polled for, as a count of 0 would pass at once. The
    // pause gives a wrongly sent one time to reach the log.
    QTest::qWait(100);
    QCOMPARE(f.service.count("DELETE", "/users/maria/friendship"), 0);
    QVERIFY(f.shown("relationship:cancel"));
}

void TestProfileScreens::unfriendFromButtonMenu()
{
    ProfileFixture f;
    f.service.on("GET", "/users/maria", profileAnswer(maria({{"relationship", relation("friends")}})));
    // After the friendship ends, the answer says that she is still a subscriber. The page has to
    // offer add in that case too.
    f.service.on("DELETE", "/users/maria/friendship",
                 FakeResponse::ok(Json{{"relationship", relation("none", true, {{"is_subscriber", true}})}}));
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    QTRY_VERIFY(f.shown("relationship:friends"));
    // This button does not act by itself. It opens a menu, and the entry chosen there leads to the
    // confirmation.
    f.click("relationship:friends");
    QQuickItem *menu = f.waitForPopup("appMenu");
    QVERIFY(menu);
    QVERIFY(QMetaObject::invokeMethod(findItem(menu, "menuItem_unfriend"), "clicked"));
    QTRY_VERIFY(f.dialog());
    QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Удалить из друзей?"));
    QVERIFY(f.answerDialog("confirmAction"));
    QTRY_VERIFY(f.shown("relationship:add"));
    QTRY_COMPARE(f.service.count("DELETE", "/users/maria/friendship"), 1);
}

// The answer to the unblock holds only a relationship, not a profile. To show the page again it
// has to be requested anew, which is why the GET answer is swapped before the click.
void TestProfileScreens::unblockFromBlockedView()
{
    ProfileFixture f;
    const Json partial{{"id", 5}, {"name", "Мария Иванова"}, {"username", "maria"}};
    f.service.on("GET", "/users/maria",
                 refusal(403, Json{{"message", "Заблокирован"}, {"code", "blocked_by_me"}, {"data", partial}}));
    f.service.on("DELETE", "/users/maria/block", FakeResponse::ok(Json{{"relationship", relation("none")}}));
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    QTRY_VERIFY(f.shown("unblockButton"));

    // Unblocked, the profile comes back.
    f.service.on("GET", "/users/maria", profileAnswer(maria({{"relationship", relation("none")}})));
    f.click("unblockButton");
    QTRY_VERIFY(f.shown("relationship:add"));
    // No wait is needed: the add button can only come from the second GET answer, so the unblock
    // has already been sent.
    QCOMPARE(f.service.count("DELETE", "/users/maria/block"), 1);
}

// Empty cells switch checks off: without a path no request is looked for, and without a toast none
// is compared. When asks is true, a dialog has to appear before anything is sent.
void TestProfileScreens::menuActions_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("toast");

    QTest::newRow("mute") << "mute" << "POST" << "/users/maria/mute" << false
                          << "Записи Мария Иванова больше не показываем в ленте";
    QTest::newRow("block asks first") << "block" << "POST" << "/users/maria/block" << true << "";
    QTest::newRow("unfriend asks first") << "unfriend" << "DELETE" << "/users/maria/friendship" << true << "";
    QTest::newRow("link") << "link" << "" << "" << false << "Ссылка скопирована";
}

void TestProfileScreens::menuActions()
{
    QFETCH(QString, entry);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(bool, asks);
    QFETCH(QString, toast);

    ProfileFixture f;
    // Each row starts from a friend, because the menu offers unfriend only then.
    f.service.on("GET", "/users/maria", profileAnswer(maria({{"relationship", relation("friends")}})));
    // This answer carries no relationship, so the change from mute to unmute that is checked at
    // the end cannot be read from it.
    f.service.on("POST", "/users/maria/mute", FakeResponse::ok(Json::object()));
    f.service.on("POST", "/users/maria/block", FakeResponse::ok(Json{{"relationship", relation("none")}}));
    f.service.on("DELETE", "/users/maria/friendship", FakeResponse::ok(Json{{"relationship", relation("none")}}));
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    QTRY_VERIFY(f.shown("userProfileMenuButton"));
    f.click("userProfileMenuButton");
    QQuickItem *menu = f.waitForPopup("appMenu");
    QVERIFY(menu);
    QVERIFY(QMetaObject::invokeMethod(findItem(menu, QStringLiteral("menuItem_") + entry), "clicked"));
    if (asks) {
        QTRY_VERIFY(f.dialog());
        // With the dialog open the count still has to be 0. It becomes 1 only after the
        // confirmation.
        QCOMPARE(f.service.count(method, path), 0);
        QVERIFY(f.answerDialog("confirmAction"));
    }
    if (!path.isEmpty())
        QTRY_COMPARE(f.service.count(method, path), 1);
    if (!toast.isEmpty())
        QTRY_COMPARE(f.lastToast(), toast);
    // Only the end of the address is compared, so the test does not depend on the host.
    if (entry == QLatin1String("link"))
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("/@maria")));
    if (entry == QLatin1String("mute")) {
        // The menu now offers to bring her back.
        f.click("userProfileMenuButton");
        // The popup is looked up again on every poll, since the menu from the first click may
        // still be closing. The && keeps findItem() from being called without a menu.
        QTRY_VERIFY((menu = f.popup("appMenu")) && findItem(menu, "menuItem_unmute"));
    }
}

void TestProfileScreens::messageButton()
{
    // Each pass builds a new fixture, so the moves recorded in one do not show up in the other.
    for (const bool canMessage : {false, true}) {
        ProfileFixture f;
        f.service.on("GET", "/users/maria", profileAnswer(maria({{"relationship", relation("none", canMessage)}})));
        auto &moves = f.recordMoves();
        QVERIFY(f.signIn());
        QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
        QTRY_VERIFY(f.shown("relationship:message"));
        QCOMPARE(f.prop("relationship:message", "enabled").toBool(), canMessage);
        auto *page = qobject_cast<UserProfilePage *>(f.find("userProfilePage"));
        // Goes straight to the page and past the disabled QML button, so the page itself has to
        // refuse when messaging is not allowed.
        page->tapButton(QStringLiteral("message"), nullptr);
        // With canMessage false nothing may be opened. With it true there has to be a move, and
        // the next check names it.
        QCOMPARE(moves.moves.isEmpty(), !canMessage);
        if (canMessage)
            QCOMPARE(moves.last(), QStringLiteral("push /messages/maria"));
    }
}

void TestProfileScreens::countersAndMediaOpen()
{
    ProfileFixture f;
    f.service.on("GET", "/users/maria", profileAnswer(maria({{"relationship", relation("friends")}, {"posts_count", 2}})));
    auto &moves = f.recordMoves();
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    QTRY_VERIFY(f.shown("profileCounter:subscribers"));
    f.click("profileCounter:subscribers");
    QCOMPARE(moves.last(), QStringLiteral("push /users/maria/subscribers"));
    // The posts counter opens nothing.
    QVERIFY(!f.prop("profileCounter:posts", "interactive").toBool());
    // The tiles are named after their icons, the routes after their content: film leads to reels
    // and images to albums.
    f.click("profileMedia:film");
    QCOMPARE(moves.last(), QStringLiteral("push /users/maria/reels"));
    f.click("profileMedia:images");
    QCOMPARE(moves.last(), QStringLiteral("push /users/maria/albums"));
}

void TestProfileScreens::websiteOpensWithScheme()
{
    ProfileFixture f;
    f.service.on("GET", "/users/maria", profileAnswer(maria({{"website", "example.ru/maria"}})));
    QList<QUrl> opened;
    // Takes the place of the real launcher, so the address is recorded and no browser opens during
    // the test.
    setUrlLauncher([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    QVERIFY(f.signIn());
    QVERIFY(f.open("UserProfileScreen.qml", {{"username", "maria"}}));
    QTRY_VERIFY(f.shown("profileAbout:link"));
    QCOMPARE(f.prop("profileAbout:link", "value").toString(), QStringLiteral("example.ru/maria"));
    QVERIFY(QMetaObject::invokeMethod(f.find("profileAbout:link"), "tapped"));
    setUrlLauncher({});
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.ru/maria"))});
    // A long press copies the link as stored.
    QVERIFY(QMetaObject::invokeMethod(f.find("profileAbout:link"), "held"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("example.ru/maria"));
}

// The two widths lie on either side of the switch: at 899 the actions are in the menu, at 900 in
// the header.
void TestProfileScreens::ownProfile_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("headerActions");
    QTest::addColumn<QString>("firstEntry");

    QTest::newRow("899") << 899 << false << "menuItem_/compose";
    QTest::newRow("900") << 900 << true << "menuItem_/communities";
}

void TestProfileScreens::ownProfile()
{
    QFETCH(int, width);
    QFETCH(bool, headerActions);
    QFETCH(QString, firstEntry);

    ProfileFixture f;
    auto &moves = f.recordMoves();
    // The width is set before the screen opens, so the page is built for it from the start.
    f.harness->window().resize(width, 800);
    QVERIFY(f.signIn());
    QVERIFY(f.open("ProfileScreen.qml"));
    QTRY_VERIFY(f.shown("profileEditButton"));
    QCOMPARE(f.shown("profileCompose"), headerActions);
    QCOMPARE(f.shown("profileSettings"), headerActions);
    f.click("profileMenuButton");
    QQuickItem *menu = f.waitForPopup("appMenu");
    QVERIFY(menu);
    // This finds the entry anywhere in the menu, not necessarily on top. The order is compared in
    // menus().
    QVERIFY(findItem(menu, firstEntry));
    // Compose has to be in exactly one place: in the menu when the header lacks it, and not there
    // when the header shows it.
    QCOMPARE(findItem(menu, "menuItem_/compose") != nullptr, !headerActions);
    QVERIFY(QMetaObject::invokeMethod(findItem(menu, "menuItem_/bookmarks"), "clicked"));
    QTRY_COMPARE(moves.last(), QStringLiteral("push /bookmarks"));
    f.click("profileEditButton");
    QCOMPARE(moves.last(), QStringLiteral("push /profile/edit"));
    // The own page follows its user, and its wall is the user's.
    QCOMPARE(f.prop("profileName", "text").toString(), QStringLiteral("Анна Смирнова"));
    // At least one request shows that the wall belongs to the signed-in user. The number of loads
    // is left open.
    QTRY_VERIFY(f.service.count("GET", "/users/anna/posts") >= 1);
}

// Built on ScreenFixture directly, as ProfileFixture always signs in a user with a username. No
// answer for posts is registered, since without a username there is no wall to load.
void TestProfileScreens::ownProfileWithoutUsername()
{
    ScreenFixture f(Json{{"id", 1}, {"name", "Анна Смирнова"}});
    QVERIFY(f.signIn());
    QVERIFY(f.open("ProfileScreen.qml"));
    QTRY_VERIFY(f.shown("profileBlocksOnly"));
    QVERIFY(!f.shown("profileMediaLinks"));
    QVERIFY(f.shown("profileAboutEmpty"));
    // The wall item is still there to be found, but it has to stay inactive.
    QVERIFY(!f.find("profileWall")->property("active").toBool());
}

// Unlike the repository test, this one needs a GUI application, for its windows and the clipboard.
QTEST_MAIN(TestProfileScreens)
#include "tst_profile_screens.moc"
