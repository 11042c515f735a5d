// How a community is shown wherever it appears: the meta line, the banner's
// gradient, the membership control for every relation of the viewer, the
// page's menu by rights, its tabs and floating actions, the about card's
// rules, the page shown for each kind of failure, and the communities
// screen's empty texts.
#include "core/network/api_exception.h"
#include "core/widgets/dialogs.h"
#include "features/communities/presentation/communities_page.h"
#include "features/communities/presentation/community_texts.h"
#include "support/test_support.h"

#include <QTest>

#include <limits>

using namespace pelm;
using namespace pelm::testing;

// Feeds small JSON communities and refusals to the functions that choose a community's words,
// buttons, menu entries, tabs and failure views, and compares the plain values they return. Most
// rows travel as JSON text: a data slot writes it, the test slot parses it, and community() lays
// it over a base club before the function under test sees it. viewer() builds the membership and
// rights part, while keysOf(), labelOf() and rulesOf() flatten lists of maps into strings that
// compare in one step. The tests share no state, so they may run in any order. The metatype
// declared here lets MembershipButtonView be a test data column; it stands at global scope, as the
// macro requires.
Q_DECLARE_METATYPE(pelm::MembershipButtonView)

namespace {

using Kind = MembershipButtonView::Kind;
using Action = MembershipButtonView::Action;

// A community as the service sends it; `extra` overrides or adds keys.
Community community(const Json &extra = Json::object())
{
    // The base holds no privacy, counts, membership or rights, so a test that leaves them out
    // checks how their absence is read. Keys in extra win over these three: floatingAction()
    // replaces the name this way and keeps id 5 and slug club.
    Json json{{"id", 5}, {"name", "Клуб"}, {"slug", "club"}};
    json.update(extra);
    return Community::fromJson(json);
}

// The viewer's relation: a membership status and role, and rights by name.
Json viewer(const char *status, std::initializer_list<const char *> rights = {}, const char *role = nullptr)
{
    // Rights that are not listed are left out of the object instead of being written as false.
    // viewer("none", {"join"}) gives can = {"join": true} and nothing more.
    Json can = Json::object();
    for (const char *right : rights)
        can[right] = true;
    // The role key is added only when a role is passed, so "no role" and "a role the code does not
    // know" stay two different inputs; rules_data() relies on the first and writes the second by
    // hand.
    Json membership{{"status", status}};
    if (role)
        membership["role"] = role;
    return Json{{"membership", membership}, {"can", can}};
}

// Turns menu entries into their keys in order, with "|" for a divider. One list comparison then
// covers the choice of entries, their order and the place of the dividers.
QStringList keysOf(const QVariantList &entries)
{
    QStringList keys;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        keys << (map.value(QStringLiteral("divider")).toBool() ? QStringLiteral("|") : map.value("key").toString());
    }
    return keys;
}

// Gives the label of the first entry with this key, or an empty string when there is none. Since
// the expected labels are not empty, a missing entry fails the same comparison as a wrong label.
QString labelOf(const QVariantList &entries, const QString &key)
{
    for (const QVariant &entry : entries) {
        if (entry.toMap().value("key") == key)
            return entry.toMap().value("label").toString();
    }
    return {};
}

// Joins each row of the about card as "label: value", so the rows compare as one list and their
// order counts too. A row without a value still shows up, ending in a colon and a space.
QStringList rulesOf(const Community &c)
{
    QStringList rows;
    for (const QVariant &row : communityRules(c))
        rows << row.toMap().value("label").toString() + QStringLiteral(": ") + row.toMap().value("value").toString();
    return rows;
}

// The message is the same in every refusal built here. That lets failureViews() tell a view that
// passes on the service's words from one that puts its own text in their place.
ApiException refusal(int status, const char *code, const Json &body = Json::object())
{
    return ApiException(QStringLiteral("Отказ сервиса."), status, QString::fromLatin1(code), body);
}

} // namespace

// Qt Test calls a slot named with _data first and then runs the slot of the same name once for
// each row. A new case is therefore usually one more row, and the column names must match those in
// QFETCH.
class TestCommunityTexts : public QObject {
    Q_OBJECT
private slots:
    void metaLine_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("meta");
        QTest::newRow("open, count") << R"({"privacy":"open","members_count":5})" << "5 участников";
        // 21 takes the singular: Russian counts go by the last digit, with 11 to 14 as the
        // exception. The rows cover the three forms with 1 and 21, with 2 and 3, and with 5.
        QTest::newRow("no privacy is open") << R"({"members_count":21})" << "21 участник";
        QTest::newRow("closed, one member") << R"({"privacy":"closed","members_count":1})" << "1 участник · Закрытое";
        QTest::newRow("private, few") << R"({"privacy":"private","members_count":3})" << "3 участника · Частное";
        // An open community with a count shows no privacy word, yet an unknown value shows the
        // open one. The word is thus left out for open or absent privacy, not for whatever falls
        // back to the open label.
        QTest::newRow("unknown privacy reads as open yet is not open")
            << R"({"privacy":"secret","members_count":2})" << "2 участника · Открытое";
        // With no count and no privacy word to show, the line is empty, without a stray separator.
        QTest::newRow("open without count") << R"({"privacy":"open"})" << "";
        QTest::newRow("closed without count") << R"({"privacy":"closed"})" << "Закрытое";
    }

    void metaLine()
    {
        QFETCH(QString, json);
        QFETCH(QString, meta);
        QCOMPARE(communityMeta(community(Json::parse(json.toStdString()))), meta);
    }

    void bannerGradient_data()
    {
        // The expected indexes are the magnitude of the id modulo 6. For -7 that is 7 mod 6 = 1,
        // where the plain C++ remainder would give -1 and could not serve as an index.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("index");
        QTest::newRow("12") << qint64(12) << 0;
        QTest::newRow("-7") << qint64(-7) << 1;
        QTest::newRow("5") << qint64(5) << 5;
        QTest::newRow("0") << qint64(0) << 0;
        // The magnitude here is 2^63, which does not fit in qint64, so negating the id in that
        // type would overflow. 2^63 mod 6 is 2, and the largest id, one less, gives 1 in the next
        // row.
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << 2;
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << 1;
    }

    void bannerGradient()
    {
        QFETCH(qint64, id);
        QFETCH(int, index);
        QCOMPARE(bannerGradientIndex(id), index);
    }

    void membershipButton_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<MembershipButtonView>("expected");
        const Json open{{"privacy", "open"}};
        const Json closed{{"privacy", "closed"}};
        // Takes the first object by value, so open and closed stay unchanged from row to row. The
        // result is dumped to text because the column is a QString, and the test parses it back.
        auto with = [](Json a, const Json &b) {
            a.update(b);
            return QString::fromStdString(a.dump());
        };
        // With neither membership nor rights in the JSON the relation is unknown, and the result
        // equals a default-built view. This differs from status "none", which leads to a button or
        // a plate.
        QTest::newRow("no viewer context") << with(open, Json::object()) << false << MembershipButtonView{};
        // The join right is given on purpose: the ban is looked at before the rights, so no join
        // button may appear.
        QTest::newRow("banned") << with(open, viewer("banned", {"join"})) << false
                                << MembershipButtonView{Kind::plate, "Вы заблокированы", "", Action::none};
        // Compact shortens the label, while the kind, variant and action stay as on the page. The
        // next row has the long label for the same status.
        QTest::newRow("pending, tile") << with(closed, viewer("pending", {"leave"})) << true
                                       << MembershipButtonView{Kind::button, "Отозвать заявку", "secondary", Action::leave};
        // No leave right is given here, and the button still withdraws the request. For a pending
        // viewer the status is enough.
        QTest::newRow("pending, page")
            << with(closed, viewer("pending")) << false
            << MembershipButtonView{Kind::button, "Заявка отправлена — отозвать", "secondary", Action::leave};
        // Accepting an invitation is the same action as joining, and it is offered without a join
        // right in the JSON.
        QTest::newRow("invited, tile") << with(closed, viewer("invited")) << true
                                       << MembershipButtonView{Kind::button, "Принять", "soft", Action::join};
        QTest::newRow("invited, page") << with(closed, viewer("invited")) << false
                                       << MembershipButtonView{Kind::button, "Принять приглашение", "soft", Action::join};
        // The owner gets a plate with the role's name and no action. The other member without a
        // leave right, the admin in the next row, gets the general member's words, so the owner's
        // role is told apart from the rest.
        QTest::newRow("owner") << with(open, viewer("member", {"post", "delete"}, "owner")) << false
                               << MembershipButtonView{Kind::softPlate, "Владелец", "", Action::none};
        QTest::newRow("member who cannot leave") << with(open, viewer("member", {}, "admin")) << false
                                                 << MembershipButtonView{Kind::softPlate, "Вы участник", "", Action::none};
        // The leave right turns the member's plate into a menu that carries the leave action; the
        // label stays the same.
        QTest::newRow("member who can leave") << with(open, viewer("member", {"leave"}, "member")) << true
                                              << MembershipButtonView{Kind::memberMenu, "Вы участник", "", Action::leave};
        QTest::newRow("open, may join") << with(open, viewer("none", {"join"})) << false
                                        << MembershipButtonView{Kind::button, "Вступить", "soft", Action::join};
        // The join right alone does not settle the words: with closed privacy the button offers to
        // apply, with open privacy to join. The action is join in both cases.
        QTest::newRow("closed, may apply") << with(closed, viewer("none", {"join"})) << true
                                           << MembershipButtonView{Kind::button, "Подать заявку", "soft", Action::join};
        // A status the code does not know falls through to the rights, just like "none", so the
        // viewer can still join.
        QTest::newRow("unknown status, may join") << with(open, viewer("left", {"join"})) << true
                                                  << MembershipButtonView{Kind::button, "Вступить", "soft", Action::join};
        // The plate comes from the missing join right. The privacy is closed here, as in the row
        // for a viewer who may apply, and the right is the difference.
        QTest::newRow("by invitation") << with(closed, viewer("none")) << false
                                       << MembershipButtonView{Kind::plate, "По приглашению", "", Action::none};
        // A can object without a membership counts as knowing the viewer, unlike the first row,
        // where both are absent.
        QTest::newRow("rights alone are a context") << with(open, Json{{"can", {{"join", true}}}}) << false
                                                    << MembershipButtonView{Kind::button, "Вступить", "soft", Action::join};
    }

    void membershipButton()
    {
        QFETCH(QString, json);
        QFETCH(bool, compact);
        QFETCH(MembershipButtonView, expected);
        const MembershipButtonView view = membershipButtonFor(community(Json::parse(json.toStdString())), compact);
        // The enums are compared as int, so a mismatch is reported as two numbers. The casts have
        // to stay on both sides, as QCOMPARE wants operands of one type.
        QCOMPARE(int(view.kind), int(expected.kind));
        QCOMPARE(view.label, expected.label);
        QCOMPARE(view.variant, expected.variant);
        QCOMPARE(int(view.action), int(expected.action));
    }

    void menuEntries_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("keys");
        // The join right adds no entry, as joining belongs to the membership button. No divider
        // leads the list either, since nothing stands above the common entries.
        QTest::newRow("visitor") << QString::fromStdString(viewer("none", {"join"}).dump())
                                 << QStringList{"mute", "link", "web"};
        QTest::newRow("inviter") << QString::fromStdString(viewer("member", {"invite", "leave"}).dump())
                                 << QStringList{"invite", "|", "mute", "link", "web"};
        // The manage right brings the invite entry even without the invite right, along with the
        // suggested posts.
        QTest::newRow("manager without the invite right")
            << QString::fromStdString(viewer("member", {"manage"}, "moderator").dump())
            << QStringList{"suggested", "invite", "|", "mute", "link", "web"};
        QTest::newRow("admin") << QString::fromStdString(viewer("member", {"manage", "invite", "update"}, "admin").dump())
                               << QStringList{"suggested", "invite", "edit", "|", "mute", "link", "web"};
        // Delete stands last, behind a divider of its own. The divider comes with the entry: the
        // admin's row above has neither.
        QTest::newRow("owner")
            << QString::fromStdString(viewer("member", {"manage", "invite", "update", "delete"}, "owner").dump())
            << QStringList{"suggested", "invite", "edit", "|", "mute", "link", "web", "|", "delete"};
        // A muted member sees unmute in the place of mute, not next to it. The leave right adds
        // nothing here, as it is the membership button that offers leaving.
        Json muted = viewer("member", {"leave"});
        muted["membership"]["is_muted"] = true;
        QTest::newRow("muted member") << QString::fromStdString(muted.dump()) << QStringList{"unmute", "link", "web"};
    }

    void menuEntries()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, keys);
        const QVariantList entries = communityMenuEntries(community(Json::parse(json.toStdString())));
        QCOMPARE(keysOf(entries), keys);
    }

    void menuLabelsByRight()
    {
        // Key lists do not show wording, so the labels are checked apart from them. A manager
        // reads the shorter invite label, while a member who has only the invite right reads the
        // one about friends, checked further down.
        const QVariantList manager = communityMenuEntries(community(viewer("member", {"manage", "delete"})));
        QCOMPARE(labelOf(manager, "invite"), QStringLiteral("Пригласить"));
        QCOMPARE(labelOf(manager, "suggested"), QStringLiteral("Предложенные записи"));
        QCOMPARE(labelOf(manager, "mute"), QStringLiteral("Не показывать в ленте"));
        QCOMPARE(labelOf(manager, "delete"), QStringLiteral("Распустить сообщество"));
        // The delete right makes the last entry the destructive one. Its tone is stored in the map
        // as a number, hence the cast of the enum.
        QCOMPARE(manager.last().toMap().value("tone").toInt(), int(MenuTone::danger));
        const QVariantList inviter = communityMenuEntries(community(viewer("member", {"invite"})));
        QCOMPARE(labelOf(inviter, "invite"), QStringLiteral("Пригласить друзей"));
        Json muted = viewer("member");
        muted["membership"]["is_muted"] = true;
        QCOMPARE(labelOf(communityMenuEntries(community(muted)), "unmute"), QStringLiteral("Вернуть в ленту"));
    }

    void tabsAreClamped_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::newRow("wall") << 0 << 0;
        QTest::newRow("photos") << 4 << 4;
        // Tabs run from 0 to 5, so 9 is pulled down to the last one and -1 up to the first. A tab
        // number from outside the range still lands on a real tab.
        QTest::newRow("9 is about") << 9 << 5;
        QTest::newRow("-1 is the wall") << -1 << 0;
    }

    void tabsAreClamped()
    {
        QFETCH(int, asked);
        QFETCH(int, shown);
        QCOMPARE(clampCommunityTab(asked), shown);
        // The label list and the tab count must change together: a clamped index is used to look
        // up a label, so a shorter list would leave the last tab without one.
        QCOMPARE(communityTabLabels().size(), communityTabCount);
        // The labels are spelled out again here so that their order is pinned: index 3 must stay
        // the discussions and 5 the about tab, as floatingAction_data() counts on the same
        // numbers.
        QCOMPARE(communityTabLabels().at(shown),
                 (QStringList{"Записи", "Участники", "События", "Обсуждения", "Фото", "О сообществе"}.at(shown)));
    }

    // What floats over each tab: the wall's write and the discussions' new
    // topic for whom may post, the events' new event for managers, nothing
    // over the members, photos and about.
    void floatingAction_data()
    {
        // An empty tooltip in a row means that no action may float over the tab; the path is then
        // empty too and is not looked at.
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("path");
        // The rows for the members, photos and about tabs grant all of these, so the missing
        // action there is due to the tab and not to a lacking right.
        const QStringList all{"post", "manage", "invite", "update"};
        // The name is encoded for a query: the space becomes + and the ampersand %26. Left as it
        // is, the ampersand would end the name and start another parameter, and only the first
        // word would arrive.
        QTest::newRow("wall, poster") << QStringList{"post"} << 0 << "Написать в сообщество"
                                      << "/compose?community=5&name=%D0%9A%D0%BB%D1%83%D0%B1+%26+%D1%87%D0%B0%D0%B9";
        QTest::newRow("wall, reader") << QStringList{} << 0 << "" << "";
        QTest::newRow("members") << all << 1 << "" << "";
        QTest::newRow("events, manager") << all << 2 << "Новое событие" << "/communities/club/events/new";
        // The post right is not enough for events, just as the manage right below is not enough
        // for a new topic. The two rights do not imply each other here.
        QTest::newRow("events, poster") << QStringList{"post"} << 2 << "" << "";
        QTest::newRow("discussions, poster") << QStringList{"post"} << 3 << "Новая тема"
                                             << "/communities/club/discussions/new";
        QTest::newRow("discussions, manager who may not post") << QStringList{"manage"} << 3 << "" << "";
        QTest::newRow("photos") << all << 4 << "" << "";
        QTest::newRow("about") << all << 5 << "" << "";
    }

    void floatingAction()
    {
        QFETCH(QStringList, rights);
        QFETCH(int, tab);
        QFETCH(QString, tooltip);
        QFETCH(QString, path);
        // Starts as an empty object, so the reader without rights sends can = {} and not a missing
        // key.
        Json can = Json::object();
        for (const QString &right : rights)
            can[right.toStdString()] = true;
        // The member's posts go on the wall at once: no review mark.
        const Community c = community({{"name", "Клуб & чай"},
                                       {"can", can},
                                       {"membership", {{"status", "member"}, {"posts_immediately", true}}}});
        const auto fab = communityFabFor(c, tab);
        // The optional must hold a value exactly when the row names a tooltip. An action where
        // none is expected fails here, before the fields are read.
        QCOMPARE(fab.has_value(), !tooltip.isEmpty());
        if (fab) {
            QCOMPARE(fab->tooltip, tooltip);
            QCOMPARE(fab->path, path);
        }
    }

    void composerMarksPostsThatWaitForReview()
    {
        // The member may post, but the posts wait for approval, which adds review=1 to the path.
        // The name comes from the base club this time and needs no encoded ampersand.
        const Community c = community({{"can", {{"post", true}}},
                                       {"membership", {{"status", "member"}, {"posts_immediately", false}}}});
        QCOMPARE(communityComposePath(c), QStringLiteral("/compose?community=5&name=%D0%9A%D0%BB%D1%83%D0%B1&review=1"));
    }

    void wallEmptyText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("subtitle");
        // A member gets the invitation to write even though the community is closed: membership is
        // looked at first, and the privacy matters for those outside.
        QTest::newRow("member") << R"({"privacy":"closed","membership":{"status":"member"}})"
                                << "Напишите первую — сообщество оживает с первой записи.";
        QTest::newRow("open, visitor") << R"({"privacy":"open","membership":{"status":"none"}})"
                                       << "Вступите, чтобы публиковать записи.";
        // A pending request does not count as membership, so the viewer reads the same kind of
        // advice as a visitor, worded for a closed community.
        QTest::newRow("closed, pending") << R"({"privacy":"closed","membership":{"status":"pending"}})"
                                         << "Записи публикуют участники — подайте заявку на вступление.";
    }

    void wallEmptyText()
    {
        QFETCH(QString, json);
        QFETCH(QString, subtitle);
        QCOMPARE(wallEmptySubtitle(community(Json::parse(json.toStdString()))), subtitle);
    }

    void membershipNotes()
    {
        QCOMPARE(membershipNoteFor(community(viewer("pending")))->text,
                 QStringLiteral("Заявка ждёт руководство сообщества"));
        // An invitation is told in the strong tone and a ban in the danger tone, so the tones are
        // part of what is checked, not just the words.
        QCOMPARE(membershipNoteFor(community(viewer("invited")))->tone, QStringLiteral("strong"));
        QCOMPARE(membershipNoteFor(community(viewer("banned")))->text,
                 QStringLiteral("Вход в это сообщество для вас закрыт"));
        QCOMPARE(membershipNoteFor(community(viewer("banned")))->tone, QStringLiteral("danger"));
        // A plain member has nothing to be told, and neither has a viewer whose relation is
        // unknown: both give an empty optional.
        QVERIFY(!membershipNoteFor(community(viewer("member"))));
        QVERIFY(!membershipNoteFor(community()));
    }

    void rules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("rows");
        // This row has every line but the creation date and so fixes their order: who sees, who
        // writes, members, posts, role. With 1 member and 22 posts it also checks two of the
        // plural forms.
        QTest::newRow("closed, staff posts, counts, a member")
            << R"({"privacy":"closed","post_policy":"staff","members_count":1,"posts_count":22,
                  "membership":{"status":"member","role":"moderator"}})"
            << QStringList{"Кто видит: Закрытое — читают все, вступают по заявке",
                           "Кто пишет: Только руководство — записи участников уходят на рассмотрение",
                           "Участники: 1 человек", "Записи: 22 записи", "Ваша роль: Модератор"};
        // Absent counts leave their rows out, while absent privacy and post policy fall back to
        // open and to all members. The first two rows are therefore present even for the barest
        // community.
        QTest::newRow("no privacy, no counts, no role")
            << R"({"membership":{"status":"none"}})"
            << QStringList{"Кто видит: Открытое — вступают и читают все",
                           "Кто пишет: Все участники — записи встают на стену сразу"};
        // A count of 0 is still a count and keeps its row, unlike an absent one. A role the code
        // does not know keeps its row as well, with an empty value.
        QTest::newRow("private, many, unknown role")
            << R"({"privacy":"private","members_count":5,"posts_count":0,"membership":{"status":"member","role":"guest"}})"
            << QStringList{"Кто видит: Частное — видно только участникам, вход по приглашению",
                           "Кто пишет: Все участники — записи встают на стену сразу", "Участники: 5 человек",
                           "Записи: 0 записей", "Ваша роль: "};
        QTest::newRow("few members, an owner")
            << R"({"privacy":"open","members_count":3,"membership":{"status":"member","role":"owner"}})"
            << QStringList{"Кто видит: Открытое — вступают и читают все",
                           "Кто пишет: Все участники — записи встают на стену сразу", "Участники: 3 человека",
                           "Ваша роль: Владелец"};
    }

    void rules()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, rows);
        QCOMPARE(rulesOf(community(Json::parse(json.toStdString()))), rows);
    }

    void creationDateRow()
    {
        // Two rows come from the privacy and the post policy, and the date adds the third at the
        // end.
        const QStringList rows = rulesOf(community({{"created_at", "2025-03-05T09:07:00Z"}}));
        QCOMPARE(rows.size(), 3);
        // Just the label and the year are compared. A morning in March falls in 2025 in every time
        // zone, while the day's wording may depend on the locale.
        QVERIFY2(rows.last().startsWith(QStringLiteral("Создано: ")) && rows.last().contains(QStringLiteral("2025")),
                 qPrintable(rows.last()));
    }

    // The private community's card comes only from a refusal that carries a
    // readable community; everything else is told by its kind.
    void failureViews_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        using K = CommunityFailureView::Kind;
        // The card takes its title from the community inside the refusal. Without a readable one
        // the title is the general word, as in the rows that follow.
        QTest::newRow("private with the community")
            << 403 << "community_private" << R"({"data":{"id":83,"name":"Выпускники","slug":"alumni"}})"
            << int(K::privateCard) << "Выпускники" << "Отказ сервиса.";
        QTest::newRow("private without it") << 403 << "community_private" << R"({"message":"x"})" << int(K::failed)
                                            << "Сообщество" << "Отказ сервиса.";
        // A list in place of an object must lead to the plain failure and not to an exception from
        // reading it.
        QTest::newRow("private with a list for data") << 403 << "community_private" << R"({"data":[1,2]})"
                                                      << int(K::failed) << "Сообщество" << "Отказ сервиса.";
        // The data is an object this time, but the name is a number, so reading the community
        // fails. The outcome is the same as with no data.
        QTest::newRow("private with an unreadable community")
            << 403 << "community_private" << R"({"data":{"id":1,"name":7}})" << int(K::failed) << "Сообщество"
            << "Отказ сервиса.";
        QTest::newRow("banned") << 403 << "community_banned" << "{}" << int(K::banned) << "Сообщество"
                                << "Отказ сервиса.";
        // This is the one row where the service's message gives way to the page's own text.
        QTest::newRow("missing") << 404 << "" << "{}" << int(K::missing) << "Сообщество"
                                 << "Его распустили или адрес изменился.";
        // Status 403 alone says nothing about a ban or privacy; it is the code that does. Without
        // a known one the result is the general failure.
        QTest::newRow("forbidden otherwise") << 403 << "" << "{}" << int(K::failed) << "Сообщество" << "Отказ сервиса.";
        QTest::newRow("server error") << 500 << "" << "{}" << int(K::failed) << "Сообщество" << "Отказ сервиса.";
    }

    void failureViews()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, body);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // The bytes from toLatin1() live until the end of this whole expression, and refusal() has
        // copied them into a QString by then. Splitting the call and keeping the bare pointer
        // would leave it dangling.
        const CommunityFailureView view =
            communityFailureViewFor(refusal(status, code.toLatin1().constData(), Json::parse(body.toStdString())));
        QCOMPARE(int(view.kind), kind);
        QCOMPARE(view.title, title);
        QCOMPARE(view.message, message);
        // The community travels with the view for the private card and for no other kind, so a
        // reader of the view can go by either.
        QCOMPARE(view.community.has_value(), kind == int(CommunityFailureView::Kind::privateCard));
    }

    void failureWithoutStatus()
    {
        // An exception built from a message alone stands for a failure without a service status.
        // It must not be taken for a missing community, and its message is shown unchanged.
        const CommunityFailureView view = communityFailureViewFor(ApiException(QStringLiteral("Не удалось загрузить сообщество.")));
        QCOMPARE(int(view.kind), int(CommunityFailureView::Kind::failed));
        QCOMPARE(view.message, QStringLiteral("Не удалось загрузить сообщество."));
    }

    void communitiesEmptyTexts_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString create = QStringLiteral("Создайте своё — по интересам, по городу, по делу.");
        // A typed query outweighs the filter: the filter here is "mine", yet the words are about
        // the search.
        QTest::newRow("search, any filter") << "mine" << "сад" << "Ничего не нашли" << "Попробуйте другое название.";
        QTest::newRow("mine") << "mine" << "" << "Вы пока не состоите в сообществах" << create;
        QTest::newRow("managed") << "managed" << "" << "Вы пока ничем не управляете" << create;
        QTest::newRow("all") << "all" << "" << "Сообществ пока нет" << create;
    }

    void communitiesEmptyTexts()
    {
        QFETCH(QString, filter);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QCOMPARE(communitiesEmptyTitle(filter, query), title);
        // The subtitle takes no filter, since it differs just by whether there is a query; the
        // title needs both.
        QCOMPARE(communitiesEmptySubtitle(query), text);
    }
};

// No window is opened here, so the main function creates a QCoreApplication and the tests run
// without a display.
QTEST_GUILESS_MAIN(TestCommunityTexts)
#include "tst_community_texts.moc"
