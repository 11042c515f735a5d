/*
 * Checks how articles, bookmarks, search results and a page of articles are read from JSON, and
 * how an article is copied with new engagement or reaction data. A complete article built by
 * fullArticle serves as the shared starting point, and patched breaks it in one place for the
 * failure tests. Counts and flags are read leniently here, so "6" and 2.0 are accepted, while text
 * fields and author ids of the wrong type must throw FormatError. The reaction tests follow one
 * cycle: take a snapshot from an article, toggle it, apply it to a copy and compare the two.
 */
#include "core/config/env.h"
#include "core/models/article.h"
#include "core/models/bookmark.h"
#include "core/models/paginated.h"
#include "core/models/search_result.h"

#include <QTest>

using namespace pelm;

namespace {

const QString up = QStringLiteral("👍");
const QString laugh = QStringLiteral("😂");
// This emoji is two code points, the heart and a variation selector. The strings are compared
// exactly, so a heart without the selector would be a different reaction.
const QString heart = QStringLiteral("\u2764\uFE0F");

// Mixes well-formed values with odd but accepted ones: a reading time as text, a real number as a
// count, "1" as a flag, a heading without a level and a stray "x" in the outline.
Json fullArticle()
{
    // The JSON library turns a braced list into an object when every element is a pair starting
    // with text, and into an array otherwise. That is why the two bare emoji in reaction_summary
    // form an array.
    return Json{
        {"id", 12},
        {"title", "Как мы пишем"},
        {"slug", "kak-my-pishem"},
        {"excerpt", "  Коротко о главном  "},
        {"cover_url", "/storage/covers/12.jpg"},
        {"author", {{"id", 7}, {"name", "Анна"}, {"username", "anna"}}},
        {"reading_time", "6"},
        {"likes_count", 4},
        {"comments_count", 2.0},
        {"my_reaction", "👍"},
        {"reaction_summary", {"👍", "😂"}},
        {"reactions", {{{"emoji", "👍"}, {"count", 3}}, {{"emoji", "😂"}, {"count", 1}}}},
        {"is_bookmarked", "1"},
        {"is_draft", false},
        {"published_at", "2025-03-05T14:07:00Z"},
        {"url", "https://pelm.social/articles/kak-my-pishem"},
        {"created_at", "2025-03-04"},
        {"updated_at", nullptr},
        {"can", {{"edit", true}}},
        {"body", "## Начало\n\nТекст"},
        {"body_html", "<h2>Начало</h2><p>Текст</p>"},
        {"outline", {{{"level", 2}, {"text", "Начало"}, {"anchor", "nachalo"}}, {{"text", "Без уровня"}}, "x"}},
    };
}

// Takes the JSON by value, so the caller's copy stays as it was. The value is itself JSON text:
// "1" sets a number, while "\"7\"" sets text.
Json patched(Json json, const char *pointer, const char *value)
{
    const Json::json_pointer path(pointer);
    // Removing a key needs its parent: for "/author/name" the parent is "/author" and the key to
    // erase is "name". Setting null instead would test a different case.
    if (QByteArray(value) == "<absent>")
        json[path.parent_pointer()].erase(path.back());
    else
        json[path] = Json::parse(value);
    return json;
}

// Gives a search user just an id and a name; searchStrictKeys shows that leaving out the name
// throws.
Json user(qint64 id, const char *name)
{
    return Json{{"id", id}, {"name", name}};
}

} // namespace

// Each test builds its own JSON and the class has no fields, so a single slot can be run by name.
class TestModelsArticles : public QObject {
    Q_OBJECT

private slots:
    void readsFullArticle()
    {
        const Article a = Article::fromJson(fullArticle());
        QCOMPARE(a.id, 12);
        QCOMPARE(a.title, QStringLiteral("Как мы пишем"));
        QCOMPARE(a.slug, QStringLiteral("kak-my-pishem"));
        // The excerpt keeps its outer spaces; only hasExcerpt looks past them.
        QCOMPARE(a.excerpt, QStringLiteral("  Коротко о главном  "));
        QVERIFY(a.hasExcerpt());
        // No base URL is overridden in this class, so the expected address is built from whatever
        // Env holds.
        QCOMPARE(a.coverUrl, Env::apiBaseUrl() + QStringLiteral("/storage/covers/12.jpg"));
        QVERIFY(a.author);
        QCOMPARE(a.author->handle(), QStringLiteral("@anna"));
        QCOMPARE(a.readingTime, 6);
        QCOMPARE(a.likesCount, 4);
        // 2.0 is accepted as 2, unlike the hidden posts count in the account settings, where a
        // real number throws.
        QCOMPARE(a.commentsCount, 2);
        QCOMPARE(a.myReaction, up);
        QCOMPARE(a.reactionSummary, (QStringList{up, laugh}));
        QCOMPARE(a.reactions, (QList<ReactionCount>{{up, 3}, {laugh, 1}}));
        QVERIFY(a.isBookmarked);
        QVERIFY(!a.isDraft);
        QCOMPARE(a.publishedAt, QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));
        QCOMPARE(a.url, QStringLiteral("https://pelm.social/articles/kak-my-pishem"));
        // A date without a time is read as midnight in local time, while the publication time
        // above ends in Z and is read as UTC.
        QCOMPARE(a.createdAt, QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(a.updatedAt, std::nullopt);
        QVERIFY(a.can.edit);
        // A right that the answer does not mention is denied.
        QVERIFY(!a.can.delete_);
        QCOMPARE(a.body, QStringLiteral("## Начало\n\nТекст"));
        QCOMPARE(a.bodyHtml, QStringLiteral("<h2>Начало</h2><p>Текст</p>"));
        // The outline has three entries, but "x" is not an object and is dropped. The heading
        // without a level stays and gets level 2.
        QCOMPARE(a.outline.size(), 2);
        QCOMPARE(a.outline[0], (ArticleHeading{2, QStringLiteral("Начало")}));
        QCOMPARE(a.outline[1], (ArticleHeading{2, QStringLiteral("Без уровня")}));
    }

    // Fixes the default of each field when the answer holds nothing but an id.
    void readsArticleWithOnlyId()
    {
        const Article a = Article::fromJson(Json{{"id", 3}});
        QCOMPARE(a.id, 3);
        QCOMPARE(a.title, QString());
        QCOMPARE(a.slug, QString());
        QCOMPARE(a.author, std::nullopt); // no placeholder for articles
        // The reading time falls back to 1 and not to 0, unlike the counts.
        QCOMPARE(a.readingTime, 1);
        QCOMPARE(a.likesCount + a.commentsCount, 0);
        QCOMPARE(a.can, ArticleCan());
        QVERIFY(!a.excerpt && !a.coverUrl && !a.myReaction && !a.body && !a.bodyHtml && !a.url);
        QVERIFY(a.reactions.isEmpty() && a.reactionSummary.isEmpty() && a.outline.isEmpty());
        QVERIFY(!a.isBookmarked && !a.isDraft);
        QVERIFY(!a.hasExcerpt());
        // A level that cannot be read as a number also becomes 2; it does not throw.
        QCOMPARE(ArticleHeading::fromJson(Json{{"level", "x"}}).level, 2);
    }

    // Each row breaks one spot of an otherwise valid article, so an exception can come only from
    // that spot.
    void articleStrictKeys_data()
    {
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QByteArray>("value");
        for (const char *key : {"/title", "/slug", "/excerpt", "/cover_url", "/my_reaction", "/url", "/body",
                                "/body_html"}) {
            // Adding 1 skips the leading slash of the pointer, giving row names such as "title
            // number".
            QTest::addRow("%s number", key + 1) << QByteArray(key) << QByteArray("1");
        }
        // The author id must be a real integer: "7" as text throws, although the reading time
        // accepts "6" as text.
        QTest::newRow("author id text") << QByteArray("/author/id") << QByteArray("\"7\"");
        QTest::newRow("author without name") << QByteArray("/author/name") << QByteArray("<absent>");
        QTest::newRow("reaction emoji number") << QByteArray("/reactions/0/emoji") << QByteArray("1");
        QTest::newRow("heading text number") << QByteArray("/outline/1/text") << QByteArray("1");
    }
    void articleStrictKeys()
    {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 Article::fromJson(patched(fullArticle(), pointer.constData(), value.constData())));
    }

    // Null and whitespace-only text both count as no excerpt. The "\\n" reaches the JSON parser as
    // an escape, so that row also contains a line break.
    void hasExcerpt_data()
    {
        QTest::addColumn<QByteArray>("excerpt");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << QByteArray("null") << false;
        QTest::newRow("blank") << QByteArray("\"  \\n \"") << false;
        QTest::newRow("text") << QByteArray("\"Лид\"") << true;
    }
    void hasExcerpt()
    {
        QFETCH(QByteArray, excerpt);
        QFETCH(bool, expected);
        // The object has no id, so this also depends on the reader accepting an article without
        // one.
        QCOMPARE(Article::fromJson(Json{{"excerpt", Json::parse(excerpt.constData())}}).hasExcerpt(), expected);
    }

    void withEngagement()
    {
        const Article a = Article::fromJson(fullArticle());
        // The namespace prefix is needed because the slot of the same name hides the free
        // function.
        QCOMPARE(pelm::withEngagement(a, {}), a);
        // The clear flag wins when both are given. It exists beside myReaction because leaving
        // myReaction unset means "keep the old one", as the change with only commentsCount and
        // isBookmarked shows.
        QCOMPARE(pelm::withEngagement(a, {.clearMyReaction = true, .myReaction = laugh}).myReaction, std::nullopt);
        QCOMPARE(pelm::withEngagement(a, {.myReaction = laugh}).myReaction, laugh);
        // A given false must count as a change, since the article starts out bookmarked.
        const Article b = pelm::withEngagement(a, {.commentsCount = 5, .isBookmarked = false});
        QCOMPARE(b.commentsCount, 5);
        QVERIFY(!b.isBookmarked);
        QCOMPARE(b.myReaction, a.myReaction);
        QCOMPARE(b.body, a.body);
        QCOMPARE(b.outline, a.outline);
    }

    // Each row is one tap on the same article, with the reactions expected afterwards.
    void withReactions_data()
    {
        QTest::addColumn<QString>("tap"); // empty: the quick tap
        QTest::addColumn<QString>("mine");
        QTest::addColumn<qint64>("likes");
        QTest::addColumn<QStringList>("summary");
        // Start: own 👍, 👍:3, 😂:1.
        QTest::newRow("quick tap removes own") << QString() << QString() << qint64(3) << QStringList{up, laugh};
        // Removing the own thumb takes its count from 3 to 2 and the total from 4 to 3. The emoji
        // stays in the summary because others still use it.
        QTest::newRow("own emoji removes it") << up << QString() << qint64(3) << QStringList{up, laugh};
        // Switching moves one reaction: the thumb drops to 2, the laugh rises to 2, and the total
        // stays 4. The summary keeps its old order.
        QTest::newRow("change to laugh") << laugh << laugh << qint64(4) << QStringList{up, laugh};
        // An emoji nobody has used yet is added at the end with a count of 1, so 2, 1 and 1 again
        // make 4.
        QTest::newRow("change to heart") << heart << heart << qint64(4) << QStringList{up, laugh, heart};
    }
    void withReactions()
    {
        QFETCH(QString, tap);
        QFETCH(QString, mine);
        QFETCH(qint64, likes);
        QFETCH(QStringList, summary);
        const Article a = Article::fromJson(fullArticle());
        // An empty string in the table becomes an empty optional, which means a quick tap without
        // a chosen emoji.
        const ReactionSnapshot snapshot =
            a.reactionSnapshot().toggled(tap.isEmpty() ? std::nullopt : std::optional<QString>(tap));
        const Article b = a.withReactions(snapshot);
        QCOMPARE(b.myReaction.value_or(QString()), mine);
        // value_or above turns a missing reaction into an empty string, so whether one is present
        // needs its own check.
        QCOMPARE(b.myReaction.has_value(), !mine.isEmpty());
        QCOMPARE(b.likesCount, likes);
        // The likes count must follow the snapshot's total; otherwise the two numbers would drift
        // apart after a tap.
        QCOMPARE(b.likesCount, snapshot.total());
        QCOMPARE(b.reactionSummary, summary);
        QCOMPARE(b.reactions, snapshot.reactions);
        QCOMPARE(b.commentsCount, a.commentsCount);
        QCOMPARE(b.isBookmarked, a.isBookmarked);
        // Applying the snapshot it came from gives back the same reaction state.
        QCOMPARE(b.reactionSnapshot(), snapshot);
    }

    // The row name is the JSON key that holds the bookmarked record; the last row has no record at
    // all.
    void bookmarkEntries_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("post") << QByteArray("post");
        QTest::newRow("photo") << QByteArray("photo");
        QTest::newRow("reel") << QByteArray("reel");
        QTest::newRow("article") << QByteArray("article");
        QTest::newRow("none") << QByteArray();
    }
    void bookmarkEntries()
    {
        QFETCH(QByteArray, key);
        // "post" starts out as text, so every row but the first also checks that a value which is
        // not an object reads as no post. The first row overwrites it.
        Json json{{"id", 1}, {"type", key.constData()}, {"created_at", "2025-03-05"}, {"post", "not an object"}};
        if (!key.isEmpty())
            json[key.constData()] = Json{{"id", 77}};
        const Bookmark b = Bookmark::fromJson(json);
        QCOMPARE(b.post.has_value(), key == "post");
        QCOMPARE(b.photo.has_value(), key == "photo");
        QCOMPARE(b.reel.has_value(), key == "reel");
        QCOMPARE(b.article.has_value(), key == "article");
        if (b.post) {
            QCOMPARE(b.post->id, 77);
            // A post given only an id has no brief.
            QVERIFY(!b.post->brief);
        }
        if (b.photo)
            QCOMPARE(b.photo->id, 77);
        if (b.reel)
            QCOMPARE(b.reel->id, 77);
        if (b.article)
            QCOMPARE(b.article->id, 77);
    }

    // A record that is an object but has a bad field must fail the whole bookmark. This differs
    // from a record that is not an object, which is simply left out.
    void bookmarkFailsWithItsRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("post body") << QByteArray("{\"post\": {\"body\": 1}}");
        QTest::newRow("article title") << QByteArray("{\"article\": {\"title\": 1}}");
        QTest::newRow("photo author") << QByteArray("{\"photo\": {\"user\": {\"id\": \"1\", \"name\": \"a\"}}}");
    }
    void bookmarkFailsWithItsRecord()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, Bookmark::fromJson(Json::parse(json.constData())));
    }

    void readsSearchResult()
    {
        // The answer asks for users but fills communities too, and leaves posts out, so both
        // present and missing sections are covered.
        const Json body{
            {"q", "анна"},
            {"type", "users"},
            {"users",
             {{"data", {user(12, "Анна"), user(14, "Анна Б."), 3}},
              {"has_more", true},
              {"mutual_counts", {{"12", 3}, {"x", 1}, {"14", "2"}, {"15", "many"}, {" 16 ", 4.5}}}}},
            {"communities", {{"data", {{{"id", 3}, {"name", "Клуб анны"}}}}, {"has_more", "0"}}},
            {"meta", {{"current_page", "2"}}},
        };
        const SearchResult r = SearchResult::fromJson(body);
        QCOMPARE(r.q, QStringLiteral("анна"));
        QCOMPARE(r.type, QStringLiteral("users"));
        QCOMPARE(r.users.size(), 2);
        QCOMPARE(r.users[1].id, 14);
        QVERIFY(r.usersHasMore);
        // The keys are user ids written as text. "x" is not a number and "many" is not a count, so
        // both entries are dropped. " 16 " is read despite its spaces, 4.5 is cut to 4, and the
        // text "2" becomes 2.
        QCOMPARE(r.mutualCounts, (QMap<qint64, qint64>{{12, 3}, {14, 2}, {16, 4}}));
        QCOMPARE(r.communities.size(), 1);
        QCOMPARE(r.communities[0].name, QStringLiteral("Клуб анны"));
        QVERIFY(!r.communitiesHasMore);
        QVERIFY(r.posts.isEmpty());
        QVERIFY(!r.postsHasMore);
        QCOMPARE(r.currentPage, 2);
        QVERIFY(!r.isEmpty());

        // Two spellings of one id: the later entry wins.
        const Json twice{{"users", {{"mutual_counts", {{"12", 3}, {"012", 9}}}}}};
        // "12" and "012" both read as id 12, so the second overwrites the first. The result 9
        // depends on entries being visited in the order they were written; sorted keys would put
        // "012" first and leave 3.
        QCOMPARE(SearchResult::fromJson(twice).mutualCounts, (QMap<qint64, qint64>{{12, 9}}));
    }

    // Sections that are text or lack a usable list give empty lists, yet their has_more flags are
    // still read on their own.
    void searchResultDefaults()
    {
        const SearchResult r = SearchResult::fromJson(
            Json{{"users", "x"}, {"communities", {{"data", "x"}, {"has_more", true}}}, {"posts", {{"has_more", 1}}}});
        QCOMPARE(r.q, QString());
        QCOMPARE(r.type, QStringLiteral("all"));
        QVERIFY(r.users.isEmpty() && r.communities.isEmpty() && r.posts.isEmpty());
        QVERIFY(r.mutualCounts.isEmpty());
        QVERIFY(!r.usersHasMore);
        QVERIFY(r.communitiesHasMore);
        // The number 1 counts as true for this flag, unlike the account flags, which need the
        // literal true.
        QVERIFY(r.postsHasMore);
        QCOMPARE(r.currentPage, 1);
        // Empty whatever the "more" flags say.
        QVERIFY(r.isEmpty());
    }

    // One item in one section is enough to make the result non-empty, so each row fills a
    // different section.
    void searchIsEmpty_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("a user") << QByteArray("users") << QByteArray("{\"id\": 1, \"name\": \"a\"}");
        QTest::newRow("a community") << QByteArray("communities") << QByteArray("{\"id\": 1}");
        QTest::newRow("a post") << QByteArray("posts") << QByteArray("{\"id\": 1}");
    }
    void searchIsEmpty()
    {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, item);
        // Json::array states outright that this is a list with one item; braces around a single
        // JSON value could be taken as a plain copy.
        const Json body{{section.constData(), {{"data", Json::array({Json::parse(item.constData())})}}}};
        QVERIFY(!SearchResult::fromJson(body).isEmpty());
    }

    // A wrong type must throw both at the top level and inside an item of any section, so one bad
    // item fails the whole search result.
    void searchStrictKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("q number") << QByteArray("{\"q\": 1}");
        QTest::newRow("type array") << QByteArray("{\"type\": []}");
        QTest::newRow("user without name") << QByteArray("{\"users\": {\"data\": [{\"id\": 1}]}}");
        QTest::newRow("community name number") << QByteArray("{\"communities\": {\"data\": [{\"name\": 1}]}}");
        QTest::newRow("post body number") << QByteArray("{\"posts\": {\"data\": [{\"body\": 1}]}}");
    }
    void searchStrictKeys()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, SearchResult::fromJson(Json::parse(json.constData())));
    }

    void articlePage()
    {
        const Json body{{"data", {fullArticle(), {{"id", 2}}}}, {"meta", {{"current_page", 1}, {"last_page", 2}}}};
        // The page reader is given the function that reads one item, so the same paging code can
        // serve other record types.
        const auto page = Paginated<Article>::fromJson(body, &Article::fromJson);
        QCOMPARE(page.data.size(), 2);
        // Page 1 of 2 means that another page follows.
        QVERIFY(page.hasMore());
    }
};

// No GUI application is needed, since emoji and Cyrillic text are only compared here, not drawn.
QTEST_GUILESS_MAIN(TestModelsArticles)
#include "tst_models_articles.moc"
