// The checklist card and the strip of suggested people, alone and in the
// feed: when each shows (and that a failed or empty answer hides it), what
// the card says and where its steps lead, hiding the checklist and adding a
// person (both at once, both undone when the service refuses), where the
// strip stands among the posts, and the feed's pull reloading both.
#include "core/utils/open_external.h"
#include "features/friends/application/onboarding_controller.h"
#include "support/fake_answers.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The account StripFixture hands to its base fixture, so the tests of this class run as one and
// the same person.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// A step as the service would send it. The hint is always in the answer, empty by default, while
// url is left out altogether when not given, so "without a link" means a missing key and not an
// empty string.
Json step(const char *key, bool done, const char *hint = "", std::optional<const char *> url = std::nullopt)
{
    Json json{{"key", key}, {"title", std::string("Шаг ") + key}, {"hint", hint}, {"done", done}};
    if (url)
        json["url"] = *url;
    return json;
}

// Builds the answer to GET /me/onboarding. Only done_count is worked out from the steps; the two
// flags are sent as given and need not agree with it. checklist(three, true) is complete with a
// done_count of 1 out of 3, which lets a test try each reason for hiding the card by itself.
Json checklist(const Json &steps, bool complete = false, bool dismissed = false)
{
    int done = 0;
    // A step without "done" counts as not done, and an empty array leaves the count at 0.
    for (const Json &s : steps)
        done += s.value("done", false) ? 1 : 0;
    return Json{{"steps", steps}, {"done_count", done}, {"is_complete", complete}, {"is_dismissed", dismissed}};
}

// The mutual count is always sent, even as 0, but the username key is absent for a person without
// one.
Json person(qint64 id, const char *name, std::optional<const char *> username, int mutual)
{
    Json json{{"id", id}, {"name", name}, {"mutual_friends_count", mutual}};
    if (username)
        json["username"] = *username;
    return json;
}

// Wraps the people in the "data" envelope of the suggestions answer.
Json people(const QList<Json> &list)
{
    // Begins as an array and not as a default Json, which is null: with nobody in the list the
    // answer must still be {"data": []}.
    Json data = Json::array();
    for (const Json &p : list)
        data.push_back(p);
    return Json{{"data", data}};
}

// A feed of a single page, newest first: feedPage(2) holds posts 2 and 1, in rows 0 and 1. The
// last page equals the current one and the total equals the number of posts, so the answer
// promises nothing more to load. With 0 posts "data" is an empty array.
Json feedPage(int posts)
{
    Json data = Json::array();
    for (int id = posts; id >= 1; --id)
        data.push_back(Json{{"id", id},
                            {"body", "Запись " + std::to_string(id)},
                            {"author", {{"id", 7}, {"name", "Ольга"}, {"username", "olga"}}}});
    return Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total", posts}}}};
}

// What the tests below share. Each of them gives the fake service its answers, signs in, opens one
// QML file and then waits, because answers arrive asynchronously; only after that does it read the
// screen through these helpers. The answers go in first so that the very first request already
// meets them.
struct StripFixture : ScreenFixture {
    // A reference and not a copy, so moves made later in the test show up here. It is set up after
    // the base class is built, which recordMoves() needs.
    RecordingNavigator &moves = recordMoves();

    StripFixture() : ScreenFixture(anna) {}

    OnboardingController &onboarding() { return container().read(onboardingProvider); }
    // Waits up to 5 seconds for the checklist's controller to stop loading, whether it ends with
    // data or with an error. False means it timed out, so callers wrap it in QVERIFY.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !onboarding().state().isLoading(); }, 5000);
    }
    bool cardShown() const { return findVisibleItem(screen, QStringLiteral("onboardingCard")) != nullptr; }
    bool stripShown() const { return findVisibleItem(screen, QStringLiteral("suggestionsStrip")) != nullptr; }
    QQuickItem *card(qint64 id) const { return findVisibleItem(screen, QStringLiteral("suggestion:%1").arg(id)); }
    // The texts of the items of that name which can really be seen. isVisible() is also false when
    // a parent is hidden, so a text inside a hidden step is left out.
    QStringList visibleTexts(const QString &name) const
    {
        QStringList out;
        for (QObject *found : findAll(screen, name)) {
            auto *item = qobject_cast<QQuickItem *>(found);
            if (item && item->isVisible())
                out << item->property("text").toString();
        }
        return out;
    }
    // Emits the item's clicked signal directly, with no pointer events. The search stays inside
    // the given item because each suggestion card has a button of the same name. A failed check
    // here fails the test but returns only from press(), so the caller runs on.
    void press(QQuickItem *within, const char *name)
    {
        QQuickItem *target = findVisibleItem(within, QLatin1String(name));
        QVERIFY2(target, name);
        QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
    }
};

} // namespace

// Lets Json be a column of test data, as in addColumn<Json>() and QFETCH. The macro belongs at
// global scope, hence the full name of the type.
Q_DECLARE_METATYPE(pelm::Json)

class TestOnboardingStrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }
    // Runs after every data row, also when a check ended it early. The launcher set in steps()
    // holds a reference to a local list and must not outlive it.
    void cleanup() { setUrlLauncher({}); }

    // ---- the checklist card

    void card_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QStringList>("hints");
        // A done step shows no hint, even when the service sends one.
        const Json three = Json::array({step("avatar", true, "Фото"), step("profile", false, "О себе"), step("friends", false)});
        // One of three steps is done, hence "1 из 3" and a progress of 1/3. Only one hint is left:
        // the avatar step is done, and the friends step has an empty hint.
        QTest::newRow("three steps, one done")
            << 200 << checklist(three) << true << "3 шагов, чтобы лента ожила. Сделано 1 из 3." << 1.0 / 3
            << QStringList{"О себе"};
        // Two steps are still open here, so it is the service's flag that hides the card and not
        // the count.
        QTest::newRow("complete") << 200 << checklist(three, true) << false << "" << 0.0 << QStringList{};
        QTest::newRow("dismissed") << 200 << checklist(three, false, true) << false << "" << 0.0 << QStringList{};
        // Neither flag is set: an empty list is enough to hide the card.
        QTest::newRow("no steps") << 200 << checklist(Json::array()) << false << "" << 0.0 << QStringList{};
        QTest::newRow("first load failed") << 500 << Json{{"message", "Сбой"}} << false << "" << 0.0 << QStringList{};
    }

    void card()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(bool, shown);
        QFETCH(QString, summary);
        QFETCH(double, progress);
        QFETCH(QStringList, hints);
        StripFixture f;
        f.service.on("GET", "/me/onboarding", FakeResponse::withStatus(status, answer));
        QVERIFY(f.signIn());
        QVERIFY(f.open("OnboardingCard.qml"));
        QVERIFY(f.settled());
        // The controller has settled, but the screen may still have to follow. A fixed wait is
        // used because the hidden rows give no change to wait for.
        QTest::qWait(50);
        QCOMPARE(f.cardShown(), shown);
        // A hidden card must also give up its height, or it would leave a gap where it stands.
        QCOMPARE(f.screen->implicitHeight() > 0, shown);
        // For hidden rows the remaining columns are only fillers, and there is no visible card to
        // read.
        if (!shown)
            return;
        QCOMPARE(f.prop("onboardingSummary", "text").toString(), summary);
        // A third has no exact binary form, so the values are compared within a small tolerance.
        QVERIFY(qAbs(f.prop("onboardingCardModel", "progress").toDouble() - progress) < 1e-9);
        QCOMPARE(f.visibleTexts("onboardingStepHint"), hints);
        // Failures of the card stay quiet.
        QCOMPARE(f.lastToast(), QString());
    }

    // A reload keeps the checklist shown until its answer, and a failed one
    // keeps it for good.
    void failedReloadKeepsTheCard()
    {
        StripFixture f;
        f.service.on("GET", "/me/onboarding", FakeResponse::ok(checklist(Json::array({step("post", false)}))));
        QVERIFY(f.signIn());
        QVERIFY(f.open("OnboardingCard.qml"));
        QTRY_VERIFY(f.cardShown());
        // Replaces the answer for the requests that follow; the card already shown came from the
        // first one.
        f.service.on("GET", "/me/onboarding", FakeResponse::withStatus(500, Json{{"message", "Сбой"}}));
        f.onboarding().reload();
        // The error has to arrive before the card is looked at, otherwise the check could pass
        // while the reload is still under way.
        QTRY_VERIFY(f.onboarding().state().hasError());
        QVERIFY(f.cardShown());
        // A later good answer still takes effect: this one is dismissed, so the card that outlived
        // the failure now goes.
        f.service.on("GET", "/me/onboarding", FakeResponse::ok(checklist(Json::array({step("post", false)}), false, true)));
        f.onboarding().reload();
        QTRY_VERIFY(!f.cardShown());
    }

    void steps_data()
    {
        // The step to press, then its expected outcome: a move inside the application, a toast or
        // an opened link. An empty string means that this outcome must not occur, and "a script"
        // expects none of the three.
        QTest::addColumn<Json>("step");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("opened");
        QTest::newRow("avatar") << step("avatar", false) << "push /profile/edit" << "" << "";
        QTest::newRow("profile") << step("profile", false) << "push /profile/edit" << "" << "";
        // The friends section itself, not a page on top of the feed.
        QTest::newRow("friends") << step("friends", false) << "go /friends" << "" << "";
        // The step is already done, and pressing it still leads to its page.
        QTest::newRow("post") << step("post", true) << "push /compose" << "" << "";
        QTest::newRow("communities") << step("communities", false) << "push /communities" << "" << "";
        QTest::newRow("elsewhere without a link")
            << step("mobile", false) << "" << "Этот шаг пока делается на сайте" << "";
        QTest::newRow("a site without a scheme")
            << step("mobile", false, "", "example.ru/mobile") << "" << "" << "https://example.ru/mobile";
        QTest::newRow("a site with its scheme")
            << step("mobile", false, "", "http://example.ru/app") << "" << "" << "http://example.ru/app";
        // Only the allowed kinds of link ever leave the application.
        QTest::newRow("a script") << step("mobile", false, "", "javascript:alert(1)") << "" << "" << "";
    }

    void steps()
    {
        QFETCH(Json, step);
        QFETCH(QString, move);
        QFETCH(QString, toast);
        QFETCH(QString, opened);
        StripFixture f;
        QStringList launched;
        // Catches the links instead of opening them, and reports success by returning true.
        setUrlLauncher([&launched](const QUrl &url) {
            launched << url.toString();
            return true;
        });
        // The fetched variable step hides the function of that name, so the call needs the leading
        // "::". The extra step "x" keeps one step undone in the list, as the "post" row is done
        // already.
        f.service.on("GET", "/me/onboarding", FakeResponse::ok(checklist(Json::array({step, ::step("x", false)}))));
        QVERIFY(f.signIn());
        QVERIFY(f.open("OnboardingCard.qml"));
        QTRY_VERIFY(f.cardShown());
        const QString key = QString::fromStdString(step["key"].get<std::string>());
        f.press(f.screen, qPrintable("onboardingStep:" + key));
        QCOMPARE(f.moves.last(), move);
        QCOMPARE(f.lastToast(), toast);
        // The whole list is compared, so a link opened twice fails as well as one opened when none
        // was expected.
        QCOMPARE(launched, opened.isEmpty() ? QStringList{} : QStringList{opened});
    }

    void dismiss_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("done") << false;
        QTest::newRow("refused") << true;
    }

    void dismiss()
    {
        QFETCH(bool, refused);
        StripFixture f;
        f.service.on("GET", "/me/onboarding", FakeResponse::ok(checklist(Json::array({step("post", false)}))));
        FakeResponse answer = refused ? answers::refusal(500, "Не вышло скрыть.") : FakeResponse::ok(Json::object());
        // The delay leaves a gap between the press and the answer, in which the card has to be
        // gone already.
        answer.delayMs = 300;
        f.service.on("POST", "/me/onboarding/dismiss", answer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("OnboardingCard.qml"));
        QTRY_VERIFY(f.cardShown());
        f.click("onboardingDismiss");
        // Gone before the service answered.
        QVERIFY(!f.cardShown());
        QTRY_COMPARE(f.service.count("POST", "/me/onboarding/dismiss"), 1);
        // The count rises when the request arrives, but its answer comes 300 ms later. The wait
        // outlasts that, so the next check sees the final state.
        QTest::qWait(500);
        // Refused means the card is back; accepted means it stays away.
        QCOMPARE(f.cardShown(), refused);
        QCOMPARE(f.lastToast(), refused ? QStringLiteral("Не вышло скрыть.") : QString());
    }

    // ---- the strip of suggestions

    void strip_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("two people") << 200
                                    << people({person(5, "Павел", "pavel", 1), person(6, "Елена", "elena", 0)}) << true;
        // A good answer with an empty "data" array, unlike the failed row below it.
        QTest::newRow("nobody") << 200 << people({}) << false;
        QTest::newRow("failed") << 500 << Json{{"message", "Сбой"}} << false;
    }

    void strip()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(bool, shown);
        StripFixture f;
        f.service.on("GET", "/friends/suggestions", FakeResponse::withStatus(status, answer));
        QVERIFY(f.signIn());
        QVERIFY(f.open("SuggestionsStrip.qml"));
        QTRY_COMPARE(f.service.count("GET", "/friends/suggestions"), 1);
        // The request has been counted but its answer may not be on the screen yet, and for the
        // hidden rows there is nothing to wait for.
        QTest::qWait(200);
        QCOMPARE(f.stripShown(), shown);
        QCOMPARE(f.lastToast(), QString());
    }

    void cardLines_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("line");
        // Russian has three plural forms, and 1, 3 and 5 stand for one each. In these rows the id
        // is also the number of mutual friends.
        QTest::newRow("one mutual friend") << qint64(1) << "1 общий друг";
        QTest::newRow("three mutual friends") << qint64(3) << "3 общих друга";
        QTest::newRow("five mutual friends") << qint64(5) << "5 общих друзей";
        // With no mutual friends the line falls back to the user name, and without one it stays
        // empty.
        QTest::newRow("none, a handle") << qint64(7) << "@max";
        QTest::newRow("none, no user name") << qint64(8) << "";
    }

    void cardLines()
    {
        QFETCH(qint64, id);
        QFETCH(QString, line);
        StripFixture f;
        f.service.on("GET", "/friends/suggestions",
                     FakeResponse::ok(people({person(1, "Один", "one", 1), person(3, "Три", "three", 3),
                                              person(5, "Пять", "five", 5), person(7, "Максим", "max", 0),
                                              person(8, "Гость", std::nullopt, 0)})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("SuggestionsStrip.qml"));
        QTRY_VERIFY(f.stripShown());
        QQuickItem *cards = findItem(f.screen, QStringLiteral("suggestionCards"));
        // Puts the row of cards at its start, then waits until the wanted card has been created.
        cards->setProperty("contentX", 0);
        QTRY_VERIFY(findItem(f.screen, QStringLiteral("suggestion:%1").arg(id)));
        QQuickItem *card = findItem(f.screen, QStringLiteral("suggestion:%1").arg(id));
        QCOMPARE(findItem(card, QStringLiteral("suggestionLine"))->property("text").toString(), line);
        // A tap on the picture opens the profile of a person who has one.
        QQuickItem *face = findItem(card, QStringLiteral("suggestionAvatar"));
        // Only person 8 has an empty line, and only that person has no user name, so the line
        // tells here whether there is a profile to open.
        QCOMPARE(face->property("interactive").toBool(), !line.isEmpty());
    }

    void add_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("done") << false;
        QTest::newRow("refused") << true;
    }

    void add()
    {
        QFETCH(bool, refused);
        StripFixture f;
        f.service.on("GET", "/friends/suggestions",
                     FakeResponse::ok(people({person(5, "Павел", "pavel", 1), person(6, "Елена", "elena", 0)})));
        FakeResponse answer = refused ? answers::refusal(422, "Заявку не принять.")
                                      : FakeResponse::ok(Json{{"relationship", {{"friendship", "outgoing"}}}});
        // Holds the answer back so that the checks right after the press see the strip before the
        // service has spoken.
        answer.delayMs = 300;
        f.service.on("POST", "/users/pavel/friendship", answer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("SuggestionsStrip.qml"));
        QTRY_VERIFY(f.card(5));
        f.press(f.card(5), "suggestionAdd");
        // The card leaves at once.
        QVERIFY(!f.card(5));
        QVERIFY(f.card(6));
        QTRY_COMPARE(f.service.count("POST", "/users/pavel/friendship"), 1);
        QTRY_COMPARE(f.lastToast(), refused ? QStringLiteral("Заявку не принять.") : QStringLiteral("Заявка отправлена"));
        // A refusal brings the card back. Success is judged by the second request and not by the
        // missing card, since the fake service goes on suggesting the same two people.
        if (refused)
            QTRY_VERIFY(f.card(5));
        else
            // Whoever is suggested now comes with the next answer.
            QTRY_COMPARE(f.service.count("GET", "/friends/suggestions"), 2);
    }

    // The last person added: the strip goes with the card.
    void addingTheLastHidesTheStrip()
    {
        StripFixture f;
        f.service.on("GET", "/friends/suggestions", FakeResponse::ok(people({person(5, "Павел", "pavel", 1)})));
        FakeResponse answer = FakeResponse::ok(Json::object());
        answer.delayMs = 300;
        f.service.on("POST", "/users/pavel/friendship", answer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("SuggestionsStrip.qml"));
        QTRY_VERIFY(f.card(5));
        // Adding a person makes the strip ask again, so the empty answer must be in place before
        // the press; with the old one the same person would return.
        f.service.on("GET", "/friends/suggestions", FakeResponse::ok(people({})));
        f.press(f.card(5), "suggestionAdd");
        QVERIFY(!f.stripShown());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Заявка отправлена"));
        // Time for the new suggestions to arrive: the strip must stay hidden after them too, not
        // just between the press and the answer.
        QTest::qWait(200);
        QVERIFY(!f.stripShown());
    }

    void allGoesToTheFriendsSection()
    {
        StripFixture f;
        f.service.on("GET", "/friends/suggestions", FakeResponse::ok(people({person(5, "Павел", "pavel", 1)})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("SuggestionsStrip.qml"));
        QTRY_VERIFY(f.stripShown());
        f.click("suggestionsAll");
        // Comparing the full list shows that the press made exactly one move. "go" switches to the
        // section, while the picture below pushes a page.
        QCOMPARE(f.moves.moves, QStringList{"go /friends"});
        QVERIFY(QMetaObject::invokeMethod(findVisibleItem(f.card(5), QStringLiteral("suggestionAvatar")), "clicked"));
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/pavel"));
    }

    // ---- in the feed

    void placeInTheFeed_data()
    {
        QTest::addColumn<int>("posts");
        // The row the strip follows; below 0 for none.
        QTest::addColumn<int>("after");
        // Rows count from 0, so 2 is the third post. With fewer than three posts the strip follows
        // the last one: two posts give row 1, one post gives row 0.
        QTest::newRow("ten posts") << 10 << 2;
        QTest::newRow("two posts") << 2 << 1;
        QTest::newRow("one post") << 1 << 0;
        QTest::newRow("no posts") << 0 << -1;
    }

    void placeInTheFeed()
    {
        QFETCH(int, posts);
        QFETCH(int, after);
        StripFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(feedPage(posts)));
        f.service.on("GET", "/me/onboarding", FakeResponse::ok(checklist(Json::array({step("post", false)}))));
        f.service.on("GET", "/friends/suggestions", FakeResponse::ok(people({person(5, "Павел", "pavel", 1)})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("FeedScreen.qml"));
        QTRY_VERIFY(f.cardShown());
        if (after < 0) {
            QTRY_VERIFY(f.shown("listEmpty"));
            // The empty list may show before the suggestions have arrived, so a strip that wrongly
            // appeared late would still be caught.
            QTest::qWait(200);
            QVERIFY(!f.stripShown());
            return;
        }
        QTRY_VERIFY(f.stripShown());
        QQuickItem *row = findVisibleItem(f.screen, QStringLiteral("suggestionsStrip"));
        // Climbs from the strip to the feed row that holds it, known by its hasInterstitial
        // property; property() gives an invalid value on items without it. Should no parent have
        // it, row ends as null and the next check fails.
        while (row && !row->property("hasInterstitial").isValid())
            row = row->parentItem();
        QVERIFY(row);
        QCOMPARE(row->property("index").toInt(), after);
        // The checklist stands above the composer card, at the top.
        QQuickItem *card = findVisibleItem(f.screen, QStringLiteral("onboardingCard"));
        // The two items have different parents, so their positions are compared in scene
        // coordinates.
        QVERIFY(card->mapToScene({0, 0}).y() < row->mapToScene({0, 0}).y());
    }

    // The first steps come after the screen's first frame and may come after
    // the posts: a feed at its top stays at its top as they push the posts
    // down, its first card in view.
    void lateFirstStepsKeepTheFeedAtItsTop()
    {
        StripFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(feedPage(10)));
        FakeResponse late = FakeResponse::ok(checklist(Json::array({step("post", false), step("avatar", false)})));
        // Late enough for the posts to be there first, which is the order this test is about.
        late.delayMs = 400;
        f.service.on("GET", "/me/onboarding", late);
        QVERIFY(f.signIn());
        QVERIFY(f.open("FeedScreen.qml"));
        auto *view = qobject_cast<QQuickItem *>(findItem(f.screen, QStringLiteral("postList")));
        QVERIFY(view);
        QTRY_VERIFY(view->property("count").toInt() > 0);
        // Confirms that order: there are posts in the list and the card is still to come.
        QVERIFY(!f.cardShown());
        QTRY_VERIFY(f.cardShown());
        // (A slow machine may take a few frames to lay the card out.)
        QTRY_VERIFY(view->property("atYBeginning").toBool());
        QQuickItem *tray = findVisibleItem(f.screen, QStringLiteral("storyTrayCard"));
        QVERIFY(tray);
        // Measured in the view's own coordinates, where 0 is its top edge. A clearly negative
        // value would mean the tray had been pushed out above it; one pixel is allowed for
        // rounding.
        QVERIFY(tray->mapToItem(view, QPointF(0, 0)).y() >= -1);
    }

    void feedPullReloadsBoth()
    {
        StripFixture f;
        f.service.on("GET", "/feed", FakeResponse::ok(feedPage(4)));
        f.service.on("GET", "/me/onboarding", FakeResponse::ok(checklist(Json::array({step("post", false)}))));
        f.service.on("GET", "/friends/suggestions", FakeResponse::ok(people({person(5, "Павел", "pavel", 1)})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("FeedScreen.qml"));
        QTRY_VERIFY(f.cardShown() && f.stripShown());
        // Exactly one request each before the pull, so that the second ones counted below can only
        // come from it.
        QCOMPARE(f.service.count("GET", "/me/onboarding"), 1);
        QCOMPARE(f.service.count("GET", "/friends/suggestions"), 1);
        // Emits the list's own signal in place of a real drag.
        QVERIFY(QMetaObject::invokeMethod(findItem(f.screen, QStringLiteral("postList")), "refreshRequested"));
        QTRY_COMPARE(f.service.count("GET", "/me/onboarding"), 2);
        QTRY_COMPARE(f.service.count("GET", "/friends/suggestions"), 2);
        // Reloading must not make either of them vanish.
        QVERIFY(f.cardShown() && f.stripShown());
    }
};

// The test class is declared in this .cpp file, so the moc file has to be included here, after it.
QTEST_MAIN(TestOnboardingStrip)
#include "tst_onboarding_strip.moc"
