/*
 * Answers article requests from an in-memory store that is seeded once and then shared by every
 * route through a shared_ptr held in the handlers. A request passes the viewer check in the `on`
 * wrapper, then a handler finds or filters stored articles, changes them in place where needed,
 * and turns them into JSON through articleJson or pageOf. Bookmark routes are wrapped instead:
 * they deal with articles and hand other kinds to the handler that was registered earlier. So
 * installArticles has to run after the code that registers those other bookmark routes.
 */
#include "support/fake_articles.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace pelm::testing {

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

struct Author {
    qint64 id = 0;
    QString name;
    QString username;
};

// The flags and counters belong to the article, not to a viewer: a bookmark set by one account
// shows for all of them. `published` stays null in a draft made through POST until it is
// published.
struct StoredArticle {
    qint64 id = 0;
    QString slug;
    QString title;
    QString excerpt;
    QString body;
    QString cover;
    Author author;
    bool draft = false;
    bool bookmarked = false;
    qint64 likes = 0;
    qint64 comments = 0;
    QDateTime published;
    QDateTime updated;
};

// The map owns the articles, and handlers work on pointers into it. New ids start at 500, clear of
// the seeded 301 to 304, and `uploads` only numbers the cover paths.
struct Articles {
    QMap<qint64, StoredArticle> byId;
    qint64 nextId = 500;
    qint64 uploads = 0;
};

const Author kMaria{101, QStringLiteral("Мария Иванова"), QStringLiteral("maria")};
const Author kAnna{1, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")};

QString origin(const LoggedRequest &r)
{
    const QByteArray host = r.header("host");
    return QStringLiteral("http://") + QString::fromLatin1(host.isEmpty() ? QByteArray("127.0.0.1") : host);
}

// The outline lists every line of two or three "#", white space and text,
// code blocks included: the reader numbers its sections the same way.
Json headingsOf(const QString &body)
{
    // White space must follow the second or third "#", so "####" does not match. A line that still
    // ends in "\r" is left out as well, because the text may not hold one and \z demands the very
    // end.
    static const QRegularExpression heading(QStringLiteral("^(#{2,3})\\s+([^\\r\\n]+)\\z"));
    Json outline = Json::array();
    for (const QString &line : body.split(QLatin1Char('\n'))) {
        if (const auto match = heading.match(line); match.hasMatch())
            outline.push_back({{"level", match.capturedLength(1)}, {"text", str(match.captured(2))}});
    }
    return outline;
}

// `full` adds the body and its outline; lists pass false to stay short. The viewer id only decides
// the "can" flags. Keys without a value are left out rather than sent as null: no cover means no
// "cover_url", and a draft has neither "published_at" nor "url".
Json articleJson(const StoredArticle &a, const LoggedRequest &r, qint64 viewerId, bool full)
{
    // The reading time is one minute per 1000 characters, rounded down but at least 1: 2500
    // characters give 2, and 85 give 1.
    Json json{{"id", a.id},
              {"title", str(a.title)},
              {"slug", str(a.slug)},
              {"excerpt", str(a.excerpt)},
              {"author", {{"id", a.author.id}, {"name", str(a.author.name)}, {"username", str(a.author.username)}}},
              {"reading_time", qMax<qsizetype>(1, a.body.size() / 1000)},
              {"likes_count", a.likes},
              {"comments_count", a.comments},
              {"reaction_summary", a.likes > 0 ? Json::array({"❤️"}) : Json::array()},
              {"reactions", a.likes > 0 ? Json::array({{{"emoji", "❤️"}, {"count", a.likes}}}) : Json::array()},
              {"is_bookmarked", a.bookmarked},
              {"is_draft", a.draft},
              {"updated_at", str(a.updated.toString(Qt::ISODate))},
              {"can", {{"edit", a.author.id == viewerId}, {"delete", a.author.id == viewerId}}}};
    if (!a.cover.isEmpty())
        json["cover_url"] = str(a.cover);
    if (!a.draft) {
        json["published_at"] = str(a.published.toString(Qt::ISODate));
        json["url"] = str(origin(r) + QStringLiteral("/a/") + a.slug);
    }
    if (full) {
        // Works on a copy, so the stored text keeps its "{origin}" mark and each answer gets the
        // host that its own request was sent to.
        QString body = a.body;
        body.replace(QStringLiteral("{origin}"), origin(r));
        json["body"] = str(body);
        json["outline"] = headingsOf(a.body);
    }
    return json;
}

// Expects the list already filtered and sorted, and cuts one page out of it. The total and the
// last page come from the whole list, not from the slice.
Json pageOf(const QList<StoredArticle> &all, const LoggedRequest &r, qint64 viewerId)
{
    const int perPage = 10;
    // A missing, zero or non-numeric page becomes 1. A page past the end is not an error: mid()
    // then gives an empty list and the meta block still names the real last page.
    const int page = qMax(1, r.queryValue(QStringLiteral("page")).toInt());
    // Rounds up: 11 articles give (11 + 9) / 10 = 2 pages. An empty list still reports one page.
    const int last = qMax(1, int((all.size() + perPage - 1) / perPage));
    Json data = Json::array();
    for (const StoredArticle &a : all.mid((page - 1) * perPage, perPage))
        data.push_back(articleJson(a, r, viewerId, false));
    return Json{{"data", data},
                {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", perPage}, {"total", all.size()}}}};
}

// Section 0 is the empty text before the leading slash, so section 2 of
// "/articles/tea-notes/cover" is "tea-notes".
QString slugAt(const LoggedRequest &r)
{
    return QUrl::fromPercentEncoding(r.path.section(QLatin1Char('/'), 2, 2).toUtf8());
}

void seed(Articles &store)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Returns a reference to the stored copy, so the lines after each call can set covers, likes
    // and flags. QMap keeps its entries in place when others are inserted, which keeps the earlier
    // references valid.
    auto add = [&](qint64 id, const char *slug, const QString &title, const QString &excerpt, const QString &body,
                   const Author &author, int hoursAgo) -> StoredArticle & {
        StoredArticle a;
        a.id = id;
        a.slug = QLatin1String(slug);
        a.title = title;
        a.excerpt = excerpt;
        a.body = body;
        a.author = author;
        a.published = now.addSecs(-3600 * hoursAgo);
        a.updated = a.published;
        return store.byId.insert(id, a).value();
    };
    // The body is stored with the literal "{origin}" as its origin, since no request is at hand
    // yet to tell the host; articleJson fills it in later.
    StoredArticle &walks = add(301, "spring-walks", QStringLiteral("Весенние прогулки по городу"),
                               QStringLiteral("Пять маршрутов, которые стоит пройти, пока не распустилась листва."),
                               seededArticleBody(QStringLiteral("{origin}")), kMaria, 5);
    walks.cover = QStringLiteral("/storage/posts/article-301.png");
    walks.likes = 12;
    walks.comments = 3;
    walks.bookmarked = true;
    StoredArticle &tea = add(302, "tea-notes", QStringLiteral("Заметки о чае"), QString(),
        QStringLiteral("Короткая заметка без подзаголовков.\n\nЧай лучше заваривать водой около 85 °C."), kMaria, 30);
    tea.bookmarked = true;
    StoredArticle &own = add(303, "my-first-article", QStringLiteral("Мой первый материал"),
                             QStringLiteral("Как я начала писать длинные тексты."),
                             QStringLiteral("## Начало\n\nВсё началось с заметок в телефоне.\n\n## Что дальше\n\nПисать чаще."),
                             kAnna, 50);
    own.likes = 2;
    StoredArticle &draft = add(304, "draft-ideas", QStringLiteral("Идеи на лето"), QString(),
                               QStringLiteral("- поход\n- море\n- книги"), kAnna, 2);
    draft.draft = true;
}

} // namespace

// The outline of this text has five entries, of levels 2, 3, 2, 3 and 2. The "# за неделю" line in
// the code block stays out of it because it has a single "#". A change to the headings changes the
// outline that clients receive.
QString seededArticleBody(const QString &origin)
{
    return QStringLiteral(
               "Город весной меняется быстрее, чем кажется. Вот маршруты, которые я прошла за последний месяц.\n\n"
               "## Набережная\n\n"
               "Начните у моста и идите **против течения**: так солнце всё время будет сбоку, а не в глаза.\n\n"
               "- кофе берите с собой;\n- к вечеру ветрено;\n- скамейки есть через каждые *200 метров*.\n\n"
               "### Где отдохнуть\n\n"
               "> Лучшее место — старая пристань.\n"
               "Там тихо даже в выходные.\n\n"
               "## Старый парк\n\n"
               "Карта парка есть на [сайте города][карта]. Маршрут по шагам:\n\n"
               "1. вход с северной стороны;\n2. аллея до пруда;\n3. обратно через оранжерею.\n\n"
               "![Аллея у пруда](%1/storage/posts/article-alley.png)\n\n"
               "### Для тех, кто с шагомером\n\n"
               "```\n# за неделю\nшаги = 12 400\n```\n\n"
               "Команда `шаги` показывает итог дня.\n\n"
               "## Итог\n\n"
               "Весна короткая — выходите гулять.\n\n"
               "[карта]: https://example.com/park")
        .arg(origin);
}

void installArticles(FakeService &service, ViewerOf viewerOf)
{
    auto store = std::make_shared<Articles>();
    seed(*store);

    using Handler = std::function<FakeResponse(Articles &, const LoggedRequest &, const FeedViewer &)>;
    // Wraps a handler so that it runs only with a signed-in viewer and gets the store by
    // reference. The lambda keeps its own shared_ptr, so the store lives as long as a registered
    // route does.
    auto on = [&service, store, viewerOf](const char *method, const char *pattern, Handler handler) {
        service.on(QLatin1String(method), QLatin1String(pattern), [store, viewerOf, handler](const LoggedRequest &r) {
            const auto viewer = viewerOf(r);
            if (!viewer)
                return FakeResponse::withStatus(401, Json{{"message", "Требуется вход."}});
            return handler(*store, r, *viewer);
        });
    };
    // Gives copies, newest update first, so editing the result does not touch the store. Articles
    // with the same update time come in no fixed order, as std::sort is not stable.
    auto sorted = [](const Articles &s, const std::function<bool(const StoredArticle &)> &keep) {
        QList<StoredArticle> out;
        for (const StoredArticle &a : s.byId) {
            if (keep(a))
                out.append(a);
        }
        std::sort(out.begin(), out.end(), [](const auto &x, const auto &y) { return x.updated > y.updated; });
        return out;
    };
    // The pointer leads into the store, so a change made through it lasts. It is null for an
    // unknown slug, and must not be used once the article has been removed.
    auto one = [](Articles &s, const LoggedRequest &r, const FeedViewer &v) -> StoredArticle * {
        for (StoredArticle &a : s.byId) {
            if (a.slug == slugAt(r))
                return &a;
        }
        Q_UNUSED(v)
        return nullptr;
    };
    auto answer = [](const StoredArticle &a, const LoggedRequest &r, const FeedViewer &v) {
        return FakeResponse::ok(Json{{"data", articleJson(a, r, v.id, true)}});
    };
    auto missing = [] { return FakeResponse::withStatus(404, Json{{"message", "Материал не найден."}}); };
    // Shared by POST and PATCH; an empty optional means the write went through. The title is
    // checked before the first assignment, so a refused write leaves the article as it was. An
    // excerpt or body missing from the request is stored as empty, so a PATCH has to carry the
    // whole text.
    auto write = [](StoredArticle &a, const LoggedRequest &r) -> std::optional<FakeResponse> {
        const Json body = r.json.value_or(Json::object());
        const QString title = QString::fromStdString(body.value("title", std::string()));
        const QString text = QString::fromStdString(body.value("body", std::string()));
        if (title.trimmed().isEmpty())
            return FakeResponse::withStatus(422, Json{{"message", "Проверьте поля."},
                                                      {"errors", {{"title", {"Введите заголовок."}}}}});
        a.title = title;
        a.excerpt = QString::fromStdString(body.value("excerpt", std::string()));
        a.body = text;
        a.updated = QDateTime::currentDateTimeUtc();
        // Only a draft reacts to "publish": on a published article the flag does not move the
        // date, and false never turns it back into a draft.
        if (body.value("publish", false) && a.draft) {
            a.draft = false;
            a.published = a.updated;
        }
        return std::nullopt;
    };

    on("GET", "/articles", [sorted](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        const QString q = r.queryValue(QStringLiteral("q"));
        // The search looks at title and excerpt, not at the body. With no query, every published
        // article passes.
        return FakeResponse::ok(pageOf(sorted(s, [&](const StoredArticle &a) {
                                           return !a.draft && (q.isEmpty() || a.title.contains(q, Qt::CaseInsensitive) ||
                                                               a.excerpt.contains(q, Qt::CaseInsensitive));
                                       }),
                                       r, v.id));
    });
    on("GET", "/me/articles", [sorted](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        // The mere presence of the key counts, so "drafts=0" narrows the list too. Without it the
        // viewer gets drafts and published articles together.
        const bool drafts = r.query.hasQueryItem(QStringLiteral("drafts"));
        return FakeResponse::ok(pageOf(
            sorted(s, [&](const StoredArticle &a) { return a.author.id == v.id && (!drafts || a.draft); }), r, v.id));
    });
    on("GET", "/users/:username/articles", [sorted](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        const QString username = QUrl::fromPercentEncoding(r.path.section(QLatin1Char('/'), 2, 2).toUtf8());
        return FakeResponse::ok(pageOf(
            sorted(s, [&](const StoredArticle &a) { return a.author.username == username && !a.draft; }), r, v.id));
    });
    on("GET", "/articles/:slug", [one, answer, missing](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        StoredArticle *a = one(s, r, v);
        if (!a)
            return missing();
        // Someone else's draft answers 403, not 404, so a client can tell it from an unknown slug.
        if (a->draft && a->author.id != v.id)
            return FakeResponse::withStatus(403, Json{{"message", "Нет доступа."}});
        return answer(*a, r, v);
    });
    on("POST", "/articles", [write, answer](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        StoredArticle a;
        a.id = s.nextId++;
        a.slug = QStringLiteral("article-%1").arg(a.id);
        a.author = {v.id, v.name, v.username};
        // Must be set before write(), which publishes only what is a draft at that moment. A
        // refused article has used up its id but never enters the store.
        a.draft = true;
        if (auto refused = write(a, r))
            return *refused;
        s.byId.insert(a.id, a);
        return answer(a, r, v);
    });
    // The slug stays the same when the title changes, so links to the article keep working.
    on("PATCH", "/articles/:slug", [one, write, answer, missing](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        StoredArticle *a = one(s, r, v);
        if (!a)
            return missing();
        if (auto refused = write(*a, r))
            return *refused;
        return answer(*a, r, v);
    });
    on("POST", "/articles/:slug/publish", [one, answer, missing](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        StoredArticle *a = one(s, r, v);
        if (!a)
            return missing();
        // Leaves `updated` alone. Lists sort by that field, so publishing here does not move the
        // article up, while publishing through write() does.
        a->draft = false;
        a->published = QDateTime::currentDateTimeUtc();
        return answer(*a, r, v);
    });
    on("POST", "/articles/:slug/cover", [one, answer, missing](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        StoredArticle *a = one(s, r, v);
        if (!a)
            return missing();
        // Any picture will do: the fake draws its own.
        a->cover = QStringLiteral("/storage/posts/article-cover-%1.png").arg(++s.uploads);
        return answer(*a, r, v);
    });
    on("DELETE", "/articles/:slug/cover", [one, answer, missing](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        StoredArticle *a = one(s, r, v);
        if (!a)
            return missing();
        a->cover.clear();
        return answer(*a, r, v);
    });
    on("DELETE", "/articles/:slug", [one, missing](Articles &s, const LoggedRequest &r, const FeedViewer &v) {
        StoredArticle *a = one(s, r, v);
        if (!a)
            return missing();
        // From here on `a` points at nothing.
        s.byId.remove(a->id);
        return FakeResponse::withStatus(204);
    });

    // Bookmarks of articles live with the articles; every other kind goes on
    // to the routes installed before.
    auto marking = [&service, store, viewerOf](const char *method, bool mark) {
        // Read before the new route is registered, so that `earlier` cannot be the handler defined
        // below.
        const auto earlier = service.handlerFor(QLatin1String(method), QStringLiteral("/bookmarks"));
        service.on(QLatin1String(method), QStringLiteral("/bookmarks"), [store, viewerOf, earlier, mark](const LoggedRequest &r) {
            const Json body = r.json.value_or(Json::object());
            // A request without a viewer also goes to the earlier handler, which then decides how
            // to refuse it; with none registered the answer is 404.
            if (body.value("type", std::string()) != "article" || !viewerOf(r))
                return earlier ? earlier(r) : FakeResponse::withStatus(404);
            // A missing id becomes 0, which no article has, and ends in the 404 below.
            const auto found = store->byId.find(body.value("id", qint64(0)));
            if (found == store->byId.end())
                return FakeResponse::withStatus(404, Json{{"message", "Материал не найден."}});
            found->bookmarked = mark;
            return FakeResponse::withStatus(204);
        });
    };
    marking("POST", true);
    marking("DELETE", false);
    const auto earlierList = service.handlerFor(QStringLiteral("GET"), QStringLiteral("/bookmarks"));
    service.on(QStringLiteral("GET"), QStringLiteral("/bookmarks"), [store, viewerOf, sorted, earlierList](const LoggedRequest &r) {
        const auto viewer = viewerOf(r);
        if (r.queryValue(QStringLiteral("type")) != QLatin1String("article") || !viewer)
            return earlierList ? earlierList(r) : FakeResponse::withStatus(404);
        Json listed = pageOf(sorted(*store, [](const StoredArticle &a) { return a.bookmarked && !a.draft; }), r,
                             viewer->id);
        Json data = Json::array();
        // Each article is wrapped as {"article": …} while the meta block from pageOf is kept, so
        // paging works as in the other lists.
        for (Json &article : listed["data"])
            data.push_back({{"article", article}});
        listed["data"] = data;
        return FakeResponse::ok(listed);
    });
}

} // namespace pelm::testing
