// The invitation screen and the screen an invite link opens. Inviting:
// the friends card by the community's privacy, picking (kept across
// searches, never for a friend already invited, whose row opens nothing),
// what an invitation's answer says, picks made while it is sent, a refusal
// that keeps the picks, the list's own states. Links: what a row says,
// creating (the sheet's choice sent as it is, the new link offered at once),
// copying, revoking, and who sees the card at all. Joining by link: a token
// no link can have is turned away before any request, an expired link, a
// private community, a member, the join (also once the screen is closed, or
// while a look at the community is open over it) and its refusals.
#include "features/communities/application/community_controller.h"
#include "features/communities/application/community_list_controller.h"
#include "features/communities/presentation/invite_page.h"
#include "core/utils/text_format.h"
#include "features/communities/presentation/join_by_link_page.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/screen_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QTimeZone>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The signed-in viewer of both fixtures, handed to ScreenFixture when it is built.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// One row of the invitable list. The username is made from the id, so 101 gives "u101"; the friend
// counts as not yet invited unless the caller says otherwise.
Json friendJson(qint64 id, const std::string &name, bool invited = false)
{
    return Json{{"id", id}, {"name", name}, {"username", "u" + std::to_string(id)}, {"invited", invited}};
}

// The community in every hand-made answer, so id, slug and name always agree. "can.join" follows
// from the status: "none" gives true, "member" gives false. The blanks around the description are
// deliberate, since preview() expects it to be shown trimmed.
Json communityJson(const std::string &privacy, bool manage, const std::string &status = "member")
{
    return Json{{"id", 79},
                {"name", "Фотопрогулки"},
                {"slug", "club"},
                {"privacy", privacy},
                {"members_count", 12},
                {"description", "  Снимаем город вместе.  "},
                {"membership", {{"status", status}}},
                {"can", {{"invite", true}, {"manage", manage}, {"join", status == "none"}}}};
}

// The term and the limit are taken as Json so that nullptr can be passed for "no term" or "no
// limit". The url is built from the token, and the clipboard checks compare against exactly this
// form.
Json linkJson(qint64 id, const std::string &token, Json expires, Json maxUses, int uses, bool usable)
{
    return Json{{"id", id},
                {"token", token},
                {"url", "https://pelm.example/join/" + token},
                {"expires_at", expires},
                {"max_uses", maxUses},
                {"uses", uses},
                {"is_usable", usable}};
}

InviteLink linkOf(Json json)
{
    return InviteLink::fromJson(json);
}

// The slug "club" in these paths has to match the one in communityJson() and the one openInvite()
// passes to the screen; change them together.
const QString invitablePath = QStringLiteral("/communities/club/invitable");
const QString linksPath = QStringLiteral("/communities/club/invite-links");

// Serves an invitation screen that works: the community, its friends and its links. A test that
// needs another answer registers the same route again, and that later answer is the one served.
// Whatever the screen asks for while opening must be replaced before openInvite().
struct InviteFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    explicit InviteFixture(const std::string &privacy = "closed", bool manage = true) : ScreenFixture(anna)
    {
        moves.depth = 2;
        service.on("GET", QStringLiteral("/communities/club"),
                   FakeResponse::ok(Json{{"data", communityJson(privacy, manage)}}));
        // Filters as a search would, ignoring case: an empty q gives all four friends, "Ант"
        // leaves only Антон Петров (103), and "Зоя" would leave nobody.
        service.on("GET", invitablePath, [](const LoggedRequest &r) {
            const QString q = r.queryValue(QStringLiteral("q"));
            Json data = Json::array();
            // Ирина (111) is the only friend already invited, which the test of the row that
            // cannot be picked relies on.
            for (const Json &row : {friendJson(101, "Мария Иванова"), friendJson(103, "Антон Петров"),
                                    friendJson(109, "Андрей Соколов"), friendJson(111, "Ирина Котова", true)}) {
                if (q.isEmpty() || QString::fromStdString(row["name"].get<std::string>()).contains(q, Qt::CaseInsensitive))
                    data.push_back(row);
            }
            return FakeResponse::ok(Json{{"data", data}});
        });
        // One link in force with 3 of 10 uses spent, and one long expired. Tests wait for "link:1"
        // as the sign that the links have arrived.
        service.on("GET", linksPath,
                   FakeResponse::ok(Json{{"data",
                                          {linkJson(1, "club-friends", "2099-01-01T00:00:00Z", 10, 3, true),
                                           linkJson(3, "old", "2020-01-01T00:00:00Z", nullptr, 0, false)}}}));
    }

    // Null when the screen is not open or the item found is no InvitePage. The tests use the
    // result unchecked, so they call this only after openInvite() has succeeded.
    InvitePage *page() const { return qobject_cast<InvitePage *>(find("invitePage")); }

    // Signs in, opens the screen and waits for the friends to settle. The links are not waited
    // for, so a test that needs them waits for "link:1" itself.
    bool openInvite()
    {
        if (!signIn() || !open(QStringLiteral("InviteScreen.qml"), {{"slug", "club"}}))
            return false;
        // A short pause before a typed search goes out keeps the tests quick. It can be set only
        // now, since the page exists only once the screen is open.
        page()->setDebounceMs(20);
        // An error ends the wait as well as a loaded list, so a refused list also returns true and
        // the caller must check which of the two it got. The friends object may not be there at
        // first, hence the check before it is used.
        return QTest::qWaitFor([this] {
            return page()->friends() && (page()->friends()->loaded() || !page()->friends()->errorText().isEmpty());
        });
    }

    // The ids in the last invitation sent, in the order of the request body. Empty when no
    // invitation went out or its body was not JSON, so a comparison with expected ids fails
    // instead of crashing.
    QList<qint64> sentIds() const
    {
        QList<qint64> ids;
        const auto sent = service.last(QStringLiteral("POST"), QStringLiteral("/communities/club/invite"));
        if (sent && sent->json)
            for (const Json &id : (*sent->json)["user_ids"])
                ids << id.get<qint64>();
        return ids;
    }
};

// Unlike InviteFixture this one registers no answers of its own. The preview is asked for while
// the screen opens, so each test sets up "/join/:token" before calling openJoin().
struct JoinFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    JoinFixture() : ScreenFixture(anna) { moves.depth = 2; }

    JoinByLinkPage *page() const { return qobject_cast<JoinByLinkPage *>(find("joinByLinkPage")); }

    // Opens the screen and waits until it leaves the loading state. True therefore means only that
    // the page settled: ready, failed and not found all pass, and the caller checks which it is.
    bool openJoin(const QString &token)
    {
        // This signs in even when the test has done so already, as in aJoinOutlivesItsScreen() and
        // the second opening in seededLinks(), so signIn() has to bear being called twice.
        if (!signIn() || !open(QStringLiteral("JoinByLinkScreen.qml"), {{"token", token}}))
            return false;
        return QTest::qWaitFor([this] { return page()->state() != PageState::loading; });
    }

    // The link "club-link" to the closed club, whose join lets the viewer in
    // after a while.
    void serveClubLink()
    {
        // The pattern answers for whatever token is asked, while the join below is registered for
        // "club-link" alone.
        service.on("GET", QStringLiteral("/join/:token"),
                   FakeResponse::ok(Json{{"data", communityJson("closed", false, "none")}, {"usable", true}}));
        FakeResponse joined =
            FakeResponse::ok(Json{{"result", "joined"}, {"data", communityJson("closed", false, "member")}});
        // The delay leaves a test 200 ms to close the screen or open another over it before the
        // answer comes. Without it the join could be over before the test's next step.
        joined.delayMs = 200;
        service.on("POST", QStringLiteral("/join/club-link"), joined);
    }

    // Counts previews and joins alike, as both paths start with "/join". Zero therefore means the
    // service heard nothing about the token at all.
    int joinRequests() const
    {
        int n = 0;
        for (const LoggedRequest &r : service.requests())
            n += r.path.startsWith(QLatin1String("/join")) ? 1 : 0;
        return n;
    }
};

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name and "_data" at its end.
// Each run builds its own fixture, so registered answers, logged requests and recorded moves do
// not carry over; the clipboard does, being shared by the whole process.
class TestInviteScreens : public QObject {
    Q_OBJECT
private slots:
    // ---- inviting friends

    void friendsCardFollowsTheCommunity_data()
    {
        QTest::addColumn<QString>("privacy");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<QString>("subtitle");
        // The only row whose viewer does not manage the community, so the only one to reach the
        // branch where the links are withheld.
        QTest::newRow("open, member") << "open" << false << "Друзьям придёт уведомление";
        QTest::newRow("closed, manager") << "closed" << true << "Приглашённый входит без заявки";
        QTest::newRow("private, manager") << "private" << true << "В частное сообщество приглашение — единственный вход";
    }

    // Those who run the community see its links; the others a note, and
    // the links are never asked for.
    void friendsCardFollowsTheCommunity()
    {
        QFETCH(QString, privacy);
        QFETCH(bool, manage);
        QFETCH(QString, subtitle);
        InviteFixture f(privacy.toStdString(), manage);
        QVERIFY(f.openInvite());
        QTRY_COMPARE(f.prop("friendsSubtitle", "text").toString(), subtitle);
        QCOMPARE(f.page()->showsLinks(), manage);
        QCOMPARE(f.page()->showsLinksNote(), !manage);
        if (manage) {
            QTRY_VERIFY(f.shown("link:1"));
            // The token "club-friends" is cut to its first eight characters, "club-fri", and the
            // ellipsis is added.
            QCOMPARE(f.prop("linkTitle", "text").toString(), QStringLiteral("…/join/club-fri…"));
        } else {
            QTRY_VERIFY(f.shown("linksOnlyForStaff"));
            // A request that must not happen gives nothing to wait for, so a late one gets 50 ms
            // to show up before the count is taken. The other checks for absent requests pause for
            // the same reason.
            QTest::qWait(50);
            QCOMPARE(f.service.count(QStringLiteral("GET"), linksPath), 0);
        }
    }

    // Follows one set of picks through a search to the sent invitation. The order matters
    // throughout: ids are kept, and sent, in the order they were picked and not in the order of
    // the list.
    void picksSurviveSearchesAndGoOut()
    {
        InviteFixture f;
        QVERIFY(f.openInvite());
        QTRY_VERIFY(f.shown("inv-101"));
        QCOMPARE(f.prop("inviteButton", "label").toString(), QStringLiteral("Выберите друзей"));
        QVERIFY(!f.prop("inviteButton", "enabled").toBool());

        // 109 is picked before 101 although the list has them the other way round, so the
        // comparisons below would notice picks sorted by id or by row.
        f.page()->toggle(109);
        f.page()->toggle(101);
        // Ирина is invited already: her row neither picks nor opens anything.
        QCOMPARE(f.prop("inv-111", "extra").toString(), QStringLiteral("уже приглашён"));
        f.tap(qobject_cast<QQuickItem *>(f.find("inv-111")));
        QCOMPARE(f.moves.moves.size(), 0);
        QCOMPARE(f.page()->selectedIds(), (QList<qint64>{109, 101}));
        QCOMPARE(f.prop("inviteButton", "label").toString(), QStringLiteral("Пригласить (2)"));

        // A search asks anew (trimmed) and keeps the picks.
        f.type("inviteSearch", QStringLiteral("  Ант "));
        // The query changes only after the debounce, and the list is then asked for again. Waiting
        // for the query first keeps the next check from being satisfied by the list loaded before
        // the search.
        QTRY_COMPARE(f.page()->query(), QStringLiteral("Ант"));
        QTRY_VERIFY(f.page()->friends()->loaded());
        QCOMPARE(f.service.last(QStringLiteral("GET"), invitablePath)->queryValue(QStringLiteral("q")),
                 QStringLiteral("Ант"));
        QTRY_VERIFY(f.shown("inv-103"));
        // Мария (101) has left the visible list but stays picked, as the next comparison shows:
        // 109, 101 and then the new 103.
        QVERIFY(!f.shown("inv-101"));
        f.click("inv-103");
        QCOMPARE(f.page()->selectedIds(), (QList<qint64>{109, 101, 103}));
        // Dropping a pick from another search's list.
        f.page()->toggle(101);
        // 101 is not in the list on screen, so dropping it shows that toggling works on the picks
        // themselves and not on the visible rows.
        QCOMPARE(f.page()->selectedIds(), (QList<qint64>{109, 103}));

        // The answer names only 109 although 109 and 103 are sent. The toast must count those the
        // service invited, 1, and not those asked for, 2.
        f.service.on("POST", QStringLiteral("/communities/club/invite"), FakeResponse::ok(Json{{"invited_ids", {109}}}));
        // Counted just before the click, so the one request more expected below can only be the
        // reload after the invitation.
        const int listed = f.service.count(QStringLiteral("GET"), invitablePath);
        f.click("inviteButton");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Приглашено: 1"));
        QCOMPARE(f.sentIds(), (QList<qint64>{109, 103}));
        // Both picks are gone, 103 too, although the answer did not name it: a successful answer
        // clears everything that was sent.
        QVERIFY(f.page()->selectedIds().isEmpty());
        // The list comes again to show who is invited now.
        QTRY_COMPARE(f.service.count(QStringLiteral("GET"), invitablePath), listed + 1);
        QVERIFY(!f.page()->sending());
    }

    // The toast comes from the length of "invited_ids", and an absent list counts as an empty one.
    // A message from the service takes precedence over the count.
    void invitationAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("three asked, two invited") << QByteArray(R"({"invited_ids":[101,103]})") << "Приглашено: 2";
        QTest::newRow("all refused") << QByteArray(R"({"invited_ids":[]})") << "Никого не пригласили";
        QTest::newRow("no list at all") << QByteArray(R"({})") << "Никого не пригласили";
        QTest::newRow("the service's words") << QByteArray(R"({"invited_ids":[101],"message":"Приглашение ушло."})")
                                             << "Приглашение ушло.";
    }

    void invitationAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        InviteFixture f;
        f.service.on("POST", QStringLiteral("/communities/club/invite"),
                     FakeResponse::ok(Json::parse(answer.toStdString())));
        QVERIFY(f.openInvite());
        for (qint64 id : {101, 103, 109})
            f.page()->toggle(double(id));
        f.click("inviteButton");
        QTRY_COMPARE(f.lastToast(), toast);
        // The same three ids go out in every row; only the answer differs, so the toast cannot
        // have been worked out from the request.
        QCOMPARE(f.sentIds(), (QList<qint64>{101, 103, 109}));
    }

    // A refusal must leave the viewer able to try again: the picks stay, the service's own words
    // are shown, and the friends list is not asked for again since nobody's state has changed.
    void refusedInvitationKeepsThePicks()
    {
        InviteFixture f;
        f.service.on("POST", QStringLiteral("/communities/club/invite"),
                     FakeResponse::withStatus(403, Json{{"message", "Приглашать могут только участники сообщества."}}));
        QVERIFY(f.openInvite());
        f.page()->toggle(101);
        const int listed = f.service.count(QStringLiteral("GET"), invitablePath);
        f.click("inviteButton");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Приглашать могут только участники сообщества."));
        // The picks are compared only after sending has ended, when whatever the refusal does to
        // them has been done.
        QTRY_VERIFY(!f.page()->sending());
        QCOMPARE(f.page()->selectedIds(), QList<qint64>{101});
        QCOMPARE(f.service.count(QStringLiteral("GET"), invitablePath), listed);
    }

    // Friends picked while an invitation is on its way were not in it: they
    // stay picked for the next one.
    void picksMadeWhileSendingStay()
    {
        InviteFixture f;
        FakeResponse slow = FakeResponse::ok(Json{{"invited_ids", {101}}});
        // Keeps the first invitation under way for 200 ms, long enough to pick 103 before its
        // answer arrives.
        slow.delayMs = 200;
        f.service.on("POST", QStringLiteral("/communities/club/invite"), slow);
        QVERIFY(f.openInvite());
        QTRY_VERIFY(f.shown("inv-103"));
        f.page()->toggle(101);
        f.click("inviteButton");
        // Checked with no wait after the click: the page must count as sending at once, otherwise
        // the next pick would not be made during an invitation.
        QVERIFY(f.page()->sending());
        f.page()->toggle(103);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Приглашено: 1"));
        QCOMPARE(f.sentIds(), QList<qint64>{101});
        // Only the ids that were in the request are dropped. Clearing all picks on success would
        // lose 103, which was never sent.
        QCOMPARE(f.page()->selectedIds(), QList<qint64>{103});
        QCOMPARE(f.prop("inviteButton", "label").toString(), QStringLiteral("Пригласить (1)"));
    }

    // An empty list is worded by whether a search is active, though both cases use the item
    // "friendsEmpty". The search row starts from an equally empty list, so its title has to change
    // once the query is set.
    void friendsListStates_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("nobody to call") << "" << 200 << "friendsEmpty" << "Звать некого"
                                        << "Все ваши друзья уже здесь — или друзей пока нет.";
        QTest::newRow("nobody found") << "Зоя" << 200 << "friendsEmpty" << "Никого не нашли" << "";
        QTest::newRow("refused") << "" << 500 << "friendsError" << "Не удалось загрузить" << "Сервис недоступен.";
    }

    void friendsListStates()
    {
        QFETCH(QString, search);
        QFETCH(int, status);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        InviteFixture f;
        // Takes the place of the fixture's friends before the screen opens, so even the first load
        // gets this answer.
        f.service.on("GET", invitablePath,
                     status == 200 ? FakeResponse::ok(Json{{"data", Json::array()}})
                                   : FakeResponse::withStatus(status, Json{{"message", "Сервис недоступен."}}));
        QVERIFY(f.openInvite());
        if (!search.isEmpty()) {
            f.type("inviteSearch", search);
            QTRY_COMPARE(f.page()->query(), search);
            QTRY_VERIFY(f.page()->friends()->loaded());
        }
        QTRY_VERIFY(f.shown(qPrintable(shown)));
        QCOMPARE(f.prop(qPrintable(shown), "title").toString(), title);
        QCOMPARE(f.prop(qPrintable(shown), "subtitle").toString(), subtitle);
        if (status != 200) {
            // Now the service recovers. A retry must send exactly one request and bring the row,
            // with no error left to block it.
            const int asked = f.service.count(QStringLiteral("GET"), invitablePath);
            f.service.on("GET", invitablePath, FakeResponse::ok(Json{{"data", {friendJson(101, "Мария Иванова")}}}));
            // Calls the item's "retry" by name, as the error item is known here only as an object
            // found by its name.
            QMetaObject::invokeMethod(f.find("friendsError"), "retry");
            QTRY_VERIFY(f.shown("inv-101"));
            QCOMPARE(f.service.count(QStringLiteral("GET"), invitablePath), asked + 1);
        }
    }

    // ---- invite links

    void linkTexts_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        // The expected date is written by fullDateTime() too, so the row does not depend on how
        // that function words a date or on the machine's time zone.
        const QString until = fullDateTime(QDateTime(QDate(2099, 1, 1), QTime(0, 0), QTimeZone::utc()));
        // With neither "max_uses" nor "expires_at" in the answer the link reads as unlimited: the
        // count stands without "из", and the term is "бессрочная". Five characters are too few to
        // be cut, yet the ellipsis still follows.
        QTest::newRow("a short token, used 3 times, no limit")
            << QByteArray(R"({"id":1,"token":"abcde","uses":3,"is_usable":true})") << "…/join/abcde…"
            << "входов: 3 · бессрочная";
        // Twelve characters of token are cut to eight, "abcdefgh".
        QTest::newRow("a limit and a term")
            << QByteArray(R"({"id":1,"token":"abcdefghijkl","uses":3,"max_uses":10,"expires_at":"2099-01-01T00:00:00Z","is_usable":true})")
            << "…/join/abcdefgh…" << "входов: 3 из 10 · до " + until;
        // An expired link gets both marks, one for the term that has passed and one for the
        // service saying it is not usable.
        QTest::newRow("expired, never used")
            << QByteArray(R"({"id":1,"token":"old","expires_at":"2020-01-01T00:00:00Z","is_usable":false})")
            << "…/join/old…" << "входов: 0 · истекла · не действует";
    }

    void linkTexts()
    {
        QFETCH(QByteArray, link);
        QFETCH(QString, title);
        QFETCH(QString, description);
        const InviteLink read = linkOf(Json::parse(link.toStdString()));
        QCOMPARE(InvitePage::linkTitle(read.token), title);
        // The present moment is passed in as June 2025, so 2020 is past and 2099 is ahead whatever
        // day the tests run.
        QCOMPARE(InvitePage::describeLink(read, QDateTime(QDate(2025, 6, 1), QTime(12, 0), QTimeZone::utc())),
                 description);
    }

    // Presses the sheet's button without touching its choices, so the request body shows what the
    // sheet starts with.
    void newLinkSheetOffersSevenDaysAndTenUses()
    {
        InviteFixture f;
        QVERIFY(f.openInvite());
        QTRY_VERIFY(f.shown("link:1"));
        // Nothing posts to this path while the screen opens, so it is enough to register the
        // answer before the sheet's button is pressed.
        f.service.on("POST", linksPath,
                     FakeResponse::withStatus(201, Json{{"data", linkJson(9, "club-new", nullptr, 10, 0, true)}}));
        f.click("createLinkButton");
        QQuickItem *sheet = f.waitForPopup("newLinkSheet");
        QVERIFY(sheet);
        QQuickItem *create = findItem(sheet, QStringLiteral("sheetAction"));
        QVERIFY(create);
        QVERIFY(QMetaObject::invokeMethod(create, "clicked"));
        QTRY_VERIFY(f.service.last(QStringLiteral("POST"), linksPath));
        // The whole body is compared, so a missing field or an additional one fails as surely as a
        // wrong number.
        QVERIFY(*f.service.last(QStringLiteral("POST"), linksPath)->json == (Json{{"days", 7}, {"uses", 10}}));
    }

    void creatingALink_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("made") << 201;
        QTest::newRow("refused") << 422;
    }

    // Made links are offered at once (this platform shares by the
    // clipboard); a refusal reloads nothing.
    void creatingALink()
    {
        QFETCH(int, status);
        InviteFixture f;
        QVERIFY(f.openInvite());
        QTRY_VERIFY(f.shown("link:1"));
        // The clipboard keeps its text between tests. A known text set beforehand shows that a
        // refusal leaves it alone, and that a success really wrote the link instead of finding it
        // there from an earlier run.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        f.service.on("POST", linksPath,
                     status == 201
                         ? FakeResponse::withStatus(201, Json{{"data", linkJson(9, "club-new", nullptr, nullptr, 0, true)}})
                         : FakeResponse::withStatus(422, Json{{"message", "Срок — от 0 до 365 дней."}}));
        const int listed = f.service.count(QStringLiteral("GET"), linksPath);
        // Skips the sheet and asks as it would, with zeros. They must go out as zeros and not be
        // dropped from the body, as the comparison below shows.
        f.page()->linkAsked(0, 0);
        // The page must be busy at once and the button off, so a second press cannot ask for
        // another link while the first is being made.
        QVERIFY(f.page()->creating());
        QVERIFY(!f.prop("createLinkButton", "enabled").toBool());
        // The toast and the clipboard are then read without waiting, so the page must have set
        // both by the time it stops creating.
        QTRY_VERIFY(!f.page()->creating());
        QVERIFY(*f.service.last(QStringLiteral("POST"), linksPath)->json == (Json{{"days", 0}, {"uses", 0}}));
        if (status == 201) {
            QCOMPARE(f.lastToast(), InvitePage::copiedText);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://pelm.example/join/club-new"));
            // The list is loaded once more to bring in the new link; after a refusal the count
            // stays as it was.
            QTRY_COMPARE(f.service.count(QStringLiteral("GET"), linksPath), listed + 1);
        } else {
            QCOMPARE(f.lastToast(), QStringLiteral("Срок — от 0 до 365 дней."));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));
            QTest::qWait(50);
            QCOMPARE(f.service.count(QStringLiteral("GET"), linksPath), listed);
        }
        QVERIFY(f.prop("createLinkButton", "enabled").toBool());
    }

    // Copying and sharing send no request, so their status of 0 is never served. The cancelled row
    // keeps 204: a DELETE sent by mistake would succeed, and the count of requests is what gives
    // it away.
    void linkActions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("answer");   // to the confirmation, if one is asked
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("copy") << "copy" << "" << 0 << "Ссылка скопирована";
        QTest::newRow("share") << "share" << "" << 0 << "Ссылка скопирована";
        QTest::newRow("revoke") << "revoke" << "confirmAction" << 204 << "Ссылка отозвана";
        QTest::newRow("revoke, cancelled") << "revoke" << "confirmCancel" << 204 << "";
        QTest::newRow("revoke, refused") << "revoke" << "confirmAction" << 404 << "Ссылка не найдена.";
    }

    void linkActions()
    {
        QFETCH(QString, key);
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, toast);
        InviteFixture f;
        // The path ends in the link's id, 1, which is the id of the link built below.
        f.service.on("DELETE", linksPath + QStringLiteral("/1"),
                     status == 204 ? FakeResponse::withStatus(204)
                                   : FakeResponse::withStatus(status, Json{{"message", "Ссылка не найдена."}}));
        QVERIFY(f.openInvite());
        QTRY_VERIFY(f.shown("link:1"));
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        const int listed = f.service.count(QStringLiteral("GET"), linksPath);
        // A copy of the fixture's first link, with the same id and url, since the page is handed
        // the link itself and not a row of the list.
        const InviteLink link = linkOf(linkJson(1, "club-friends", "2099-01-01T00:00:00Z", 10, 3, true));
        f.page()->linkChosen(key, link);
        if (!answer.isEmpty()) {
            QTRY_VERIFY(f.dialog());
            QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Отозвать ссылку?"));
            QCOMPARE(f.dialog()->property("message").toString(),
                     QStringLiteral("Те, кто по ней ещё не вошёл, увидят «ссылка не найдена»."));
            // The answer is the name of the dialog's button to press: "confirmAction" goes ahead,
            // "confirmCancel" does not.
            QVERIFY(f.answerDialog(qPrintable(answer)));
        }
        // The cancelled row ends here. No toast is expected, so there is nothing to wait for
        // except a DELETE that must not come.
        if (toast.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(f.service.count(QStringLiteral("DELETE"), linksPath + QStringLiteral("/1")), 0);
            return;
        }
        QTRY_COMPARE(f.lastToast(), toast);
        if (key != QLatin1String("revoke")) {
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://pelm.example/join/club-friends"));
            return;
        }
        // Revoking has no business with the clipboard, so the text set at the start must still be
        // there.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));
        QTest::qWait(50);
        // A revoked link leads to one reload of the list. After the 404 the count is unchanged, so
        // a failed revocation does not refresh the links.
        QCOMPARE(f.service.count(QStringLiteral("GET"), linksPath), listed + (status == 204 ? 1 : 0));
    }

    // Once the failure is shown, the service is made to answer properly. The count staying at 1,
    // the first request, shows that the page does not ask again by itself.
    void failedLinksHaveNoRetry()
    {
        InviteFixture f;
        f.service.on("GET", linksPath, FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен."}}));
        QVERIFY(f.openInvite());
        QTRY_COMPARE(f.prop("linksNote", "text").toString(), QStringLiteral("Сервис недоступен."));
        f.service.on("GET", linksPath, FakeResponse::ok(Json{{"data", Json::array()}}));
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("GET"), linksPath), 1);
    }

    // "linksNote" serves both the empty list and the failure, so only its text tells them apart.
    void noLinksYet()
    {
        InviteFixture f;
        f.service.on("GET", linksPath, FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.openInvite());
        QTRY_COMPARE(f.prop("linksNote", "text").toString(), QStringLiteral("Ссылок пока нет."));
    }

    // ---- joining by link

    // A token no link can have never reaches the service; the screen says
    // the link is not found and offers no retry.
    void hostileTokensAreTurnedAway_data()
    {
        // Apart from the empty and the over-long one, these tokens hold characters that would
        // alter a URL or do not belong in a token: "alumni/welcome" would add a path segment,
        // "abc?x=1" would start a query, and "%2F" is an encoded slash.
        QTest::addColumn<QString>("token");
        QTest::newRow("empty") << "";
        QTest::newRow("a slash") << "alumni/welcome";
        QTest::newRow("dots") << "..";
        QTest::newRow("dots and a slash") << "../communities";
        QTest::newRow("a query") << "abc?x=1";
        QTest::newRow("a fragment") << "abc#top";
        QTest::newRow("an escape") << "abc%2Fdef";
        QTest::newRow("a blank") << "abc def";
        QTest::newRow("letters of another alphabet") << "приглашение";
        // The letter alone is acceptable, as other tokens here contain it, so this row is refused
        // for its length of 129 characters.
        QTest::newRow("over-long") << QString(129, QLatin1Char('a'));
    }

    void hostileTokensAreTurnedAway()
    {
        QFETCH(QString, token);
        JoinFixture f;
        // The service would gladly answer a request for a link, so "not found" has to come from
        // the page's own check and not from a failed request.
        f.service.on("GET", QStringLiteral("/join/:token"), FakeResponse::ok(Json{{"data", communityJson("open", false)}}));
        QVERIFY(f.openJoin(token));
        QVERIFY(f.page()->notFound());
        QVERIFY(f.shown("joinNotFound"));
        QCOMPARE(f.prop("joinNotFound", "title").toString(), QStringLiteral("Ссылка не найдена"));
        QVERIFY(!f.shown("joinError"));
        // Called on the page directly, as no button is offered in this state. Joining must refuse
        // the token just as the preview did, which the count of zero confirms for both.
        f.page()->join();
        QTest::qWait(50);
        QCOMPARE(f.joinRequests(), 0);
    }

    // A 404 means the link is gone for good and shows the same item as an impossible token.
    // Another failure may pass, so it shows the service's message and can be retried.
    void previewFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("revoked") << 404 << "joinNotFound";
        QTest::newRow("service down") << 503 << "joinError";
    }

    void previewFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, shown);
        JoinFixture f;
        f.service.on("GET", QStringLiteral("/join/:token"),
                     FakeResponse::withStatus(status, Json{{"message", "Сервис недоступен."}}));
        QVERIFY(f.openJoin(QStringLiteral("club-link")));
        QVERIFY(f.shown(qPrintable(shown)));
        if (status == 404)
            return;
        QCOMPARE(f.prop("joinError", "subtitle").toString(), QStringLiteral("Сервис недоступен."));
        f.service.on("GET", QStringLiteral("/join/:token"),
                     FakeResponse::ok(Json{{"data", communityJson("open", false, "none")}, {"usable", true}}));
        // The answer was replaced just before, so becoming ready shows that a retry really asks
        // again and does not reuse the failure.
        f.page()->retry();
        QTRY_COMPARE(f.page()->state(), int(PageState::ready));
        QCOMPARE(f.prop("joinName", "text").toString(), QStringLiteral("Фотопрогулки"));
    }

    void preview_data()
    {
        QTest::addColumn<QString>("privacy");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("joinable");
        QTest::addColumn<bool>("member");
        QTest::addColumn<bool>("lookFirst");
        // An open community gets no privacy word after its member count, unlike the closed and
        // private ones below.
        QTest::newRow("open, usable") << "open" << "none" << true << "@club · 12 участников" << "" << true
                                      << false << true;
        QTest::newRow("closed, usable") << "closed" << "none" << true << "@club · 12 участников · Закрытое" << ""
                                        << true << false << true;
        // Joining is possible but looking first is not: a private community offers no page to
        // someone outside it.
        QTest::newRow("private, usable") << "private" << "none" << true << "@club · 12 участников · Частное" << ""
                                         << true << false << false;
        // An expired link turns the join button off but leaves it visible, and a closed community
        // can still be looked at.
        QTest::newRow("expired") << "closed" << "none" << false << "@club · 12 участников · Закрытое"
                                 << "Ссылка истекла или исчерпана — попросите новую." << false << false << true;
        // Being a member decides the buttons whatever the link's state: opening the community
        // replaces both joining and looking first, though the warning about the link stays.
        QTest::newRow("a member, expired") << "private" << "member" << false << "@club · 12 участников · Частное"
                                           << "Ссылка истекла или исчерпана — попросите новую." << false << true
                                           << false;
    }

    void preview()
    {
        QFETCH(QString, privacy);
        QFETCH(QString, status);
        QFETCH(bool, usable);
        QFETCH(QString, handle);
        QFETCH(QString, warning);
        QFETCH(bool, joinable);
        QFETCH(bool, member);
        QFETCH(bool, lookFirst);
        JoinFixture f;
        // "usable" stands beside "data", being about the link and not the community. No term is
        // sent, which is why the note below calls the link unlimited in every row.
        f.service.on("GET", QStringLiteral("/join/:token"),
                     FakeResponse::ok(Json{{"data", communityJson(privacy.toStdString(), false, status.toStdString())},
                                           {"usable", usable}}));
        QVERIFY(f.openJoin(QStringLiteral("club-link")));
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/join/club-link")), 1);
        QCOMPARE(f.prop("joinHandle", "text").toString(), handle);
        QCOMPARE(f.prop("joinDescription", "text").toString(), QStringLiteral("Снимаем город вместе."));
        QCOMPARE(f.prop("joinNote", "text").toString(),
                 QStringLiteral("Вас приглашают в это сообщество. Ссылка бессрочная."));
        QCOMPARE(f.prop("joinWarning", "text").toString(), warning);
        QCOMPARE(f.shown("openCommunityButton"), member);
        QCOMPARE(f.shown("joinButton"), !member);
        // For a member the button is hidden, yet its state is still read and must be off.
        QCOMPARE(f.prop("joinButton", "enabled").toBool(), joinable);
        QCOMPARE(f.shown("lookFirstButton"), lookFirst);
        if (member) {
            f.click("openCommunityButton");
            // A member leaves for good, so this screen is popped before the community is pushed.
            // Looking first only pushes, which keeps the link's screen underneath to come back to.
            QCOMPARE(f.moves.moves, (QStringList{"pop", "push /communities/club"}));
        } else if (lookFirst) {
            f.click("lookFirstButton");
            QCOMPARE(f.moves.last(), QStringLiteral("push /communities/club"));
        }
    }

    // Needs no screen, as the note is worked out from the term alone. No term at all, nullopt, is
    // a case of its own and gives the unlimited wording.
    void termOfTheLink()
    {
        const QDateTime until(QDate(2030, 3, 5), QTime(9, 5), QTimeZone::utc());
        QCOMPARE(JoinByLinkPage::noteFor(until),
                 QStringLiteral("Вас приглашают в это сообщество. Ссылка действует до ") + fullDateTime(until)
                     + QStringLiteral("."));
        QCOMPARE(JoinByLinkPage::noteFor(std::nullopt),
                 QStringLiteral("Вас приглашают в это сообщество. Ссылка бессрочная."));
    }

    // Being in already is a success too: the viewer moves on to the community in the same way, and
    // only the toast differs.
    void joining_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("toast");
        QTest::newRow("joined") << "joined" << "Вы вступили в «Фотопрогулки»";
        QTest::newRow("already in") << "already" << "Вы уже участник";
    }

    // The join puts the community's page in place of this screen and tells
    // that page, when it is open, the community from the answer.
    void joining()
    {
        QFETCH(QString, result);
        QFETCH(QString, toast);
        JoinFixture f;
        // The community's own address keeps answering "none" throughout, so the membership seen at
        // the end can only have come from the join's answer.
        f.service.on("GET", QStringLiteral("/communities/club"),
                     FakeResponse::ok(Json{{"data", communityJson("closed", false, "none")}}));
        // Stands for the community's page being open elsewhere. The handle is held to the end of
        // the test, so there is a controller for the join to reach.
        const Handle<CommunityController> open = f.container().acquire(communityProvider, QStringLiteral("club"));
        f.service.on("GET", QStringLiteral("/join/:token"),
                     FakeResponse::ok(Json{{"data", communityJson("closed", false, "none")}, {"usable", true}}));
        FakeResponse joined = FakeResponse::ok(
            Json{{"result", result.toStdString()}, {"data", communityJson("closed", false, "member")}});
        joined.delayMs = 200;
        f.service.on("POST", QStringLiteral("/join/club-link"), joined);
        QVERIFY(f.openJoin(QStringLiteral("club-link")));
        // The controller must hold the outsider's version before the join starts, so that the
        // change to a member is seen as a change.
        QTRY_VERIFY(open->hasCommunity());
        f.click("joinButton");
        // Both are checked while the 200 ms answer is still under way; the button shows it is busy
        // from the moment of the click.
        QVERIFY(f.page()->joining());
        QVERIFY(f.prop("joinButton", "busy").toBool());
        QTRY_COMPARE(f.moves.moves, (QStringList{"pop", "push /communities/club"}));
        QCOMPARE(f.lastToast(), toast);
        QVERIFY(open->communityOrEmpty().isMember());
    }

    // The service let the viewer in after the screen was closed: every
    // community list and the community's open page still hear of it.
    void aJoinOutlivesItsScreen()
    {
        JoinFixture f;
        // The session first: the page and the list below are its own.
        QVERIFY(f.signIn());
        f.service.on("GET", QStringLiteral("/communities/club"),
                     FakeResponse::ok(Json{{"data", communityJson("closed", false, "none")}}));
        f.service.on("GET", QStringLiteral("/communities"),
                     FakeResponse::ok(Json{{"data", Json::array({communityJson("closed", false, "none")})}}));
        // These two handles stand for an open community page and an open list. Neither belongs to
        // the link's screen, so they outlive it.
        const Handle<CommunityController> open = f.container().acquire(communityProvider, QStringLiteral("club"));
        const Handle<CommunityListController> list =
            f.container().acquire(communityListProvider, CommunityQuery{QStringLiteral("all"), QString()});
        f.serveClubLink();
        QVERIFY(f.openJoin(QStringLiteral("club-link")));
        QTRY_VERIFY(open->hasCommunity());
        // The list's first load has to be over before the requests are counted, or it would be
        // taken for the reload caused by the join.
        QTRY_VERIFY(list->model()->loaded());
        const int listed = f.service.count(QStringLiteral("GET"), QStringLiteral("/communities"));

        f.click("joinButton");
        // The screen goes while its join is still unanswered, so what follows has to be done by
        // something that does not live in the page.
        delete f.screen;
        // The pointer is cleared by hand because the screen it named has just been deleted.
        f.screen = nullptr;
        QTRY_VERIFY(open->communityOrEmpty().isMember());
        // A second reload would need time to appear. The pause gives it that time, so the count
        // then means one reload exactly and not just the first of several.
        QTest::qWait(300);
        QTRY_COMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/communities")), listed + 1);
        // Nobody is on the link's screen any more, so the join must not take the viewer anywhere.
        QVERIFY(f.moves.moves.isEmpty());
    }

    // A look at the community opened over the screen while the join runs
    // stays where it is; the screen under it then shows the viewer in.
    void lookingFirstWhileJoining()
    {
        JoinFixture f;
        f.serveClubLink();
        QVERIFY(f.openJoin(QStringLiteral("club-link")));
        // The two clicks follow each other within the 200 ms of the join, so the look is opened
        // before the answer is in.
        f.click("joinButton");
        f.click("lookFirstButton");
        QTRY_VERIFY(!f.page()->joining());
        // The single push is the look itself. Finishing the join as usual would add "pop" and
        // another push, and would move the viewer away from the page just opened.
        QCOMPARE(f.moves.moves, QStringList{"push /communities/club"});
        QCOMPARE(f.lastToast(), QStringLiteral("Вы вступили в «Фотопрогулки»"));
        QVERIFY(f.page()->isMember());
        QTRY_VERIFY(f.shown("openCommunityButton"));
    }

    void refusedJoins_data()
    {
        // "again" says whether the join button stays enabled after the refusal. The two rows with
        // a code of their own turn it off; the plain failure leaves it on.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("again");
        QTest::newRow("the link expired") << 403 << "invite_link_expired"
                                          << "Срок действия ссылки истёк или она исчерпана." << false;
        QTest::newRow("banned") << 403 << "community_banned" << "Вы заблокированы в этом сообществе." << false;
        QTest::newRow("another refusal") << 500 << "" << "Сервис недоступен." << true;
    }

    // The preview stays with the service's words; only a refusal that will
    // come again turns the button off.
    void refusedJoins()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, again);
        JoinFixture f;
        f.service.on("GET", QStringLiteral("/join/:token"),
                     FakeResponse::ok(Json{{"data", communityJson("closed", false, "none")}, {"usable", true}}));
        Json body{{"message", message.toStdString()}};
        // The field is left out altogether when there is no code, so the page has to cope with an
        // answer that lacks it.
        if (!code.isEmpty())
            body["code"] = code.toStdString();
        f.service.on("POST", QStringLiteral("/join/club-link"), FakeResponse::withStatus(status, body));
        QVERIFY(f.openJoin(QStringLiteral("club-link")));
        f.click("joinButton");
        // The refusal appears where the preview warns of an expired link, so the words stay on the
        // card instead of passing by in a toast.
        QTRY_COMPARE(f.prop("joinWarning", "text").toString(), message);
        QVERIFY(!f.page()->joining());
        QCOMPARE(f.prop("joinButton", "enabled").toBool(), again);
        QVERIFY(f.moves.moves.isEmpty());
        QVERIFY(f.shown("joinCard"));
    }

    // The seeded service: the private alumni community's link, and the book
    // club's expired one.
    void seededLinks()
    {
        JoinFixture f;
        installCommunities(f.service, annaBehind(QStringLiteral("token-1")));
        QVERIFY(f.openJoin(QStringLiteral("alumni-welcome")));
        // Has to be checked separately, because openJoin() also succeeds when the page settles on
        // an error.
        QCOMPARE(f.page()->state(), int(PageState::ready));
        QVERIFY(!f.shown("lookFirstButton"));
        QVERIFY(f.prop("joinButton", "enabled").toBool());
        f.click("joinButton");
        // The address comes from the community in the answer, "alumni-2012", and not from the
        // token, "alumni-welcome".
        QTRY_COMPARE(f.moves.moves, (QStringList{"pop", "push /communities/alumni-2012"}));
        QCOMPARE(f.lastToast(), QStringLiteral("Вы вступили в «Выпускники 57-й школы»"));

        // The first screen is removed before the second opens, since both have items with the same
        // names and the checks below look items up by name.
        delete f.screen;
        f.screen = nullptr;
        QVERIFY(f.openJoin(QStringLiteral("bookclub-spring")));
        QCOMPARE(f.prop("joinWarning", "text").toString(), JoinByLinkPage::unusableText);
        QVERIFY(!f.prop("joinButton", "enabled").toBool());
        QVERIFY(f.shown("lookFirstButton"));
    }
};

// The clipboard and the Qt Quick items need a GUI application, which QTEST_GUILESS_MAIN would not
// create.
QTEST_MAIN(TestInviteScreens)
#include "tst_invite_screens.moc"
