/*
 * Keeps a small world of communities in memory for each viewer, with members, topics, events, bans
 * and invite links, and answers the requests that read and change it. A request passes through
 * nested wrappers that find the viewer, the community and, where needed, the topic, event or
 * person; then a short handler checks rights and changes the stored records in place. JSON is
 * built afresh from those records for each answer, so rights and counts follow the last change.
 * Walls, friends and discussion replies stay with other routes of the same service, which are
 * looked up once at installation and must be registered by then.
 */
#include "support/fake_communities.h"

#include "support/fake_answers.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <memory>
#include <variant>

namespace pelm::testing {

namespace {

using namespace answers;

// Used by `paged` and by the two lists that write out just the asked page; they have to agree on
// the size, or blank placeholders would land on a visible page.
constexpr int kPerPage = 15;
// The limits are inclusive: a file of exactly 4194304 bytes passes. `keepPicture` also picks its
// message by comparing the limit with this value, so the avatar and cover limits have to stay
// different.
constexpr qint64 kAvatarMax = 4 * 1024 * 1024;
constexpr qint64 kCoverMax = 8 * 1024 * 1024;
// A fixed 86400 seconds, used for ages and link terms; event times go through `localAt`, which
// counts calendar days instead.
constexpr qint64 kDay = 24 * 3600;

// Zero stands for "not set" in the stored times, as in a topic that isn't pinned or an event
// without an end, and goes out as JSON null rather than as a date in 1970.
Json whenOrNull(qint64 secs)
{
    return secs ? Json(str(when(secs))) : Json();
}

// A moment of the local calendar, `days` from today.
qint64 localAt(int days, int hour, int minute = 0, int second = 0)
{
    // Moving the date first and then setting the clock time keeps the hour as given even across a
    // clock change. With (8, 1, 30) it gives half past one at night, eight days from today.
    return QDateTime(QDate::currentDate().addDays(days), QTime(hour, minute, second), Qt::LocalTime)
        .toSecsSinceEpoch();
}

// ---- the people around the communities: those of the people fake

struct Person {
    // The seeds refer to people by this id alone; names and pictures are looked up when a record
    // is written out.
    qint64 id;
    const char *name;
    const char *username; // "": never chose one
    const char *avatar;   // a seeded picture under "/storage/posts/", or ""
};

// Built once on first use and then shared. `personById` hands out pointers into it, so the list
// must stay unchanged.
const QList<Person> &roster()
{
    static const QList<Person> all{
        {101, "Мария Иванова", "maria", ""},
        {102, "Дмитрий Ковалёв", "dima", ""},
        {103, "Ольга Петрова", "olga", ""},
        {104, "Назойливый Сосед", "neighbour", ""},
        {105, "Магазин Скидок", "discounts", ""},
        {106, "Пётр Соколов", "petr", ""},
        {107, "Игорь Блоков", "igor", ""},
        {108, "Светлана Тихая", "sveta", ""},
        {109, "Екатерина Волкова", "kate", "avatar-kate.png"},
        {110, "Алексей Морозов", "alexey", "avatar-alexey.png"},
        {111, "Наталья Белова", "natasha", ""},
        {112, "Гость Без Ника", "", ""},
        {113, "Роман Ершов", "roman", "avatar-roman.png"},
        {114, "Юлия Кузнецова", "yulia", ""},
        {115, "Сергей Лебедев", "sergey", "avatar-sergey.png"},
        {116, "Ирина Зайцева", "irina", "avatar-irina.png"},
        {117, "Антон Гусев", "anton", ""},
        {118, "Виктория Соловьёва", "vika", "avatar-vika.png"},
        {120, "Павел Никитин", "pavel", ""},
        {121, "Елена Фролова", "elena", "avatar-elena.png"},
        {122, "Максим Орлов", "max", ""},
    };
    return all;
}

// Null means that the id is not in the roster, which callers have to handle, since a viewer may
// come from outside it.
const Person *personById(qint64 id)
{
    for (const Person &p : roster()) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

// ---- what is kept

struct Member {
    qint64 id = 0;
    // `rankOf` turns these words into numbers; an unknown word ranks like a plain member.
    QString role; // "owner", "admin", "moderator", "member"
    qint64 since = 0;
};

// A person who asked to join a closed community. The entry goes away when the request is accepted,
// declined or withdrawn, when the person enters by a link, or when the person is banned.
struct Waiting {
    qint64 id = 0;
    qint64 since = 0;
};

// Written by the ban route after it has taken the person off the other lists.
struct Ban {
    qint64 id = 0;
    qint64 since = 0;
    QString reason;
};

struct Topic {
    qint64 id = 0;
    qint64 authorId = 0;
    QString title;
    QString body;
    // A time and not just a flag, because the topic list puts the latest pin first.
    qint64 pinnedAt = 0; // 0: not pinned
    qint64 closedAt = 0; // 0: open
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
};

struct Meeting {
    qint64 id = 0;
    qint64 authorId = 0;
    QString title;
    QString description;
    QString location;
    qint64 startsAt = 0;
    qint64 endsAt = 0; // 0: no end
    // Keyed by person, so a second answer replaces the first and nobody is counted twice.
    QMap<qint64, QString> answers; // person id -> "going", "maybe", "not_going"
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    // An event without an end counts as over once its start is past. One that ends at 13:00 still
    // counts as coming at 13:00 sharp, since `passed` compares strictly.
    qint64 endOrStart() const { return endsAt ? endsAt : startsAt; }
    bool passed(qint64 now) const { return endOrStart() < now; }
};

struct InviteToken {
    qint64 id = 0;
    QString token;
    qint64 expiresAt = 0; // 0: never
    qint64 maxUses = 0;   // 0: no limit
    qint64 uses = 0;
    qint64 createdAt = 0;

    // Both limits must hold. A link with 3 of 10 uses and five days left works; one with 1 of 1
    // uses does not, even before its expiry. At the very second of `expiresAt` a link is already
    // unusable.
    bool usable(qint64 now) const { return (!expiresAt || expiresAt > now) && (!maxUses || uses < maxUses); }
};

// The lists are kept in step by hand: `admit` and the ban route clear a person's other entries,
// and `statusOf` decides by its own order when two lists name the same person. The owner is stored
// twice, as `ownerId` and as a member with the role "owner".
struct Club {
    qint64 id = 0;
    // Names the community in paths, so it has to be unique within one viewer's world; `clubBySlug`
    // would find just the first of two.
    QString slug;
    QString name;
    QString description;
    QString privacy = QStringLiteral("open");
    QString postPolicy = QStringLiteral("everyone");
    QString avatar; // an address below the service, or ""
    QString cover;
    qint64 createdAt = 0;
    qint64 ownerId = 0;
    QList<Member> members;
    QList<Waiting> requests;
    QList<Ban> bans;
    QMap<qint64, qint64> invited; // person id -> when
    QList<Topic> topics;
    QList<Meeting> meetings;
    QList<InviteToken> links;
    // Belongs to the viewer rather than to the community, which works because each viewer has a
    // separate copy of the clubs.
    bool muted = false;
};

// Private to one viewer id: a community joined or edited by one viewer looks unchanged to another.
struct World {
    FeedViewer viewer;
    QList<Club> clubs;
};

// Lives as long as the registered handlers, which share it through a `shared_ptr`.
struct Store {
    QMap<qint64, World> worlds; // by viewer id
    QMap<QString, QByteArray> pictures; // uploads, by file name
    // Goes into the name of each uploaded picture, so two uploads never share an address.
    int uploads = 0;
    // Shared by every viewer, so that a thread of the comments never
    // belongs to two discussions.
    qint64 nextClubId = 300;
    // The counters start above the seeded ids, which go up to 98 for clubs, 22 for topics, 22 for
    // events and 5 for links.
    qint64 nextTopicId = 100;
    qint64 nextMeetingId = 500;
    qint64 nextLinkId = 50;
};

// What the communities ask of the rest of the fake.
struct Outside {
    // A handler may be empty; the code that calls one tests it first and falls back, for example
    // to a count of zero.
    Handler wall;       // "GET /communities/{slug}/posts" of the feed
    Handler feedMute;   // "POST /communities/{slug}/mute" of the feed
    Handler feedUnmute;
    Handler friends;    // "GET /users/{username}/friends"
    Handler replies;    // "GET /communities/{slug}/discussions/{id}/replies" of the comments
    Handler addReply;
};

// One request's view of the service.
struct Scope {
    // A scope holds references into the store and the request, so it is good for one call and must
    // not be kept.
    Store &all;
    World &w;
    const Outside &outside;
    const LoggedRequest &r;
    QString origin;

    qint64 me() const { return w.viewer.id; }
};

// ---- the viewer's relation and rights

int rankOf(const QString &role)
{
    // From 3 for the owner down to 0 for a member. An unknown word also gives 0, so a caller that
    // must tell the two apart has to compare the word itself.
    if (role == QLatin1String("owner"))
        return 3;
    if (role == QLatin1String("admin"))
        return 2;
    if (role == QLatin1String("moderator"))
        return 1;
    return 0;
}

// The pointer goes into the club's own list and is valid until that list changes.
const Member *memberOf(const Club &c, qint64 id)
{
    for (const Member &m : c.members) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

// Writable twin of `memberOf`, for changing a role in place.
Member *memberIn(Club &c, qint64 id)
{
    for (Member &m : c.members) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

bool isBanned(const Club &c, qint64 id)
{
    return std::any_of(c.bans.cbegin(), c.bans.cend(), [id](const Ban &b) { return b.id == id; });
}

bool isWaiting(const Club &c, qint64 id)
{
    return std::any_of(c.requests.cbegin(), c.requests.cend(), [id](const Waiting &w) { return w.id == id; });
}

// The first match wins. A waiting person who is also invited reads as pending, so the join route
// answers that the request still waits.
QString statusOf(const Club &c, qint64 id)
{
    if (memberOf(c, id))
        return QStringLiteral("member");
    if (isBanned(c, id))
        return QStringLiteral("banned");
    if (isWaiting(c, id))
        return QStringLiteral("pending");
    if (c.invited.contains(id))
        return QStringLiteral("invited");
    return QStringLiteral("none");
}

// Worked out anew from the lists for each use and never stored, so a changed role counts from the
// next call on.
struct Rights {
    QString role; // "" for a non-member
    bool member = false;
    bool join = false;
    bool leave = false;
    bool post = false;
    bool invite = false;
    bool manage = false;
    bool update = false;
    bool manageRoles = false;
    bool remove = false;
};

Rights rightsOf(const Club &c, qint64 id)
{
    Rights r;
    const QString status = statusOf(c, id);
    if (const Member *m = memberOf(c, id)) {
        r.role = m->role;
        r.member = true;
    }
    // -1 keeps a non-member below a plain member, who has rank 0. A moderator (1) gets `manage`,
    // an admin (2) also `update` and `manageRoles`, and the owner (3) alone gets `remove`.
    const int rank = r.member ? rankOf(r.role) : -1;
    // An invitation opens even a private community. Without one, joining is offered unless the
    // community is private; in a closed one it leads to a request.
    r.join = status == QLatin1String("invited") || (status == QLatin1String("none") && c.privacy != QLatin1String("private"));
    // Leaving also covers taking back a request. The owner can't leave, which keeps the community
    // from ending up without one.
    r.leave = (r.member && rank < 3) || status == QLatin1String("pending");
    r.post = r.member;
    r.invite = r.member;
    r.manage = rank >= 1;
    r.update = rank >= 2;
    r.manageRoles = rank >= 2;
    r.remove = rank == 3;
    return r;
}

// Who may see the community at all: a private one shows itself to its
// members and to those it invited.
bool visibleTo(const Club &c, qint64 id)
{
    // Bans play no part here: a banned person still finds an open or closed community in the list.
    // `shutOut` looks at bans before it asks this.
    return c.privacy != QLatin1String("private") || memberOf(c, id) || c.invited.contains(id);
}

// ---- records as the service sends them

Json userJson(const Scope &s, qint64 id)
{
    // The viewer is answered from the sign-in data, which `worldOf` renews on each request, so a
    // renamed viewer appears under the new name.
    if (id == s.me()) {
        return Json{{"id", s.w.viewer.id}, {"name", str(s.w.viewer.name)}, {"username", str(s.w.viewer.username)}};
    }
    const Person *p = personById(id);
    // An id outside the roster still gets an `id` and a `name`, which `memberRows` reads without a
    // test when it sorts.
    if (!p)
        return Json{{"id", id}, {"name", "Участник"}};
    Json json{{"id", p->id}, {"name", p->name}};
    // `username` is left out when the person never chose one, while a missing picture is sent as a
    // null `avatar_url`; readers of these records have to cope with both forms.
    if (*p->username)
        json["username"] = p->username;
    json["avatar_url"] = *p->avatar ? Json(std::string("/storage/posts/") + p->avatar) : Json();
    return json;
}

// The person a path's user name names, 0 when none.
qint64 idOfUsername(const Scope &s, const QString &username)
{
    // Without this test an empty name would match person 112 of the roster, whose user name is
    // empty. That person therefore can't be named by a path.
    if (username.isEmpty())
        return 0;
    if (username == s.w.viewer.username)
        return s.me();
    for (const Person &p : roster()) {
        if (QString::fromUtf8(p.username) == username)
            return p.id;
    }
    return 0;
}

// Asks another route of the fake on behalf of the request.
FakeResponse ask(const Scope &s, const Handler &handler, const QString &method, const QString &path,
                 const QList<QPair<QString, QString>> &query = {}, const std::optional<Json> &json = std::nullopt)
{
    // The copy carries over whatever is not replaced below. The handler is called directly,
    // without routing, but the path still has to be real: the handlers were looked up with the
    // placeholder slug `x`, and the true one reaches them from here.
    LoggedRequest inner = s.r;
    inner.method = method;
    inner.path = path;
    inner.fullPath = QStringLiteral("/api/v1") + path;
    // The outer query has to go. With `page=3` on the community list, the wall would otherwise get
    // that page number too.
    inner.query = QUrlQuery();
    for (const auto &[key, value] : query)
        inner.query.addQueryItem(key, value);
    inner.json = json;
    // Body and parsed JSON are kept in step, so the handler may read either.
    inner.body = json ? QByteArray::fromStdString(json->dump()) : QByteArray();
    inner.parts.clear();
    return handler(inner);
}

// Reads the total off the first page of the feed's wall instead of counting posts. A missing
// route, another status or an answer without `meta` gives 0, so the community can still be written
// out.
qint64 postsCount(const Scope &s, const Club &c)
{
    if (!s.outside.wall)
        return 0;
    const FakeResponse answer = ask(s, s.outside.wall, QStringLiteral("GET"),
                                    QStringLiteral("/communities/%1/posts").arg(c.slug), {{"page", "1"}});
    if (answer.status != 200 || !answer.json || !answer.json->contains("meta"))
        return 0;
    return (*answer.json)["meta"].value("total", qint64(0));
}

// Written from the viewer's side: status, role and rights are those of `me()`. Each call also asks
// the feed for the wall, which is why the list route avoids building records it won't show.
Json clubJson(const Scope &s, const Club &c)
{
    const Rights r = rightsOf(c, s.me());
    const QString status = statusOf(c, s.me());
    // Under the "staff" policy a plain member keeps `can_post`, but `posts_immediately` is true
    // just for moderators and above. In the seeded walks club the viewer is an admin and gets
    // true; in deals, as a plain member, false.
    Json membership{{"status", str(status)},
                    {"role", r.member ? Json(str(r.role)) : Json()},
                    {"can_post", r.post},
                    {"posts_immediately", r.post && (c.postPolicy == QLatin1String("everyone") || r.manage)},
                    {"can_manage", r.manage},
                    {"is_muted", c.muted}};
    Json can{{"join", r.join},         {"leave", r.leave},   {"post", r.post},
             {"invite", r.invite},     {"manage", r.manage}, {"update", r.update},
             {"manage_roles", r.manageRoles}, {"delete", r.remove}};
    return Json{{"id", c.id},
                {"name", str(c.name)},
                {"slug", str(c.slug)},
                {"description", c.description.isEmpty() ? Json() : Json(str(c.description))},
                {"avatar_url", c.avatar.isEmpty() ? Json() : Json(str(c.avatar))},
                {"cover_url", c.cover.isEmpty() ? Json() : Json(str(c.cover))},
                {"privacy", str(c.privacy)},
                {"post_policy", str(c.postPolicy)},
                {"web_url", str(s.origin + QStringLiteral("/c/") + c.slug)},
                {"created_at", str(when(c.createdAt))},
                {"members_count", c.members.size()},
                {"posts_count", postsCount(s, c)},
                {"owner", userJson(s, c.ownerId)},
                {"membership", membership},
                {"can", can}};
}

FakeResponse oneClub(const Scope &s, const Club &c, int status = 200)
{
    return FakeResponse::withStatus(status, Json{{"data", clubJson(s, c)}});
}

// The page `r` asks for, 15 a page.
Json paged(const QList<Json> &items, const LoggedRequest &r)
{
    // A missing page, or one that is no number, reads as 0 and is raised to 1.
    const int page = qMax(1, r.queryValue(QStringLiteral("page")).toInt());
    // Rounds up: 16 items give (16 + 14) / 15 = 2 pages, 15 items give 1. An empty list still has
    // one page.
    const int last = qMax(1, int((items.size() + kPerPage - 1) / kPerPage));
    Json data = Json::array();
    // Page 2 covers the indexes 15 to 29. A page past the end yields an empty array, with `meta`
    // still showing the true totals.
    for (qsizetype i = qsizetype(page - 1) * kPerPage; i < items.size() && i < qsizetype(page) * kPerPage; ++i)
        data.push_back(items.at(i));
    return Json{{"data", data},
                {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", kPerPage}, {"total", items.size()}}}};
}

// ---- discussions: their replies are the comment threads

struct Replies {
    qint64 count = 0;
    // Stays 0 when there is no reply, which `whenOrNull` sends as null.
    qint64 last = 0;
};

QString threadPath(const Club &c, qint64 topicId)
{
    return QStringLiteral("/communities/%1/discussions/%2/replies").arg(c.slug).arg(topicId);
}

// Walks the whole thread through the comment route, because the replies are kept there and not in
// the topic. The topic list calls this for each topic to sort them, and once more for those it
// writes out.
Replies repliesOf(const Scope &s, const Club &c, const Topic &t)
{
    Replies out;
    if (!s.outside.replies)
        return out;
    // Counts one comment and moves `last` forward if its time is later. A comment whose time can't
    // be read still counts.
    auto count = [&out](const Json &comment) {
        out.count += 1;
        const QDateTime at = QDateTime::fromString(QString::fromStdString(comment.value("created_at", std::string())),
                                                   Qt::ISODate);
        if (at.isValid())
            out.last = qMax(out.last, at.toSecsSinceEpoch());
    };
    // `last` starts at 1 to fetch the first page and then follows the `last_page` of each answer.
    // The bound of 100 ends the walk should that number keep growing. A failed page ends it as
    // well, keeping what was counted so far.
    for (int page = 1, last = 1; page <= last && page <= 100; ++page) {
        const FakeResponse answer = ask(s, s.outside.replies, QStringLiteral("GET"), threadPath(c, t.id),
                                        {{"page", QString::number(page)}});
        if (answer.status != 200 || !answer.json)
            break;
        last = int((*answer.json)["meta"].value("last_page", 1));
        for (const Json &root : (*answer.json)["data"]) {
            count(root);
            // Replies come nested in their root and go into the same count: two roots with three
            // replies each give 8.
            if (root.contains("replies") && root["replies"].is_array()) {
                for (const Json &reply : root["replies"])
                    count(reply);
            }
        }
    }
    return out;
}

Json topicJson(const Scope &s, const Club &c, const Topic &t)
{
    const Rights r = rightsOf(c, s.me());
    const Replies replies = repliesOf(s, c, t);
    // Editing belongs to the author alone, deleting to the author or to moderators and above. The
    // topic routes test the same rules themselves, so a change here needs one there.
    const bool own = t.authorId == s.me();
    return Json{{"id", t.id},
                {"community_id", c.id},
                {"title", str(t.title)},
                {"body", t.body.isEmpty() ? Json() : Json(str(t.body))},
                {"author", userJson(s, t.authorId)},
                {"replies_count", replies.count},
                {"last_reply_at", whenOrNull(replies.last)},
                {"is_pinned", t.pinnedAt != 0},
                {"pinned_at", whenOrNull(t.pinnedAt)},
                {"is_closed", t.closedAt != 0},
                {"closed_at", whenOrNull(t.closedAt)},
                {"web_url", str(s.origin + QStringLiteral("/c/%1/discussions/%2").arg(c.slug).arg(t.id))},
                {"created_at", str(when(t.createdAt))},
                {"updated_at", str(when(t.updatedAt))},
                {"can",
                 {{"reply", r.member && !t.closedAt},
                  {"edit", own},
                  {"delete", own || r.manage},
                  {"moderate", r.manage}}}};
}

// ---- events

const QStringList &answerValues()
{
    static const QStringList values{QStringLiteral("going"), QStringLiteral("maybe"), QStringLiteral("not_going")};
    return values;
}

Json meetingJson(const Scope &s, const Club &c, const Meeting &m)
{
    const Rights r = rightsOf(c, s.me());
    const qint64 now = nowSecs();
    // Staff may edit someone else's event, unlike a topic. Answering ends once the event is over.
    const bool own = m.authorId == s.me();
    // The three keys are set first, so that an answer nobody gave is sent as 0 and the sum below
    // always finds a number.
    Json counts{{"going", 0}, {"maybe", 0}, {"not_going", 0}};
    for (const QString &answer : m.answers)
        counts[str(answer)] = counts[str(answer)].get<qint64>() + 1;
    // Null tells the client that the viewer hasn't answered, which is not the same as "not_going".
    const auto mine = m.answers.constFind(s.me());
    return Json{{"id", m.id},
                {"community_id", c.id},
                {"title", str(m.title)},
                {"description", m.description.isEmpty() ? Json() : Json(str(m.description))},
                {"location", m.location.isEmpty() ? Json() : Json(str(m.location))},
                {"starts_at", str(when(m.startsAt))},
                {"ends_at", whenOrNull(m.endsAt)},
                {"has_passed", m.passed(now)},
                {"author", userJson(s, m.authorId)},
                {"responses", counts},
                {"my_response", mine == m.answers.cend() ? Json() : Json(str(*mine))},
                {"can", {{"edit", own || r.manage}, {"delete", own || r.manage}, {"respond", r.member && !m.passed(now)}}},
                {"web_url", str(s.origin + QStringLiteral("/c/%1/events/%2").arg(c.slug).arg(m.id))},
                {"created_at", str(when(m.createdAt))},
                {"updated_at", str(when(m.updatedAt))}};
}

// ---- members

Json memberRow(const Scope &s, qint64 id, const char *key, const Json &value, qint64 since)
{
    // Serves members, join requests and bans alike: `since` goes out as `joined_at` in each case,
    // and `key` adds the role or the reason of the ban. Requests pass a null `key` and get no
    // extra field.
    Json json = userJson(s, id);
    if (key)
        json[key] = value;
    json["joined_at"] = str(when(since));
    return json;
}

QList<Json> memberRows(const Scope &s, const Club &c, const QString &q, const QString &role)
{
    QList<Member> found;
    for (const Member &m : c.members) {
        // The search runs on the record the client will see, so the viewer is found by the sign-in
        // name as well.
        const Json user = userJson(s, m.id);
        const QString name = QString::fromStdString(user.value("name", std::string()));
        // A person without a user name gets an empty handle, which matches no search text.
        const QString handle = QString::fromStdString(user.value("username", std::string()));
        if (!q.isEmpty() && !name.contains(q, Qt::CaseInsensitive) && !handle.contains(q, Qt::CaseInsensitive))
            continue;
        if (!role.isEmpty() && m.role != role)
            continue;
        found.append(m);
    }
    // Staff first, then by name.
    std::stable_sort(found.begin(), found.end(), [&s](const Member &a, const Member &b) {
        if (rankOf(a.role) != rankOf(b.role))
            return rankOf(a.role) > rankOf(b.role);
        return QString::fromStdString(userJson(s, a.id)["name"].get<std::string>())
                   .localeAwareCompare(QString::fromStdString(userJson(s, b.id)["name"].get<std::string>()))
               < 0;
    });
    QList<Json> rows;
    for (const Member &m : found)
        rows.append(memberRow(s, m.id, "role", str(m.role), m.since));
    return rows;
}

// The viewer's friends, as the people routes list them.
QList<Json> friendsOf(const Scope &s)
{
    // A list from the people routes wins even when it is empty. A missing route, another status or
    // `data` that is no array leads to the fixed six people below.
    QList<Json> out;
    if (s.outside.friends) {
        const FakeResponse answer = ask(s, s.outside.friends, QStringLiteral("GET"),
                                        QStringLiteral("/users/%1/friends").arg(s.w.viewer.username));
        if (answer.status == 200 && answer.json && (*answer.json)["data"].is_array()) {
            for (const Json &row : (*answer.json)["data"]) {
                if (row.is_object() && row.contains("id"))
                    out.append(row);
            }
            return out;
        }
    }
    for (qint64 id : {101, 103, 109, 110, 111, 112})
        out.append(userJson(s, id));
    return out;
}

// ---- the seeds

Club &addClub(World &w, qint64 id, const char *slug, const char *name, const char *privacy, qint64 ownerId,
              int daysOld)
{
    Club c;
    c.id = id;
    c.slug = QString::fromUtf8(slug);
    c.name = QString::fromUtf8(name);
    c.privacy = QString::fromUtf8(privacy);
    c.ownerId = ownerId;
    c.createdAt = nowSecs() - daysOld * kDay;
    c.avatar = QStringLiteral("/storage/posts/community-%1.png").arg(c.slug);
    c.cover = QStringLiteral("/storage/posts/community-cover-%1.png").arg(c.slug);
    // Rights come from the member list and not from `ownerId`, so without this entry the owner
    // could do nothing in the community.
    c.members.append(Member{ownerId, QStringLiteral("owner"), c.createdAt});
    // The returned reference points into `clubs` and may dangle after the next `addClub`, as the
    // list can move when it grows. The seeds finish with one club before they add another.
    w.clubs.append(c);
    return w.clubs.last();
}

void enrol(Club &c, qint64 id, const char *role, int daysAgo)
{
    // The id adds some minutes so that join times differ: person 110, enrolled 150 days ago,
    // joined another 110 minutes earlier.
    c.members.append(Member{id, QString::fromUtf8(role), nowSecs() - daysAgo * kDay - id * 60});
}

void enrol(Club &c, std::initializer_list<qint64> ids, int daysAgo)
{
    // Spreads the group over a week: with 20 days, person 103 gets 20 + 103 % 7 = 25 days.
    for (qint64 id : ids)
        enrol(c, id, "member", daysAgo + int(id % 7));
}

Topic &addTopic(Club &c, qint64 id, qint64 authorId, const QString &title, const char *body, int hoursAgo)
{
    Topic t;
    t.id = id;
    t.authorId = authorId;
    t.title = title;
    t.body = QString::fromUtf8(body);
    t.createdAt = nowSecs() - qint64(hoursAgo) * 3600;
    t.updatedAt = t.createdAt;
    // As with the clubs, the reference is good until another topic is added to the same club;
    // `addMeeting` follows the same rule.
    c.topics.append(t);
    return c.topics.last();
}

Meeting &addMeeting(Club &c, qint64 id, qint64 authorId, const QString &title, qint64 startsAt, qint64 endsAt,
                    const char *location, const char *description = "")
{
    Meeting m;
    m.id = id;
    m.authorId = authorId;
    m.title = title;
    m.location = QString::fromUtf8(location);
    m.description = QString::fromUtf8(description);
    m.startsAt = startsAt;
    m.endsAt = endsAt;
    // Takes the earlier of the start and now, so an event was created before both: one that starts
    // in nine days dates from ten days ago, one held fourteen days ago from twenty-four days ago.
    m.createdAt = qMin(startsAt, nowSecs()) - 10 * kDay;
    m.updatedAt = m.createdAt;
    c.meetings.append(m);
    return c.meetings.last();
}

void answer(Meeting &m, std::initializer_list<qint64> ids, const char *response)
{
    for (qint64 id : ids)
        m.answers.insert(id, QString::fromUtf8(response));
}

// The fullest of the seeded clubs. The viewer is an admin here, and its 20 members, 18 topics and
// 17 coming events each need a second page at 15 a page.
void seedWalks(World &w)
{
    const qint64 me = w.viewer.id;
    Club &c = addClub(w, 77, "walks", "Клуб любителей прогулок", "open", 101, 900);
    c.postPolicy = QStringLiteral("staff");
    c.description = QStringLiteral(
        "Гуляем по городу каждую субботу: парки, набережные, старые улицы. Маршрут объявляем в событиях.\n\n"
        "Правила: не мусорим, ждём отстающих, собак — на поводке. Записи на стене проходят проверку.");
    enrol(c, me, "admin", 400);
    enrol(c, 102, "moderator", 600);
    enrol(c, 109, "moderator", 300);
    enrol(c, {103, 105, 106, 108, 110, 111, 112, 113, 114, 115, 116, 117, 118, 120, 121, 122}, 20);
    // 104 is missing from the members above, since a person is either a member or banned.
    c.bans.append(Ban{104, nowSecs() - 40 * kDay, QStringLiteral("Реклама в обсуждениях")});

    Topic &rules = addTopic(c, 1, 101, "Правила клуба — прочитайте перед первой прогулкой",
                            "Собираемся без опозданий, в плохую погоду маршрут сокращаем. Вопросы — в отдельных темах.",
                            24 * 200);
    // Pinned and closed together: the topic stays on top of the list and refuses replies.
    rules.pinnedAt = rules.createdAt + 3600;
    rules.closedAt = rules.createdAt + 3600;
    addTopic(c, 2, 101, "Куда пойдём в эту субботу?", "Предлагайте маршруты, в пятницу выберем.", 30);
    addTopic(c, 3, 103, "Маршрут вдоль реки: делимся фотографиями", "Выкладывайте кадры с прошлой прогулки.", 50);
    addTopic(c, 4, 102, "Какие термосы лучше держат тепло?", "", 70);
    addTopic(c, 5, me, "Моя первая прогулка с клубом", "Спасибо всем за тёплый приём! Приду ещё.", 90);
    Topic &winter = addTopic(c, 6, 109, "Зимние маршруты прошлого года", "Тема в архиве.", 24 * 120);
    // Closed without being pinned, so it is sorted by its last activity like an open topic.
    winter.closedAt = winter.createdAt + 30 * kDay;
    const char *places[] = {"Воробьёвы горы", "Сокольники", "Измайловский парк", "Царицыно", "Коломенское",
                            "Лосиный остров", "Кузьминки", "Нескучный сад", "Патриаршие пруды", "Чистые пруды",
                            "Бульварное кольцо", "Таганка"};
    const qint64 authors[] = {101, 102, 103, 109, 110, 111};
    // Gives the ids 7 to 18, each topic 20 hours older than the one before, from 100 to 320 hours.
    // `i % 6` gives each author two of the twelve.
    for (int i = 0; i < 12; ++i) {
        addTopic(c, 7 + i, authors[i % 6], QStringLiteral("Идея маршрута: %1").arg(QString::fromUtf8(places[i])),
                 "Кто был — расскажите, как там с дорожками?", 100 + i * 20);
    }

    Meeting &garden = addMeeting(c, 1, 101, "Прогулка по Нескучному саду", localAt(1, 10), localAt(1, 13),
                                 "Метро «Октябрьская», выход к парку",
                                 "Неспешно, около шести километров. Возьмите воду и удобную обувь.");
    answer(garden, {101, 102, 109, me}, "going");
    answer(garden, {103}, "maybe");
    answer(garden, {106}, "not_going");
    // Runs from 22:00 on the seventh day to 01:30 on the eighth, so start and end fall on
    // different dates. The viewer is the author but hasn't answered, which makes `my_response`
    // null.
    Meeting &night = addMeeting(c, 2, me, "Ночная прогулка по набережным", localAt(7, 22), localAt(8, 1, 30),
                                "Парк «Зарядье», у парящего моста", "Фонари, река и тишина. Закончим после полуночи.");
    answer(night, {110}, "going");
    answer(night, {111}, "maybe");
    // Fills one calendar day; an end at the next midnight would already bear the next date.
    Meeting &festival = addMeeting(c, 3, 101, "Фестиваль городских прогулок", localAt(3, 0), localAt(3, 23, 59, 59),
                                   "Парк Горького", "Весь день: экскурсии, лекции, ярмарка снаряжения.");
    answer(festival, {113}, "going");
    answer(festival, {118}, "maybe");
    // Over since yesterday, so it is listed with the past events and takes no new answers, though
    // the viewer's own "going" still shows.
    Meeting &yauza = addMeeting(c, 4, 102, "Прогулка вдоль Яузы", localAt(-1, 11), localAt(-1, 14), "Метро «Бауманская»");
    answer(yauza, {me, 101, 102}, "going");
    // The 0 means no end: `ends_at` is sent as null, and the event counts as past from its start
    // on.
    addMeeting(c, 5, 101, "Экскурсия по Замоскворечью", localAt(-10, 12), 0, "Метро «Третьяковская»");
    answer(addMeeting(c, 6, 109, "Осенний поход в Коломенское", localAt(-30, 10), localAt(-30, 17),
                      "Метро «Коломенская»"),
           {101, 109, 113, 118}, "going");
    // Every Saturday ahead, for a second page of what is coming.
    int day = 1;
    // The search begins with tomorrow, so on a Saturday it finds the one a week later.
    while (QDate::currentDate().addDays(day).dayOfWeek() != Qt::Saturday)
        ++day;
    for (int i = 0; i < 14; ++i, day += 7) {
        Meeting &saturday = addMeeting(c, 7 + i, 101, QStringLiteral("Субботняя прогулка №%1").arg(i + 1),
                                       localAt(day, 10), localAt(day, 12), "Сбор у метро, место уточним накануне");
        // Every second one stays without answers and shows three zeros in `responses`.
        if (i % 2 == 0)
            answer(saturday, {101, 102}, "going");
    }
}

void seedOwn(World &w)
{
    const qint64 me = w.viewer.id;
    // The viewer owns this club, so the routes for requests, bans, links and roles all have
    // something to work on.
    Club &c = addClub(w, 79, "photowalks", "Фотопрогулки по Москве", "closed", me, 200);
    c.description = QStringLiteral("Снимаем город вместе: утренний свет, дворы, мосты. Вступление по заявке.\n\n"
                                   "Правила: выкладываем свои снимки, подписываем место съёмки.");
    enrol(c, 110, "admin", 150);
    enrol(c, 115, "moderator", 120);
    enrol(c, {101, 103, 113, 118, 121}, 30);
    const qint64 now = nowSecs();
    c.requests = {{106, now - 2 * 3600}, {114, now - kDay}, {122, now - 3 * kDay}, {112, now - 5 * kDay}};
    // The second ban has no reason, which goes out as null rather than as an empty text.
    c.bans = {{107, now - 12 * kDay, QStringLiteral("Оскорбления в комментариях")}, {117, now - 3 * kDay, QString()}};
    c.invited.insert(111, now - kDay);
    // Three states of a link: 3 of 10 uses with five days left, no limits at all, and one both
    // expired and used up. The values follow the fields of `InviteToken`: id, token, expiry,
    // limit, uses, creation.
    c.links = {{1, QStringLiteral("photowalks-friends"), now + 5 * kDay, 10, 3, now - 2 * kDay},
               {2, QStringLiteral("photowalks-open"), 0, 0, 12, now - 60 * kDay},
               {3, QStringLiteral("photowalks-old"), now - 3 * kDay, 1, 1, now - 20 * kDay}};

    addTopic(c, 19, me, "Какой объектив брать на прогулку?", "Я хожу с полтинником, а вы?", 10).pinnedAt = now - 3600;
    addTopic(c, 20, 110, "Лучшие точки для съёмки заката", "Собираем список.", 40);
    addTopic(c, 21, 115, "Разбор снимков за март", "", 24 * 20);

    Meeting &china = addMeeting(c, 21, me, "Фотопрогулка по Китай-городу", localAt(9, 18), localAt(9, 20),
                                "Метро «Китай-город», выход 9");
    answer(china, {110, 115}, "going");
    answer(china, {121}, "maybe");
    addMeeting(c, 22, 110, "Съёмка рассвета на Воробьёвых горах", localAt(-14, 5, 30), localAt(-14, 8),
               "Смотровая площадка");
}

void seedAround(World &w)
{
    // These clubs put the viewer in the remaining relations: muted member, waiting, banned,
    // invited, shut out and moderator. Together with the fillers, a viewer who is none of the
    // roster's people sees 21 communities, enough for a second page.
    const qint64 me = w.viewer.id;
    const qint64 now = nowSecs();

    Club &deals = addClub(w, 78, "deals", "Горячие скидки", "open", 105, 500);
    deals.postPolicy = QStringLiteral("staff");
    deals.description = QStringLiteral("Скидки и акции магазинов города каждый день.");
    deals.cover.clear();
    enrol(deals, me, "member", 100);
    enrol(deals, {102, 106, 114, 117, 120}, 50);
    deals.muted = true; // as the seeded feed has it
    addTopic(deals, 22, 105, "Где сейчас самые выгодные цены на технику?", "", 24 * 3);

    Club &books = addClub(w, 80, "bookclub", "Книжный клуб «Переплёт»", "closed", 103, 700);
    books.description = QStringLiteral("Читаем по книге в месяц и обсуждаем в последнее воскресенье.");
    enrol(books, 111, "admin", 600);
    enrol(books, {118, 116, 121, 101}, 200);
    // The viewer's own request stands first; joining again just answers that it still waits.
    books.requests = {{me, now - 2 * kDay}, {120, now - 6 * 3600}};
    // Expired a day ago though it has no limit of uses, so opening it shows `usable` as false.
    books.links = {{4, QStringLiteral("bookclub-spring"), now - kDay, 0, 7, now - 40 * kDay}};

    Club &cooking = addClub(w, 81, "cooking-battles", "Кулинарные споры", "open", 106, 300);
    cooking.description = QStringLiteral("Спорим о рецептах — вежливо.");
    enrol(cooking, {114, 109, 120, 122}, 60);
    // The club is open, so a banned viewer still finds it in the list but is refused inside.
    cooking.bans = {{me, now - 9 * kDay, QStringLiteral("Флуд и споры не по теме")}};

    Club &neighbours = addClub(w, 82, "neighbours", "Соседи с Покровки", "private", 113, 150);
    neighbours.description = QStringLiteral("Для жителей домов на Покровке: объявления, встречи, общие дела.");
    neighbours.cover.clear();
    enrol(neighbours, {110, 121, 120}, 90);
    // The invitation is what makes this private club visible to the viewer and lets the viewer
    // join without a request.
    neighbours.invited.insert(me, now - 4 * 3600);

    Club &alumni = addClub(w, 83, "alumni-2012", "Выпускники 57-й школы", "private", 110, 1200);
    alumni.description = QStringLiteral("Одноклассники и учителя. Вход только по ссылке-приглашению.");
    enrol(alumni, {109, 113, 115, 117}, 1000);
    // The viewer's way in: the club is private and holds no invitation for the viewer, so the list
    // leaves it out, but its link opens it.
    alumni.links = {{5, QStringLiteral("alumni-welcome"), 0, 0, 4, now - 300 * kDay}};

    Club &birds = addClub(w, 84, "birds", "Городские птицы", "open", 115, 250);
    birds.description = QStringLiteral("Наблюдаем и фотографируем птиц в городских парках.");
    enrol(birds, me, "moderator", 90);
    enrol(birds, {101, 111, 116, 121}, 80);

    struct Filler {
        const char *slug;
        const char *name;
        const char *privacy;
        qint64 owner;
        const char *description;
    };
    const Filler fillers[] = {
        {"running", "Бег по утрам", "open", 102, "Пробежки в семь утра в любую погоду."},
        {"board-games", "Настольные игры по пятницам", "open", 110, "Играем в антикафе на Мясницкой."},
        {"cinema", "Кино по выходным", "open", 118, "Смотрим и обсуждаем фильмы. Каждую пятницу — обзор."},
        {"coders", "Программисты Москвы", "closed", 110, "Митапы, вакансии и код-ревью. Вступление по заявке."},
        {"garden", "Садоводы-любители", "open", 111, "Рассада, обрезка, урожай."},
        {"spb-photo", "Фотографы Петербурга", "open", 115, "Белые ночи, мосты и дворы-колодцы."},
        {"bikes", "Велосипедисты", "open", 106, "Покатушки по выходным, от 30 до 100 километров."},
        {"coffee", "Любители кофе", "open", 109, "Кофейни, зёрна, способы заваривания."},
        {"english", "Английский по вечерам", "closed", 121, "Разговорный клуб по вторникам и четвергам."},
        {"nordic", "Скандинавская ходьба", "open", 101, "Палки в руки — и в парк."},
        {"hikes", "Походы выходного дня", "open", 120, "Подмосковье с рюкзаком."},
        {"baking", "Домашняя выпечка", "open", 114, "Хлеб на закваске и пироги."},
        {"old-moscow", "Лекторий «Старая Москва»", "closed", 103, "Лекции об истории улиц и домов."},
        {"chess", "Шахматный клуб", "open", 117, "Блиц по средам, турниры по субботам."},
    };
    qint64 id = 85;
    int index = 0;
    for (const Filler &f : fillers) {
        // Ids run from 85 to 98 and ages from 100 to 581 days.
        Club &c = addClub(w, id++, f.slug, f.name, f.privacy, f.owner, 100 + index * 37);
        c.description = QString::fromUtf8(f.description);
        // Some show initials or a plain cover instead of pictures.
        if (index % 4 == 1)
            c.avatar.clear();
        // Index 5 falls under both rules (5 % 4 = 1 and 5 % 3 = 2), so one club has neither
        // picture.
        if (index % 3 == 2)
            c.cover.clear();
        // Takes every third id, shifted by the index. At index 0 these are the ids divisible by
        // three, from 105 to 120, without 102, who owns that club and is a member already.
        for (const Person &p : roster()) {
            if (p.id != f.owner && (p.id + index) % 3 == 0)
                enrol(c, p.id, "member", 10 + index);
        }
        ++index;
    }
}

World &worldOf(Store &all, const FeedViewer &viewer)
{
    // A known viewer keeps the world with its changes; just the sign-in data is renewed, so a new
    // name takes effect at once.
    if (const auto found = all.worlds.find(viewer.id); found != all.worlds.end()) {
        found->viewer = viewer;
        return *found;
    }
    World &w = all.worlds[viewer.id];
    // Has to be set before seeding, because the seeds read the viewer's id from here.
    w.viewer = viewer;
    seedWalks(w);
    seedOwn(w);
    seedAround(w);
    return w;
}

// Null when nothing matches. The pointer goes into `clubs` and is stale once a club is added or
// removed.
Club *clubBySlug(World &w, const QString &slug)
{
    for (Club &c : w.clubs) {
        if (c.slug == slug)
            return &c;
    }
    return nullptr;
}

FakeResponse clubMissing()
{
    return refusal(404, "Сообщество не найдено.");
}

// Why the viewer may not look inside; none when the viewer may.
std::optional<FakeResponse> shutOut(const Scope &s, const Club &c)
{
    // Bans come first, because a banned person is refused even where the community is open to
    // everyone else.
    if (isBanned(c, s.me()))
        return refusal(403, "Вы заблокированы в этом сообществе.", "community_banned");
    // The refusal still carries the community's record, with the viewer's status and rights, so
    // the client can show what it may not enter.
    if (!visibleTo(c, s.me())) {
        return refusal(403, "Это частное сообщество: его видят только участники.", "community_private",
                       clubJson(s, c));
    }
    return std::nullopt;
}

// ---- the community form

QString transliterated(const QString &name)
{
    // A letter's position in `from` gives its spelling in `to`, so both must stay 33 long and in
    // the same order. The hard and soft signs map to an empty text and vanish instead of becoming
    // a dash.
    static const QMap<QChar, QString> letters = [] {
        QMap<QChar, QString> map;
        const QString from = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        const QStringList to{"a", "b", "v", "g", "d", "e", "e", "zh", "z", "i", "y", "k", "l", "m", "n", "o", "p",
                             "r", "s", "t", "u", "f", "h", "ts", "ch", "sh", "sch", "", "y", "", "e", "yu", "ya"};
        for (qsizetype i = 0; i < from.size(); ++i)
            map.insert(from.at(i), to.at(i));
        return map;
    }();
    // "Книжный клуб «Переплёт»" becomes "knizhnyy-klub-pereplet": the space and the opening quote
    // give two dashes, which shrink to one, and the dash of the closing quote is cut off. A name
    // made of signs alone gives an empty text, which the caller has to replace.
    QString out;
    for (const QChar ch : name.toLower()) {
        if (letters.contains(ch))
            out += letters.value(ch);
        else if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || ch.isDigit())
            out += ch;
        else
            out += QLatin1Char('-');
    }
    static const QRegularExpression dashes(QStringLiteral("-+"));
    out.replace(dashes, QStringLiteral("-"));
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out.left(60);
}

// A part with a file name is a file, so a picture sent under the same name isn't taken for text.
// Callers use this to tell an absent field, which keeps the old value, from an empty one.
bool hasField(const LoggedRequest &r, const QString &name)
{
    return std::any_of(r.parts.cbegin(), r.parts.cend(),
                       [&name](const MultipartPart &p) { return p.name == name && p.fileName.isEmpty(); });
}

const MultipartPart *fileOf(const LoggedRequest &r, const char *field)
{
    for (const MultipartPart &part : r.parts) {
        if (part.name == QLatin1String(field) && !part.fileName.isEmpty())
            return &part;
    }
    return nullptr;
}

// Keeps an uploaded picture; gives its address, or a refusal.
std::variant<QString, FakeResponse> keepPicture(Scope &s, const Club &c, const char *field, qint64 max)
{
    const MultipartPart *file = fileOf(s.r, field);
    // A file part without any bytes counts as no file.
    if (!file || file->data.isEmpty())
        return invalid(field, "Выберите файл.");
    if (file->data.size() > max)
        return invalid(field, max == kAvatarMax ? "Файл больше 4 МБ." : "Файл больше 8 МБ.");
    // Without a dot `section` returns the whole name, which the next test spots: "photo" and
    // "photo." get "jpg", while "Photo.PNG" gets "png".
    QString suffix = file->fileName.section(QLatin1Char('.'), -1).toLower();
    if (suffix.isEmpty() || suffix == file->fileName.toLower())
        suffix = QStringLiteral("jpg");
    // The first upload could be "79-avatar-1.png". The growing number gives a replaced picture a
    // new address, so a client that caches by address loads it afresh; the old bytes stay in the
    // store.
    const QString name = QStringLiteral("%1-%2-%3.%4").arg(c.id).arg(QLatin1String(field)).arg(++s.all.uploads).arg(suffix);
    s.all.pictures.insert(name, file->data);
    return QStringLiteral("/storage/communities/") + name;
}

// Applies the text fields of a community form to `c`; the refusal when any
// of them is wrong, and then nothing is applied.
std::optional<FakeResponse> applyForm(Scope &s, Club &c, bool creating)
{
    const LoggedRequest &r = s.r;
    QMap<QString, QString> errors;
    // Working on a copy is what makes the form all or nothing: `c` is written once, at the end.
    // Errors are gathered first, so the client gets those of the text fields in one answer.
    Club next = c;
    // A new community must have a name; an update may leave it out. The trimmed length counts,
    // with 3 and 100 both allowed.
    if (creating || hasField(r, QStringLiteral("name"))) {
        next.name = r.field(QStringLiteral("name")).trimmed();
        if (next.name.size() < 3 || next.name.size() > 100)
            errors.insert(QStringLiteral("name"), QStringLiteral("Название — от 3 до 100 знаков."));
    }
    if (hasField(r, QStringLiteral("slug"))) {
        // Accepts "old-moscow" and "alumni-2012"; refuses capitals and a leading, trailing or
        // doubled dash.
        static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        next.slug = r.field(QStringLiteral("slug")).trimmed();
        // A community may send its own slug again, hence the comparison of ids. Another one's slug
        // is refused, because paths find a community by it alone.
        const Club *taken = clubBySlug(s.w, next.slug);
        if (next.slug.size() > 60 || !pattern.match(next.slug).hasMatch())
            errors.insert(QStringLiteral("slug"),
                          QStringLiteral("Строчные латинские буквы и цифры, слова через дефис."));
        else if (taken && taken->id != c.id)
            errors.insert(QStringLiteral("slug"), QStringLiteral("Этот адрес уже занят."));
    }
    if (hasField(r, QStringLiteral("description"))) {
        next.description = r.field(QStringLiteral("description")).trimmed();
        if (next.description.size() > 1000)
            errors.insert(QStringLiteral("description"), QStringLiteral("Описание — не длиннее 1000 знаков."));
    }
    if (hasField(r, QStringLiteral("privacy"))) {
        next.privacy = r.field(QStringLiteral("privacy"));
        if (!QStringList{"open", "closed", "private"}.contains(next.privacy))
            errors.insert(QStringLiteral("privacy"), QStringLiteral("Выберите, кто видит сообщество."));
    }
    if (hasField(r, QStringLiteral("post_policy"))) {
        next.postPolicy = r.field(QStringLiteral("post_policy"));
        if (!QStringList{"everyone", "staff"}.contains(next.postPolicy))
            errors.insert(QStringLiteral("post_policy"), QStringLiteral("Выберите, кто публикует записи."));
    }
    if (!errors.isEmpty())
        return invalid(errors);
    // Made up just for a new community sent without a slug. "Walks" gives "walks", which the seeds
    // have taken, so with the id 300 it becomes "walks-300"; a name that leaves nothing gives
    // "community-300".
    if (creating && next.slug.isEmpty()) {
        next.slug = transliterated(next.name);
        if (next.slug.isEmpty() || clubBySlug(s.w, next.slug))
            next.slug = (next.slug.isEmpty() ? QStringLiteral("community") : next.slug) + QStringLiteral("-%1").arg(c.id);
    }
    // Comes after the text fields have passed, so a form with errors in them stores no file. The
    // cover is not read here; it has its own route.
    if (fileOf(r, "avatar")) {
        const auto kept = keepPicture(s, next, "avatar", kAvatarMax);
        if (const auto *refused = std::get_if<FakeResponse>(&kept))
            return *refused;
        next.avatar = std::get<QString>(kept);
    }
    c = next;
    return std::nullopt;
}

// ---- event form

std::optional<qint64> momentOf(const Json &value)
{
    // Gives none for a null, a number or a text that is no ISO date, and leaves it to the caller
    // what that means.
    if (!value.is_string())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    return at.toSecsSinceEpoch();
}

std::optional<FakeResponse> applyMeeting(const Json &body, Meeting &m, bool creating)
{
    QMap<QString, QString> errors;
    Meeting next = m;
    // An absent key keeps the old text. A key that is present but no string, such as null, empties
    // it, and an emptied title then fails the length test below.
    auto text = [&body](const char *key, QString &into) {
        if (body.contains(key))
            into = body[key].is_string() ? QString::fromStdString(body[key].get<std::string>()).trimmed() : QString();
    };
    text("title", next.title);
    text("description", next.description);
    text("location", next.location);
    // Tests the merged event and not the request, so a PATCH without a title passes with the
    // stored one.
    if (next.title.size() < 3)
        errors.insert(QStringLiteral("title"), QStringLiteral("Название — не короче трёх символов."));
    else if (next.title.size() > 150)
        errors.insert(QStringLiteral("title"), QStringLiteral("Название — не длиннее 150 знаков."));
    if (next.description.size() > 5000)
        errors.insert(QStringLiteral("description"), QStringLiteral("Описание — не длиннее 5000 знаков."));
    // An event can't lose its start: null or an unreadable date is an error on an update as well,
    // while leaving the key out is one just on creation.
    if (body.contains("starts_at")) {
        const auto at = momentOf(body["starts_at"]);
        at ? void(next.startsAt = *at) : void(errors.insert(QStringLiteral("starts_at"), QStringLiteral("Укажите дату и время начала.")));
    } else if (creating) {
        errors.insert(QStringLiteral("starts_at"), QStringLiteral("Укажите дату и время начала."));
    }
    if (body.contains("ends_at")) {
        // Null takes the end away, whereas leaving the key out keeps it.
        if (body["ends_at"].is_null()) {
            next.endsAt = 0;
        } else if (const auto at = momentOf(body["ends_at"])) {
            next.endsAt = *at;
        } else {
            errors.insert(QStringLiteral("ends_at"), QStringLiteral("Неверная дата окончания."));
        }
    }
    // Compares the merged values, so moving just the start past the stored end is refused under
    // `ends_at`. An end equal to the start is accepted. The test is skipped when the start was
    // wrong, as `next.startsAt` then holds the old value or 0.
    if (!errors.contains(QStringLiteral("starts_at")) && next.endsAt && next.endsAt < next.startsAt)
        errors.insert(QStringLiteral("ends_at"), QStringLiteral("Окончание не может быть раньше начала."));
    if (!errors.isEmpty())
        return invalid(errors);
    next.updatedAt = nowSecs();
    m = next;
    return std::nullopt;
}

Topic *topicOf(Club &c, qint64 id)
{
    for (Topic &t : c.topics) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

Meeting *meetingOf(Club &c, qint64 id)
{
    for (Meeting &m : c.meetings) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

// Both pointers are set or both are null, so testing `link` is enough.
struct Found {
    Club *club = nullptr;
    InviteToken *link = nullptr;
};

Found linkOf(World &w, const QString &token)
{
    // Goes through each club of the viewer's world, including private ones the viewer can't see,
    // since a link opens those too.
    for (Club &c : w.clubs) {
        for (InviteToken &l : c.links) {
            if (l.token == token)
                return {&c, &l};
        }
    }
    return {};
}

Json linkJson(const Scope &s, const InviteToken &l)
{
    // No expiry and no limit are sent as null, not as 0. `is_usable` is worked out at the moment
    // of the answer.
    return Json{{"id", l.id},
                {"token", str(l.token)},
                {"url", str(s.origin + QStringLiteral("/join/") + l.token)},
                {"expires_at", whenOrNull(l.expiresAt)},
                {"max_uses", l.maxUses ? Json(l.maxUses) : Json()},
                {"uses", l.uses},
                {"is_usable", l.usable(nowSecs())},
                {"created_at", str(when(l.createdAt))}};
}

// Makes `id` a plain member, as joining does; nothing when already one.
void admit(Club &c, qint64 id)
{
    // The membership would hide a leftover request or invitation for now, but `statusOf` would
    // bring it back as soon as the person left.
    c.requests.removeIf([id](const Waiting &w) { return w.id == id; });
    c.invited.remove(id);
    // Someone who is already a member keeps the role and the join date.
    if (!memberOf(c, id))
        c.members.append(Member{id, QStringLiteral("member"), nowSecs()});
}

} // namespace

void installCommunities(FakeService &service, ViewerOf viewerOf)
{
    // The registered handlers hold copies of these two pointers, so both outlive this function.
    auto store = std::make_shared<Store>();
    auto outside = std::make_shared<Outside>();
    // `x` and `1` are placeholders that have to fit the route patterns. The lookups come before
    // this function registers its own routes, because some share a method and path with these:
    // looked up later, the replies or mute handler could turn out to be the wrapper below, which
    // would then call itself.
    outside->wall = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/communities/x/posts"));
    outside->feedMute = service.handlerFor(QStringLiteral("POST"), QStringLiteral("/communities/x/mute"));
    outside->feedUnmute = service.handlerFor(QStringLiteral("DELETE"), QStringLiteral("/communities/x/mute"));
    outside->friends = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/users/x/friends"));
    outside->replies = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/communities/x/discussions/1/replies"));
    outside->addReply = service.handlerFor(QStringLiteral("POST"), QStringLiteral("/communities/x/discussions/1/replies"));

    using Route = std::function<FakeResponse(Scope &)>;
    FakeService *host = &service;
    // Adds the sign-in test and the scope around a handler. `host` is used just while registering;
    // what the stored handler needs later is captured by value.
    auto on = [host, store, outside, viewerOf](const char *method, const char *pattern, Route handler) {
        host->on(QLatin1String(method), QLatin1String(pattern),
                 [store, outside, viewerOf, handler](const LoggedRequest &r) {
                     const auto viewer = viewerOf(r);
                     // Has to come before `worldOf`, which seeds a world for whatever viewer it is
                     // given.
                     if (!viewer)
                         return refusal(401, "Требуется вход.");
                     Scope scope{*store, worldOf(*store, *viewer), *outside, r, origin(r)};
                     return handler(scope);
                 });
    };
    // Routes on one community, named by the second segment; `gated` ones
    // answer only to those who may look inside.
    using ClubRoute = std::function<FakeResponse(Scope &, Club &)>;
    auto onClub = [on](const char *method, const char *pattern, bool gated, ClubRoute handler) {
        on(method, pattern, [gated, handler](Scope &s) {
            // In "/communities/walks/discussions/5" segment 1 is "walks" and segment 3 is "5".
            Club *c = clubBySlug(s.w, segment(s.r, 1));
            if (!c)
                return clubMissing();
            // Joining, leaving and muting are not gated: someone without access must be able to
            // ask for it or to withdraw, and the join route tests bans itself.
            if (gated) {
                if (auto shut = shutOut(s, *c))
                    return *shut;
            }
            return handler(s, *c);
        });
    };
    using TopicRoute = std::function<FakeResponse(Scope &, Club &, Topic &)>;
    auto onTopic = [onClub](const char *method, const char *pattern, TopicRoute handler) {
        onClub(method, pattern, true, [handler](Scope &s, Club &c) {
            // An id that is no number turns into 0, which no topic has, and so ends in 404.
            Topic *t = topicOf(c, segment(s.r, 3).toLongLong());
            if (!t)
                return refusal(404, "Тема не найдена.");
            return handler(s, c, *t);
        });
    };
    using MeetingRoute = std::function<FakeResponse(Scope &, Club &, Meeting &)>;
    auto onMeeting = [onClub](const char *method, const char *pattern, MeetingRoute handler) {
        onClub(method, pattern, true, [handler](Scope &s, Club &c) {
            Meeting *m = meetingOf(c, segment(s.r, 3).toLongLong());
            if (!m)
                return refusal(404, "Событие не найдено.");
            return handler(s, c, *m);
        });
    };
    // Routes on one member (or requester, or banned user) by user name.
    using PersonRoute = std::function<FakeResponse(Scope &, Club &, qint64)>;
    auto onPerson = [onClub](const char *method, const char *pattern, PersonRoute handler) {
        onClub(method, pattern, true, [handler](Scope &s, Club &c) {
            // Rights come before the name, so a viewer without them gets the same refusal whether
            // or not the person exists.
            if (!rightsOf(c, s.me()).manage)
                return noRights();
            // Tells just that the name is known. Whether the person is a member, waiting or banned
            // is for each handler to test.
            const qint64 id = idOfUsername(s, segment(s.r, 3));
            if (!id)
                return refusal(404, "Пользователь не найден.");
            return handler(s, c, id);
        });
    };

    // ---- lists and one community

    on("GET", "/communities", [](Scope &s) {
        // An absent filter means "all", but an empty one (`filter=`) is refused as unknown.
        const QString filter = s.r.query.hasQueryItem(QStringLiteral("filter"))
                                   ? s.r.queryValue(QStringLiteral("filter"))
                                   : QStringLiteral("all");
        if (!QStringList{"all", "mine", "managed"}.contains(filter))
            return invalid("filter", "Неизвестный фильтр.");
        const QString q = s.r.queryValue(QStringLiteral("q")).trimmed();
        QList<const Club *> found;
        for (const Club &c : s.w.clubs) {
            // Private communities the viewer may not see are missing from the total as well.
            if (!visibleTo(c, s.me()))
                continue;
            const Rights rights = rightsOf(c, s.me());
            if (filter == QLatin1String("mine") && !rights.member)
                continue;
            if (filter == QLatin1String("managed") && !rights.manage)
                continue;
            if (!q.isEmpty() && !c.name.contains(q, Qt::CaseInsensitive) && !c.description.contains(q, Qt::CaseInsensitive))
                continue;
            found.append(&c);
        }
        // The biggest first.
        std::stable_sort(found.begin(), found.end(), [](const Club *a, const Club *b) {
            if (a->members.size() != b->members.size())
                return a->members.size() > b->members.size();
            // The id settles ties, so pages keep the same order from one request to the next.
            return a->id < b->id;
        });
        const int page = qMax(1, s.r.queryValue(QStringLiteral("page")).toInt());
        QList<Json> items;
        for (qsizetype i = 0; i < found.size(); ++i) {
            // Only the asked page is written out: each record asks the feed for its wall.
            const bool shown = i >= qsizetype(page - 1) * kPerPage && i < qsizetype(page) * kPerPage;
            // A blank record holds the place of each item off the page, so `paged` picks the same
            // range and reports the true total.
            items.append(shown ? clubJson(s, *found.at(i)) : Json());
        }
        return FakeResponse::ok(paged(items, s.r));
    });

    on("POST", "/communities", [](Scope &s) {
        Club c;
        // Taken before the form is read, which needs it for a made-up slug and for the picture's
        // name. A refused form uses the id up; that leaves a gap but no clash.
        c.id = s.all.nextClubId++;
        c.ownerId = s.me();
        c.createdAt = nowSecs();
        c.members.append(Member{s.me(), QStringLiteral("owner"), c.createdAt});
        if (auto refused = applyForm(s, c, true))
            return *refused;
        s.w.clubs.append(c);
        return oneClub(s, s.w.clubs.last(), 201);
    });

    onClub("GET", "/communities/:slug", true, [](Scope &s, Club &c) { return oneClub(s, c); });

    onClub("POST", "/communities/:slug", true, [](Scope &s, Club &c) {
        // An update arrives as a POST whose `_method` field says PATCH; a POST without it is
        // refused.
        if (s.r.field(QStringLiteral("_method")) != QLatin1String("PATCH"))
            return refusal(405, "Метод не поддерживается.");
        if (!rightsOf(c, s.me()).update)
            return refusal(403, "Настройки меняют владелец и администраторы.");
        if (auto refused = applyForm(s, c, false))
            return *refused;
        return oneClub(s, c);
    });

    on("DELETE", "/communities/:slug", [](Scope &s) {
        Club *c = clubBySlug(s.w, segment(s.r, 1));
        if (!c)
            return clubMissing();
        // Stricter than the gate on other routes, which is therefore not needed here: whoever
        // passes is the owner and so a member.
        if (!rightsOf(*c, s.me()).remove)
            return refusal(403, "Распустить сообщество может только владелец.");
        // Copied first because `c` points into the list that `removeIf` rearranges; read through
        // the pointer during the removal, the id could be that of another club.
        const qint64 id = c->id;
        s.w.clubs.removeIf([id](const Club &other) { return other.id == id; });
        return noContent();
    });

    for (const char *kind : {"avatar", "cover"}) {
        // Selects the field, the size limit and the stored address for both handlers below.
        const bool avatar = QLatin1String(kind) == QLatin1String("avatar");
        const QByteArray pattern = QByteArray("/communities/:slug/") + kind;
        onClub("POST", pattern.constData(), true, [avatar](Scope &s, Club &c) {
            if (!rightsOf(c, s.me()).update)
                return refusal(403, "Настройки меняют владелец и администраторы.");
            // A refusal returns before the address is replaced, so the old picture stays in use.
            const auto kept = keepPicture(s, c, avatar ? "avatar" : "cover", avatar ? kAvatarMax : kCoverMax);
            if (const auto *refused = std::get_if<FakeResponse>(&kept))
                return *refused;
            (avatar ? c.avatar : c.cover) = std::get<QString>(kept);
            return oneClub(s, c);
        });
        // Clears the address alone, which is then sent as null; the bytes stay in the store.
        onClub("DELETE", pattern.constData(), true, [avatar](Scope &s, Club &c) {
            if (!rightsOf(c, s.me()).update)
                return refusal(403, "Настройки меняют владелец и администраторы.");
            (avatar ? c.avatar : c.cover).clear();
            return oneClub(s, c);
        });
    }

    // ---- membership

    onClub("POST", "/communities/:slug/join", false, [](Scope &s, Club &c) {
        const QString status = statusOf(c, s.me());
        // Builds the community's record when called, so after `admit` or a new request it already
        // shows the new status.
        auto result = [&s, &c](const char *result, const char *message = nullptr) {
            Json body{{"result", result}};
            if (message)
                body["message"] = message;
            body["data"] = clubJson(s, c);
            return FakeResponse::ok(body);
        };
        if (status == QLatin1String("banned"))
            return refusal(403, "Вы заблокированы в этом сообществе.", "community_banned");
        // Asking again adds no second entry: a member gets "already", a waiting person "requested"
        // once more.
        if (status == QLatin1String("member"))
            return result("already", "Вы уже состоите в сообществе.");
        if (status == QLatin1String("pending"))
            return result("requested", "Заявка уже ждёт решения руководства.");
        // An invitation lets the person straight in, even where others have to send a request.
        if (status == QLatin1String("invited") || c.privacy == QLatin1String("open")) {
            admit(c, s.me());
            return result("joined");
        }
        if (c.privacy == QLatin1String("closed")) {
            c.requests.append(Waiting{s.me(), nowSecs()});
            return result("requested");
        }
        // What is left is a private community without an invitation.
        return refusal(403, "Это частное сообщество: вступить можно только по приглашению.", "community_private",
                       clubJson(s, c));
    });

    onClub("DELETE", "/communities/:slug/join", false, [](Scope &s, Club &c) {
        const qint64 me = s.me();
        // One route for three ways out: a member leaves, a waiting person withdraws the request,
        // an invited one turns the invitation down. Anyone else, a banned person included, gets
        // 422.
        const QString status = statusOf(c, me);
        if (status == QLatin1String("member")) {
            if (memberOf(c, me)->role == QLatin1String("owner"))
                return refusal(403, "Владелец не может выйти из сообщества — его можно только распустить.");
            c.members.removeIf([me](const Member &m) { return m.id == me; });
        } else if (status == QLatin1String("pending")) {
            c.requests.removeIf([me](const Waiting &w) { return w.id == me; });
        } else if (status == QLatin1String("invited")) {
            c.invited.remove(me);
        } else {
            return refusal(422, "Вы не состоите в этом сообществе.");
        }
        return oneClub(s, c);
    });

    for (const bool mute : {true, false}) {
        // A pointer to the member of `Outside`, so that one loop serves both directions.
        const Handler Outside::*feed = mute ? &Outside::feedMute : &Outside::feedUnmute;
        onClub(mute ? "POST" : "DELETE", "/communities/:slug/mute", false, [mute, feed](Scope &s, Club &c) {
            // Kept here even when the feed doesn't know the community, since `clubJson` reports
            // `is_muted` from this flag.
            c.muted = mute;
            // The feed knows only the communities of its posts; the others
            // it does not have to hide.
            if (const Handler &handler = s.outside.*feed)
                handler(s.r);
            return noContent();
        });
    }

    // ---- joining by an invite link

    on("GET", "/join/:token", [](Scope &s) {
        // The token alone finds the community, and its record is shown even when it is private. An
        // expired or used-up link still answers, with `usable` false.
        const Found found = linkOf(s.w, segment(s.r, 1));
        if (!found.link)
            return refusal(404, "Ссылка-приглашение не найдена.");
        return FakeResponse::ok(Json{{"data", clubJson(s, *found.club)},
                                     {"usable", found.link->usable(nowSecs())},
                                     {"expires_at", whenOrNull(found.link->expiresAt)}});
    });

    on("POST", "/join/:token", [](Scope &s) {
        const Found found = linkOf(s.w, segment(s.r, 1));
        if (!found.link)
            return refusal(404, "Ссылка-приглашение не найдена.");
        Club &c = *found.club;
        // The order of the tests matters: a ban beats a valid link, and a member gets "already"
        // even through an expired link, without using it up.
        if (isBanned(c, s.me()))
            return refusal(403, "Вы заблокированы в этом сообществе.", "community_banned");
        if (memberOf(c, s.me()))
            return FakeResponse::ok(Json{{"result", "already"}, {"data", clubJson(s, c)}});
        if (!found.link->usable(nowSecs()))
            return refusal(403, "Срок действия ссылки истёк или она исчерпана.", "invite_link_expired");
        // Counts entries and not visits: "alumni-welcome" goes from 4 to 5 when the viewer joins
        // by it.
        found.link->uses += 1;
        admit(c, s.me());
        return FakeResponse::ok(Json{{"result", "joined"}, {"data", clubJson(s, c)}});
    });

    // ---- discussions

    onClub("GET", "/communities/:slug/discussions", true, [](Scope &s, Club &c) {
        QList<QPair<const Topic *, qint64>> order; // with the time of its last activity
        // The last activity is the creation or the latest reply; editing a topic doesn't move it.
        // Each thread is read in full for this, before any paging.
        for (const Topic &t : c.topics)
            order.append({&t, qMax(t.createdAt, repliesOf(s, c, t).last)});
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
            // Pinned topics come first, the latest pin on top, and the rest follow by activity.
            // However new its replies, an unpinned topic stays below the pinned ones.
            if ((a.first->pinnedAt != 0) != (b.first->pinnedAt != 0))
                return a.first->pinnedAt != 0;
            if (a.first->pinnedAt != b.first->pinnedAt)
                return a.first->pinnedAt > b.first->pinnedAt;
            return a.second > b.second;
        });
        const int page = qMax(1, s.r.queryValue(QStringLiteral("page")).toInt());
        QList<Json> items;
        for (qsizetype i = 0; i < order.size(); ++i) {
            const bool shown = i >= qsizetype(page - 1) * kPerPage && i < qsizetype(page) * kPerPage;
            // Blank for topics off the page, which saves reading their threads a second time.
            items.append(shown ? topicJson(s, c, *order.at(i).first) : Json());
        }
        return FakeResponse::ok(paged(items, s.r));
    });

    onClub("POST", "/communities/:slug/discussions", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).post)
            return refusal(403, "Темы открывают участники сообщества.");
        const Json body = bodyOf(s.r);
        Topic t;
        t.title = QString::fromStdString(body.value("title", std::string())).trimmed();
        t.body = body.contains("body") && body["body"].is_string()
                     ? QString::fromStdString(body["body"].get<std::string>()).trimmed()
                     : QString();
        if (t.title.size() < 3)
            return invalid("title", "Заголовок — не короче трёх символов.");
        if (t.title.size() > 150)
            return invalid("title", "Заголовок — не длиннее 150 знаков.");
        if (t.body.size() > 5000)
            return invalid("body", "Текст — не длиннее 5000 знаков.");
        // Taken after the checks, so a refused topic uses no id. The counter is shared, so the
        // first new topic gets 100 whichever community it is in.
        t.id = s.all.nextTopicId++;
        t.authorId = s.me();
        t.createdAt = nowSecs();
        t.updatedAt = t.createdAt;
        c.topics.append(t);
        return FakeResponse::withStatus(201, Json{{"data", topicJson(s, c, c.topics.last())}});
    });

    onTopic("GET", "/communities/:slug/discussions/:id", [](Scope &s, Club &c, Topic &t) {
        return FakeResponse::ok(Json{{"data", topicJson(s, c, t)}});
    });

    onTopic("PATCH", "/communities/:slug/discussions/:id", [](Scope &s, Club &c, Topic &t) {
        // Staff may close, pin or delete someone's topic, but not change its words.
        if (t.authorId != s.me())
            return refusal(403, "Изменить тему может только её автор.");
        const Json body = bodyOf(s.r);
        // The title has to come with each change, even when just the text differs; without it the
        // empty default is refused as too short.
        const QString title = QString::fromStdString(body.value("title", std::string())).trimmed();
        if (title.size() < 3)
            return invalid("title", "Заголовок — не короче трёх символов.");
        if (title.size() > 150)
            return invalid("title", "Заголовок — не длиннее 150 знаков.");
        t.title = title;
        // An absent `body` keeps the text, null empties it.
        if (body.contains("body"))
            t.body = body["body"].is_string() ? QString::fromStdString(body["body"].get<std::string>()).trimmed() : QString();
        t.updatedAt = nowSecs();
        return FakeResponse::ok(Json{{"data", topicJson(s, c, t)}});
    });

    onTopic("DELETE", "/communities/:slug/discussions/:id", [](Scope &s, Club &c, Topic &t) {
        if (t.authorId != s.me() && !rightsOf(c, s.me()).manage)
            return refusal(403, "Удалить тему могут автор и руководство сообщества.");
        // Copied because `t` refers into the list being changed.
        const qint64 id = t.id;
        c.topics.removeIf([id](const Topic &other) { return other.id == id; });
        return noContent();
    });

    for (const char *method : {"POST", "DELETE"}) {
        const bool set = QLatin1String(method) == QLatin1String("POST");
        onTopic(method, "/communities/:slug/discussions/:id/close", [set](Scope &s, Club &c, Topic &t) {
            if (!rightsOf(c, s.me()).manage)
                return noRights();
            // Closing twice keeps the first time; DELETE sets 0, which reads as open.
            t.closedAt = set ? (t.closedAt ? t.closedAt : nowSecs()) : 0;
            return FakeResponse::ok(Json{{"data", topicJson(s, c, t)}});
        });
        onTopic(method, "/communities/:slug/discussions/:id/pin", [set](Scope &s, Club &c, Topic &t) {
            if (!rightsOf(c, s.me()).manage)
                return noRights();
            // The kept time matters for the order too: pinning again doesn't lift a topic above
            // later pins.
            t.pinnedAt = set ? (t.pinnedAt ? t.pinnedAt : nowSecs()) : 0;
            return FakeResponse::ok(Json{{"data", topicJson(s, c, t)}});
        });
    }

    // The replies themselves are the comments' threads; only who may reply
    // is decided here.
    onTopic("GET", "/communities/:slug/discussions/:id/replies", [](Scope &s, Club &, Topic &) {
        if (!s.outside.replies)
            return FakeResponse::ok(paged({}, s.r));
        // The request goes on as it came, page included. What this route adds is the gate and the
        // 404 for an unknown topic.
        return s.outside.replies(s.r);
    });
    onTopic("POST", "/communities/:slug/discussions/:id/replies", [](Scope &s, Club &c, Topic &t) {
        if (!rightsOf(c, s.me()).member)
            return refusal(403, "Отвечать могут только участники сообщества.");
        // Matches `reply` in `topicJson`; staff can't answer in a closed topic either.
        if (t.closedAt)
            return refusal(403, "Тема закрыта: новые ответы не принимаются.");
        if (!s.outside.addReply)
            return refusal(404, "Ответы недоступны.");
        return s.outside.addReply(s.r);
    });

    // ---- events

    onClub("GET", "/communities/:slug/events", true, [](Scope &s, Club &c) {
        const QString upcomingText = s.r.queryValue(QStringLiteral("upcoming"));
        // Absent, "1" and "true" ask for the coming events; any other text, such as "0", for the
        // past ones.
        const bool upcoming = upcomingText.isEmpty() || upcomingText == QLatin1String("1")
                              || upcomingText == QLatin1String("true");
        const qint64 now = nowSecs();
        QList<const Meeting *> found;
        for (const Meeting &m : c.meetings) {
            // Keeps what has not passed when `upcoming` is true, and what has when it is false. An
            // event going on right now counts as coming until its end.
            if (m.passed(now) != upcoming)
                found.append(&m);
        }
        // Coming ones soonest first, past ones latest first.
        std::stable_sort(found.begin(), found.end(), [upcoming](const Meeting *a, const Meeting *b) {
            return upcoming ? a->startsAt < b->startsAt : a->startsAt > b->startsAt;
        });
        QList<Json> items;
        // Unlike clubs and topics, events off the page are written out too; their records ask no
        // other route.
        for (const Meeting *m : found)
            items.append(meetingJson(s, c, *m));
        return FakeResponse::ok(paged(items, s.r));
    });

    onClub("POST", "/communities/:slug/events", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).manage)
            return refusal(403, "События назначает руководство сообщества.");
        Meeting m;
        // Counted up after the form has passed, so a refused event uses no id.
        m.id = s.all.nextMeetingId;
        m.authorId = s.me();
        m.createdAt = nowSecs();
        if (auto refused = applyMeeting(bodyOf(s.r), m, true))
            return *refused;
        ++s.all.nextMeetingId;
        c.meetings.append(m);
        return FakeResponse::withStatus(201, Json{{"data", meetingJson(s, c, m)}});
    });

    onMeeting("GET", "/communities/:slug/events/:id", [](Scope &s, Club &c, Meeting &m) {
        return FakeResponse::ok(Json{{"data", meetingJson(s, c, m)}});
    });

    onMeeting("PATCH", "/communities/:slug/events/:id", [](Scope &s, Club &c, Meeting &m) {
        if (m.authorId != s.me() && !rightsOf(c, s.me()).manage)
            return refusal(403, "Изменить событие могут автор и руководство сообщества.");
        // Writes into the stored event itself, and leaves it alone when it refuses.
        if (auto refused = applyMeeting(bodyOf(s.r), m, false))
            return *refused;
        return FakeResponse::ok(Json{{"data", meetingJson(s, c, m)}});
    });

    onMeeting("DELETE", "/communities/:slug/events/:id", [](Scope &s, Club &c, Meeting &m) {
        if (m.authorId != s.me() && !rightsOf(c, s.me()).manage)
            return refusal(403, "Удалить событие могут автор и руководство сообщества.");
        const qint64 id = m.id;
        c.meetings.removeIf([id](const Meeting &other) { return other.id == id; });
        return noContent();
    });

    onMeeting("POST", "/communities/:slug/events/:id/respond", [](Scope &s, Club &c, Meeting &m) {
        if (!rightsOf(c, s.me()).member)
            return refusal(403, "Отвечать могут только участники сообщества.");
        // Tested before the answer is read, so a past event is refused whatever was sent.
        if (m.passed(nowSecs()))
            return invalid("response", "Событие уже прошло.");
        const Json body = bodyOf(s.r);
        const QString response = QString::fromStdString(body.value("response", std::string()));
        if (!answerValues().contains(response))
            return invalid("response", "Выберите ответ: пойду, возможно или не пойду.");
        m.answers.insert(s.me(), response);
        return FakeResponse::ok(Json{{"data", meetingJson(s, c, m)}});
    });

    onMeeting("DELETE", "/communities/:slug/events/:id/respond", [](Scope &s, Club &c, Meeting &m) {
        // Taking back an answer that isn't there changes nothing, so the call can be repeated.
        m.answers.remove(s.me());
        return FakeResponse::ok(Json{{"data", meetingJson(s, c, m)}});
    });

    onMeeting("GET", "/communities/:slug/events/:id/participants", [](Scope &s, Club &, Meeting &m) {
        const QString response = s.r.queryValue(QStringLiteral("response"));
        // The parameter is compulsory; one request lists the people of one answer.
        if (!answerValues().contains(response))
            return invalid("response", "Выберите ответ: пойду, возможно или не пойду.");
        QList<Json> users;
        // The map is sorted by person id, which gives the pages a fixed order.
        for (auto it = m.answers.constBegin(); it != m.answers.constEnd(); ++it) {
            if (it.value() == response)
                users.append(userJson(s, it.key()));
        }
        return FakeResponse::ok(paged(users, s.r));
    });

    // ---- members, join requests and bans

    onClub("GET", "/communities/:slug/members", true, [](Scope &s, Club &c) {
        const QString role = s.r.queryValue(QStringLiteral("role"));
        // `rankOf` gives 0 both for "member" and for an unknown word, so the word itself has to be
        // compared. An empty role lists everybody.
        if (!role.isEmpty() && rankOf(role) == 0 && role != QLatin1String("member"))
            return invalid("role", "Неизвестная роль.");
        return FakeResponse::ok(paged(memberRows(s, c, s.r.queryValue(QStringLiteral("q")).trimmed(), role), s.r));
    });

    onClub("GET", "/communities/:slug/requests", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).manage)
            return noRights();
        // A copy is sorted, newest first, and the stored order stays as it was.
        QList<Waiting> waiting = c.requests;
        std::stable_sort(waiting.begin(), waiting.end(), [](const Waiting &a, const Waiting &b) { return a.since > b.since; });
        QList<Json> rows;
        for (const Waiting &w : waiting)
            rows.append(memberRow(s, w.id, nullptr, Json(), w.since));
        return FakeResponse::ok(paged(rows, s.r));
    });

    onClub("GET", "/communities/:slug/banned", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).manage)
            return noRights();
        QList<Ban> bans = c.bans;
        std::stable_sort(bans.begin(), bans.end(), [](const Ban &a, const Ban &b) { return a.since > b.since; });
        QList<Json> rows;
        for (const Ban &b : bans)
            rows.append(memberRow(s, b.id, "reason", b.reason.isEmpty() ? Json() : Json(str(b.reason)), b.since));
        return FakeResponse::ok(paged(rows, s.r));
    });

    // Staff act only on those ranked below them.
    auto outranks = [](const Club &c, qint64 actor, qint64 target) {
        // The actor has to stand strictly higher: an admin may act on a moderator, but not on
        // another admin. Someone who is no member, such as a waiting person, stands below any
        // member.
        const Member *a = memberOf(c, actor);
        const Member *t = memberOf(c, target);
        return a && (!t || rankOf(a->role) > rankOf(t->role));
    };

    onPerson("POST", "/communities/:slug/members/:username/role", [outranks](Scope &s, Club &c, qint64 id) {
        if (!rightsOf(c, s.me()).manageRoles)
            return refusal(403, "Роли назначают владелец и администраторы.");
        const QString role = QString::fromStdString(bodyOf(s.r).value("role", std::string()));
        // "owner" is not on offer, so ownership can't be handed over by this route.
        if (!QStringList{"admin", "moderator", "member"}.contains(role))
            return invalid("role", "Выберите роль: администратор, модератор или участник.");
        Member *target = memberIn(c, id);
        if (!target)
            return refusal(404, "Участник не найден.");
        if (id == s.me())
            return refusal(403, "Свою роль изменить нельзя.");
        // An admin may raise a moderator to admin, as 2 is not above 2, but can't take it back,
        // because both then have the same rank.
        if (!outranks(c, s.me(), id) || rankOf(role) > rankOf(memberOf(c, s.me())->role))
            return noRights();
        target->role = role;
        return noContent();
    });

    onPerson("POST", "/communities/:slug/members/:username/ban", [outranks](Scope &s, Club &c, qint64 id) {
        if (id == s.me())
            return refusal(422, "Себя забанить нельзя.");
        if (isBanned(c, id))
            return refusal(422, "Пользователь уже забанен.");
        // A waiting person can be banned too, without ever having been a member.
        if (!memberOf(c, id) && !isWaiting(c, id))
            return refusal(404, "Участник не найден.");
        if (!outranks(c, s.me(), id))
            return noRights();
        const Json body = bodyOf(s.r);
        const QString reason = body.contains("reason") && body["reason"].is_string()
                                   ? QString::fromStdString(body["reason"].get<std::string>()).trimmed()
                                   : QString();
        if (reason.size() > 500)
            return invalid("reason", "Причина — не длиннее 500 знаков.");
        // Clears the other entries before the ban is added. `statusOf` puts membership before a
        // ban, so an entry left in `members` would still read as "member", and a request left
        // behind would come back once the ban is lifted.
        c.members.removeIf([id](const Member &m) { return m.id == id; });
        c.requests.removeIf([id](const Waiting &w) { return w.id == id; });
        c.invited.remove(id);
        c.bans.append(Ban{id, nowSecs(), reason});
        return noContent();
    });

    onPerson("DELETE", "/communities/:slug/members/:username/ban", [](Scope &, Club &c, qint64 id) {
        if (!isBanned(c, id))
            return refusal(404, "Этот пользователь не забанен.");
        // Lifting the ban brings back no membership; the person starts as a stranger and has to
        // join again.
        c.bans.removeIf([id](const Ban &b) { return b.id == id; });
        return noContent();
    });

    onPerson("DELETE", "/communities/:slug/members/:username", [outranks](Scope &s, Club &c, qint64 id) {
        if (!memberOf(c, id))
            return refusal(404, "Участник не найден.");
        if (id == s.me())
            return refusal(422, "Чтобы уйти самому, выйдите из сообщества.");
        if (!outranks(c, s.me(), id))
            return noRights();
        // No ban is left behind, so the person may join or ask again.
        c.members.removeIf([id](const Member &m) { return m.id == id; });
        return noContent();
    });

    for (const bool accept : {true, false}) {
        const char *pattern = accept ? "/communities/:slug/requests/:username/accept"
                                     : "/communities/:slug/requests/:username/decline";
        onPerson("POST", pattern, [accept](Scope &, Club &c, qint64 id) {
            // A request that was withdrawn or already decided gives 404, so accepting twice adds
            // nothing.
            if (!isWaiting(c, id))
                return refusal(404, "Заявка не найдена.");
            // `admit` drops the request as well as adding the member. Declining just drops it, and
            // the person is free to ask again.
            if (accept)
                admit(c, id);
            else
                c.requests.removeIf([id](const Waiting &w) { return w.id == id; });
            return noContent();
        });
    }

    // ---- invitations and invite links

    onClub("GET", "/communities/:slug/invitable", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).invite)
            return refusal(403, "Приглашать могут только участники сообщества.");
        const QString q = s.r.queryValue(QStringLiteral("q")).trimmed();
        Json data = Json::array();
        // Each row is a copy, since the `invited` mark is added to it.
        for (Json row : friendsOf(s)) {
            const qint64 id = row.value("id", qint64(0));
            const QString name = QString::fromStdString(row.value("name", std::string()));
            // Rows may come from the people routes, so the user name is tested first: `value`
            // would throw if the key held a null.
            const QString handle = row.contains("username") && row["username"].is_string()
                                       ? QString::fromStdString(row["username"].get<std::string>())
                                       : QString();
            // Members and banned people are left out, while those already invited stay in the list
            // with the mark set.
            if (memberOf(c, id) || isBanned(c, id))
                continue;
            if (!q.isEmpty() && !name.contains(q, Qt::CaseInsensitive) && !handle.contains(q, Qt::CaseInsensitive))
                continue;
            row["invited"] = c.invited.contains(id);
            data.push_back(row);
        }
        return FakeResponse::ok(Json{{"data", data}});
    });

    onClub("POST", "/communities/:slug/invite", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).invite)
            return refusal(403, "Приглашать могут только участники сообщества.");
        const Json body = bodyOf(s.r);
        if (!body.contains("user_ids") || !body["user_ids"].is_array() || body["user_ids"].empty())
            return invalid("user_ids", "Выберите друзей.");
        // Only friends can be invited, whatever ids the client sends.
        QSet<qint64> friends;
        for (const Json &row : friendsOf(s))
            friends.insert(row.value("id", qint64(0)));
        Json invited = Json::array();
        int skipped = 0;
        for (const Json &value : body["user_ids"]) {
            // A value that is no integer turns into 0 and is skipped like a stranger's id. An id
            // sent twice is invited the first time and skipped the second, because the insert
            // below happens inside the loop.
            const qint64 id = value.is_number_integer() ? value.get<qint64>() : 0;
            if (!friends.contains(id) || memberOf(c, id) || isBanned(c, id) || c.invited.contains(id)) {
                ++skipped;
                continue;
            }
            c.invited.insert(id, nowSecs());
            invited.push_back(id);
        }
        Json answer{{"invited_ids", invited}};
        // The message is added when at least one id was skipped; the call succeeds even if all of
        // them were.
        if (skipped) {
            answer["message"] = str(QStringLiteral("Приглашено: %1. Остальные уже приглашены или в сообществе.")
                                        .arg(invited.size()));
        }
        return FakeResponse::ok(answer);
    });

    onClub("GET", "/communities/:slug/invite-links", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).manage)
            return noRights();
        Json data = Json::array();
        QList<InviteToken> links = c.links;
        std::stable_sort(links.begin(), links.end(),
                         [](const InviteToken &a, const InviteToken &b) { return a.createdAt > b.createdAt; });
        for (const InviteToken &l : links)
            data.push_back(linkJson(s, l));
        return FakeResponse::ok(Json{{"data", data}});
    });

    onClub("POST", "/communities/:slug/invite-links", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).manage)
            return noRights();
        const Json body = bodyOf(s.r);
        // Both numbers have to be sent: a missing one becomes null and fails the integer test.
        const Json days = body.value("days", Json());
        const Json uses = body.value("uses", Json());
        if (!days.is_number_integer() || days.get<qint64>() < 0 || days.get<qint64>() > 365)
            return invalid("days", "Срок — от 0 до 365 дней.");
        if (!uses.is_number_integer() || uses.get<qint64>() < 0 || uses.get<qint64>() > 1000)
            return invalid("uses", "Предел — от 0 до 1000 входов.");
        InviteToken l;
        l.id = s.all.nextLinkId++;
        // Link 50 gives 50 * 7919 = 395950, of which the last five digits stay: "walks-95950".
        // Link 51 gives 403869 and so "walks-03869", padded with a zero to five digits.
        l.token = QStringLiteral("%1-%2").arg(c.slug).arg(l.id * 7919 % 100000, 5, 10, QLatin1Char('0'));
        l.createdAt = nowSecs();
        // 0 days means that the link never expires, and 0 uses that it has no limit; 7 days add
        // 604800 seconds.
        l.expiresAt = days.get<qint64>() ? l.createdAt + days.get<qint64>() * kDay : 0;
        l.maxUses = uses.get<qint64>();
        c.links.append(l);
        return FakeResponse::withStatus(201, Json{{"data", linkJson(s, l)}});
    });

    onClub("DELETE", "/communities/:slug/invite-links/:id", true, [](Scope &s, Club &c) {
        if (!rightsOf(c, s.me()).manage)
            return noRights();
        const qint64 id = segment(s.r, 3).toLongLong();
        // `removeIf` returns how many entries it took out; 0 means that this community has no such
        // link.
        if (!c.links.removeIf([id](const InviteToken &l) { return l.id == id; }))
            return refusal(404, "Ссылка не найдена.");
        return noContent();
    });

    // ---- uploaded pictures (outside /api/v1 and open to anyone, like the feed's)

    service.on(QStringLiteral("GET"), QStringLiteral("/storage/communities/:name"), [store](const LoggedRequest &r) {
        // The last part of the path is the key under which `keepPicture` stored the bytes. Uploads
        // of all viewers share one map, so the name is enough and no world is needed.
        const QString name = r.path.section(QLatin1Char('/'), -1);
        const auto found = store->pictures.constFind(name);
        if (found == store->pictures.cend())
            return FakeResponse::withStatus(404);
        FakeResponse answer;
        answer.raw = *found;
        // `keepPicture` lowers the suffix, so an upload named "Photo.PNG" is recognised here; a
        // name with any other ending is sent as JPEG.
        answer.contentType = name.endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg";
        return answer;
    });
}

} // namespace pelm::testing
