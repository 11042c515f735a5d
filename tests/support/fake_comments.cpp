/*
 * Keeps comment threads in memory and answers listing, writing, editing, deleting and reacting.
 * All comments sit in one map by id, and a thread is just the request path without its leading
 * slash, so one pair of handlers serves posts, discussions, photos, reels and articles. The `on`
 * wrapper checks the viewer and stores it in the shared Threads before the handler runs, because
 * the JSON helpers read it from there; requests must therefore be handled one at a time. For
 * posts, the CommentOwners callbacks tell whether the post exists and keep its comment count in
 * step.
 */
#include "support/fake_comments.h"

#include <QDateTime>
#include <QMap>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

namespace pelm::testing {

namespace {

// The heart with its variation selector U+FE0F. Reactions are matched as plain strings, so a bare
// U+2764 from a client would count as a different emoji.
const QString kHeart = QStringLiteral("\u2764\uFE0F");
constexpr int kPerPage = 10;
constexpr int kMaxBody = 2000;

struct Comment {
    qint64 id = 0;
    // The thread's path below "/api/v1", without the leading slash:
    // "posts/120/comments", "communities/walks/discussions/3/replies"…
    QString thread;
    qint64 authorId = 0;
    QString body;
    // Empty for a root comment. A reply always names a root of the same thread, so threads are two
    // levels deep.
    std::optional<qint64> parentId;
    // Emoji and count, in the order the emojis were first used. The viewer's own reaction is
    // included in the count, and react() drops an entry that falls below 1.
    QList<QPair<QString, qint64>> reactions;
    // The viewer's reaction.
    std::optional<QString> mine;
    bool edited = false;
    QDateTime createdAt;
};

// `viewer` is replaced on each request, so it is only meaningful while a handler runs. `owners`
// has to be set before the first request, since names and post checks come from it.
struct Threads {
    QMap<qint64, Comment> comments;
    qint64 nextId = 5000;
    FeedViewer viewer;
    CommentOwners owners;

    // The current viewer is described from the session, everyone else by the owners callback.
    Json person(qint64 id) const
    {
        if (id == viewer.id)
            return Json{{"id", viewer.id}, {"name", viewer.name.toStdString()}, {"username", viewer.username.toStdString()}};
        return owners.person(id);
    }
};

std::string str(const QString &text)
{
    return text.toStdString();
}

// Counts every reaction, not only hearts: two thumbs and one heart make 3.
qint64 likesOf(const Comment &comment)
{
    qint64 total = 0;
    for (const auto &reaction : comment.reactions)
        total += reaction.second;
    return total;
}

QList<Comment> repliesOf(const Threads &t, qint64 rootId)
{
    QList<Comment> replies;
    for (const Comment &comment : t.comments) {
        // A root has no parentId, and an empty optional never equals an id, so roots are skipped
        // without a check of their own.
        if (comment.parentId == rootId)
            replies.append(comment);
    }
    return replies; // by id: oldest first
}

// Calls itself for replies, but only one level down: a reply has a parentId, takes the first
// branch and gets no "replies" list. The "can" flags depend on the viewer of the current request.
Json commentJson(const Threads &t, const Comment &comment)
{
    Json reactions = Json::array();
    for (const auto &[emoji, count] : comment.reactions)
        reactions.push_back({{"emoji", str(emoji)}, {"count", count}});
    const bool own = comment.authorId == t.viewer.id;
    Json json{{"id", comment.id},
              {"body", str(comment.body)},
              {"author", t.person(comment.authorId)},
              {"likes_count", likesOf(comment)},
              {"liked", comment.mine.has_value()},
              {"my_reaction", comment.mine ? Json(str(*comment.mine)) : Json()},
              {"reactions", reactions},
              {"edited", comment.edited},
              {"created_at", str(comment.createdAt.toString(Qt::ISODate))},
              {"updated_at", str(comment.createdAt.toString(Qt::ISODate))},
              {"can", {{"edit", own}, {"delete", own}}}};
    if (comment.parentId) {
        json["parent_id"] = *comment.parentId;
    } else {
        Json replies = Json::array();
        for (const Comment &reply : repliesOf(t, comment.id))
            replies.push_back(commentJson(t, reply));
        json["replies"] = replies;
    }
    return json;
}

// The service's toggle: no emoji flips the heart, the own emoji takes the
// reaction back, another replaces it.
void react(Comment &comment, const std::optional<QString> &emoji)
{
    // Worked out before anything changes, because the steps below need both the old and the new
    // reaction. With 👍 2 and ❤️ 1 and no own reaction, sending 👍 gives 👍 3; then ❤️ gives 👍 2 and
    // ❤️ 2; then ❤️ again gives 👍 2 and ❤️ 1.
    std::optional<QString> next = emoji ? (emoji == comment.mine ? std::nullopt : emoji)
                                        : (comment.mine ? std::nullopt : std::optional<QString>(kHeart));
    auto at = [&comment](const QString &e) {
        return std::find_if(comment.reactions.begin(), comment.reactions.end(), [&e](const auto &c) { return c.first == e; });
    };
    if (comment.mine) {
        if (auto it = at(*comment.mine); it != comment.reactions.end())
            it->second -= 1;
    }
    if (next) {
        if (auto it = at(*next); it != comment.reactions.end())
            it->second += 1;
        else
            comment.reactions.append({*next, 1});
    }
    comment.reactions.removeIf([](const auto &c) { return c.second < 1; });
    // Set last: the steps above still need the old value, and `emoji` may refer to this very
    // field, as it does when the DELETE route passes the comment's own reaction.
    comment.mine = next;
}

Json reactionState(const Comment &comment)
{
    Json summary = Json::array();
    for (const auto &reaction : comment.reactions) {
        // The first three emojis in stored order, not the three most used.
        if (summary.size() < 3)
            summary.push_back(str(reaction.first));
    }
    return Json{{"my_reaction", comment.mine ? Json(str(*comment.mine)) : Json()},
                {"summary", summary},
                {"likes_count", likesOf(comment)}};
}

// The thread of a request to ".../comments" or ".../replies".
QString threadOf(const LoggedRequest &request)
{
    // Has to give exactly the text that seed() stores, since list and add compare threads as
    // strings: "/posts/120/comments" becomes "posts/120/comments".
    return request.path.mid(1);
}

// Gives 120 for "posts/120/comments" and nothing for the other kinds, which have no counter to
// update. A non-numeric id becomes 0 and is left to postExists.
std::optional<qint64> postOf(const QString &thread)
{
    if (!thread.startsWith(QLatin1String("posts/")))
        return std::nullopt;
    return thread.section(QLatin1Char('/'), 1, 1).toLongLong();
}

qint64 commentIdOf(const LoggedRequest &request)
{
    // For "/comments/5003/reactions" this is 5003. Text that is no number gives 0, and since ids
    // start at 5000 the lookup then ends in a 404.
    return request.path.section(QLatin1Char('/'), 2, 2).toLongLong();
}

FakeResponse invalid(const char *message)
{
    return FakeResponse::withStatus(422, Json{{"message", message}, {"errors", {{"body", {message}}}}});
}

FakeResponse missing()
{
    return FakeResponse::withStatus(404, Json{{"message", "Комментарий не найден."}});
}

FakeResponse notYours()
{
    return FakeResponse::withStatus(403, Json{{"message", "Это не ваш комментарий."}});
}

// No JSON, a missing "body", a value that is not a string and mere white space all come out empty,
// so callers need a single isEmpty() check.
QString bodyOf(const LoggedRequest &request)
{
    if (!request.json || !request.json->is_object() || !request.json->contains("body")
        || !(*request.json)["body"].is_string())
        return {};
    return QString::fromStdString((*request.json)["body"].get<std::string>()).trimmed();
}

void seed(Threads &t)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Ids follow the order of the calls, and lists sort by id, not by time. So within a thread the
    // calls must run from the oldest comment to the newest, and a root must come before its
    // replies. The returned reference leads to the stored comment, which is how reactions are
    // added afterwards.
    auto add = [&t, &now](const QString &thread, qint64 author, const QString &body, int minutesAgo,
                          std::optional<qint64> parent = std::nullopt) -> Comment & {
        Comment comment;
        comment.id = t.nextId++;
        comment.thread = thread;
        comment.authorId = author;
        comment.body = body;
        comment.parentId = parent;
        comment.createdAt = now.addSecs(-60 * minutesAgo);
        return t.comments.insert(comment.id, comment).value();
    };

    // The spring post: a root whose three replies fold, one of them the
    // viewer's own (account 1).
    Comment &garden = add(QStringLiteral("posts/120/comments"), 102, QStringLiteral("Красота! Это в Нескучном саду?"), 10);
    garden.reactions = {{QStringLiteral("👍"), 2}, {kHeart, 1}};
    const qint64 gardenId = garden.id;
    add(QStringLiteral("posts/120/comments"), 101, QStringLiteral("Да, у пруда 🌷"), 9, gardenId).reactions = {{kHeart, 1}};
    add(QStringLiteral("posts/120/comments"), 1, QStringLiteral("Завтра тоже пойду!"), 6, gardenId);
    add(QStringLiteral("posts/120/comments"), 103, QStringLiteral("@dima, там ещё и утки есть"), 3, gardenId);

    // The club's walk: a long text with a link, and a reply.
    Comment &route = add(QStringLiteral("posts/118/comments"), 103,
                         QStringLiteral("Прошлой осенью мы ходили этим же маршрутом, и я записала всё, что стоит "
                                        "посмотреть по дороге: старую водонапорную башню, мост с коваными "
                                        "перилами, набережную с видом на собор и маленькую кофейню у шлюза, где "
                                        "пекут лучшие булочки с корицей в городе.\n\nПодробное описание с "
                                        "картой здесь: https://example.org/walks/river\n\nЕсли пойдёт дождь, "
                                        "можно переждать в библиотеке у моста — она работает по субботам до "
                                        "шести. Возьмите удобную обувь: местами дорожка идёт по брусчатке, а "
                                        "после дождя там скользко. #прогулка"),
                         45);
    route.reactions = {{QStringLiteral("🔥"), 3}};
    route.edited = true;
    add(QStringLiteral("posts/118/comments"), 102, QStringLiteral("Я приду! Можно с собакой?"), 20, route.id);

    // The spring article, read as a conversation: three comments, one a reply.
    const QString article = QStringLiteral("articles/spring-walks/comments");
    const qint64 first = add(article, 102, QStringLiteral("Сохранила маршрут по набережной, спасибо!"), 240).id;
    add(article, 101, QStringLiteral("Пройдите его утром: людей почти нет."), 200, first);
    add(article, 103, QStringLiteral("А в Коломенском уже цветёт мать-и-мачеха."), 90);

    // Two discussions of the walks club: one answered, with a reply, and one
    // with a single answer.
    const QString saturday = QStringLiteral("communities/walks/discussions/2/replies");
    const qint64 hills = add(saturday, 102, QStringLiteral("Предлагаю Воробьёвы горы — там сейчас красиво."), 45).id;
    add(saturday, 103, QStringLiteral("Поддерживаю, и кофе по дороге возьмём."), 40, hills);
    add(saturday, 101, QStringLiteral("Соберу все идеи к пятнице."), 25);
    add(QStringLiteral("communities/walks/discussions/4/replies"), 101,
        QStringLiteral("Беру стальной, держит часов шесть."), 65);

    // The first account's morning at the ponds, and maria's cherry blossoms.
    const QString ponds = QStringLiteral("photos/3/comments");
    const qint64 light = add(ponds, 101, QStringLiteral("Какой свет! Во сколько ты там была?"), 50).id;
    add(ponds, 1, QStringLiteral("В шесть утра, пока никого нет."), 40, light);
    add(ponds, 102, QStringLiteral("Надо тоже выбраться пораньше."), 15);
    add(QStringLiteral("photos/9004/comments"), 103, QStringLiteral("Уже отцвела, или ещё успею?"), 120);
}

} // namespace

void installComments(FakeService &service, ViewerOf viewerOf, CommentOwners owners)
{
    auto threads = std::make_shared<Threads>();
    // The callbacks are moved in before any route exists, so each handler finds them in place.
    threads->owners = std::move(owners);
    seed(*threads);

    auto on = [&service, threads, viewerOf](const char *method, const char *pattern,
                                            std::function<FakeResponse(Threads &, const LoggedRequest &)> handler) {
        service.on(QString::fromLatin1(method), QString::fromLatin1(pattern),
                   [threads, viewerOf, handler](const LoggedRequest &request) {
                       const auto viewer = viewerOf(request);
                       if (!viewer)
                           return FakeResponse::withStatus(401, Json{{"message", "Требуется вход."}});
                       threads->viewer = *viewer;
                       return handler(*threads, request);
                   });
    };

    const auto list = [](Threads &t, const LoggedRequest &r) {
        const QString thread = threadOf(r);
        // Only posts are checked for existence. An unknown photo, reel, article or discussion
        // gives an empty first page instead of a 404.
        if (const auto post = postOf(thread); post && !t.owners.postExists(*post))
            return missing();
        QList<Comment> roots;
        for (const Comment &comment : t.comments) {
            if (comment.thread == thread && !comment.parentId)
                roots.append(comment);
        }
        const QString sort = r.queryValue(QStringLiteral("sort"));
        // "top" puts the most reactions first and settles ties by the newer id; "old" goes by
        // rising id; any other value, or none, means newest first.
        std::stable_sort(roots.begin(), roots.end(), [&sort](const Comment &a, const Comment &b) {
            if (sort == QLatin1String("top") && likesOf(a) != likesOf(b))
                return likesOf(a) > likesOf(b);
            return sort == QLatin1String("old") ? a.id < b.id : a.id > b.id;
        });
        const int page = qMax(1, r.queryValue(QStringLiteral("page")).toInt());
        // Pages count roots only, as replies travel inside their root: the seeded post 120 has
        // four comments but a total of 1. No roots still make one page.
        const int last = qMax(1, int((roots.size() + kPerPage - 1) / kPerPage));
        Json data = Json::array();
        // Page 2 covers indexes 10 to 19. A page past the end leaves the loop at once and answers
        // with empty data.
        for (qsizetype i = (page - 1) * kPerPage; i < roots.size() && i < page * kPerPage; ++i)
            data.push_back(commentJson(t, roots.at(i)));
        return FakeResponse::ok(Json{
            {"data", data},
            {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", kPerPage}, {"total", roots.size()}}}});
    };

    const auto add = [](Threads &t, const LoggedRequest &r) {
        const QString thread = threadOf(r);
        const auto post = postOf(thread);
        if (post && !t.owners.postExists(*post))
            return missing();
        const QString body = bodyOf(r);
        if (body.isEmpty())
            return invalid("Напишите комментарий.");
        // size() counts UTF-16 units, so many emojis count as two. Exactly 2000 is still accepted.
        if (body.size() > kMaxBody)
            return invalid("Комментарий длиннее 2000 знаков.");
        Comment comment;
        comment.id = t.nextId++;
        comment.thread = thread;
        comment.authorId = t.viewer.id;
        comment.body = body;
        comment.createdAt = QDateTime::currentDateTimeUtc();
        if (r.json && r.json->contains("parent_id")) {
            // A parent_id that is no integer, null included, becomes -1, which no comment has, and
            // is refused below. A root comment has to leave the key out.
            const auto parent = t.comments.constFind((*r.json)["parent_id"].is_number_integer()
                                                         ? (*r.json)["parent_id"].get<qint64>()
                                                         : -1);
            // The parent must be a root of this same thread; this check is what keeps threads two
            // levels deep. A refusal here skips an id but stores nothing.
            if (parent == t.comments.cend() || parent->thread != thread || parent->parentId)
                return FakeResponse::withStatus(422, Json{{"message", "Ответить можно только на комментарий этой ветки."}});
            comment.parentId = parent->id;
        }
        t.comments.insert(comment.id, comment);
        // Comes after the insert, so a refused comment never raises the post's count.
        if (post)
            t.owners.bumpPost(*post, 1);
        return FakeResponse::withStatus(201, Json{{"data", commentJson(t, comment)}});
    };

    for (const char *pattern : {"/posts/:id/comments", "/communities/:slug/discussions/:id/replies",
                                "/photos/:id/comments", "/reels/:id/comments", "/articles/:slug/comments"}) {
        on("GET", pattern, list);
        on("POST", pattern, add);
    }

    on("PATCH", "/comments/:id", [](Threads &t, const LoggedRequest &r) {
        const auto it = t.comments.find(commentIdOf(r));
        if (it == t.comments.end())
            return missing();
        if (it->authorId != t.viewer.id)
            return notYours();
        const QString body = bodyOf(r);
        if (body.isEmpty())
            return invalid("Напишите комментарий.");
        // The creation time stays, and commentJson reports it as "updated_at" too; only the
        // "edited" flag shows the change.
        it->body = body;
        it->edited = true;
        return FakeResponse::ok(Json{{"data", commentJson(t, *it)}});
    });

    on("DELETE", "/comments/:id", [](Threads &t, const LoggedRequest &r) {
        const auto it = t.comments.constFind(commentIdOf(r));
        if (it == t.comments.cend())
            return missing();
        if (it->authorId != t.viewer.id)
            return notYours();
        // A copy, because its thread and parent are still needed after the entry has left the map.
        const Comment gone = *it;
        const QList<Comment> replies = gone.parentId ? QList<Comment>() : repliesOf(t, gone.id);
        for (const Comment &reply : replies)
            t.comments.remove(reply.id);
        t.comments.remove(gone.id);
        // A root takes its replies with it, and the post's count drops by all of them: deleting
        // seeded comment 5000 with its three replies gives -4, deleting a lone reply gives -1.
        if (const auto post = postOf(gone.thread))
            t.owners.bumpPost(*post, -(replies.size() + 1));
        return FakeResponse::withStatus(204);
    });

    on("POST", "/comments/:id/reactions", [](Threads &t, const LoggedRequest &r) {
        const auto it = t.comments.find(commentIdOf(r));
        if (it == t.comments.end())
            return missing();
        // Left empty when the request names no emoji string, which react() takes as a flip of the
        // heart.
        std::optional<QString> emoji;
        if (r.json && r.json->is_object() && r.json->contains("emoji") && (*r.json)["emoji"].is_string())
            emoji = QString::fromStdString((*r.json)["emoji"].get<std::string>());
        react(*it, emoji);
        return FakeResponse::ok(reactionState(*it));
    });
    on("DELETE", "/comments/:id/reactions", [](Threads &t, const LoggedRequest &r) {
        const auto it = t.comments.find(commentIdOf(r));
        if (it == t.comments.end())
            return missing();
        // The check is needed: react() with an empty reaction would add a heart. Passing the
        // viewer's own emoji takes it back, and a repeated DELETE changes nothing.
        if (it->mine)
            react(*it, it->mine);
        return FakeResponse::ok(reactionState(*it));
    });
    on("GET", "/comments/:id/reactions", [](Threads &t, const LoggedRequest &r) {
        const auto it = t.comments.constFind(commentIdOf(r));
        if (it == t.comments.cend())
            return missing();
        // Made up from the counts: the viewer first, then the seeded people.
        Json data = Json::array();
        if (it->mine)
            data.push_back({{"emoji", str(*it->mine)}, {"user", t.person(t.viewer.id)}});
        const QList<qint64> people{101, 102, 103};
        int next = 0;
        for (const auto &[emoji, count] : it->reactions) {
            // Starts at 1 for the viewer's emoji, as the viewer is already listed above. The
            // others are dealt out in turn: 👍 2 and ❤️ 1 give 101 and 102 for the thumbs and 103
            // for the heart, and a fourth would start again at 101.
            for (qint64 i = emoji == it->mine ? 1 : 0; i < count; ++i)
                data.push_back({{"emoji", str(emoji)}, {"user", t.person(people.at(next++ % people.size()))}});
        }
        return FakeResponse::ok(Json{
            {"data", data},
            {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 50}, {"total", data.size()}}}});
    });
}

} // namespace pelm::testing
