#pragma once

// What the media fakes (photos, reels, stories) share: the people of the
// people fake who take pictures and clips, and the requests they put to one
// another's routes.
#include "support/fake_answers.h"
#include "support/fake_feed.h"
#include "support/fake_service.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace pelm::testing {

struct SeededPerson {
    qint64 id;
    const char *name;
    const char *username;
    const char *avatar; // a seeded picture under "/storage/posts/", or ""
};

inline const QList<SeededPerson> &seededPeople()
{
    static const QList<SeededPerson> all{
        {101, "Мария Иванова", "maria", ""},      {102, "Дмитрий Ковалёв", "dima", ""},
        {103, "Ольга Петрова", "olga", ""},       {109, "Екатерина Волкова", "kate", "avatar-kate.png"},
        {115, "Сергей Лебедев", "sergey", "avatar-sergey.png"}, {116, "Ирина Зайцева", "irina", "avatar-irina.png"},
    };
    return all;
}

inline const SeededPerson *seededPersonById(qint64 id)
{
    for (const SeededPerson &p : seededPeople()) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

inline const SeededPerson *seededPersonByName(const QString &username)
{
    for (const SeededPerson &p : seededPeople()) {
        if (QLatin1String(p.username) == username)
            return &p;
    }
    return nullptr;
}

// The request as a GET of `path`, for asking another fake's route.
inline LoggedRequest asGet(const LoggedRequest &r, const QString &path, const QString &query = {})
{
    LoggedRequest probe = r;
    probe.method = QStringLiteral("GET");
    probe.path = path;
    probe.fullPath = path;
    probe.query = QUrlQuery(query);
    probe.body.clear();
    probe.json.reset();
    probe.parts.clear();
    return probe;
}

inline int pageAsked(const LoggedRequest &r)
{
    return qMax(1, r.queryValue(QStringLiteral("page")).toInt());
}

// The meta of page `page` of a list of `total` records, `perPage` a page.
Json pageMetaOf(qint64 page, qint64 total, int perPage);

// An account the media fakes have met as a viewer.
struct MediaAccount {
    qint64 id = 0;
    QString name;
    QString username;
};

// The viewer as a media fake knows them, from their first request on: then
// their own media are seeded (`seedOwn`) and the seeded bookmarks are theirs.
// `Store` keeps `accounts`, `bookmarks` and `markedBySeed`.
template<class Store>
void meetViewer(Store &all, const FeedViewer &viewer, void (*seedOwn)(Store &, const MediaAccount &))
{
    const bool known = all.accounts.contains(viewer.id);
    all.accounts[viewer.id] = MediaAccount{viewer.id, viewer.name, viewer.username};
    if (known)
        return;
    seedOwn(all, all.accounts[viewer.id]);
    all.bookmarks[viewer.id] = all.markedBySeed;
}

// The user name of someone met or seeded; empty for anyone else.
QString usernameAmong(const QMap<qint64, MediaAccount> &accounts, qint64 id);

// Who reacted with what, newest first.
using Reactions = QList<QPair<qint64, QString>>;

// Counts per emoji, the most chosen first (ties: the first chosen first).
QList<QPair<QString, qint64>> reactionCounts(const Reactions &reactions);
std::optional<QString> reactionOf(const Reactions &reactions, qint64 who);
// The three emojis chosen most.
Json reactionSummary(const Reactions &reactions);
// What the service answers to a reaction: the own one, the count, the summary.
Json reactionState(const Reactions &reactions, qint64 viewerId);

// The viewer's reaction as the service toggles it on a "POST" of `r`: no
// emoji flips the heart, the own emoji takes the reaction back, another
// replaces it. What the service answers (reactionState).
Json toggleReaction(Reactions &reactions, const LoggedRequest &r, qint64 viewerId);
// Page `page` of who reacted with what, each as `userOf` gives them.
Json reactorsPage(const Reactions &reactions, int page, const std::function<Json(qint64)> &userOf);

// Comments and replies of the thread at `path` (its pages asked of the
// comments' route `thread` as the viewer of `r`), however many pages it takes.
qint64 threadSize(const Handler &thread, const LoggedRequest &r, const QString &path);

// Whose media a user name names, as the people's "GET /users/{username}"
// sees it for the viewer (a refusal of it is the answer), else among the
// seeded people and the accounts met.
struct MediaOwner {
    qint64 id = 0;
    std::optional<FakeResponse> refused;
};

template<class Scope>
MediaOwner ownerNamed(Scope &s, const QString &username)
{
    if (!username.isEmpty() && username == s.viewer.username)
        return {s.me(), std::nullopt};
    if (s.outside.profile) {
        const FakeResponse answer = s.outside.profile(
            asGet(s.r, QStringLiteral("/users/") + QString::fromLatin1(QUrl::toPercentEncoding(username))));
        if (answer.status >= 400)
            return {0, answer};
        const Json data = answer.json ? answer.json->value("data", Json::object()) : Json::object();
        if (answer.status == 200 && data.is_object() && data.contains("id") && data["id"].is_number_integer())
            return {data["id"].get<qint64>(), std::nullopt};
    }
    if (const SeededPerson *p = seededPersonByName(username))
        return {p->id, std::nullopt};
    for (const MediaAccount &account : std::as_const(s.all.accounts)) {
        if (!username.isEmpty() && account.username == username)
            return {account.id, std::nullopt};
    }
    return {0, answers::refusal(404, "Пользователь не найден.")};
}

// The routes of a media fake (photos, reels) over its store, each answered
// in the scope of the request's viewer, whom the fake meets first. `Scope`
// is the fake's view of one request: Scope{store, outside, request, viewer}
// with the store's `bookmarks` (viewer id -> item ids, newest first).
template<class Scope>
class MediaRoutes {
public:
    using Store = std::remove_reference_t<decltype(Scope::all)>;
    using Outside = std::remove_cvref_t<decltype(Scope::outside)>;
    using Route = std::function<FakeResponse(Scope &)>;
    template<class Item>
    using ItemRoute = std::function<FakeResponse(Scope &, Item &)>;

    // One kind of item: its name in bookmarks ("photo", "reel"), where the
    // store keeps them, the answer for one that is not there and the
    // refusal, if any, of one the viewer may not see.
    template<class Item>
    struct Kind {
        const char *type;
        QMap<qint64, Item> Store::*items;
        FakeResponse (*missing)();
        std::optional<FakeResponse> (*shut)(Scope &, const Item &);
    };

    MediaRoutes(FakeService &service, ViewerOf viewerOf, void (*meet)(Store &, const FeedViewer &),
                std::shared_ptr<Store> store, std::shared_ptr<Outside> outside)
        : m_service(&service), m_viewerOf(std::move(viewerOf)), m_meet(meet), m_store(std::move(store)),
          m_outside(std::move(outside))
    {
    }

    // A route for the signed-in; anyone else is refused.
    void on(const char *method, const char *pattern, Route route) const
    {
        m_service->on(QLatin1String(method), QLatin1String(pattern), [self = *this, route](const LoggedRequest &r) {
            return self.asViewer(r, route).value_or(answers::refusal(401, "Требуется вход."));
        });
    }

    // A route on the item the path's second segment names, when it is there
    // and the viewer may see it.
    template<class Item>
    void onItem(const Kind<Item> &kind, const char *method, const char *pattern,
                std::type_identity_t<ItemRoute<Item>> route) const
    {
        on(method, pattern, [kind, route](Scope &s) {
            const auto found = (s.all.*kind.items).find(answers::segment(s.r, 1).toLongLong());
            if (found == (s.all.*kind.items).end())
                return kind.missing();
            if (auto shut = kind.shut(s, *found))
                return *shut;
            return route(s, *found);
        });
    }

    // The viewer's reaction to an item ("POST") and who reacted with what
    // ("GET"), each person as `userJson` gives them.
    template<class Item>
    void reactions(const Kind<Item> &kind, const char *pattern, Json (*userJson)(const Store &, qint64)) const
    {
        onItem(kind, "POST", pattern,
               [](Scope &s, Item &item) { return FakeResponse::ok(toggleReaction(item.reactions, s.r, s.me())); });
        onItem(kind, "GET", pattern, [userJson](Scope &s, Item &item) {
            const auto userOf = [&s, userJson](qint64 who) { return userJson(s.all, who); };
            return FakeResponse::ok(reactorsPage(item.reactions, pageAsked(s.r), userOf));
        });
    }

    // An item's comment thread, "GET" and "POST" of `pattern`: the comments
    // fake's `read` and `add`, asked only about an item that is there and
    // open to the viewer.
    template<class Item>
    void thread(const Kind<Item> &kind, const char *pattern, const Handler &read, const Handler &add) const
    {
        for (const char *method : {"GET", "POST"}) {
            const Handler earlier = QLatin1String(method) == QLatin1String("GET") ? read : add;
            onItem(kind, method, pattern, [earlier](Scope &s, Item &) {
                return earlier ? earlier(s.r) : answers::refusal(404, "Комментарии недоступны.");
            });
        }
    }

    // The bookmarks of this kind, taken over from the routes installed
    // before, which keep every other kind: marking and unmarking an item the
    // viewer may see, and the viewer's list, `perPage` a page, each entry
    // holding the item as `json` gives it.
    template<class Item>
    void bookmarks(const Kind<Item> &kind, int perPage, std::type_identity_t<Json (*)(Scope &, const Item &)> json) const
    {
        for (const char *method : {"POST", "DELETE"}) {
            const bool mark = QLatin1String(method) == QLatin1String("POST");
            const Handler earlier = m_service->handlerFor(QLatin1String(method), QStringLiteral("/bookmarks"));
            const Route route = [kind, mark](Scope &s) {
                const Json id = answers::bodyOf(s.r).value("id", Json());
                const auto item = (s.all.*kind.items).constFind(id.is_number_integer() ? id.get<qint64>() : 0);
                if (item == (s.all.*kind.items).cend())
                    return kind.missing();
                if (auto shut = kind.shut(s, *item))
                    return *shut;
                QList<qint64> &marks = s.all.bookmarks[s.me()];
                marks.removeAll(item->id);
                if (mark)
                    marks.prepend(item->id);
                return answers::noContent();
            };
            m_service->on(QLatin1String(method), QStringLiteral("/bookmarks"), [self = *this, kind, earlier, route](const LoggedRequest &r) {
                const bool ours = answers::bodyOf(r).value("type", Json()) == Json(kind.type);
                return self.takenOver(ours, r, route, earlier);
            });
        }
        const Handler earlierList = m_service->handlerFor(QStringLiteral("GET"), QStringLiteral("/bookmarks"));
        const Route list = [kind, perPage, json](Scope &s) {
            QList<qint64> marks = s.all.bookmarks.value(s.me());
            marks.removeIf([&s, &kind](qint64 id) { return !(s.all.*kind.items).contains(id); });
            const int page = pageAsked(s.r);
            Json data = Json::array();
            for (qint64 id : marks.mid(qsizetype(page - 1) * perPage, perPage)) {
                data.push_back({{"id", id},
                                {"type", kind.type},
                                {"created_at", answers::str(answers::when(answers::nowSecs()))},
                                {kind.type, json(s, (s.all.*kind.items).value(id))}});
            }
            return FakeResponse::ok(Json{{"data", data}, {"meta", pageMetaOf(page, marks.size(), perPage)}});
        };
        m_service->on(QStringLiteral("GET"), QStringLiteral("/bookmarks"), [self = *this, kind, earlierList, list](const LoggedRequest &r) {
            const bool ours = r.queryValue(QStringLiteral("type")) == QLatin1String(kind.type);
            return self.takenOver(ours, r, list, earlierList);
        });
    }

private:
    // The route's answer in the scope of the request's viewer; none without one.
    std::optional<FakeResponse> asViewer(const LoggedRequest &r, const Route &route) const
    {
        const auto viewer = m_viewerOf(r);
        if (!viewer)
            return std::nullopt;
        m_meet(*m_store, *viewer);
        Scope scope{*m_store, *m_outside, r, *viewer, {}};
        return route(scope);
    }

    // A request of a route the fake took over: its own when it is `ours` and
    // has a viewer, else the route installed before.
    FakeResponse takenOver(bool ours, const LoggedRequest &r, const Route &route, const Handler &earlier) const
    {
        if (ours) {
            if (auto answer = asViewer(r, route))
                return *answer;
        }
        return earlier ? earlier(r) : answers::refusal(404, "Не найдено.");
    }

    FakeService *m_service;
    ViewerOf m_viewerOf;
    void (*m_meet)(Store &, const FeedViewer &);
    std::shared_ptr<Store> m_store;
    std::shared_ptr<Outside> m_outside;
};

// A Motion-JPEG video in an AVI file of these JPEG frames: plain enough to
// write by hand, and played by the platform's usual media stack.
QByteArray motionJpegAvi(const QList<QByteArray> &frames, int fps, int width, int height);

// The content type of a served file, by the suffix of its name.
QByteArray contentTypeOfName(const QString &fileName);

} // namespace pelm::testing
