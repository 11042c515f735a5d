// The global search against the fake service: what it sends while the user
// types, which answer wins when several are on their way, paging, failures
// and the screen's sections.
#include "features/feed/feed_fixture.h"
#include "support/screen_fixture.h"

#include "posts/application/post_cache.h"
#include "core/models/paged_list_model.h"
#include "features/feed/presentation/search_page.h"

#include <QSignalSpy>

#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// One page of search results: people and posts by id.
Json resultJson(const QList<qint64> &users, const QList<qint64> &posts = {}, bool hasMore = false, int page = 1,
                const Json &mutual = Json::object())
{
    // Each person gets a user name built from the id, so id 3 is "user3". Subtitle checks rely on
    // that.
    Json people = Json::array();
    for (qint64 id : users)
        people.push_back(userJson(id, ("Человек " + std::to_string(id)).c_str(), ("user" + std::to_string(id)).c_str()));
    Json found = Json::array();
    for (qint64 id : posts)
        found.push_back(postJson(id));
    // hasMore goes into the people section alone. Communities and posts say false, so whatever the
    // page reports about further results comes from the people. The keys of `mutual` are user ids
    // written as strings, as in {"3": 4}.
    return Json{{"users", {{"data", people}, {"has_more", hasMore}, {"mutual_counts", mutual}}},
                {"communities", {{"data", Json::array()}, {"has_more", false}}},
                {"posts", {{"data", found}, {"has_more", false}}},
                {"meta", {{"current_page", page}}}};
}

// The delay is in milliseconds. Tests give competing answers different delays to fix the order in
// which they arrive.
FakeResponse answer(const Json &body, int delayMs = 0)
{
    FakeResponse response = FakeResponse::ok(body);
    response.delayMs = delayMs;
    return response;
}

// A search page made in C++ over a signed-in session; short debounce.
struct SearchFixture : ScreenFixture {
    // Null until start() has succeeded, so a test registers its answers first and then checks
    // start() before touching the page. As a member of the derived struct it is destroyed before
    // the ScreenFixture base it runs on.
    std::unique_ptr<SearchPage> page;

    SearchFixture() : ScreenFixture(Json{{"id", 7}, {"name", "Анна"}}) {}

    // Signs in before the page exists and returns false without making one when that fails. The
    // pause after typing is cut to 50 ms, and the waits in the tests below are chosen against that
    // number.
    bool start()
    {
        if (!signIn())
            return false;
        page = std::make_unique<SearchPage>();
        page->setDebounceMs(50);
        page->start();
        return true;
    }
    // The raw query strings in the order the service logged them, still percent-encoded, so a test
    // compares exactly what went over the wire.
    QStringList queries() const
    {
        QStringList out;
        for (const LoggedRequest &r : service.requestsTo("GET", "/search"))
            out << queryOf(r);
        return out;
    }
    // The rows of one section, as the results show them.
    QList<qint64> section(SearchHit::Section kind) const
    {
        // Keeps the order of the hits, so comparisons built on this check the order of the rows as
        // well as their ids.
        QList<qint64> out;
        for (const SearchHit &hit : page->hits(kind))
            out << hit.id;
        return out;
    }
    QList<qint64> users() const { return section(SearchHit::Section::users); }
    QString subtitle(int row) const
    {
        return page->hits(SearchHit::Section::users).value(row).view.value("subtitle").toString();
    }
};

} // namespace

// Each test builds its own fixture and with it its own service, so request counts start at zero
// and no answer leaks from one test into the next.
class TestSearch : public QObject {
    Q_OBJECT

private slots:
    // Spaces around the text do not count towards its length: "  к  " is still one letter, and a
    // run of five spaces is still empty.
    void shortTextSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one letter") << "к";
        QTest::newRow("one letter in spaces") << "  к  ";
        QTest::newRow("spaces") << "     ";
    }

    // The service has a good answer ready, so a request sent by mistake would be counted and would
    // also move the view away from the prompt.
    void shortTextSendsNothing()
    {
        QFETCH(QString, text);
        SearchFixture f;
        f.service.on("GET", "/search", answer(resultJson({1})));
        QVERIFY(f.start());
        f.page->setText(text);
        // submit() asks for the search outright, which shows that the length rule holds there too
        // and not just for the pause after typing.
        f.page->submit();
        // Three times the 50 ms pause, enough for a search that was wrongly scheduled to reach the
        // service.
        QTest::qWait(150);
        QCOMPARE(f.service.count("GET", "/search"), 0);
        QCOMPARE(f.page->view(), SearchPage::Prompt);
    }

    // Only the text as it stands once typing pauses is sent; a kind chip
    // searches at once, the chosen one not at all.
    void typingAndKinds()
    {
        SearchFixture f;
        f.service.on("GET", "/search", answer(resultJson({1})));
        QVERIFY(f.start());
        // The two texts are set without returning to the event loop, so the 50 ms timer cannot
        // fire between them and "ко" must not appear among the queries.
        f.page->setText(QStringLiteral("ко"));
        f.page->setText(QStringLiteral("кот"));
        QCOMPARE(f.page->view(), SearchPage::Loading); // not "nothing found" before the search
        QTRY_COMPARE(f.page->view(), SearchPage::Results);
        // Leaves room for a second, unwanted request before the full list of queries is compared
        // with the one expected. The encoded q is "кот" in UTF-8.
        QTest::qWait(100);
        QCOMPARE(f.queries(), QStringList{QStringLiteral("q=%D0%BA%D0%BE%D1%82&type=all&page=1")});

        // "all" is the kind already in force, as the first query shows, so choosing it again must
        // not add a request.
        f.page->setType(QStringLiteral("all"));
        f.page->setType(QStringLiteral("posts"));
        // The request needs the event loop to reach the service. The count is therefore still 1 on
        // this line, and the next one waits for it to become 2.
        QCOMPARE(f.service.count("GET", "/search"), 1); // the request is on its way
        QTRY_COMPARE(f.service.count("GET", "/search"), 2);
        QCOMPARE(f.queries().last(), QStringLiteral("q=%D0%BA%D0%BE%D1%82&type=posts&page=1"));
    }

    // A slow answer to an older text never replaces the newer one's, and
    // leaves the newer search's loading flag alone.
    void slowOlderAnswerIsDropped()
    {
        SearchFixture f;
        // The delays make the answers overlap. "ко" is answered after 500 ms and "кот" after 1200
        // ms, so the older answer lands while the newer search is still waiting.
        f.service.on("GET", "/search", [](const LoggedRequest &r) {
            return r.queryValue("q") == QLatin1String("ко") ? answer(resultJson({1}, {41}), 500)
                                                            : answer(resultJson({2}), 1200);
        });
        QVERIFY(f.start());
        f.page->setText(QStringLiteral("ко"));
        // The first request must be out before the text changes. Otherwise the pause would swallow
        // "ко" and there would be no older answer to drop.
        QTRY_COMPARE(f.service.count("GET", "/search"), 1);
        f.page->setText(QStringLiteral("кот"));
        QTRY_COMPARE(f.service.count("GET", "/search"), 2);
        // Counted from the second request, 700 ms is past the older answer's 500 and about 500
        // short of the newer one's 1200.
        QTest::qWait(700); // the older answer has come and gone
        QCOMPARE(f.page->view(), SearchPage::Loading);
        QVERIFY(f.users().isEmpty());
        // Post 41 is found by the older answer alone. Its absence shows that a stale answer is
        // dropped before its posts reach the shared cache, not just hidden from the rows.
        QVERIFY(!f.container().read(postCacheProvider).contains(41));
        QTRY_COMPARE(f.users(), QList<qint64>{2});
        QCOMPARE(f.page->view(), SearchPage::Results);
    }

    // Emptying the field makes an answer still on its way stale: typing the
    // same letters again never shows it, only the new search's answer.
    void emptiedFieldDropsAnswerOnItsWay()
    {
        SearchFixture f;
        // Both searches send the same text, so the handler tells them apart by their order: the
        // first finds user 1 after 300 ms, the second user 2 after 600 ms.
        int asked = 0;
        f.service.on("GET", "/search", [&asked](const LoggedRequest &) {
            ++asked;
            return asked == 1 ? answer(resultJson({1}), 300) : answer(resultJson({2}), 600);
        });
        QVERIFY(f.start());
        f.page->setText(QStringLiteral("ко"));
        QTRY_COMPARE(f.service.count("GET", "/search"), 1);
        f.page->setText(QString());
        QCOMPARE(f.page->view(), SearchPage::Prompt);
        // 400 ms outlasts the first answer's 300, so a page that compared answers by text alone
        // would have had its chance to keep user 1.
        QTest::qWait(400); // the first answer arrives while the field is empty
        f.page->setText(QStringLiteral("ко"));
        QCOMPARE(f.page->view(), SearchPage::Loading);
        QVERIFY(f.users().isEmpty());
        QTRY_COMPARE(f.service.count("GET", "/search"), 2);
        // The second request has just been logged and its answer is 600 ms away, so a view other
        // than Loading here would come from the first answer.
        QCOMPARE(f.page->view(), SearchPage::Loading);
        QTRY_COMPARE(f.users(), QList<qint64>{2});
    }

    // Clearing shows the prompt at once, and the answer of the search it
    // interrupted never shows.
    void clearShowsPromptAtOnce()
    {
        // The answer takes 200 ms, which leaves time to clear the page between the request and its
        // result.
        SearchFixture f;
        f.service.on("GET", "/search", answer(resultJson({1}), 200));
        QVERIFY(f.start());
        f.page->setText(QStringLiteral("кот"));
        QTRY_COMPARE(f.service.count("GET", "/search"), 1);
        f.page->clear();
        QCOMPARE(f.page->text(), QString());
        QCOMPARE(f.page->view(), SearchPage::Prompt);
        // Twice the answer's delay. After it the rows are still empty, and the count of 1 shows
        // that clearing did not send a search of its own.
        QTest::qWait(400);
        QVERIFY(f.users().isEmpty());
        QCOMPARE(f.service.count("GET", "/search"), 1);
    }

    // Further pages continue the result on screen: its text and kind, the
    // page after its own, and only what it does not hold yet.
    void moreResultsAreAddedOnce()
    {
        SearchFixture f;
        // The pages overlap on purpose: page 2 repeats user 2 and post 11 from page 1. Its 100 ms
        // delay keeps loadingMore() true long enough to be seen.
        f.service.on("GET", "/search", [](const LoggedRequest &r) {
            if (r.queryValue("page") == QLatin1String("2"))
                return answer(resultJson({2, 3}, {11, 12}, false, 2, Json{{"3", 4}}), 100);
            return answer(resultJson({1, 2}, {11}, true, 1, Json{{"1", 2}}));
        });
        QVERIFY(f.start());
        // The kind is chosen while the field is empty. The total of two requests at the end shows
        // that this sent nothing by itself.
        f.page->setType(QStringLiteral("users"));
        f.page->setText(QStringLiteral("кот"));
        QTRY_VERIFY(f.page->hasMore());
        QCOMPARE(f.container().read(postCacheProvider).contains(11), true);
        // Typed but not yet searched: more of what is on screen.
        f.page->setDebounceMs(5000);
        // With a pause of five seconds "кошка" stays unsearched for the rest of the test, so the
        // next page has to carry the text of the result on screen, "кот".
        f.page->setText(QStringLiteral("кошка"));
        f.page->loadMore();
        f.page->loadMore(); // one page at a time
        QVERIFY(f.page->loadingMore());
        QTRY_VERIFY(!f.page->loadingMore());
        QCOMPARE(f.queries().last(), QStringLiteral("q=%D0%BA%D0%BE%D1%82&type=users&page=2"));
        // One request for the first page and one for the second. The repeated loadMore() did not
        // add a third.
        QCOMPARE(f.service.count("GET", "/search"), 2);
        // {1, 2} followed by {2, 3} gives {1, 2, 3}: the repeated id keeps its first place. Posts
        // {11} and {11, 12} join the same way.
        QCOMPARE(f.users(), (QList<qint64>{1, 2, 3}));
        QCOMPARE(f.section(SearchHit::Section::posts), (QList<qint64>{11, 12}));
        QVERIFY(!f.page->hasMore());
        // Mutual counts come with each page and have to be merged. User 3 has 4 from the second
        // page, while user 1 keeps the 2 that only the first page named.
        QCOMPARE(f.subtitle(2), QStringLiteral("@user3 · 4 общих друга"));
        QCOMPARE(f.subtitle(0), QStringLiteral("@user1 · 2 общих друга"));
    }

    // A refusal shows the service's own message. A 200 whose records cannot be read, here an id
    // that is a string, has no message to show and falls back to the page's fixed text.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 503 << QByteArray(R"({"message":"Поиск отдыхает"})") << "Поиск отдыхает";
        QTest::newRow("unreadable") << 200 << QByteArray(R"({"users":{"data":[{"id":"x","name":1}]}})")
                                    << SearchPage::failedText;
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        SearchFixture f;
        // The same broken answer serves twice: for the first search, with nothing on screen, and
        // later for a further page over a result.
        FakeResponse broken;
        broken.status = status;
        broken.raw = body;
        f.service.on("GET", "/search", broken);
        QVERIFY(f.start());
        f.page->setText(QStringLiteral("кот"));
        QTRY_COMPARE(f.page->view(), SearchPage::Failed);
        QCOMPARE(f.page->errorMessage(), message);

        // Registering the route again replaces its answer. has_more is true here so that
        // loadMore() below has a page to ask for.
        f.service.on("GET", "/search", answer(resultJson({1}, {}, true)));
        f.page->retry();
        QTRY_COMPARE(f.page->view(), SearchPage::Results);

        // Over a result, a failure keeps the result and says so in a toast.
        f.service.on("GET", "/search", broken);
        f.page->loadMore();
        // loadingMore() has to fall back to false after a failure too, or the list could not ask
        // for more again.
        QTRY_VERIFY(!f.page->loadingMore());
        QCOMPARE(f.page->view(), SearchPage::Results);
        QCOMPARE(f.users(), QList<qint64>{1});
        QCOMPARE(f.lastToast(), message);
    }

    // The Russian noun follows the last digits. 21 takes the singular and 3 the "few" form, but 11
    // and 12 take the "many" form although they end in 1 and 2. A count of zero is left out, and
    // without a user name the separator goes too.
    void subtitles_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<qint64>("mutual");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("21") << "anna" << qint64(21) << "@anna · 21 общий друг";
        QTest::newRow("3") << "anna" << qint64(3) << "@anna · 3 общих друга";
        QTest::newRow("11") << "anna" << qint64(11) << "@anna · 11 общих друзей";
        QTest::newRow("12") << "anna" << qint64(12) << "@anna · 12 общих друзей";
        QTest::newRow("none") << "anna" << qint64(0) << "@anna";
        QTest::newRow("no user name") << "" << qint64(2) << "2 общих друга";
    }

    void subtitles()
    {
        QFETCH(QString, username);
        QFETCH(qint64, mutual);
        QFETCH(QString, subtitle);
        User user;
        // For an empty column the optional stays unset, which stands for a person who has no user
        // name.
        if (!username.isEmpty())
            user.username = username;
        QCOMPARE(SearchPage::userSubtitle(user, mutual), subtitle);
    }

    // An unset member count leaves just the slug. 1 takes the singular and 25 the "many" form.
    void communitySubtitles()
    {
        Community community;
        community.slug = QStringLiteral("walks");
        QCOMPARE(SearchPage::communitySubtitle(community), QStringLiteral("/walks"));
        community.membersCount = 1;
        QCOMPARE(SearchPage::communitySubtitle(community), QStringLiteral("/walks · 1 участник"));
        community.membersCount = 25;
        QCOMPARE(SearchPage::communitySubtitle(community), QStringLiteral("/walks · 25 участников"));
    }

    // The screen: sections, opening a person or a community, the posts'
    // cards, "Показать ещё" and the clear button.
    void screenShowsSectionsAndOpens()
    {
        // Uses the plain screen fixture, because here the screen makes its own search page.
        ScreenFixture f(Json{{"id", 7}, {"name", "Анна"}});
        Json result = resultJson({}, {31}, false);
        // The second person has no user name, and has_more among the people is what brings up the
        // "more" button.
        result["users"] = {{"data", {userJson(5, "Мария Иванова", "maria"), userJson(6, "Без ника")}},
                           {"has_more", true}};
        result["communities"] = {{"data", Json::array({{{"id", 77}, {"name", "Прогулки"}, {"slug", "walks"}}})}, {"has_more", false}};
        f.service.on("GET", "/search", answer(result));
        auto &moves = f.recordMoves();
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("SearchScreen.qml")));
        QVERIFY(f.shown("searchPrompt"));
        auto *field = f.find("searchField");
        QVERIFY(!f.shown("searchClear"));
        field->setProperty("text", QStringLiteral("мар"));
        QVERIFY(f.shown("searchClear"));
        QTRY_VERIFY(f.shown("searchResults"));
        QVERIFY(f.shown("searchPeople"));
        QVERIFY(f.shown("searchCommunities"));
        QTRY_VERIFY(f.shown("postCard:31"));
        QVERIFY(f.shown("searchPostsHeading"));
        QVERIFY(f.shown("moreButton"));
        // A profile is opened by user name, as the move to /users/maria below shows, so a person
        // without one cannot be clicked.
        QCOMPARE(f.find("searchUser:6")->property("interactive").toBool(), false);

        f.click("searchUser:5");
        f.click("searchCommunity:77");
        // The paths hold the user name and the slug, not the ids 5 and 77 that name the rows.
        QCOMPARE(moves.moves, (QStringList{"push /users/maria", "push /communities/walks"}));

        f.click("searchKind:communities");
        QTRY_COMPARE(f.service.count("GET", "/search"), 2);
        QCOMPARE(f.find("searchKind:communities")->property("selected").toBool(), true);
        // The button of the answer for the new kind, not the one before it.
        auto *results = f.prop("searchPage", "results").value<PagedListModel *>();
        QVERIFY(results);
        // The button of the old answer may still be there while the new kind loads. Clicking it
        // too early would not test the new result's paging.
        QTRY_VERIFY(!results->awaitingFirstPage());
        QTRY_VERIFY(f.shown("moreButton"));
        f.click("moreButton");
        QTRY_COMPARE(f.service.count("GET", "/search"), 3);
        // The answer carries current_page 1 whatever was asked, so the page after it is 2. The
        // encoded text is "мар".
        QCOMPARE(queryOf(f.service.requestsTo("GET", "/search").last()),
                 QStringLiteral("q=%D0%BC%D0%B0%D1%80&type=communities&page=2"));

        f.click("searchClear");
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(f.shown("searchPrompt"));
        QVERIFY(!f.shown("searchResults"));
    }

    // A found post deleted from its card says so, also when a new search
    // has taken the card away before the answer lands.
    void aFoundPostDeletedSaysSo()
    {
        ScreenFixture f(Json{{"id", 7}, {"name", "Анна"}});
        Json result = resultJson({}, {});
        // The post belongs to the viewer, id 7, and carries the right to delete, so its card
        // offers the deletion.
        result["posts"] = {{"data", {postJson(31, Json{{"author", {{"id", 7}, {"name", "Анна"}}}, {"can", {{"delete", true}}}})}},
                           {"has_more", false}};
        f.service.on("GET", "/search", answer(result));
        // The one-second delay is the window in which the new search has to replace the results
        // before the deletion is confirmed.
        FakeResponse deleted = FakeResponse::withStatus(204);
        deleted.delayMs = 1000;
        f.service.on("DELETE", "/posts/31", deleted);
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("SearchScreen.qml")));
        f.find("searchField")->setProperty("text", QStringLiteral("прогулка"));
        QQuickItem *card = nullptr;
        // The assignment sits inside the retried condition, so `card` holds the item found by the
        // attempt that succeeded. It must not be used once the new search has removed the card.
        QTRY_VERIFY((card = findVisibleItem(f.screen, QStringLiteral("postCard:31"))));
        QVERIFY(f.deletePostIn(card));
        QTRY_COMPARE(f.service.count("DELETE", "/posts/31"), 1);
        f.service.on("GET", "/search", answer(resultJson({5})));
        f.find("searchField")->setProperty("text", QStringLiteral("мария"));
        // Submitting skips the pause after typing, which helps the new result arrive within the
        // deletion's second.
        QVERIFY(QMetaObject::invokeMethod(f.find("searchPage"), "submit"));
        QTRY_VERIFY(f.shown("searchUser:5"));
        QVERIFY(!findVisibleItem(f.screen, QStringLiteral("postCard:31")));
        // No toast yet proves the order: the card is already gone while the deletion is still
        // unanswered. The toast that follows cannot depend on the card.
        QVERIFY(f.lastToast().isEmpty());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Запись удалена"));
    }

    void screenStates()
    {
        ScreenFixture f(Json{{"id", 7}, {"name", "Анна"}});
        f.service.on("GET", "/search", answer(resultJson({})));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("SearchScreen.qml")));
        f.find("searchField")->setProperty("text", QStringLiteral("zzz"));
        // Checked without waiting, so the loading state has to appear with the text and not with
        // the request.
        QVERIFY(f.shown("searchLoading"));
        QTRY_VERIFY(f.shown("searchEmpty"));
        QCOMPARE(f.prop("searchEmpty", "subtitle").toString(),
                 QStringLiteral("По запросу «zzz» пусто. Попробуйте другое слово."));

        f.service.on("GET", "/search", FakeResponse::withStatus(500, Json{{"message", "Сбой"}}));
        // The text has to differ from "zzz" to start another search, which then meets the 500
        // registered just above.
        f.find("searchField")->setProperty("text", QStringLiteral("zzzz"));
        QTRY_VERIFY(f.shown("searchError"));
        QCOMPARE(f.prop("searchError", "message").toString(), QStringLiteral("Сбой"));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
