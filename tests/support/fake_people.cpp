/*
 * Answers the people side of the fake service: profiles, follows and friendships, friend lists,
 * notifications, onboarding and the viewer's own profile. The catalogue of people and the
 * friendships among them are fixed and common to all viewers, while each viewer has a Circle in
 * the Store, seeded on first use and then changed in place. A request passes through a wrapper
 * that finds the viewer and their circle, packs them into a Scope and hands it to a short handler,
 * which changes the circle and builds its answer with the Json functions. installPeople() has to
 * run after the feed and the inbox have registered their routes: it takes over some of those paths
 * and keeps the earlier handlers for blocking, muting, "/me" and "/login" to call from its own.
 * The function it returns reads the same store, so it reports blocks made through these routes.
 */
#include "support/fake_people.h"

#include "support/fake_answers.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <tuple>

namespace pelm::testing {

namespace {

using namespace answers;

// The 24 seeded notices make two pages with this size, 15 and 9, so paging can be tried without
// adding more.
constexpr int kNoticesPerPage = 15;
// Counted in QString units (UTF-16), so a Cyrillic letter is one and most emoji are two.
// badListName() repeats the number in its message, and the two have to change together.
constexpr int kListNameMax = 40;
// 4 MiB, or 4194304 bytes; a file of exactly that size is still taken. upload() picks the wording
// of its refusal by comparing its limit with this constant, so the avatar and cover limits must
// stay different.
constexpr qint64 kAvatarMax = 4 * 1024 * 1024;
constexpr qint64 kCoverMax = 8 * 1024 * 1024;

// The answer for a user name that finds nobody, an empty one included, since personByName() never
// matches an empty name.
FakeResponse userMissing()
{
    return refusal(404, "Пользователь не найден.");
}

// ---- the catalogue of interests

struct InterestSeed {
    qint64 id;
    const char *name;
    const char *slug;
};

const QList<InterestSeed> &interests()
{
    // Ids are what profiles store and what the client sends back; the names are UTF-8 and need
    // fromUtf8() before use as a QString.
    static const QList<InterestSeed> all{
        {1, "Путешествия", "travel"},     {2, "Фотография", "photo"},       {3, "Музыка", "music"},
        {4, "Кино", "movies"},            {5, "Книги", "books"},            {6, "Спорт", "sport"},
        {7, "Кулинария", "cooking"},      {8, "Программирование", "coding"}, {9, "Настольные игры", "board-games"},
        {10, "Садоводство", "gardening"}, {11, "Искусство", "art"},         {12, "Прогулки", "walks"},
    };
    return all;
}

// An empty result means there is no such interest. applyProfile() relies on that to validate ids:
// 12 gives a name, 13 gives an empty string and is refused.
QString interestName(qint64 id)
{
    for (const InterestSeed &interest : interests()) {
        if (interest.id == id)
            return QString::fromUtf8(interest.name);
    }
    return {};
}

// ---- people

// What the viewer may see of someone.
enum class Access {
    open,
    hidden,        // the profile is for friends only
    blocksViewer,  // has blocked the viewer
    deleted,
};

// One entry of the fixed catalogue. Nothing here changes while the process runs; how the viewer
// stands to the person is kept apart, in Circle. The defaults describe an open profile with no
// pictures, no presence and no texts, so the seeding below names just what differs.
struct Person {
    qint64 id = 0;
    QString name;
    QString username;
    QString avatar; // a seeded picture under "/storage/posts/"
    QString cover;
    int seenMinutesAgo = -1; // 0: online now; below 0: never told
    Access access = Access::open;
    // Takes messages from nobody but friends, and the viewer never is one.
    bool restrictsMessages = false;
    // Offered to the viewer even without friends in common.
    bool suggested = false;
    // An empty text here and in the three fields below means the key is left out of the profile
    // answer, not sent as an empty string.
    QString status;
    QString city;
    QString bio;
    QString occupation;
    QList<qint64> interestIds;
    int posts = 0;
    int photos = 0;
};

// Built once on first use and constant from then on, so pointers into the list, as personById()
// hands out, stay valid for the life of the process.
const QList<Person> &people()
{
    static const QList<Person> all = [] {
        QList<Person> out;
        // Returns a reference to the element just appended. The next append may move the list's
        // storage and leave that reference dangling, so each person has to be filled in completely
        // before add() is called again.
        auto add = [&out](qint64 id, const char *name, const char *username) -> Person & {
            Person p;
            p.id = id;
            p.name = QString::fromUtf8(name);
            p.username = QString::fromUtf8(username);
            out.append(p);
            return out.last();
        };
        Person &maria = add(101, "Мария Иванова", "maria");
        // Presence is stored as an age in minutes and turned into a time on each request, so
        // someone seen 35 minutes ago stays 35 minutes ago however long the service runs.
        maria.seenMinutesAgo = 0;
        maria.cover = QStringLiteral("cover-maria.png");
        maria.status = QStringLiteral("Люблю длинные прогулки");
        maria.city = QStringLiteral("Москва");
        maria.bio = QStringLiteral("Хожу пешком, фотографирую город и пишу о маршрутах.");
        maria.interestIds = {1, 2, 12};
        maria.posts = 48;
        maria.photos = 120;
        Person &dima = add(102, "Дмитрий Ковалёв", "dima");
        dima.seenMinutesAgo = 35;
        dima.status = QStringLiteral("Бегаю по утрам");
        dima.city = QStringLiteral("Санкт-Петербург");
        dima.interestIds = {6};
        dima.posts = 15;
        Person &olga = add(103, "Ольга Петрова", "olga");
        // 26 hours in minutes, which puts the last visit on an earlier day.
        olga.seenMinutesAgo = 60 * 26;
        olga.city = QStringLiteral("Москва");
        olga.occupation = QStringLiteral("Библиотекарь");
        olga.interestIds = {5, 4};
        olga.posts = 31;
        Person &neighbour = add(104, "Назойливый Сосед", "neighbour");
        neighbour.seenMinutesAgo = 3;
        Person &shop = add(105, "Магазин Скидок", "discounts");
        shop.status = QStringLiteral("Скидки каждый день!");
        Person &petr = add(106, "Пётр Соколов", "petr");
        petr.seenMinutesAgo = 0;
        petr.city = QStringLiteral("Казань");
        Person &igor = add(107, "Игорь Блоков", "igor");
        igor.access = Access::blocksViewer;
        Person &sveta = add(108, "Светлана Тихая", "sveta");
        // Affects "can_message" alone; the profile itself stays open, and the flag holds even if
        // the viewer becomes her friend.
        sveta.restrictsMessages = true;
        sveta.seenMinutesAgo = 60 * 5;
        sveta.status = QStringLiteral("Пишите только друзьям");
        Person &kate = add(109, "Екатерина Волкова", "kate");
        kate.avatar = QStringLiteral("avatar-kate.png");
        kate.cover = QStringLiteral("cover-kate.png");
        kate.seenMinutesAgo = 0;
        kate.city = QStringLiteral("Москва");
        kate.status = QStringLiteral("В отпуске до понедельника 🌴");
        kate.interestIds = {1, 7};
        kate.posts = 22;
        kate.photos = 64;
        Person &alexey = add(110, "Алексей Морозов", "alexey");
        alexey.avatar = QStringLiteral("avatar-alexey.png");
        alexey.seenMinutesAgo = 5;
        alexey.occupation = QStringLiteral("Программист");
        alexey.interestIds = {8, 9};
        alexey.posts = 9;
        Person &natasha = add(111, "Наталья Белова", "natasha");
        natasha.seenMinutesAgo = 60 * 3;
        natasha.city = QStringLiteral("Тверь");
        // An account that never chose a user name.
        Person &guest = add(112, "Гость Без Ника", "");
        guest.seenMinutesAgo = 60 * 24 * 40;
        Person &roman = add(113, "Роман Ершов", "roman");
        roman.avatar = QStringLiteral("avatar-roman.png");
        roman.seenMinutesAgo = 0;
        roman.city = QStringLiteral("Москва");
        Person &yulia = add(114, "Юлия Кузнецова", "yulia");
        yulia.seenMinutesAgo = 60 * 30;
        Person &sergey = add(115, "Сергей Лебедев", "sergey");
        sergey.avatar = QStringLiteral("avatar-sergey.png");
        sergey.seenMinutesAgo = 90;
        sergey.occupation = QStringLiteral("Фотограф");
        Person &irina = add(116, "Ирина Зайцева", "irina");
        irina.avatar = QStringLiteral("avatar-irina.png");
        // shutFrom() refuses her profile and lists to a viewer who isn't her friend, yet her row
        // still appears in lists and suggestions.
        irina.access = Access::hidden;
        Person &anton = add(117, "Антон Гусев", "anton");
        anton.seenMinutesAgo = 0;
        Person &vika = add(118, "Виктория Соловьёва", "vika");
        vika.avatar = QStringLiteral("avatar-vika.png");
        vika.cover = QStringLiteral("cover-vika.png");
        vika.seenMinutesAgo = 15;
        vika.status = QStringLiteral("Пишу о кино каждую пятницу");
        vika.interestIds = {4, 11};
        vika.posts = 340;
        Person &gone = add(119, "Удалённый аккаунт", "deleted-119");
        // Seeded as a subscriber of the viewer, so the own subscribers list contains an account
        // whose page answers 404.
        gone.access = Access::deleted;
        Person &pavel = add(120, "Павел Никитин", "pavel");
        pavel.seenMinutesAgo = 60 * 2;
        pavel.city = QStringLiteral("Москва");
        Person &elena = add(121, "Елена Фролова", "elena");
        elena.avatar = QStringLiteral("avatar-elena.png");
        elena.seenMinutesAgo = 0;
        Person &max = add(122, "Максим Орлов", "max");
        // Max appears in no friendship below, so without this flag the suggestions would pass him
        // over for having no friends in common.
        max.suggested = true;
        max.seenMinutesAgo = 60 * 24 * 3;
        return out;
    }();
    return all;
}

// Who is friends with whom among the people, the viewer aside.
QList<qint64> friendsAmongPeople(qint64 id)
{
    // Each pair is written once and read both ways, so the order within a pair doesn't matter. A
    // pair entered twice, or again reversed, would be returned twice and counted twice by
    // mutualOf().
    static const QList<QPair<qint64, qint64>> edges{
        {101, 102}, {101, 103}, {101, 106}, {101, 107}, {101, 109}, {101, 110}, {101, 120},
        {103, 106}, {103, 111}, {103, 120}, {103, 121}, {109, 110}, {109, 115}, {109, 116},
        {109, 120}, {110, 111}, {110, 113}, {111, 108}, {117, 118},
    };
    // Collects the other end of each edge that touches the id. For 111 it finds {103, 111}, {110,
    // 111} and {111, 108} and returns 103, 110 and 108.
    QList<qint64> out;
    for (const auto &[a, b] : edges) {
        if (a == id)
            out << b;
        else if (b == id)
            out << a;
    }
    return out;
}

// Null for an unknown id. Callers check for that where the id comes from the client or from stored
// data.
const Person *personById(qint64 id)
{
    for (const Person &person : people()) {
        if (person.id == id)
            return &person;
    }
    return nullptr;
}

const Person *personByName(const QString &username)
{
    // One account in the catalogue has an empty user name; without this check an empty name would
    // find it.
    if (username.isEmpty())
        return nullptr;
    for (const Person &person : people()) {
        if (person.username == username)
            return &person;
    }
    return nullptr;
}

// ---- what is kept for each viewer

// One direction of following: a plain subscription, or a friend request
// (which also subscribes).
enum class Follow { none, subscribed, requested };

// Both directions of following between the viewer and one person. The default value stands for
// strangers, and changeRelationship() removes such links from the map, because the suggestions
// treat a mere entry as proof that the two already know each other.
struct Link {
    Follow out = Follow::none; // the viewer follows them
    Follow in = Follow::none;  // they follow the viewer
    qint64 since = 0;          // when the pending request was sent
};

// The order of `members` is the order in which they were added or sent. The routes that fill it
// check for duplicates first, so the size can serve as the member count.
struct FriendListRecord {
    qint64 id = 0;
    QString name;
    QList<qint64> members;
    qint64 createdAt = 0;
};

struct Notice {
    QString id;
    qint64 actorId = 0; // 0: nobody
    QString type;
    QString text;
    QString url; // a path on the service's site, or an outside address
    Json target; // null: none
    qint64 at = 0;
    bool read = false;
    qint64 readAt = 0;
};

// Everything kept for one viewer. It is created by circleOf() on the first request that needs it
// and lives as long as the Store.
struct Circle {
    // The account as it was at seeding. It isn't renewed when the user name is edited, which is
    // why handlers compare a name with both this one and the profile's.
    FeedViewer viewer;
    // The own profile's editable keys, as "PATCH /me/profile" takes them,
    // and "avatar_url", "cover_url".
    Json profile = Json::object();
    QMap<qint64, Link> links;
    // User names, not ids, here and in `muted`. Someone without a user name can therefore be
    // neither blocked nor reported as muted.
    QSet<QString> blocked;
    QSet<QString> muted;
    QList<FriendListRecord> lists;
    // Starts after the seeded lists 4 and 5. It only grows, so the id of a deleted list isn't
    // given out again.
    qint64 nextListId = 6;
    QList<Notice> notices; // newest first
    bool onboardingDismissed = false;
};

struct Store {
    // Handlers hold a reference to one of these circles while they run, so entries must not be
    // removed during a request.
    QMap<qint64, Circle> circles; // by viewer id
    // Uploaded avatars and covers, by file name.
    QMap<QString, QByteArray> pictures;
    // Counts uploads of all viewers together and goes into each file name, so a new picture gets a
    // new address and never replaces an older one.
    int uploads = 0;
};

// One request's view of the service.
struct Scope {
    // References into the shared store, valid for the one call they are made for; a handler must
    // not keep the Scope.
    Store &all;
    Circle &c;
    QString origin;

    qint64 me() const { return c.viewer.id; }
};

// Friendship isn't stored anywhere: it is simply both directions being set, whatever their kind. A
// plain subscription answered by a request or by another subscription therefore makes friends too.
bool isFriend(const Link &l)
{
    return l.out != Follow::none && l.in != Follow::none;
}

QString friendshipOf(const Link &l)
{
    // Both directions have to be tested before either one, or friends would be reported as
    // "outgoing". The single directions are told apart by being set at all, not by whether they
    // are a request or a subscription.
    if (isFriend(l))
        return QStringLiteral("friends");
    if (l.out != Follow::none)
        return QStringLiteral("outgoing");
    if (l.in != Follow::none)
        return QStringLiteral("incoming");
    return QStringLiteral("none");
}

// Worked out from the links on each call, so there is no second list to keep in step. The map
// makes the ids ascend: a fresh circle gives 101, 103, 109, 110, 111 and 112.
QList<qint64> friendsOf(const Circle &c)
{
    QList<qint64> out;
    for (auto it = c.links.constBegin(); it != c.links.constEnd(); ++it) {
        if (isFriend(it.value()))
            out << it.key();
    }
    return out;
}

int mutualOf(const Circle &c, qint64 id)
{
    // Intersects the viewer's current friends with the person's fixed ones, so the number follows
    // the viewer's changes. For 120 the fixed friends are 101, 103 and 109, all friends of a fresh
    // circle, which gives 3; removing 103 brings it to 2.
    const QList<qint64> mine = friendsOf(c);
    int count = 0;
    for (qint64 other : friendsAmongPeople(id))
        count += mine.contains(other) ? 1 : 0;
    return count;
}

bool blockedByMe(const Circle &c, const Person &p)
{
    return !p.username.isEmpty() && c.blocked.contains(p.username);
}

Json relationshipJson(const Circle &c, const Person &p)
{
    // Someone without a link gets the default one, which reads as "none" with both subscription
    // flags false.
    const Link link = c.links.value(p.id);
    const bool byMe = blockedByMe(c, p);
    const bool byThem = p.access == Access::blocksViewer;
    // The subscription flags mean one-way following, so both are false between friends. For 108 in
    // a fresh circle, who follows the viewer and restricts messages, this gives "incoming",
    // is_subscriber true, can_message false and one mutual friend, 111.
    return Json{{"friendship", str(friendshipOf(link))},
                {"is_subscribed", link.out != Follow::none && link.in == Follow::none},
                {"is_subscriber", link.in != Follow::none && link.out == Follow::none},
                {"is_blocked_by_me", byMe},
                {"has_blocked_me", byThem},
                {"can_message", !byMe && !byThem && !p.restrictsMessages && p.access != Access::deleted},
                {"mutual_friends_count", mutualOf(c, p.id)},
                {"is_muted", !p.username.isEmpty() && c.muted.contains(p.username)}};
}

QString pictureUrl(const QString &name)
{
    // A path without a host; an empty name gives an empty string, and the callers turn that case
    // into null themselves.
    return name.isEmpty() ? QString() : QStringLiteral("/storage/posts/") + name;
}

// What a refusal shows of someone, and what a list row starts from.
Json partialJson(const Person &p)
{
    // The two optional parts differ on purpose in form: a missing user name leaves the key out,
    // while a missing avatar is an explicit null.
    Json json{{"id", p.id}, {"name", str(p.name)}};
    if (!p.username.isEmpty())
        json["username"] = str(p.username);
    json["avatar_url"] = p.avatar.isEmpty() ? Json() : Json(str(pictureUrl(p.avatar)));
    return json;
}

Json presence(Json json, const Person &p)
{
    // Exactly 0 means online. A positive age adds the time of the last visit, so 35 gives now
    // minus 2100 seconds; for someone online or with a negative age there is no "last_seen_at" at
    // all.
    json["is_online"] = p.seenMinutesAgo == 0;
    if (p.seenMinutesAgo > 0)
        json["last_seen_at"] = str(when(nowSecs() - qint64(p.seenMinutesAgo) * 60));
    return json;
}

// Ids of the viewer's own lists that hold this person, in the order of the lists; it searches each
// list, so membership is recorded in one place only.
QList<qint64> listIdsOf(const Circle &c, qint64 id)
{
    QList<qint64> out;
    for (const FriendListRecord &list : c.lists) {
        if (list.members.contains(id))
            out << list.id;
    }
    return out;
}

// A row of a people list: who, presence, friends in common, where the
// viewer stands.
Json rowJson(const Circle &c, const Person &p)
{
    Json json = presence(partialJson(p), p);
    // The part of the name before the first space; profileJson() sends the rest as "last_name", so
    // a name of three words keeps the last two together.
    json["first_name"] = str(p.name.section(QLatin1Char(' '), 0, 0));
    json["mutual_friends_count"] = mutualOf(c, p.id);
    json["relationship"] = relationshipJson(c, p);
    Json lists = Json::array();
    for (qint64 id : listIdsOf(c, p.id))
        lists.push_back(id);
    json["list_ids"] = lists;
    return json;
}

QString nameOf(const Json &profile)
{
    const QString first = QString::fromStdString(profile.value("first_name", std::string()));
    const QString last = QString::fromStdString(profile.value("last_name", std::string()));
    // Trimming removes the space left over when either part is empty, so a lone first name comes
    // out without a trailing blank.
    return (first + QLatin1Char(' ') + last).trimmed();
}

// The name as last edited, which may differ from the one the account signed in with; empty when
// there is none.
QString ownUsername(const Circle &c)
{
    return QString::fromStdString(c.profile.value("username", std::string()));
}

Json interestsJson(const QList<qint64> &ids)
{
    Json names = Json::array();
    for (qint64 id : ids) {
        // Ids outside the catalogue are skipped, so the array can be shorter than the list given.
        if (const QString name = interestName(id); !name.isEmpty())
            names.push_back(str(name));
    }
    return names;
}

QList<qint64> ownInterestIds(const Circle &c)
{
    QList<qint64> ids;
    if (c.profile.contains("interest_ids") && c.profile["interest_ids"].is_array()) {
        // The conversion relies on what applyProfile() let through: an array is stored only once
        // each entry has proved to be a known integer id.
        for (const Json &id : c.profile["interest_ids"])
            ids << id.get<qint64>();
    }
    return ids;
}

// Who is in one of a person's tabs. The viewer is in someone's lists only
// as the viewer's own links say; the others' links among themselves are
// their friendships alone.
struct Tabs {
    // Ids of people from the catalogue; the viewer has no entry there and is counted through
    // withViewer instead.
    QList<qint64> friends;
    QList<qint64> subscribers;
    QList<qint64> subscriptions;
    // Indexed by tab number like everything else about tabs: 0 friends, 1 subscribers, 2
    // subscriptions.
    bool withViewer[3] = {false, false, false};
};

Tabs ownTabs(const Circle &c)
{
    // Sorts each link into exactly one tab, friends first, so a friend isn't also a subscriber. A
    // fresh circle gives 6 friends, 6 subscribers and 3 subscriptions. withViewer stays false, as
    // one isn't in one's own lists.
    Tabs tabs;
    for (auto it = c.links.constBegin(); it != c.links.constEnd(); ++it) {
        const Link &l = it.value();
        if (isFriend(l))
            tabs.friends << it.key();
        else if (l.in != Follow::none)
            tabs.subscribers << it.key();
        else if (l.out != Follow::none)
            tabs.subscriptions << it.key();
    }
    return tabs;
}

Tabs tabsOf(const Circle &c, const Person &p)
{
    Tabs tabs;
    for (qint64 id : friendsAmongPeople(p.id)) {
        const Person *other = personById(id);
        // Deleted accounts drop out of other people's friends, and of their friend count with
        // them.
        if (other && other->access != Access::deleted)
            tabs.friends << id;
    }
    const Link link = c.links.value(p.id);
    // At most one of the three can be true. The directions swap with the point of view: when the
    // viewer follows them one-way, the viewer is among their subscribers.
    tabs.withViewer[0] = isFriend(link);
    tabs.withViewer[1] = link.out != Follow::none && link.in == Follow::none;
    tabs.withViewer[2] = link.in != Follow::none && link.out == Follow::none;
    return tabs;
}

qint64 countOf(const Tabs &tabs, int tab)
{
    const QList<qint64> &ids = tab == 0 ? tabs.friends : tab == 1 ? tabs.subscribers : tabs.subscriptions;
    // Adds the viewer where the links put them. For 101 in a fresh circle, seven friends from the
    // catalogue and the viewer make 8.
    return ids.size() + (tabs.withViewer[tab] ? 1 : 0);
}

// The viewer's own full profile.
Json ownJson(const Circle &c)
{
    Json json{{"id", c.viewer.id}, {"name", str(nameOf(c.profile))}};
    // Copies the editable keys as they are stored. The profile has no "name" or "id" of its own,
    // so the two set above survive.
    for (auto it = c.profile.begin(); it != c.profile.end(); ++it)
        json[it.key()] = it.value();
    // An account without a user name has none, not an empty one.
    if (ownUsername(c).isEmpty())
        json["username"] = nullptr;
    json["is_online"] = true;
    const Tabs tabs = ownTabs(c);
    json["friends_count"] = countOf(tabs, 0);
    json["subscribers_count"] = countOf(tabs, 1);
    json["subscriptions_count"] = countOf(tabs, 2);
    json["posts_count"] = 1;
    json["photos_count"] = 4;
    json["reels_count"] = 0;
    json["articles_count"] = 1;
    json["interests"] = interestsJson(ownInterestIds(c));
    json["created_at"] = "2023-09-01T10:00:00Z";
    return json;
}

// The viewer as a row of someone else's list.
Json ownRowJson(const Circle &c)
{
    Json json{{"id", c.viewer.id}, {"name", str(nameOf(c.profile))}, {"is_online", true}};
    // Unlike ownJson(), a row leaves the key out when there is no user name, as partialJson() does
    // for the people of the catalogue.
    if (const QString username = ownUsername(c); !username.isEmpty())
        json["username"] = str(username);
    json["avatar_url"] = c.profile.value("avatar_url", Json());
    return json;
}

Json profileJson(const Circle &c, const Person &p)
{
    Json json = rowJson(c, p);
    // A profile answer doesn't say which of the viewer's lists hold the person; rowJson() adds
    // that for list rows.
    json.erase("list_ids");
    json["last_name"] = str(p.name.section(QLatin1Char(' '), 1));
    json["cover_url"] = p.cover.isEmpty() ? Json() : Json(str(pictureUrl(p.cover)));
    auto text = [&json](const char *key, const QString &value) {
        if (!value.isEmpty())
            json[key] = str(value);
    };
    text("status", p.status);
    text("city", p.city);
    text("bio", p.bio);
    text("occupation", p.occupation);
    json["interests"] = interestsJson(p.interestIds);
    // Counts come from the same function as the people lists, so the numbers on a profile agree
    // with the "meta" of its tabs.
    const Tabs tabs = tabsOf(c, p);
    json["friends_count"] = countOf(tabs, 0);
    json["subscribers_count"] = countOf(tabs, 1);
    json["subscriptions_count"] = countOf(tabs, 2);
    json["posts_count"] = p.posts;
    json["photos_count"] = p.photos;
    json["reels_count"] = 0;
    json["articles_count"] = p.id == 101 ? 2 : 0;
    json["created_at"] = "2022-03-14T09:30:00Z";
    return json;
}

// Why the viewer may not see `p` (or the lists of `p`); none when they may.
std::optional<FakeResponse> shutFrom(const Circle &c, const Person &p, bool lists)
{
    // The order decides which reason is given. A deleted page comes first, and the viewer's own
    // block goes before the other person's, so a viewer who has blocked someone who also blocks
    // them is told about their own. A hidden profile opens for friends. `lists` changes only the
    // wording of that last refusal, not its status or code.
    if (p.access == Access::deleted)
        return refusal(404, "Страница удалена.");
    if (blockedByMe(c, p))
        return refusal(403, "Вы заблокировали этого пользователя.", "blocked_by_me", partialJson(p));
    if (p.access == Access::blocksViewer)
        return refusal(403, "Пользователь ограничил доступ к своей странице.", "blocked_by_them", partialJson(p));
    if (p.access == Access::hidden && !isFriend(c.links.value(p.id))) {
        return lists ? refusal(403, "Пользователь скрыл список друзей.", "profile_hidden", partialJson(p))
                     : refusal(403, "Записи и анкету видят только друзья.", "profile_hidden", partialJson(p));
    }
    return std::nullopt;
}

// ---- friend lists

Json friendListJson(const FriendListRecord &list)
{
    Json members = Json::array();
    // Sent in stored order, which for a list replaced through PUT is the order the client chose.
    for (qint64 id : list.members)
        members.push_back(id);
    return Json{{"id", list.id},
                {"name", str(list.name)},
                {"members_count", list.members.size()},
                {"member_ids", members},
                {"created_at", str(when(list.createdAt))}};
}

Json friendListsJson(const Circle &c)
{
    Json out = Json::array();
    for (const FriendListRecord &list : c.lists)
        out.push_back(friendListJson(list));
    return out;
}

// Points into c.lists, so it is good only until a list is added or removed; null when the viewer
// has no list with that id.
FriendListRecord *listById(Circle &c, qint64 id)
{
    for (FriendListRecord &list : c.lists) {
        if (list.id == id)
            return &list;
    }
    return nullptr;
}

// A list name as the service keeps it, or why it is refused.
std::optional<FakeResponse> badListName(const QString &name)
{
    // Expects a name that is already trimmed, as its callers do; otherwise a name of blanks would
    // pass as not empty.
    if (name.isEmpty())
        return invalid("name", "Введите название списка.");
    if (name.size() > kListNameMax)
        return invalid("name", "Не длиннее 40 знаков.");
    return std::nullopt;
}

// ---- notifications

Json actorJson(qint64 id)
{
    const Person *p = personById(id);
    return p ? partialJson(*p) : Json();
}

Json noticeJson(const Scope &s, const Notice &n)
{
    // Addresses within the service are stored as paths and completed with the origin of the
    // current request, so they fit whichever address the client used. Outside addresses don't
    // start with a slash and pass unchanged.
    const QString url = n.url.startsWith(QLatin1Char('/')) ? s.origin + n.url : n.url;
    Json json{{"id", str(n.id)}, {"type", str(n.type)}, {"text", str(n.text)}, {"url", str(url)}};
    // A notice from nobody has no "actor" key at all, rather than a null one.
    if (n.actorId)
        json["actor"] = actorJson(n.actorId);
    if (!n.target.is_null()) {
        // Works on a copy, so that the address built for this request doesn't end up in the stored
        // notice.
        Json target = n.target;
        target["url"] = str(url);
        json["target"] = target;
    }
    json["read"] = n.read;
    json["read_at"] = n.read ? Json(str(when(n.readAt))) : Json();
    json["created_at"] = str(when(n.at));
    return json;
}

int unreadOf(const Circle &c)
{
    // Counted afresh each time, so marking notices needs no counter kept in step. A fresh circle
    // has 11 unread, 8 of today and 3 of yesterday.
    return int(std::count_if(c.notices.cbegin(), c.notices.cend(), [](const Notice &n) { return !n.read; }));
}

// Two days of notifications: today's fall between midnight and now, however
// early it is; yesterday's spread over the whole day before.
QList<Notice> seedNotices()
{
    struct Seed {
        int day; // 0: today, 1: yesterday
        double part; // how far back within that day
        qint64 actor;
        const char *type;
        const char *text;
        Json target;
        const char *url;
        bool read;
    };
    // Written newest first: today before yesterday, and `part` growing within each day. Nothing
    // sorts the notices later, so a new entry has to go in its place by time.
    const QList<Seed> seeds{
        {0, 0.02, 106, "friend_request", "хочет добавить вас в друзья", {{"type", "friend_requests"}}, "/friends", false},
        {0, 0.06, 101, "post_reaction", "оценила вашу запись «Моя первая запись здесь. Привет всем!»",
         {{"type", "post"}, {"id", 114}}, "/posts/114", false},
        {0, 0.10, 103, "post_comment", "прокомментировала вашу запись: «Рада видеть тебя здесь!»",
         {{"type", "post"}, {"id", 114}}, "/posts/114", false},
        {0, 0.15, 101, "message", "написала вам сообщение", {{"type", "conversation"}, {"id", 1}}, "/messages/1", false},
        {0, 0.21, 109, "friend_accepted", "приняла вашу заявку в друзья", {{"type", "user"}, {"key", "kate"}},
         "/@kate", false},
        {0, 0.27, 102, "mention", "упомянул вас в записи", {{"type", "post"}, {"id", 119}}, "/posts/119", true},
        {0, 0.33, 101, "community_invite", "приглашает вас в сообщество «Клуб любителей прогулок»",
         {{"type", "community"}, {"key", "walks"}}, "/c/walks", false},
        {0, 0.40, 101, "article_reaction", "оценила ваш материал «Мой первый материал»",
         {{"type", "article"}, {"key", "my-first-article"}}, "/a/my-first-article", false},
        {0, 0.48, 110, "reel_comment", "прокомментировал ваш клип: «Отличный ракурс!»",
         {{"type", "reel"}, {"id", 7}}, "/reels/7", true},
        {0, 0.56, 103, "community_event", "приглашает вас на встречу «Прогулка вдоль реки»",
         {{"type", "event"}, {"id", 12}, {"community_slug", "walks"}}, "/c/walks/events/12", false},
        {0, 0.65, 0, "moderation", "Ваш комментарий скрыт: он нарушает правила сообщества.",
         {{"type", "url"}}, "https://example.ru/rules", true},
        {0, 0.80, 117, "new_subscriber", "подписался на вас", {{"type", "user"}, {"key", "anton"}}, "/@anton", true},
        {1, 0.05, 111, "discussion_reply", "ответила в обсуждении «Куда пойдём летом?»",
         {{"type", "discussion"}, {"id", 5}, {"community_slug", "walks"}}, "/c/walks/discussions/5", false},
        {1, 0.12, 113, "friend_request", "хочет добавить вас в друзья", {{"type", "friend_requests"}}, "/friends",
         false},
        {1, 0.20, 101, "article_published", "опубликовала материал «Весенние прогулки по городу»",
         {{"type", "article"}, {"key", "spring-walks"}}, "/a/spring-walks", true},
        {1, 0.28, 102, "comment_reaction", "оценил ваш комментарий", {{"type", "post"}, {"id", 120}}, "/posts/120",
         true},
        {1, 0.36, 114, "friend_request", "хочет добавить вас в друзья", {{"type", "friend_requests"}}, "/friends",
         true},
        {1, 0.44, 110, "post_repost", "поделился вашей записью", {{"type", "post"}, {"id", 114}}, "/posts/114", true},
        // No target: the address alone leads there.
        {1, 0.52, 111, "birthday", "празднует день рождения — поздравьте!", Json(), "/@natasha", false},
        {1, 0.60, 0, "digest", "Подборка недели: пять записей, которые вы пропустили",
         {{"type", "url"}}, "https://example.ru/digest", true},
        {1, 0.68, 103, "comment_reply", "ответила на ваш комментарий", {{"type", "post"}, {"id", 117}}, "/posts/117",
         true},
        {1, 0.76, 101, "community_post", "новая запись в сообществе «Клуб любителей прогулок»",
         {{"type", "post"}, {"id", 118}}, "/posts/118", true},
        {1, 0.85, 109, "photo_reaction", "оценила ваше фото", {{"type", "url"}}, "/photos/3", true},
        {1, 0.93, 121, "friend_suggestion", "может быть вам знакома: у вас общие друзья",
         {{"type", "user"}, {"key", "elena"}}, "/@elena", true},
    };
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date(), QTime(0, 0));
    // Scaling by the time passed since midnight, instead of using fixed hours, keeps today's
    // notices within today even when the service starts shortly after midnight.
    const qint64 sinceMidnight = midnight.secsTo(now);
    QList<Notice> out;
    int number = 0;
    for (const Seed &seed : seeds) {
        Notice n;
        // The number is padded to 12 digits, so the first id ends in 000000000001. Ids repeat from
        // viewer to viewer, which is harmless because a notice is looked up only among the
        // viewer's own.
        n.id = QStringLiteral("c1a5e0f2-7b3d-4e8a-9c6f-%1").arg(++number, 12, 10, QLatin1Char('0'));
        n.actorId = seed.actor;
        n.type = QString::fromUtf8(seed.type);
        n.text = QString::fromUtf8(seed.text);
        n.url = QString::fromUtf8(seed.url);
        n.target = seed.target;
        // At 10:00 there are 36000 seconds since midnight: part 0.02 is 720 seconds back, 9:48,
        // and part 0.80 is 28800 seconds back, 2:00. Yesterday counts back from midnight, so 0.05
        // is 4320 seconds before it, 22:48 on a day of ordinary length.
        const QDateTime at = seed.day == 0 ? now.addSecs(-qint64(double(sinceMidnight) * seed.part))
                                           : midnight.addSecs(-qint64(86400.0 * seed.part));
        n.at = at.toSecsSinceEpoch();
        n.read = seed.read;
        // Notices seeded as read get a reading time ten minutes after their own; 0 marks an unread
        // one and isn't sent.
        n.readAt = n.read ? n.at + 600 : 0;
        out.append(n);
    }
    return out;
}

// ---- onboarding

Json onboardingJson(const Circle &c)
{
    // A step counts as filled only for a non-empty string. A null, such as the avatar before an
    // upload, and a text cleared to "" both count as missing.
    auto filled = [&c](const char *key) {
        return c.profile.contains(key) && c.profile[key].is_string() && !c.profile[key].get<std::string>().empty();
    };
    struct Step {
        const char *key;
        const char *title;
        const char *hint;
        bool done;
        const char *url;
    };
    const QList<Step> steps{
        {"avatar", "Загрузите фото профиля", "Так друзья быстрее вас узнают.", filled("avatar_url"), nullptr},
        {"profile", "Расскажите о себе", "Город и пара слов о себе.", filled("city") && filled("bio"), nullptr},
        {"friends", "Найдите друзей", "Добавьте хотя бы трёх человек.", friendsOf(c).size() >= 3, nullptr},
        {"post", "Напишите первую запись", "Её увидят друзья и подписчики.", true, nullptr},
        {"communities", "Вступите в сообщество", "Сообщества по интересам собраны в одном разделе.", false, nullptr},
        {"mobile", "Установите приложение на телефон", "Уведомления о сообщениях придут сразу.", false,
         "https://example.ru/mobile"},
    };
    Json list = Json::array();
    int done = 0;
    for (const Step &step : steps) {
        Json json{{"key", step.key}, {"title", step.title}, {"hint", step.hint}, {"done", step.done}};
        if (step.url)
            json["url"] = step.url;
        list.push_back(json);
        done += step.done ? 1 : 0;
    }
    // A fresh circle has 3 of 6 done: the profile, the friends and the post. An avatar makes it 4.
    return Json{{"steps", list},
                {"done_count", done},
                {"is_complete", done == int(steps.size())},
                {"is_dismissed", c.onboardingDismissed}};
}

// ---- seeding

void seed(Circle &c, const FeedViewer &viewer)
{
    // Each account gets these same details and links around its own name and user name, not just
    // the first one.
    c.viewer = viewer;
    // Text keys are seeded as strings and the pictures as null, which is what the reading code
    // expects: nameOf() and ownUsername() ask for strings, while a picture is passed on as it
    // stands.
    c.profile = Json{{"first_name", str(viewer.name.section(QLatin1Char(' '), 0, 0))},
                     {"last_name", str(viewer.name.section(QLatin1Char(' '), 1))},
                     {"username", str(viewer.username)},
                     {"avatar_url", nullptr},
                     {"cover_url", nullptr},
                     {"phone", "+7 916 123-45-67"},
                     {"status", "Учусь фотографировать город"},
                     {"bio", "Дизайнер интерфейсов. Люблю длинные прогулки, старые парки и хороший кофе."},
                     {"occupation", "Дизайнер интерфейсов"},
                     {"website", "https://anna.example.ru"},
                     {"city", "Москва"},
                     {"hometown", "Тверь"},
                     {"gender", "female"},
                     {"relationship_status", "in_relationship"},
                     {"birthday", "1994-05-17"},
                     {"favorite_music", "Земфира, Сплин"},
                     {"favorite_movies", "«Амели», «Брат»"},
                     {"favorite_books", "«Мастер и Маргарита»"},
                     {"interest_ids", Json::array({1, 2, 12})}};

    const qint64 now = nowSecs();
    auto link = [&c](qint64 id, Follow out, Follow in, qint64 since = 0) { c.links.insert(id, Link{out, in, since}); };
    // Both directions set makes these six friends. No time is given, since `since` is reported
    // only for requests still pending.
    for (qint64 id : {101, 103, 109, 110, 111, 112})
        link(id, Follow::requested, Follow::requested);
    // Incoming requests aged 2, 20 and 72 hours, then one outgoing of 26 hours. Their distinct
    // times give the requests list a definite order.
    link(106, Follow::none, Follow::requested, now - 3600 * 2);
    link(113, Follow::none, Follow::requested, now - 3600 * 20);
    link(114, Follow::none, Follow::requested, now - 3600 * 24 * 3);
    link(115, Follow::requested, Follow::none, now - 3600 * 26);
    // Plain subscriptions, which are one-way like the requests above but don't appear in the
    // requests list.
    link(108, Follow::none, Follow::subscribed);
    link(117, Follow::none, Follow::subscribed);
    link(119, Follow::none, Follow::subscribed);
    link(102, Follow::subscribed, Follow::none);
    link(118, Follow::subscribed, Follow::none);
    // As the seeded feed has it.
    c.blocked.insert(QStringLiteral("neighbour"));
    c.muted.insert(QStringLiteral("discounts"));

    const qint64 month = 3600 * 24 * 30;
    // The members are friends from the links above. Circle::nextListId continues after these two
    // ids.
    c.lists = {{4, QStringLiteral("Близкие"), {101, 103, 109}, now - month * 6},
               {5, QStringLiteral("Коллеги"), {110, 111}, now - month * 2}};
    c.notices = seedNotices();
}

Circle &circleOf(Store &all, const FeedViewer &viewer)
{
    // Seeding happens once for each viewer id; a later request finds the circle with the changes
    // made since, even if the account signs in again.
    if (const auto found = all.circles.find(viewer.id); found != all.circles.end())
        return *found;
    Circle &c = all.circles[viewer.id];
    seed(c, viewer);
    return c;
}

// ---- the own profile

const QStringList &profileTexts()
{
    // The text keys a profile edit may set. Keys of the body that are neither here nor handled
    // separately by applyProfile() are ignored without an error.
    static const QStringList keys{"first_name", "last_name", "username", "phone", "status",
                                  "bio", "occupation", "website", "city", "hometown",
                                  "favorite_music", "favorite_movies", "favorite_books"};
    return keys;
}

bool usernameTaken(const Store &all, const Circle &c, const QString &username)
{
    if (personByName(username))
        return true;
    for (const Circle &other : all.circles) {
        // The viewer's own circle is left out, so sending the current name back with other changes
        // isn't refused. Other accounts are known here once they have a circle, and their edited
        // names count, compared without regard to case.
        if (other.viewer.id != c.viewer.id && ownUsername(other).compare(username, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Applies the keys of a "PATCH /me/profile" body; none when all of them
// are taken, else the refusal and nothing applied.
std::optional<FakeResponse> applyProfile(Store &all, Circle &c, const Json &body)
{
    // One message for each key; a later check on the same key replaces an earlier message. All
    // checks run before anything is refused, so the client can mark every wrong field at once.
    QMap<QString, QString> errors;
    // Changes are gathered in a copy that replaces the profile only at the very end. Writing to
    // c.profile directly would leave half an edit behind when a later key fails.
    Json next = c.profile;
    for (const QString &key : profileTexts()) {
        const std::string k = str(key);
        if (!body.contains(k))
            continue;
        const Json &value = body.at(k);
        if (!value.is_null() && !value.is_string()) {
            errors.insert(key, QStringLiteral("Должно быть текстом."));
            continue;
        }
        // A null clears the text to an empty string instead of being stored. The profile is read
        // back with value(key, std::string()), which needs a string under the key.
        next[k] = value.is_null() ? std::string() : str(QString::fromStdString(value.get<std::string>()).trimmed());
    }
    const QString first = QString::fromStdString(next.value("first_name", std::string()));
    const QString username = QString::fromStdString(next.value("username", std::string()));
    static const QRegularExpression usernamePattern(QStringLiteral("^[A-Za-z0-9_.]+$"));
    // Checked on the result, not on the body, so a first name of blanks, trimmed to nothing, is
    // refused like an empty one.
    if (first.isEmpty())
        errors.insert(QStringLiteral("first_name"), QStringLiteral("Введите имя."));
    // Checked only when sent, so an account without a user name can still edit its other details.
    if (body.contains("username")) {
        if (username.size() < 3)
            errors.insert(QStringLiteral("username"), QStringLiteral("Не короче 3 знаков."));
        else if (!usernamePattern.match(username).hasMatch())
            errors.insert(QStringLiteral("username"),
                          QStringLiteral("Только латинские буквы, цифры, точка и подчёркивание."));
        else if (usernameTaken(all, c, username))
            errors.insert(QStringLiteral("username"), QStringLiteral("Это имя пользователя уже занято."));
    }
    auto longer = [&next, &errors](const char *key, int max) {
        // Measures the trimmed text in UTF-16 units; a status of exactly 255 passes and 256 is
        // refused.
        if (QString::fromStdString(next.value(key, std::string())).size() > max)
            errors.insert(QLatin1String(key), QStringLiteral("Не длиннее %1 знаков.").arg(max));
    };
    longer("status", 255);
    longer("bio", 2000);
    longer("favorite_music", 1000);
    longer("favorite_movies", 1000);
    longer("favorite_books", 1000);
    const QString website = QString::fromStdString(next.value("website", std::string()));
    if (!website.isEmpty() && !website.startsWith(QLatin1String("http://")) && !website.startsWith(QLatin1String("https://")))
        errors.insert(QStringLiteral("website"), QStringLiteral("Укажите адрес целиком, с https://"));

    // Null means "not told" and is stored as null; a string has to be one of the allowed values
    // exactly, and a key that wasn't sent keeps its old value.
    auto choice = [&](const char *key, const QStringList &allowed) {
        if (!body.contains(key))
            return;
        const Json &value = body.at(key);
        if (value.is_null())
            next[key] = nullptr;
        else if (value.is_string() && allowed.contains(QString::fromStdString(value.get<std::string>())))
            next[key] = value;
        else
            errors.insert(QLatin1String(key), QStringLiteral("Выберите значение из списка."));
    };
    choice("gender", {QStringLiteral("male"), QStringLiteral("female")});
    choice("relationship_status", {QStringLiteral("single"), QStringLiteral("in_relationship"),
                                   QStringLiteral("engaged"), QStringLiteral("married"),
                                   QStringLiteral("complicated"), QStringLiteral("searching")});
    if (body.contains("birthday")) {
        const Json &value = body.at("birthday");
        // A value that isn't a string gives an invalid date, as does an impossible day such as
        // 1994-02-30. Null is let through first, to clear the birthday; today and later dates are
        // refused.
        const QDate date = value.is_string() ? QDate::fromString(QString::fromStdString(value.get<std::string>()),
                                                                 QStringLiteral("yyyy-MM-dd"))
                                             : QDate();
        if (value.is_null())
            next["birthday"] = nullptr;
        else if (!date.isValid() || date >= QDate::currentDate() || date.year() < 1900)
            errors.insert(QStringLiteral("birthday"), QStringLiteral("Укажите дату в прошлом."));
        else
            next["birthday"] = value;
    }
    if (body.contains("interest_ids")) {
        const Json &value = body.at("interest_ids");
        Json ids = Json::array();
        // Turns false at the first bad id and stays so, which also stops further collecting. [1,
        // 99] collects 1, fails on 99 and is refused as a whole; an empty array passes and clears
        // the interests; anything but an array, null included, is refused.
        bool known = value.is_array();
        for (const Json &id : known ? value : Json::array()) {
            known = known && id.is_number_integer() && !interestName(id.get<qint64>()).isEmpty();
            if (known)
                ids.push_back(id);
        }
        if (known)
            next["interest_ids"] = ids;
        else
            errors.insert(QStringLiteral("interest_ids"), QStringLiteral("Выберите интересы из списка."));
    }
    if (!errors.isEmpty())
        return invalid(errors);
    c.profile = next;
    return std::nullopt;
}

// Keeps an uploaded avatar or cover; the answer is the profile with it.
FakeResponse upload(Scope &s, const LoggedRequest &r, const char *field, qint64 max)
{
    // Takes the last non-empty part with the field's name. An empty part counts as no file, so it
    // gets the same refusal as a missing one.
    const MultipartPart *file = nullptr;
    for (const MultipartPart &part : r.parts) {
        if (part.name == QLatin1String(field) && !part.data.isEmpty())
            file = &part;
    }
    if (!file)
        return invalid(field, "Выберите файл.");
    if (file->data.size() > max)
        return invalid(field, max == kAvatarMax ? "Файл больше 4 МБ." : "Файл больше 8 МБ.");
    // Without a dot, section() returns the whole name, hence the comparison below: "photo.PNG"
    // gives "png", while "photo" and "photo." both fall back to "jpg". The picture route later
    // chooses the content type by this suffix.
    QString suffix = file->fileName.section(QLatin1Char('.'), -1).toLower();
    if (suffix.isEmpty() || suffix == file->fileName.toLower())
        suffix = QStringLiteral("jpg");
    // The suffix comes from the client and is therefore filled in last: arg() would replace a
    // place marker inside it if another value followed. Account 1's first avatar upload may be
    // named "1-avatar-1.png".
    const QString name = QStringLiteral("%1-%2-%3.%4").arg(s.me()).arg(QLatin1String(field)).arg(++s.all.uploads).arg(suffix);
    s.all.pictures.insert(name, file->data);
    // The field name doubles as the profile key, "avatar" giving "avatar_url". An earlier picture
    // stays in the store, so its old address keeps answering.
    s.c.profile[std::string(field) + "_url"] = str(QStringLiteral("/storage/people/") + name);
    return FakeResponse::ok(Json{{"data", ownJson(s.c)}});
}

// ---- relationship changes

enum class Change { sendRequest, accept, decline, remove, subscribe, unsubscribe, block, unblock };

// Checks who is meant and whether the viewer may reach them, changes a copy of the link, then
// stores it back or drops it. A refusal inside the switch returns before that, leaving the circle
// as it was.
FakeResponse changeRelationship(Scope &s, const LoggedRequest &r, Change change)
{
    const QString username = segment(r, 1);
    // Either the edited name or the one from signing in means the viewer; the second still works
    // after a rename.
    if (!username.isEmpty() && (username == ownUsername(s.c) || username == s.c.viewer.username))
        return invalid("username", "Это ваша страница.");
    const Person *p = personByName(username);
    if (!p)
        return userMissing();
    if (p->access == Access::deleted)
        return refusal(404, "Страница удалена.");
    // Blocking and unblocking skip the two checks below: unblocking has to work on someone already
    // blocked, and a viewer may also block a person who has blocked them.
    const bool toward = change != Change::block && change != Change::unblock;
    if (toward && blockedByMe(s.c, *p))
        return refusal(403, "Сначала разблокируйте пользователя.", "blocked_by_me");
    if (toward && p->access == Access::blocksViewer)
        return refusal(403, "Пользователь ограничил доступ к своей странице.", "blocked_by_them");

    Link link = s.c.links.value(p->id);
    switch (change) {
    // Replaces a plain subscription, if there was one. If the person already follows the viewer,
    // as 108 does at first, both directions are now set and they are friends at once. Otherwise
    // the request stays pending, because none of these changes makes a person answer.
    case Change::sendRequest:
        link.out = Follow::requested;
        link.since = nowSecs();
        break;
    case Change::accept:
        if (link.in == Follow::none)
            return invalid("username", "Заявки от этого пользователя нет.");
        // Setting the viewer's own direction is what completes the friendship; the other one is
        // left as it is.
        link.out = Follow::requested;
        break;
    // Drops the other person's subscription along with the request. Petr's link becomes empty and
    // is removed, and as he has two friends in common with a fresh circle he then turns up among
    // the suggestions.
    case Change::decline:
        link.in = Follow::none;
        break;
    case Change::remove:
        // A former friend stays a subscriber.
        link.out = Follow::none;
        // Left as a request, the other direction would put the former friend straight back among
        // the incoming requests. Used on a request of the viewer's own, this case simply withdraws
        // it, and the empty link is removed below.
        if (link.in == Follow::requested)
            link.in = Follow::subscribed;
        break;
    case Change::subscribe:
        // Only from nothing, so that subscribing doesn't turn a pending request or a friendship
        // into a plain subscription.
        if (link.out == Follow::none)
            link.out = Follow::subscribed;
        break;
    case Change::unsubscribe:
        link.out = Follow::none;
        break;
    case Change::block:
        // A block ends following in both directions and takes the person out of the viewer's
        // lists. Unblocking brings none of it back, so the two start again as strangers.
        link = Link{};
        for (FriendListRecord &list : s.c.lists)
            list.members.removeAll(p->id);
        s.c.blocked.insert(p->username);
        break;
    case Change::unblock:
        s.c.blocked.remove(p->username);
        break;
    }
    // An empty link is removed rather than stored, since the suggestions leave out anyone who has
    // an entry.
    if (link.out == Follow::none && link.in == Follow::none)
        s.c.links.remove(p->id);
    else
        s.c.links.insert(p->id, link);
    // Built from the circle after the change, so the client gets the new state without asking
    // again.
    return FakeResponse::ok(Json{{"relationship", relationshipJson(s.c, *p)}});
}

// ---- people lists

const char *tabKey(int tab)
{
    // The tab numbers used throughout map to these names, which are both the last part of the
    // route and the "tab" in the answer.
    return tab == 0 ? "friends" : tab == 1 ? "subscribers" : "subscriptions";
}

bool byName(const Json &a, const Json &b)
{
    // Compares by character code, not by the rules of a language, so a capital Ё sorts before А.
    return QString::fromStdString(a.value("name", std::string())) < QString::fromStdString(b.value("name", std::string()));
}

FakeResponse peoplePage(Scope &s, const LoggedRequest &r, int tab)
{
    const QString username = segment(r, 1);
    // The viewer's own lists come from the links and skip shutFrom(); anyone else's need a person
    // from the catalogue, so another account of the service gets 404 here.
    const bool own = !username.isEmpty() && (username == ownUsername(s.c) || username == s.c.viewer.username);
    const Person *p = own ? nullptr : personByName(username);
    if (!own && !p)
        return userMissing();
    if (p) {
        if (auto shut = shutFrom(s.c, *p, true))
            return *shut;
    }
    const Tabs tabs = own ? ownTabs(s.c) : tabsOf(s.c, *p);
    const QList<qint64> &ids = tab == 0 ? tabs.friends : tab == 1 ? tabs.subscribers : tabs.subscriptions;

    const QString q = r.queryValue(QStringLiteral("q")).trimmed();
    const bool online = r.queryValue(QStringLiteral("online")) == QLatin1String("1");
    // The list filter works only on the viewer's own friends; elsewhere "list_id" is ignored.
    const bool byList = own && tab == 0 && r.query.hasQueryItem(QStringLiteral("list_id"));
    const FriendListRecord *list = byList ? listById(s.c, r.queryValue(QStringLiteral("list_id")).toLongLong()) : nullptr;
    // The conditions add up: a search text found in the name or the user name regardless of case,
    // being online, and membership. "MAR" finds Мария through "maria". When the asked list doesn't
    // exist, `list` is null and nobody is kept, so the page is empty rather than unfiltered.
    auto keep = [&](const QString &name, const QString &handle, bool isOnline, qint64 id) {
        if (!q.isEmpty() && !name.contains(q, Qt::CaseInsensitive) && !handle.contains(q, Qt::CaseInsensitive))
            return false;
        if (online && !isOnline)
            return false;
        return !byList || (list && list->members.contains(id));
    };

    Json data = Json::array();
    for (qint64 id : ids) {
        const Person *person = personById(id);
        if (person && keep(person->name, person->username, person->seenMinutesAgo == 0, id))
            data.push_back(rowJson(s.c, *person));
    }
    std::sort(data.begin(), data.end(), byName);
    // The viewer goes in after the sorting, to stand first whatever their name, and still has to
    // pass the same filters, counted as online. The unfiltered friends of 101 are thus the viewer
    // and then seven others by name.
    if (!own && tabs.withViewer[tab]
        && keep(nameOf(s.c.profile), ownUsername(s.c), true, s.me()))
        data.insert(data.begin(), ownRowJson(s.c));

    // "total" is what the filters left, while the three counts are those of the whole tabs, so the
    // tab headings don't change during a search. Everything is sent as one page.
    Json meta{{"tab", tabKey(tab)},
              {"total", data.size()},
              {"friends_count", countOf(tabs, 0)},
              {"subscribers_count", countOf(tabs, 1)},
              {"subscriptions_count", countOf(tabs, 2)},
              {"lists", own ? friendListsJson(s.c) : Json::array()},
              {"current_page", 1},
              {"last_page", 1}};
    return FakeResponse::ok(Json{{"data", data}, {"meta", meta}});
}

Json requestJson(const Circle &c, const Person &p, qint64 since)
{
    // A row as in the other lists, with the time of the request added when one is known; 0 leaves
    // the key out.
    Json json = rowJson(c, p);
    if (since)
        json["requested_at"] = str(when(since));
    return json;
}

} // namespace

BlockedOf installPeople(FakeService &service, ViewerOf viewerOf)
{
    // Shared by the handlers and the returned function, each holding its own pointer, so the store
    // lives until the last of them is gone. A second call makes a separate store.
    auto store = std::make_shared<Store>();

    using Route = std::function<FakeResponse(Scope &, const LoggedRequest &)>;
    FakeService *host = &service;
    // Wraps a handler so that it runs only for a signed-in viewer and with their circle, seeding
    // it if this is the first request. Routes registered through `on` therefore need no check of
    // their own; those below that use service.on() directly have to do it themselves.
    auto on = [host, store, viewerOf](const char *method, const char *pattern, Route handler) {
        host->on(QLatin1String(method), QLatin1String(pattern), [store, viewerOf, handler](const LoggedRequest &r) {
            const auto viewer = viewerOf(r);
            if (!viewer)
                return refusal(401, "Требуется вход.");
            Scope scope{*store, circleOf(*store, *viewer), origin(r)};
            return handler(scope, r);
        });
    };

    // ---- people and profiles; each takes over the inbox's route of the
    // same path, which knew friends only

    on("GET", "/users/:username", [](Scope &s, const LoggedRequest &r) {
        const QString username = segment(r, 1);
        if (!username.isEmpty() && (username == ownUsername(s.c) || username == s.c.viewer.username))
            return FakeResponse::ok(Json{{"data", ownJson(s.c)}});
        const Person *p = personByName(username);
        if (!p) {
            // Another account of this service, met in no one's lists.
            for (const Circle &other : std::as_const(s.all.circles)) {
                // An account is found here once it has a circle, that is, after a request of its
                // own reached this store. Accounts may lack a user name, so an empty one must not
                // count as a match.
                if (other.viewer.id != s.me() && ownUsername(other) == username && !username.isEmpty()) {
                    Json user = ownRowJson(other);
                    user["relationship"] = Json{{"friendship", "none"}, {"can_message", true}};
                    return FakeResponse::ok(Json{{"data", user}});
                }
            }
            return userMissing();
        }
        // The refusal carries the person's name and picture, so the client can still show whose
        // page is closed.
        if (auto shut = shutFrom(s.c, *p, false))
            return *shut;
        return FakeResponse::ok(Json{{"data", profileJson(s.c, *p)}});
    });
    for (int tab = 0; tab < 3; ++tab) {
        // Three routes with one handler; the number is captured by value, as the loop variable is
        // gone when a request comes.
        const QString pattern = QStringLiteral("/users/:username/") + QLatin1String(tabKey(tab));
        on("GET", qPrintable(pattern), [tab](Scope &s, const LoggedRequest &r) { return peoplePage(s, r, tab); });
    }

    on("GET", "/friends/requests", [](Scope &s, const LoggedRequest &) {
        QList<QPair<qint64, qint64>> incoming;
        QList<QPair<qint64, qint64>> outgoing;
        for (auto it = s.c.links.constBegin(); it != s.c.links.constEnd(); ++it) {
            // Needs a request in one direction and nothing in the other; friends and plain
            // subscriptions fall out. A fresh circle gives 106, 113 and 114 as incoming and 115 as
            // outgoing.
            if (it->in == Follow::requested && it->out == Follow::none)
                incoming.append({it->since, it.key()});
            else if (it->out == Follow::requested && it->in == Follow::none)
                outgoing.append({it->since, it.key()});
        }
        auto listed = [&s](QList<QPair<qint64, qint64>> requests) {
            // Newest first by the time in the pair's first half. The list is passed by value, so
            // sorting it here leaves the caller's alone.
            std::sort(requests.begin(), requests.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
            Json out = Json::array();
            for (const auto &[since, id] : requests) {
                if (const Person *p = personById(id))
                    out.push_back(requestJson(s.c, *p, since));
            }
            return out;
        };
        const Json in = listed(incoming);
        const Json out = listed(outgoing);
        return FakeResponse::ok(
            Json{{"incoming", in}, {"outgoing", out}, {"incoming_count", in.size()}, {"outgoing_count", out.size()}});
    });

    // Strangers with friends in common first, then those offered anyway.
    on("GET", "/friends/suggestions", [](Scope &s, const LoggedRequest &) {
        Json data = Json::array();
        QList<const Person *> found;
        for (const Person &p : people()) {
            // Any link at all, even a one-way subscription, keeps a person out. Those without a
            // user name are left out too, since the relationship routes could not address them.
            if (s.c.links.contains(p.id) || p.username.isEmpty() || blockedByMe(s.c, p)
                || p.access == Access::deleted || p.access == Access::blocksViewer)
                continue;
            if (mutualOf(s.c, p.id) > 0 || p.suggested)
                found.append(&p);
        }
        // A stable sort keeps the order of the catalogue between equals. A fresh circle gives 120
        // with three friends in common, then 116 and 121 with one each, then 122 with none.
        std::stable_sort(found.begin(), found.end(), [&s](const Person *a, const Person *b) {
            return mutualOf(s.c, a->id) > mutualOf(s.c, b->id);
        });
        for (const Person *p : found)
            data.push_back(rowJson(s.c, *p));
        return FakeResponse::ok(Json{{"data", data}});
    });

    // ---- relationship changes; blocking and muting also reach the feed,
    // whose lists and settings report them

    const Handler feedBlock = service.handlerFor(QStringLiteral("POST"), QStringLiteral("/users/x/block"));
    const Handler feedUnblock = service.handlerFor(QStringLiteral("DELETE"), QStringLiteral("/users/x/block"));
    const Handler feedMute = service.handlerFor(QStringLiteral("POST"), QStringLiteral("/users/x/mute"));
    const Handler feedUnmute = service.handlerFor(QStringLiteral("DELETE"), QStringLiteral("/users/x/mute"));

    const QList<std::tuple<const char *, const char *, Change>> changes{
        {"POST", "/users/:username/friendship", Change::sendRequest},
        {"POST", "/users/:username/friendship/accept", Change::accept},
        {"POST", "/users/:username/friendship/decline", Change::decline},
        {"DELETE", "/users/:username/friendship", Change::remove},
        {"POST", "/users/:username/subscription", Change::subscribe},
        {"DELETE", "/users/:username/subscription", Change::unsubscribe},
        {"POST", "/users/:username/block", Change::block},
        {"DELETE", "/users/:username/block", Change::unblock},
    };
    for (const auto &[method, pattern, change] : changes) {
        const Handler feed = change == Change::block ? feedBlock : change == Change::unblock ? feedUnblock : Handler();
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const Change what = change;
        on(method, pattern, [what, feed](Scope &s, const LoggedRequest &r) {
            FakeResponse answer = changeRelationship(s, r, what);
            // The feed hears of a block only once it is accepted here, so the two don't disagree
            // about a refused one. Its own answer is dropped in favour of the relationship.
            if (answer.status == 200 && feed)
                feed(r);
            return answer;
        });
    }
    for (const bool mute : {true, false}) {
        const Handler feed = mute ? feedMute : feedUnmute;
        on(mute ? "POST" : "DELETE", "/users/:username/mute", [mute, feed](Scope &s, const LoggedRequest &r) {
            const QString username = segment(r, 1);
            // The two calls return different types, so both are cast to void to fit in one
            // conditional expression.
            mute ? void(s.c.muted.insert(username)) : void(s.c.muted.remove(username));
            return feed ? feed(r) : noContent();
        });
    }
    on("GET", "/me/blocked", [](Scope &s, const LoggedRequest &) {
        Json data = Json::array();
        // Goes through the catalogue rather than the set of names, which fixes the order and gives
        // access to the full rows.
        for (const Person &p : people()) {
            if (blockedByMe(s.c, p))
                data.push_back(rowJson(s.c, p));
        }
        return FakeResponse::ok(Json{{"data", data}});
    });

    // ---- friend lists; "/friend-lists" takes over the feed's fixed two

    on("GET", "/friend-lists", [](Scope &s, const LoggedRequest &) {
        return FakeResponse::ok(Json{{"data", friendListsJson(s.c)}});
    });
    on("POST", "/friend-lists", [](Scope &s, const LoggedRequest &r) {
        const Json body = bodyOf(r);
        const QString name = QString::fromStdString(body.value("name", std::string())).trimmed();
        // Checked before an id is taken, so a refused name doesn't use one up.
        if (auto bad = badListName(name))
            return *bad;
        FriendListRecord list{s.c.nextListId++, name, {}, nowSecs()};
        if (body.contains("user_ids") && body.at("user_ids").is_array()) {
            for (const Json &id : body.at("user_ids")) {
                // Entries that aren't integers, ids of no one and repeats are dropped without an
                // error; a missing "user_ids" makes an empty list.
                if (id.is_number_integer() && personById(id.get<qint64>()) && !list.members.contains(id.get<qint64>()))
                    list.members << id.get<qint64>();
            }
        }
        s.c.lists.append(list);
        return FakeResponse::withStatus(201, Json{{"data", friendListJson(list)}});
    });
    // Routes on one list; its id is the second segment.
    using ListRoute = std::function<FakeResponse(Scope &, FriendListRecord &, const LoggedRequest &)>;
    auto onList = [on](const char *method, const char *pattern, ListRoute handler) {
        on(method, pattern, [handler](Scope &s, const LoggedRequest &r) {
            // Searches the viewer's own lists only, so another viewer's list id gives 404. Text
            // that isn't a number becomes 0, which no list has.
            FriendListRecord *list = listById(s.c, segment(r, 1).toLongLong());
            return list ? handler(s, *list, r) : refusal(404, "Список не найден.");
        });
    };
    onList("PATCH", "/friend-lists/:id", [](Scope &, FriendListRecord &list, const LoggedRequest &r) {
        const QString name = QString::fromStdString(bodyOf(r).value("name", std::string())).trimmed();
        if (auto bad = badListName(name))
            return *bad;
        list.name = name;
        return FakeResponse::ok(Json{{"data", friendListJson(list)}});
    });
    onList("DELETE", "/friend-lists/:id", [](Scope &s, FriendListRecord &list, const LoggedRequest &) {
        // Copied out first, because `list` refers to an element of the very container that
        // removeIf() is rearranging.
        const qint64 id = list.id;
        s.c.lists.removeIf([id](const FriendListRecord &l) { return l.id == id; });
        return noContent();
    });
    onList("POST", "/friend-lists/:id/members/:username", [](Scope &s, FriendListRecord &list, const LoggedRequest &r) {
        // Segments count from 0: "friend-lists", the id, "members", the user name.
        const Person *p = personByName(segment(r, 3));
        if (!p)
            return userMissing();
        if (!isFriend(s.c.links.value(p->id)))
            return invalid("username", "В список можно добавить только друзей.");
        // Adding a member twice changes nothing and still answers with the list; removing someone
        // who isn't in it, below, behaves the same way.
        if (!list.members.contains(p->id))
            list.members << p->id;
        return FakeResponse::ok(Json{{"data", friendListJson(list)}});
    });
    onList("DELETE", "/friend-lists/:id/members/:username", [](Scope &, FriendListRecord &list, const LoggedRequest &r) {
        const Person *p = personByName(segment(r, 3));
        if (!p)
            return userMissing();
        list.members.removeAll(p->id);
        return FakeResponse::ok(Json{{"data", friendListJson(list)}});
    });
    // Whoever the client sends, in its order; ids of no one are dropped.
    onList("PUT", "/friend-lists/:id/members", [](Scope &, FriendListRecord &list, const LoggedRequest &r) {
        const Json body = bodyOf(r);
        // A missing or malformed array is refused with the list unchanged, while an empty array is
        // valid and empties it.
        if (!body.contains("user_ids") || !body.at("user_ids").is_array())
            return invalid("user_ids", "Передайте список участников.");
        QList<qint64> members;
        for (const Json &id : body.at("user_ids")) {
            if (id.is_number_integer() && personById(id.get<qint64>()) && !members.contains(id.get<qint64>()))
                members << id.get<qint64>();
        }
        list.members = members;
        return FakeResponse::ok(Json{{"data", friendListJson(list)}});
    });

    // ---- onboarding and interests

    on("GET", "/me/onboarding", [](Scope &s, const LoggedRequest &) { return FakeResponse::ok(onboardingJson(s.c)); });
    on("POST", "/me/onboarding/dismiss", [](Scope &s, const LoggedRequest &) {
        s.c.onboardingDismissed = true;
        return noContent();
    });
    on("GET", "/interests", [](Scope &, const LoggedRequest &) {
        Json data = Json::array();
        for (const InterestSeed &interest : interests())
            data.push_back({{"id", interest.id}, {"name", interest.name}, {"slug", interest.slug}});
        return FakeResponse::ok(Json{{"data", data}});
    });

    // ---- notifications; "/notifications/read" and "/unread-count" differ
    // from the routes on one notification in length

    on("GET", "/notifications", [](Scope &s, const LoggedRequest &r) {
        const bool unread = r.queryValue(QStringLiteral("unread")) == QLatin1String("1");
        QList<const Notice *> listed;
        for (const Notice &n : s.c.notices) {
            // Without the filter everything is listed. With it, a notice leaves the list once
            // read, so later pages move up as the client marks notices.
            if (!unread || !n.read)
                listed.append(&n);
        }
        // Missing, malformed or negative page numbers become 1. A page past the end isn't refused:
        // it answers with no entries and its own number as "current_page".
        const int page = qMax(1, r.queryValue(QStringLiteral("page")).toInt());
        // Rounds up: 24 notices give (24 + 14) / 15 = 2 pages, the 11 unread ones 1. An empty list
        // still has one page.
        const int last = qMax(1, int((listed.size() + kNoticesPerPage - 1) / kNoticesPerPage));
        Json data = Json::array();
        // The offset is widened before the multiplication, so a huge page number doesn't overflow
        // an int where qsizetype is wider.
        for (const Notice *n : listed.mid(qsizetype(page - 1) * kNoticesPerPage, kNoticesPerPage))
            data.push_back(noticeJson(s, *n));
        return FakeResponse::ok(Json{{"data", data},
                                     {"meta",
                                      {{"current_page", page},
                                       {"last_page", last},
                                       {"per_page", kNoticesPerPage},
                                       {"total", listed.size()}}},
                                     {"unread_count", unreadOf(s.c)}});
    });
    on("GET", "/notifications/unread-count", [](Scope &s, const LoggedRequest &) {
        return FakeResponse::ok(Json{{"count", unreadOf(s.c)}});
    });
    on("POST", "/notifications/:id/read", [](Scope &s, const LoggedRequest &r) {
        const QString id = segment(r, 1);
        for (Notice &n : s.c.notices) {
            if (n.id != id)
                continue;
            // A notice read earlier keeps its first reading time; repeating the request is no
            // error and returns the same count.
            if (!n.read) {
                n.read = true;
                n.readAt = nowSecs();
            }
            return FakeResponse::ok(Json{{"unread_count", unreadOf(s.c)}});
        }
        return refusal(404, "Уведомление не найдено.");
    });
    on("POST", "/notifications/read", [](Scope &s, const LoggedRequest &) {
        // Taken once, so that all the notices marked by this request share one reading time.
        const qint64 now = nowSecs();
        for (Notice &n : s.c.notices) {
            if (!n.read) {
                n.read = true;
                n.readAt = now;
            }
        }
        return noContent();
    });

    // ---- the own profile and its pictures

    on("PATCH", "/me/profile", [](Scope &s, const LoggedRequest &r) {
        if (auto refused = applyProfile(s.all, s.c, bodyOf(r)))
            return *refused;
        return FakeResponse::ok(Json{{"data", ownJson(s.c)}});
    });
    on("POST", "/me/avatar", [](Scope &s, const LoggedRequest &r) { return upload(s, r, "avatar", kAvatarMax); });
    on("POST", "/me/cover", [](Scope &s, const LoggedRequest &r) { return upload(s, r, "cover", kCoverMax); });
    for (const char *kind : {"avatar", "cover"}) {
        const std::string key = std::string(kind) + "_url";
        // Clears only the address in the profile; the picture stays in the store and can still be
        // fetched. The key is captured as a string of its own.
        on("DELETE", qPrintable(QStringLiteral("/me/") + QLatin1String(kind)), [key](Scope &s, const LoggedRequest &) {
            s.c.profile[key] = nullptr;
            return FakeResponse::ok(Json{{"data", ownJson(s.c)}});
        });
    }
    // Outside /api/v1 and open to anyone, like the feed's pictures.
    service.on(QStringLiteral("GET"), QStringLiteral("/storage/people/:name"), [store](const LoggedRequest &r) {
        const QString name = r.path.section(QLatin1Char('/'), -1);
        const auto found = store->pictures.constFind(name);
        if (found == store->pictures.cend())
            return FakeResponse::withStatus(404);
        FakeResponse answer;
        answer.raw = *found;
        // Decided by the suffix, not by the content; everything but ".png" is announced as JPEG.
        answer.contentType = name.endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg";
        return answer;
    });

    // The signed-in user carries the profile as edited here.
    const Handler signedIn = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/me"));
    service.on(QStringLiteral("GET"), QStringLiteral("/me"), [store, viewerOf, signedIn](const LoggedRequest &r) {
        const auto viewer = viewerOf(r);
        // Without a viewer known here the earlier handler decides, so its own refusal or answer
        // stays in force.
        if (!viewer)
            return signedIn ? signedIn(r) : refusal(401, "Требуется вход.");
        const Json own = ownJson(circleOf(*store, *viewer));
        if (!signedIn)
            return FakeResponse::ok(Json{{"data", own}});
        FakeResponse answer = signedIn(r);
        if (answer.status != 200 || !answer.json || !answer.json->contains("data"))
            return answer;
        Json &user = (*answer.json)["data"];
        // The profile is merged only into a user object with the viewer's id; an answer about
        // someone else, or in another form, passes through unchanged.
        if (!user.is_object() || user.value("id", qint64(0)) != viewer->id)
            return answer;
        // Overwrites the keys the profile knows and leaves the rest of the earlier answer in
        // place.
        for (auto it = own.begin(); it != own.end(); ++it)
            user[it.key()] = it.value();
        return answer;
    });

    // Signing in answers with the same user as "GET /me" then does, so the
    // profile shows its details from the first moment.
    const Handler signIn = service.handlerFor(QStringLiteral("POST"), QStringLiteral("/login"));
    // Unlike "/me", this route exists only on top of an earlier one: without a sign-in handler
    // installed first there is nothing to extend, and none is added.
    if (signIn) {
        service.on(QStringLiteral("POST"), QStringLiteral("/login"), [store, viewerOf, signIn](const LoggedRequest &r) {
            FakeResponse answer = signIn(r);
            if (answer.status != 200 || !answer.json || !answer.json->contains("token") || !answer.json->contains("user"))
                return answer;
            // The sign-in request doesn't carry the token it is about to receive. A copy with that
            // token as its bearer lets viewerOf() tell whose account it is, just as on the
            // client's next request.
            LoggedRequest asUser = r;
            asUser.headers.insert("authorization",
                                  "Bearer " + QByteArray::fromStdString((*answer.json)["token"].get<std::string>()));
            const auto viewer = viewerOf(asUser);
            Json &user = (*answer.json)["user"];
            // If the token leads to no viewer or to a different user, the original sign-in answer
            // is returned as it is.
            if (!viewer || !user.is_object() || user.value("id", qint64(0)) != viewer->id)
                return answer;
            const Json own = ownJson(circleOf(*store, *viewer));
            for (auto it = own.begin(); it != own.end(); ++it)
                user[it.key()] = it.value();
            return answer;
        });
    }

    return [store](const FeedViewer &viewer) {
        // Seeds the circle if the viewer has none yet, so the seeded block of "neighbour" is
        // reported even before the first request to a route above.
        const Circle &c = circleOf(*store, viewer);
        Json blocked = Json::array();
        for (const Person &p : people()) {
            if (blockedByMe(c, p))
                blocked.push_back(partialJson(p));
        }
        return blocked;
    };
}

} // namespace pelm::testing
