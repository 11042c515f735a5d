// The members tab against the seeded fake service: what each viewer (owner,
// admin, moderator, member, visitor, banned) is offered, the words of each
// row, the member menu with its confirmation and ban prompt and what each
// entry sends, the buttons of requests and bans, the search that waits for
// typing to pause, the role chips, the sub-tabs that keep the search, the
// empty and failed lists, and that nothing loads before the tab is shown.
#include "community_tabs_fixture.h"
#include "core/models/paged_list_model.h"
#include "core/network/error_text.h"
#include "core/utils/clock.h"
#include "core/widgets/dialogs.h"
#include "features/communities/presentation/members_tab_model.h"
#include "support/fake_answers.h"

#include <QQuickItem>
#include <QTest>
#include <QUrl>

using namespace pelm;
using namespace pelm::testing;

namespace {

using Ids = QList<qint64>;

// Shared helpers for the screen tests. Rows are looked up by the name "member-<id>" afresh on each
// call, so no pointer is kept across a reload that may replace the items. A row that is not
// visible comes back as null, and the helpers built on row() turn that into false or an empty
// string instead of crashing.
struct MembersFixture : CommunityTabsFixture {
    // Signs in before it looks up the community, and returns false when either the sign-in or the
    // opening of the tab fails. Wrap it in QVERIFY, since the tests go on to use the screen
    // without checking it again.
    bool openMembers(const QString &slug, QVariantMap properties = {})
    {
        if (!signIn())
            return false;
        return openTab(QStringLiteral("MembersTab.qml"), community(slug), std::move(properties)) != nullptr;
    }
    // For a community the test builds itself, such as one parsed from hand-written JSON. The order
    // is the same: a failed sign-in short-circuits and the tab is not opened.
    bool openMembers(const Community &c, QVariantMap properties = {})
    {
        return signIn() && openTab(QStringLiteral("MembersTab.qml"), c, std::move(properties)) != nullptr;
    }
    // The cast gives null when no such object is found or it has another type. Tests dereference
    // the result directly, so call it only after openMembers has succeeded.
    MembersTabModel *tab() const { return qobject_cast<MembersTabModel *>(find("membersTabModel")); }
    QQuickItem *row(qint64 id) const { return visible(QStringLiteral("member-%1").arg(id)); }
    bool waitForRow(qint64 id) const { return waitFor(QStringLiteral("member-%1").arg(id)); }
    // False both for a row without the menu button and for a row that is not there at all. To
    // prove that a menu is withheld, check row(id) first.
    bool hasMenu(qint64 id) const { return row(id) && findVisibleItem(row(id), QStringLiteral("memberMenuButton")); }
    // An absent row or subtitle reads as an empty string, so a check such as contains() can be
    // polled while the list is still changing.
    QString subtitle(qint64 id) const
    {
        QQuickItem *text = row(id) ? findVisibleItem(row(id), QStringLiteral("personTileSubtitle")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }
    // Looks for the control inside one row only, because rows share control names such as
    // "memberMenuButton" and a search of the whole screen could press another row's button.
    bool pressRow(qint64 id, const QString &control) { return row(id) && press(row(id), control); }
    // The member lists asked for from their first page, as path and query
    // (a list too short to fill the window goes on to its next page by
    // itself).
    QStringList listRequests(const QString &slug) const
    {
        QStringList out;
        const QString base = QStringLiteral("/communities/") + slug;
        for (const LoggedRequest &r : service.requests()) {
            // Counting only page 1 makes each entry stand for one fresh load, however many further
            // pages follow. The paths must match exactly, so an action such as
            // /requests/petr/accept is left out. For "walks" the base is 18 characters long, so
            // mid(19) leaves "members", and the entry becomes "members?page=1". The query is
            // decoded, which lets tests compare Cyrillic searches as typed; its parameter order is
            // part of the comparison.
            if (r.method == QLatin1String("GET") && r.queryValue(QStringLiteral("page")) == QLatin1String("1")
                && (r.path == base + QStringLiteral("/members") || r.path == base + QStringLiteral("/requests")
                    || r.path == base + QStringLiteral("/banned")))
                out << r.path.mid(base.size() + 1) + QLatin1Char('?') + r.query.query(QUrl::FullyDecoded);
        }
        return out;
    }
    // Gives an empty string while no empty state is shown, so a test can poll this with
    // QTRY_COMPARE until the title appears.
    QString emptyTitle() const
    {
        QQuickItem *empty = visible(QStringLiteral("listEmpty"));
        return empty ? empty->property("title").toString() : QString();
    }
};

// An empty role or user name leaves that field at its default, which is how the tables describe a
// person without one. Both pointers are dereferenced, so pass "" and not null.
CommunityMember member(const char *role, const char *username = "olga", qint64 id = 103)
{
    CommunityMember m;
    m.user.id = id;
    m.user.name = QStringLiteral("Ольга Петрова");
    if (*username)
        m.user.username = QString::fromUtf8(username);
    if (*role)
        m.role = QString::fromUtf8(role);
    return m;
}

// Both rights get the same value and the other fields of the community keep their defaults, apart
// from the slug.
Community withRights(bool manageRoles)
{
    Community c;
    c.slug = QStringLiteral("club");
    c.can.manage = manageRoles;
    c.can.manageRoles = manageRoles;
    return c;
}

// Keeps the order of the entries, so comparing the result checks their sequence as well as their
// presence. An entry without a key still contributes an empty string and therefore shows up as a
// difference.
QStringList keysOf(const QVariantList &entries)
{
    QStringList keys;
    for (const QVariant &entry : entries)
        keys << entry.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

} // namespace

// QtTest runs the private slots as tests and calls a test once for each row of its matching _data
// slot. Each screen test creates its own MembersFixture, so actions that remove members or change
// roles do not affect the next run. A failed QVERIFY or QCOMPARE returns from the function at
// once, which is why later lines may rely on earlier checks.
class TestMembersTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }
    // QtTest calls this after each test function and each data row, failed ones included, so a
    // clock set during one run does not carry over to the next.
    void cleanup() { setClockForTesting({}); }

    // ---- the words and offers of a row, without a screen

    void rowWords_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<CommunityMember>("member");
        QTest::addColumn<QString>("extra");
        const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-05T12:00:00Z"), Qt::ISODate);
        CommunityMember asked = member("");
        // Two hours before the fixed noon, that is 10:00 UTC, which the row words show as "2 ч
        // назад".
        asked.joinedAt = now.addSecs(-2 * 3600);
        QTest::newRow("a request") << "requests" << asked << "заявка 2 ч назад";
        QTest::newRow("a request of unknown time") << "requests" << member("") << "";
        // A ban reads its time from the same joinedAt field as a request. The tab alone decides
        // the wording: the member called asked gives "заявка 2 ч назад" on requests and "бан 2 ч
        // назад" on banned.
        CommunityMember banned = asked;
        banned.reason = QStringLiteral("Спам");
        QTest::newRow("a ban with its reason") << "banned" << banned << "бан 2 ч назад · Спам";
        QTest::newRow("a ban without reason") << "banned" << asked << "бан 2 ч назад";
        CommunityMember onlyReason = member("");
        onlyReason.reason = QStringLiteral("Спам");
        // Without a time the whole "бан ..." part is dropped together with its separator, so the
        // reason stands alone with no leading dot.
        QTest::newRow("a ban of unknown time") << "banned" << onlyReason << "Спам";
        QTest::newRow("a ban with nothing known") << "banned" << member("") << "";
        QTest::newRow("the owner") << "members" << member("owner") << "Владелец";
        QTest::newRow("an admin") << "members" << member("admin") << "Администратор";
        QTest::newRow("a moderator") << "members" << member("moderator") << "Модератор";
        QTest::newRow("a plain member") << "members" << member("member") << "";
        QTest::newRow("no role") << "members" << member("") << "";
        // A role the client does not know yields no words at all; the raw value "guru" must not
        // reach the screen.
        QTest::newRow("an unknown role") << "members" << member("guru") << "";
    }
    void rowWords()
    {
        QFETCH(QString, tab);
        QFETCH(CommunityMember, member);
        QFETCH(QString, extra);
        // Must be the same instant as in rowWords_data, because the expected ages are measured
        // from it. It is passed in explicitly, so the result does not depend on when the test
        // runs.
        const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-05T12:00:00Z"), Qt::ISODate);
        QCOMPARE(memberRowExtra(tab, member, now), extra);
    }

    void whoGetsTheMenu_data()
    {
        QTest::addColumn<Community>("community");
        QTest::addColumn<CommunityMember>("member");
        QTest::addColumn<bool>("menu");
        QTest::newRow("a member, for one who manages roles") << withRights(true) << member("member") << true;
        QTest::newRow("an admin, for one who manages roles") << withRights(true) << member("admin") << true;
        QTest::newRow("the owner, never") << withRights(true) << member("owner") << false;
        // The member actions carry the user name in their path, as in /members/sergey/role, so a
        // member without one gets no menu even from a viewer who holds the right.
        QTest::newRow("no user name, nobody to address") << withRights(true) << member("member", "") << false;
        QTest::newRow("without the right") << withRights(false) << member("member") << false;
    }
    void whoGetsTheMenu()
    {
        QFETCH(Community, community);
        QFETCH(CommunityMember, member);
        QFETCH(bool, menu);
        QCOMPARE(memberHasMenu(community, member), menu);
    }

    // The member's own role is never offered again.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("keys");
        // The order is part of the contract: roles from highest to lowest without the current one,
        // then removal, then the ban. The checks of the subtitles and of the danger tone find
        // their entries by that position.
        QTest::newRow("an admin") << "admin" << QStringList{"role:moderator", "role:member", "remove", "ban"};
        QTest::newRow("a moderator") << "moderator" << QStringList{"role:admin", "role:member", "remove", "ban"};
        QTest::newRow("a member") << "member" << QStringList{"role:admin", "role:moderator", "remove", "ban"};
        QTest::newRow("no role") << "" << QStringList{"role:admin", "role:moderator", "role:member", "remove", "ban"};
    }
    void menuEntries()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, keys);
        // The buffer behind qPrintable lives until the end of this statement, which is enough
        // because member() copies the text into a QString.
        const QVariantList entries = memberMenuEntries(member(qPrintable(role)));
        QCOMPARE(keysOf(entries), keys);
        if (role == QLatin1String("member"))
            QCOMPARE(entries.first().toMap().value("label").toString(), QStringLiteral("Назначить: администратор"));
        const QVariantMap ban = entries.last().toMap();
        QCOMPARE(ban.value("tone").toInt(), int(MenuTone::danger));
        QCOMPARE(ban.value("subtitle").toString(), QStringLiteral("Закрыть вход: ни заявка, ни приглашение не пустят"));
        // Counted from the end because the number of roles before it varies: removal is at index 2
        // for a moderator, who has four entries, and at index 3 for someone without a role, who
        // has five.
        QCOMPARE(entries.at(entries.size() - 2).toMap().value("subtitle").toString(),
                 QStringLiteral("Сможет вступить снова"));
    }

    // ---- what each viewer is offered

    void whatEachRoleMayDo_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<bool>("subTabs");
        QTest::addColumn<Ids>("withMenu");
        QTest::addColumn<Ids>("withoutMenu");
        // Anna is 1; the owner's row never has a menu, nor a member without
        // a user name (112).
        QTest::newRow("owner") << "photowalks" << true << Ids{110, 115, 101} << Ids{1};
        QTest::newRow("admin") << "walks" << true << Ids{102, 109, 110} << Ids{101, 112};
        // A moderator gets the requests and bans sub-tabs but no member menu, so the two offers
        // must not be tied to one and the same right.
        QTest::newRow("moderator") << "birds" << true << Ids{} << Ids{115, 1, 101};
        QTest::newRow("member") << "deals" << false << Ids{} << Ids{105, 1, 102};
        QTest::newRow("visitor") << "running" << false << Ids{} << Ids{102};
    }
    void whatEachRoleMayDo()
    {
        QFETCH(QString, slug);
        QFETCH(bool, subTabs);
        QFETCH(Ids, withMenu);
        QFETCH(Ids, withoutMenu);
        MembersFixture f;
        QVERIFY(f.openMembers(slug));
        // The first row without a menu doubles as the sign that the list has loaded, so
        // withoutMenu must not be empty in any data row. The other rows are then checked without
        // waiting.
        QVERIFY(f.waitForRow(withoutMenu.first()));
        QCOMPARE(f.visible("membersSubTabs") != nullptr, subTabs);
        QVERIFY(f.visible("membersSearchField"));
        QVERIFY(f.visible("roleChips"));
        for (qint64 id : withMenu) {
            QVERIFY2(f.row(id), qPrintable(QString::number(id)));
            QVERIFY2(f.hasMenu(id), qPrintable(QString::number(id)));
        }
        for (qint64 id : withoutMenu) {
            // Needed before the next check, which would also pass for a row that never appeared.
            QVERIFY2(f.row(id), qPrintable(QString::number(id)));
            QVERIFY2(!f.hasMenu(id), qPrintable(QString::number(id)));
        }
    }

    // A banned viewer's tab lists nothing it may act on: the service's
    // refusal stands in the list's place.
    void aBannedViewerSeesTheRefusal()
    {
        MembersFixture f;
        // Only the community is written by hand. The message compared below is the text of the
        // service's refusal, not something taken from this JSON.
        Json json{{"id", 81},
                  {"name", "Кулинарные споры"},
                  {"slug", "cooking-battles"},
                  {"membership", {{"status", "banned"}}},
                  {"can", {{"join", false}, {"manage", false}, {"manage_roles", false}}}};
        QVERIFY(f.openMembers(Community::fromJson(json)));
        QVERIFY(f.waitFor("listError"));
        QCOMPARE(f.visible("listError")->property("message").toString(),
                 QStringLiteral("Вы заблокированы в этом сообществе."));
        QVERIFY(!f.visible("membersSubTabs"));
        QVERIFY(!f.visible("memberMenuButton"));
    }

    void nothingLoadsBeforeTheTabIsShown()
    {
        MembersFixture f;
        // The flag is passed as an initial property, so the tab is already hidden when it is
        // created. Setting it after opening would leave time for the first load to start.
        QVERIFY(f.openMembers(QStringLiteral("walks"), {{"shown", false}}));
        // The absence of a request cannot be polled for, so the test waits a fixed time and then
        // looks at the log.
        QTest::qWait(300);
        QCOMPARE(f.listRequests("walks"), QStringList());
        f.screen->setProperty("shown", true);
        QVERIFY(f.waitForRow(101));
        QCOMPARE(f.listRequests("walks"), QStringList{"members?page=1"});
        // Hidden again, it keeps its list.
        f.screen->setProperty("shown", false);
        f.screen->setProperty("shown", true);
        QTest::qWait(200);
        QCOMPARE(f.listRequests("walks").size(), 1);
    }

    // ---- rows of requests and bans

    void requestAndBanButtons_data()
    {
        QTest::addColumn<QString>("subTab");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::newRow("accept") << "requests" << qint64(106) << "memberAction:accept" << "POST"
                                << "/communities/photowalks/requests/petr/accept" << "Заявка принята";
        QTest::newRow("decline") << "requests" << qint64(114) << "memberAction:decline" << "POST"
                                 << "/communities/photowalks/requests/yulia/decline" << "Заявка отклонена";
        QTest::newRow("unban") << "banned" << qint64(107) << "memberAction:unban" << "DELETE"
                               << "/communities/photowalks/members/igor/ban" << "Бан снят";
    }
    void requestAndBanButtons()
    {
        QFETCH(QString, subTab);
        QFETCH(qint64, id);
        QFETCH(QString, button);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        MembersFixture f;
        QVERIFY(f.openMembers(QStringLiteral("photowalks")));
        // The sub-tab is pressed only once the members have arrived, so the test covers a switch
        // away from a loaded list and not one during the first load.
        QVERIFY(f.waitForRow(110));
        QVERIFY(f.press("subTab:" + subTab));
        QVERIFY(f.waitForRow(id));
        QVERIFY(!f.visible("membersSearchField"));
        QVERIFY(!f.visible("roleChips"));
        // Read before the button is pressed, because a successful action takes the row away and
        // the subtitle with it.
        QVERIFY(f.subtitle(id).contains(subTab == QLatin1String("banned") ? "бан " : "заявка "));
        QVERIFY(!f.hasMenu(id));
        QVERIFY(f.pressRow(id, button));
        // The toast is awaited first; only then is the request log worth counting, and exactly one
        // request must have gone out.
        QTRY_COMPARE(f.lastToast(), toast);
        QCOMPARE(f.count(qPrintable(method), path), 1);
        QTRY_VERIFY(!f.row(id));
    }

    void aRefusedActionKeepsTheRow()
    {
        MembersFixture f;
        // Replaces the answer for this one path, so the lists still come from the seeded service
        // and only the acceptance is refused.
        f.service.on("POST", "/communities/photowalks/requests/petr/accept",
                     answers::refusal(403, "Заявку уже рассмотрели."));
        QVERIFY(f.openMembers(QStringLiteral("photowalks")));
        QVERIFY(f.waitForRow(110));
        QVERIFY(f.press("subTab:requests"));
        QVERIFY(f.waitForRow(106));
        QVERIFY(f.pressRow(106, "memberAction:accept"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Заявку уже рассмотрели."));
        // Passes at once if the row never left, and also accepts a row that is taken out and put
        // back after the refusal. What matters is that it is there in the end.
        QTRY_VERIFY(f.row(106));
    }

    // A requester without a user name cannot be addressed: the generic
    // error, and nothing is sent.
    void aRequestWithoutUserNameSendsNothing()
    {
        MembersFixture f;
        QVERIFY(f.openMembers(QStringLiteral("photowalks")));
        QVERIFY(f.waitForRow(110));
        QVERIFY(f.press("subTab:requests"));
        QVERIFY(f.waitForRow(112));
        // The whole log is counted, not one path, so a request sent to an address built from an
        // empty user name would be noticed too. The count is taken right before the press to leave
        // the loading out of it.
        const int before = f.service.requests().size();
        QVERIFY(f.pressRow(112, "memberAction:accept"));
        QTRY_COMPARE(f.lastToast(), kGenericErrorText);
        QCOMPARE(f.service.requests().size(), before);
        QVERIFY(f.row(112));
    }

    // ---- the member menu

    void memberMenuShowsWhoAndWhat()
    {
        MembersFixture f;
        QVERIFY(f.openMembers(QStringLiteral("photowalks")));
        QVERIFY(f.waitForRow(110));
        QVERIFY(f.pressRow(110, "memberMenuButton"));
        // Member 110 is an admin here, so "role:admin" is the entry left out.
        QCOMPARE(f.menuKeys("memberMenu"), (QStringList{"role:moderator", "role:member", "remove", "ban"}));
        QObject *menu = f.openPopup("memberMenu");
        const QVariantMap header = menu->property("header").toMap();
        QCOMPARE(header.value("name").toString(), QStringLiteral("Алексей Морозов"));
        QCOMPARE(header.value("role").toString(), QStringLiteral("Администратор"));
        // Dismissed: nothing happens.
        const qsizetype sent = f.service.requests().size();
        QMetaObject::invokeMethod(menu, "close");
        QTest::qWait(200);
        QCOMPARE(f.service.requests().size(), sent);
        QVERIFY(!f.dialog());
    }

    void memberMenuActions_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("answer"); // "confirm", a ban reason, or ""
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // A null body skips the body check, as for the removal. Json::object() is stricter: the
        // ban without a reason must send an empty object, with no "reason" key in it.
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("rowLeaves");
        QTest::newRow("a role") << qint64(115) << "menuItem_role:admin" << "" << "POST"
                                << "/communities/photowalks/members/sergey/role" << Json{{"role", "admin"}}
                                << "Роль изменена" << false;
        QTest::newRow("removal") << qint64(101) << "menuItem_remove" << "confirm" << "DELETE"
                                 << "/communities/photowalks/members/maria" << Json() << "Участник исключён" << true;
        QTest::newRow("a ban without reason") << qint64(103) << "menuItem_ban" << "" << "POST"
                                              << "/communities/photowalks/members/olga/ban" << Json::object()
                                              << "Участник забанен" << true;
        // The spaces around the typed reason must be gone from the body that is sent.
        QTest::newRow("a ban with a reason") << qint64(113) << "menuItem_ban" << "  Спам в обсуждениях  " << "POST"
                                             << "/communities/photowalks/members/roman/ban"
                                             << Json{{"reason", "Спам в обсуждениях"}} << "Участник забанен" << true;
    }
    void memberMenuActions()
    {
        QFETCH(qint64, id);
        QFETCH(QString, entry);
        QFETCH(QString, answer);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        QFETCH(bool, rowLeaves);
        MembersFixture f;
        QVERIFY(f.openMembers(QStringLiteral("photowalks")));
        QVERIFY(f.waitForRow(id));
        QVERIFY(f.pressRow(id, "memberMenuButton"));
        QVERIFY(f.pressIn("memberMenu", entry));
        // Only removal and the ban ask something first. A role change falls through both branches,
        // so it must be sent straight from the menu entry.
        if (entry == QLatin1String("menuItem_remove")) {
            QTRY_VERIFY(f.dialog());
            QCOMPARE(f.dialog()->property("message").toString(),
                     QStringLiteral("Исключить Мария Иванова из «Фотопрогулки по Москве»?"));
            QCOMPARE(f.dialog()->property("action").toString(), QStringLiteral("Исключить"));
            QVERIFY(f.answerDialog("confirmAction"));
        } else if (entry == QLatin1String("menuItem_ban")) {
            QObject *prompt = f.openPopup("promptSheet");
            QVERIFY(prompt);
            QCOMPARE(prompt->property("title").toString(),
                     QStringLiteral("Забанить ") + f.row(id)->property("label").toString() + QStringLiteral("?"));
            QCOMPARE(prompt->property("label").toString(), QStringLiteral("Причина (необязательно)"));
            QCOMPARE(prompt->property("maxLength").toInt(), 500);
            QCOMPARE(prompt->property("maxLines").toInt(), 3);
            QCOMPARE(prompt->property("action").toString(), QStringLiteral("Забанить"));
            QVERIFY(prompt->property("danger").toBool());
            // Without this the ban with no reason could not be submitted, since that case answers
            // the prompt with an empty text.
            QVERIFY(prompt->property("allowEmpty").toBool());
            QVERIFY(f.answerPrompt(answer));
        }
        QTRY_COMPARE(f.lastToast(), toast);
        const auto request = f.service.last(method, path);
        QVERIFY(request);
        if (!body.is_null()) {
            // The body is optional in the log, so its presence is checked before it is
            // dereferenced. On a difference the message prints the JSON that was really sent.
            QVERIFY(request->json);
            QVERIFY2(*request->json == body, request->json->dump().c_str());
        }
        // Removed and banned members must leave the list, while a changed role must show in the
        // row that stays. The fixed word fits because the only role case promotes to admin;
        // another role would need its own expected word.
        if (rowLeaves)
            QTRY_VERIFY(!f.row(id));
        else
            QTRY_VERIFY(f.subtitle(id).contains(QStringLiteral("Администратор")));
    }

    // A removal not confirmed, or a ban prompt dismissed, sends nothing.
    void changedMindsSendNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("removal cancelled") << "menuItem_remove";
        QTest::newRow("ban dismissed") << "menuItem_ban";
    }
    void changedMindsSendNothing()
    {
        QFETCH(QString, entry);
        MembersFixture f;
        QVERIFY(f.openMembers(QStringLiteral("photowalks")));
        QVERIFY(f.waitForRow(101));
        QVERIFY(f.pressRow(101, "memberMenuButton"));
        QVERIFY(f.pressIn("memberMenu", entry));
        if (entry == QLatin1String("menuItem_remove")) {
            QTRY_VERIFY(f.dialog());
            QVERIFY(f.answerDialog("confirmCancel"));
        } else {
            QObject *prompt = f.openPopup("promptSheet");
            QVERIFY(prompt);
            QMetaObject::invokeMethod(prompt, "close");
        }
        QTest::qWait(300);
        // Both paths are checked in both cases, so an entry that sends the other action by mistake
        // is caught as well.
        QCOMPARE(f.count("DELETE", "/communities/photowalks/members/maria"), 0);
        QCOMPARE(f.count("POST", "/communities/photowalks/members/maria/ban"), 0);
        QVERIFY(f.row(101));
    }

    // ---- search, chips and sub-tabs

    // Typing quickly asks once, after the pause; a text that trims to the
    // same search asks nothing more.
    void searchWaitsForTypingToPause()
    {
        MembersFixture f;
        QVERIFY(f.openMembers(QStringLiteral("walks")));
        QVERIFY(f.waitForRow(101));
        QCOMPARE(f.tab()->debounceMs(), 400);
        for (const char *typed : {"м", "ма", "мар", "мари"})
            f.type("membersSearchField", QString::fromUtf8(typed));
        // Shorter than the 400 ms pause, so only the first load may be in the log yet. The request
        // that follows carries "мари" and none of the shorter texts.
        QTest::qWait(250);
        QCOMPARE(f.listRequests("walks").size(), 1);
        QTRY_COMPARE(f.listRequests("walks").size(), 2);
        QCOMPARE(f.listRequests("walks").last(), QStringLiteral("members?q=мари&page=1"));
        QCOMPARE(f.tab()->searchText(), QStringLiteral("мари"));
        QVERIFY(f.waitForRow(101));
        f.type("membersSearchField", QStringLiteral("  мари "));
        // Well past the 400 ms pause, so an unchanged count means the trimmed text was recognised
        // as the same search and not that the timer was still running.
        QTest::qWait(700);
        QCOMPARE(f.listRequests("walks").size(), 2);
        // Only spaces: the unfiltered list, without "q".
        f.type("membersSearchField", QStringLiteral("   "));
        QTRY_COMPARE(f.listRequests("walks").size(), 3);
        QCOMPARE(f.listRequests("walks").last(), QStringLiteral("members?page=1"));
    }

    void chipsChooseTheRole()
    {
        MembersFixture f;
        QVERIFY(f.openMembers(QStringLiteral("walks")));
        QVERIFY(f.waitForRow(101));
        QVERIFY(f.visible("roleChip:all")->property("selected").toBool());
        QVERIFY(f.press("roleChip:moderator"));
        QTRY_COMPARE(f.listRequests("walks").size(), 2);
        QCOMPARE(f.listRequests("walks").last(), QStringLiteral("members?role=moderator&page=1"));
        QTRY_VERIFY(f.visible("roleChip:moderator") && f.visible("roleChip:moderator")->property("selected").toBool());
        QVERIFY(f.waitForRow(102));
        // The chosen chip again: the same list.
        QVERIFY(f.press("roleChip:moderator"));
        QTest::qWait(200);
        QCOMPARE(f.listRequests("walks").size(), 2);
        QVERIFY(f.press("roleChip:all"));
        QTRY_COMPARE(f.listRequests("walks").size(), 3);
        // The "all" chip sends no role parameter at all, so the request equals the very first one.
        QCOMPARE(f.listRequests("walks").last(), QStringLiteral("members?page=1"));
    }

    // Back on the members, the search and the role are as they were left,
    // and the list loads again.
    void subTabsKeepTheSearch()
    {
        MembersFixture f;
        QVERIFY(f.openMembers(QStringLiteral("photowalks")));
        QVERIFY(f.waitForRow(110));
        // Shortens the pause so that the test does not wait 400 ms for the search. It has to be
        // set before the text is typed.
        f.tab()->setDebounceMs(10);
        f.type("membersSearchField", QStringLiteral("ал"));
        QTRY_COMPARE(f.listRequests("photowalks").size(), 2);
        QVERIFY(f.press("roleChip:admin"));
        QTRY_COMPARE(f.listRequests("photowalks").size(), 3);
        const QString filtered = f.listRequests("photowalks").last();
        QVERIFY(f.press("subTab:banned"));
        QTRY_COMPARE(f.listRequests("photowalks").last(), QStringLiteral("banned?page=1"));
        QVERIFY(f.waitForRow(107));
        QVERIFY(f.press("subTab:members"));
        // The count covers all three lists: the first load, the search, the role, the bans, and
        // now the members again make five. The last one must repeat the filtered query exactly.
        QTRY_COMPARE(f.listRequests("photowalks").size(), 5);
        QCOMPARE(f.listRequests("photowalks").last(), filtered);
        QCOMPARE(f.prop("membersSearchField", "text").toString(), QStringLiteral("ал"));
        QVERIFY(f.visible("roleChip:admin")->property("selected").toBool());
        QVERIFY(f.waitForRow(110));
    }

    // ---- empty and failed lists

    void emptyLists_data()
    {
        QTest::addColumn<QString>("subTab");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("nobody found") << "members" << "zzz" << "friends" << "Никого не нашли";
        QTest::newRow("no members") << "members" << "" << "friends" << "Участников пока нет";
        QTest::newRow("no requests") << "requests" << "" << "user-check" << "Заявок нет";
        QTest::newRow("no bans") << "banned" << "" << "ban" << "Забаненных нет";
    }
    void emptyLists()
    {
        QFETCH(QString, subTab);
        QFETCH(QString, search);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        MembersFixture f;
        // The last page equals the current one, so an empty list has no next page to ask for.
        const Json none{{"data", Json::array()},
                        {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total", 0}}}};
        f.service.on("GET", "/communities/photowalks/requests", FakeResponse::ok(none));
        f.service.on("GET", "/communities/photowalks/banned", FakeResponse::ok(none));
        // The search case keeps the seeded members and relies on "zzz" matching none of them, so
        // it covers a filter that finds nobody. The two members cases differ in their title:
        // "Никого не нашли" with a search, "Участников пока нет" without.
        if (search.isEmpty() && subTab == QLatin1String("members"))
            f.service.on("GET", "/communities/photowalks/members", FakeResponse::ok(none));
        QVERIFY(f.openMembers(QStringLiteral("photowalks")));
        f.tab()->setDebounceMs(10);
        if (subTab != QLatin1String("members"))
            QVERIFY(f.press("subTab:" + subTab));
        if (!search.isEmpty())
            f.type("membersSearchField", search);
        // Polls for the title and not merely for an empty state, because the search case first
        // shows the seeded rows and changes only when the filtered answer arrives.
        QTRY_COMPARE(f.emptyTitle(), title);
        QCOMPARE(f.visible("listEmpty")->property("icon").toString(), icon);
        QCOMPARE(f.visible("listEmpty")->height(), 300.0);
    }

    // A first load that fails shows the failure with its retry; a reload
    // that fails keeps the rows.
    void failures()
    {
        MembersFixture f;
        // Fetched before the path is overridden below, so the real answer can still be given once
        // the refusals stop.
        const Handler seeded = f.service.handlerFor("GET", "/communities/walks/members");
        bool refuse = true;
        // The flag is captured by reference, so flipping it in the test changes the later answers
        // without installing the handler again. The seeded handler is captured by copy.
        f.service.on("GET", "/communities/walks/members", [&refuse, seeded](const LoggedRequest &r) {
            return refuse ? answers::refusal(500, "Сервис недоступен.") : seeded(r);
        });
        QVERIFY(f.openMembers(QStringLiteral("walks")));
        QVERIFY(f.waitFor("listError"));
        QCOMPARE(f.visible("listError")->property("message").toString(), QStringLiteral("Сервис недоступен."));
        refuse = false;
        QVERIFY(f.press(f.visible("listError"), "retryButton"));
        QVERIFY(f.waitForRow(101));
        // Both pages are in (the first does not fill the window). A list
        // shorter than its view asks for its next page only as it moves, and
        // whether layout moves it first depends on timing: the test moves it
        // on as a scroll to the end would.
        if (f.tab()->list()->count() < 20)
            f.tab()->list()->loadMore();
        // Waiting for all 20 rows also means no page is still loading when refusals are switched
        // on again, so the next failure belongs to the reload alone.
        QTRY_COMPARE(f.tab()->list()->count(), 20);
        refuse = true;
        f.tab()->controller()->load();
        // The failed first load, the retry and this reload make three; the second page is not
        // counted.
        QTRY_COMPARE(f.listRequests("walks").size(), 3);
        // The request is logged before its refusal has been handled, so the test allows time for
        // the failure to reach the list before it checks that the rows stayed.
        QTest::qWait(200);
        QVERIFY(f.row(101));
        QVERIFY(!f.visible("listError"));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the moc output has
// to be included after it or its meta-object code would not be built in.
QTEST_MAIN(TestMembersTab)
#include "tst_members_tab.moc"
