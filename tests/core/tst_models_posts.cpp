/*
 * Checks how JSON from the feed becomes a Post and the records nested in it: author, owner,
 * attachments, link preview, poll, reactions and the reposted original. The usual path is to build
 * a document with fullPost() or a small literal, perhaps alter one value with patched(), pass it
 * to fromJson and compare the fields. Two tables divide the keys: strict ones, whose wrong type
 * throws FormatError, and lenient ones, which fall back to a default. Later slots cover labels and
 * ratios, copying with changes, paging and property access through the meta-object. No slot relies
 * on another having run.
 */
#include "core/config/env.h"
#include "core/models/paginated.h"
#include "core/models/post.h"

#include <QTest>

#include <functional>

using namespace pelm;

namespace {

// Expected URLs are built on the address Env reports at run time, so the comparisons hold
// whichever server is configured. Callers append paths that begin with a slash.
QString base()
{
    return Env::apiBaseUrl();
}

// The defaults are what readsFullPost expects of the main author. The original post passes its own
// id and name, so a mix-up between the two authors would show.
Json author(qint64 id = 7, const char *name = "Анна")
{
    return Json{{"id", id}, {"name", name}, {"username", "anna"}, {"avatar_url", "/storage/a/7.jpg"}};
}

// A post as the feed sends it, with every kind of value it can carry.
Json fullPost()
{
    // The braces follow nlohmann's rule: a list whose elements are all pairs starting with a
    // string becomes an object, anything else an array. So {"мир", 5} is an array of two values,
    // while {{"id", 3}, {"name", "Клуб"}} is an object; a list made up of string pairs would turn
    // into an object too. Odd values such as "3", 2.9 and "1" feed the conversion checks in
    // readsFullPost, so tidying them would lose coverage.
    return Json{
        {"id", 101},
        {"body", "Привет, #мир"},
        {"tags", {"мир", 5}},
        {"mentions", {"boris"}},
        {"visibility", "friends"},
        {"author", author()},
        {"owner", {{"type", "community"}, {"id", 3}, {"name", "Клуб"}, {"slug", "club"}, {"avatar_url", "c/3.png"}}},
        {"community", {{"id", 3}, {"name", "Клуб"}, {"slug", "club"}, {"privacy", "closed"}}},
        {"attachments",
         {{{"id", 1}, {"type", "image"}, {"url", "/storage/p/1.jpg"}, {"width", 1200}, {"height", 900}, {"photo_id", 55}},
          {{"id", 2}, {"type", "file"}, {"url", "files/2.pdf"}, {"name", "отчёт.pdf"}, {"mime", "application/pdf"},
           {"size", "1536"}},
          {{"id", 3}, {"type", "file"}, {"url", "/v/3.mp4"}, {"is_video", true}, {"duration", 12.7}},
          "not an object"}},
        {"link_preview",
         {{"type", "link"}, {"url", "https://example.org/a"}, {"title", "Статья"}, {"description", "Описание"},
          {"image", "/previews/9.jpg"}, {"host", "example.org"}, {"embed_url", "https://player.example.org/e/1"}}},
        {"url", "https://pelm.social/posts/101"},
        {"created_at", "2025-03-05T14:07:00Z"},
        {"original_post_id", "90"},
        {"original", {{"id", 90}, {"body", "Исходная"}, {"author", author(8, "Борис")}}},
        {"poll",
         {{"id", 4},
          {"question", "Когда?"},
          {"background", "sunset"},
          {"multiple", 1},
          {"anonymous", "true"},
          {"closes_at", "2025-03-10"},
          {"is_closed", false},
          {"voted", true},
          {"my_option_ids", {11, "12", "x"}},
          {"results_visible", true},
          {"total_voters", 30},
          {"options", {{{"id", 11}, {"text", "Утром"}, {"share", 70}, {"votes_count", 21}}, {{"id", 12}, {"text", "Вечером"}}}}}},
        {"friend_list_id", 6},
        {"likes_count", 12},
        {"comments_count", "3"},
        {"reposts_count", 2.9},
        {"my_reaction", "👍"},
        {"reaction_summary", {"👍", "😂"}},
        {"reactions", {{{"emoji", "👍"}, {"count", 10}}, {{"emoji", "😂"}, {"count", 2}}}},
        {"is_bookmarked", true},
        {"is_pinned", "1"},
        {"pinned_at", "2025-03-06T10:00:00+03:00"},
        {"is_scheduled", 0},
        {"scheduled_at", nullptr},
        {"is_suggested", false},
        {"source_muted", "true"},
        {"published_at", "2025-03-05 14:07:00"},
        {"updated_at", "not a date"},
        {"can", {{"edit", true}, {"delete", 1}, {"pin", "0"}}},
        {"unknown_key", {1, 2, 3}},
    };
}

// `value` is JSON text; "<absent>" removes the key.
Json patched(Json json, const char *pointer, const char *value)
{
    // The pointer can reach nested keys and array positions, such as /attachments/1/type. For a
    // top-level key like /author the parent is the document root, so removal works there as well.
    const Json::json_pointer path(pointer);
    // The marker must be tested before parsing, because it is not valid JSON and Json::parse would
    // throw. Erasing goes by key name, so the parent has to be an object. In the other branch,
    // writing through the pointer creates a missing key, which is how /author/friends_count gets
    // into a document that lacks it.
    if (QByteArray(value) == "<absent>")
        json[path.parent_pointer()].erase(path.back());
    else
        json[path] = Json::parse(value);
    // The parameter was taken by value, so only this copy has changed and the caller's document
    // keeps its content.
    return json;
}

} // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row and reads the
// columns with QFETCH. Column names and types must agree in both places.
class TestModelsPosts : public QObject {
    Q_OBJECT

private slots:
    void readsFullPost()
    {
        // A failing QVERIFY or QCOMPARE returns from the slot. That is why the optionals below are
        // checked before they are dereferenced, and list sizes before elements are indexed; keep
        // that order when adding checks.
        const Post p = Post::fromJson(fullPost());
        QCOMPARE(p.id, 101);
        QCOMPARE(p.body, QStringLiteral("Привет, #мир"));
        // The number 5 among the tags is converted to text rather than dropped.
        QCOMPARE(p.tags, (QStringList{QStringLiteral("мир"), QStringLiteral("5")}));
        QCOMPARE(p.mentions, QStringList{QStringLiteral("boris")});
        QCOMPARE(p.visibility, QStringLiteral("friends"));
        QCOMPARE(p.author.id, 7);
        // Server paths come out absolute, and the leading slash is optional: /storage/a/7.jpg is
        // joined as it stands, while c/3.png of the owner below gets a slash put in front.
        QCOMPARE(p.author.avatarUrl, base() + QStringLiteral("/storage/a/7.jpg"));
        QVERIFY(p.owner);
        QCOMPARE(p.owner->type, QStringLiteral("community"));
        QCOMPARE(p.owner->slug, QStringLiteral("club"));
        QCOMPARE(p.owner->avatarUrl, base() + QStringLiteral("/c/3.png"));
        QVERIFY(p.owner->isCommunity());
        QVERIFY(p.onCommunityWall());
        QVERIFY(p.community);
        QVERIFY(p.community->isClosed());

        QCOMPARE(p.attachments.size(), 3); // the text element is skipped
        const Attachment &image = p.attachments[0];
        QVERIFY(image.isImage());
        QCOMPARE(image.url, base() + QStringLiteral("/storage/p/1.jpg"));
        QCOMPARE(image.photoId, 55);
        // 1200 / 900 = 1.333 is the true proportion, but 4:3 is also the fallback for unusable
        // sizes. The 900 by 1000 row of displayRatio_data tells the two apart.
        QCOMPARE(image.displayRatio(), 4.0 / 3.0);
        const Attachment &file = p.attachments[1];
        QVERIFY(file.isDocument());
        QCOMPARE(file.url, base() + QStringLiteral("/files/2.pdf"));
        QCOMPARE(file.name, QStringLiteral("отчёт.pdf"));
        QCOMPARE(file.mime, QStringLiteral("application/pdf"));
        // The size arrived as the text "1536" and is still read as a number. 1536 / 1024 = 1.5
        // then rounds up to 2 in the label.
        QCOMPARE(file.size, 1536);
        QCOMPARE(file.sizeLabel(), QStringLiteral("2 КБ"));
        const Attachment &video = p.attachments[2];
        // The video has the type file as well, so the type alone does not make a document:
        // is_video takes it out of that group. It is not among images() either, which holds just
        // the attachment of type image.
        QVERIFY(video.isVideo);
        QVERIFY(!video.isDocument());
        // 12.7 is cut to 12, not rounded to 13. The repost count of 2.9 becomes 2 in the same way.
        QCOMPARE(video.duration, 12);
        QCOMPARE(p.images().size(), 1);
        QCOMPARE(p.images().first().id, 1);

        QVERIFY(p.linkPreview);
        QVERIFY(p.linkPreview->isLink());
        QCOMPARE(p.linkPreview->url, QStringLiteral("https://example.org/a"));
        QCOMPARE(p.linkPreview->title, QStringLiteral("Статья"));
        QCOMPARE(p.linkPreview->description, QStringLiteral("Описание"));
        // Of the preview's addresses only the image arrives as a server path, so it alone gains
        // the base address. The other two are complete already and stay as sent.
        QCOMPARE(p.linkPreview->image, base() + QStringLiteral("/previews/9.jpg"));
        QCOMPARE(p.linkPreview->host, QStringLiteral("example.org"));
        QCOMPARE(p.linkPreview->embedUrl, QStringLiteral("https://player.example.org/e/1"));

        QCOMPARE(p.url, QStringLiteral("https://pelm.social/posts/101"));
        // The trailing Z fixes this time as UTC. The other dates in the document take different
        // forms: a bare date, a time with an offset and a time without a zone, the last of which
        // is read as local time.
        QCOMPARE(p.createdAt, QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));
        QCOMPARE(p.originalPostId, 90);
        QVERIFY(p.original);
        QCOMPARE(p.original->id, 90);
        QCOMPARE(p.original->author.name, QStringLiteral("Борис"));
        // A post read as the original of another is marked brief, while the outer one is not.
        QVERIFY(p.original->brief);
        QVERIFY(!p.brief);

        QVERIFY(p.poll);
        QCOMPARE(p.poll->question, QStringLiteral("Когда?"));
        QCOMPARE(p.poll->background, QStringLiteral("sunset"));
        QVERIFY(p.poll->multiple);
        QVERIFY(p.poll->anonymous);
        // A bare date means midnight in local time. The expected value is built in local time too,
        // so the check holds in whatever time zone the machine runs.
        QCOMPARE(p.poll->closesAt, QDateTime(QDate(2025, 3, 10), QTime(0, 0), Qt::LocalTime));
        QVERIFY(!p.poll->isClosed);
        QVERIFY(p.poll->voted);
        // The text "12" is accepted as an id, while "x" is left out of the list; it neither fails
        // the poll nor leaves a 0 behind.
        QCOMPARE(p.poll->myOptionIds, (QList<qint64>{11, 12}));
        QVERIFY(p.poll->resultsVisible);
        QCOMPARE(p.poll->totalVoters, 30);
        QCOMPARE(p.poll->options.size(), 2);
        QCOMPARE(p.poll->options[0].share, 70);
        QCOMPARE(p.poll->options[1].text, QStringLiteral("Вечером"));
        // An option sent without a share stays unset, so it can be told from a share of 0.
        QCOMPARE(p.poll->options[1].share, std::nullopt);

        QCOMPARE(p.friendListId, 6);
        QCOMPARE(p.likesCount, 12);
        QCOMPARE(p.commentsCount, 3);
        QCOMPARE(p.repostsCount, 2);
        QCOMPARE(p.myReaction, QStringLiteral("👍"));
        QCOMPARE(p.reactionSummary, (QStringList{QStringLiteral("👍"), QStringLiteral("😂")}));
        QCOMPARE(p.reactions, (QList<ReactionCount>{{QStringLiteral("👍"), 10}, {QStringLiteral("😂"), 2}}));
        QVERIFY(p.isBookmarked);
        QVERIFY(p.isPinned);
        // 10:00 at +03:00 is 07:00 UTC.
        QCOMPARE(p.pinnedAt, QDateTime(QDate(2025, 3, 6), QTime(7, 0), Qt::UTC));
        QVERIFY(!p.isScheduled);
        QCOMPARE(p.scheduledAt, std::nullopt);
        QVERIFY(!p.isSuggested);
        QVERIFY(p.sourceMuted);
        QCOMPARE(p.publishedAt, QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::LocalTime));
        // Text that is not a date leaves the field unset, the same result as the null in
        // scheduled_at, and does not fail the read.
        QCOMPARE(p.updatedAt, std::nullopt);
        QVERIFY(p.can.edit);
        QVERIFY(p.can.delete_);
        // Permissions accept numbers and text: 1 grants delete, the text "0" refuses pin, and one
        // that was not sent, such as approve, is refused.
        QVERIFY(!p.can.pin);
        QVERIFY(!p.can.approve);
        QVERIFY(p.hasBody());
    }

    void readsPostWithOnlyId()
    {
        const Post p = Post::fromJson(Json{{"id", 5}});
        QCOMPARE(p.id, 5);
        // A missing body is unset rather than empty, while visibility falls back to a fixed word
        // and a missing author becomes the deleted account. Code can therefore read author without
        // a check, but not body.
        QCOMPARE(p.body, std::nullopt);
        QCOMPARE(p.visibility, QStringLiteral("everyone"));
        QCOMPARE(p.author, User::deletedAccount());
        QCOMPARE(p.author.name, QStringLiteral("Удалённый аккаунт"));
        QVERIFY(p.tags.isEmpty() && p.mentions.isEmpty() && p.attachments.isEmpty() && p.reactions.isEmpty()
                && p.reactionSummary.isEmpty());
        QVERIFY(!p.owner && !p.community && !p.linkPreview && !p.original && !p.poll);
        QCOMPARE(p.likesCount + p.commentsCount + p.repostsCount, 0);
        QVERIFY(!p.isBookmarked && !p.isPinned && !p.isScheduled && !p.isSuggested && !p.sourceMuted);
        QVERIFY(!p.brief);
        QCOMPARE(p.can, PostCan());
        QVERIFY(!p.hasBody());
        QVERIFY(!p.onCommunityWall());
    }

    // Each row breaks one strict key of an otherwise valid post.
    void strictKeyFailsTheRead_data()
    {
        // Both columns go straight to patched(). Strictness belongs to the key, not to the type:
        // the text "12" fails for friends_count, yet comments_count in fullPost() is read from the
        // text "3".
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("body number") << QByteArray("/body") << QByteArray("5");
        QTest::newRow("visibility number") << QByteArray("/visibility") << QByteArray("1");
        QTest::newRow("url object") << QByteArray("/url") << QByteArray("{}");
        QTest::newRow("my_reaction bool") << QByteArray("/my_reaction") << QByteArray("true");
        // An author object has to carry its name, although a post with no author at all is
        // accepted, as lenientValues_data shows.
        QTest::newRow("author without name") << QByteArray("/author/name") << QByteArray("<absent>");
        // An author's id must be an integer in the JSON itself, so 7.0 fails even though its value
        // is whole.
        QTest::newRow("author id real") << QByteArray("/author/id") << QByteArray("7.0");
        QTest::newRow("author id text") << QByteArray("/author/id") << QByteArray("\"7\"");
        QTest::newRow("author friends_count text") << QByteArray("/author/friends_count") << QByteArray("\"12\"");
        QTest::newRow("author avatar number") << QByteArray("/author/avatar_url") << QByteArray("3");
        QTest::newRow("owner name number") << QByteArray("/owner/name") << QByteArray("3");
        QTest::newRow("owner avatar number") << QByteArray("/owner/avatar_url") << QByteArray("3");
        QTest::newRow("community slug number") << QByteArray("/community/slug") << QByteArray("3");
        QTest::newRow("attachment url number") << QByteArray("/attachments/0/url") << QByteArray("1");
        QTest::newRow("attachment type number") << QByteArray("/attachments/1/type") << QByteArray("1");
        // fullPost() has no image key on this attachment, so patched() adds one. The empty array
        // is refused even though the attachment is a file and not an image.
        QTest::newRow("attachment image array") << QByteArray("/attachments/1/image") << QByteArray("[]");
        QTest::newRow("attachment name number") << QByteArray("/attachments/1/name") << QByteArray("2");
        QTest::newRow("link preview host number") << QByteArray("/link_preview/host") << QByteArray("2");
        QTest::newRow("link url number") << QByteArray("/link_preview/url") << QByteArray("2");
        // A fault inside the nested original is not contained there: it fails the outer post as
        // well. The same holds for a broken poll option or reaction in the rows below.
        QTest::newRow("original body number") << QByteArray("/original/body") << QByteArray("2");
        QTest::newRow("original author broken") << QByteArray("/original/author/id") << QByteArray("null");
        QTest::newRow("poll question number") << QByteArray("/poll/question") << QByteArray("2");
        QTest::newRow("poll background number") << QByteArray("/poll/background") << QByteArray("2");
        QTest::newRow("poll option text number") << QByteArray("/poll/options/0/text") << QByteArray("2");
        QTest::newRow("reaction emoji number") << QByteArray("/reactions/1/emoji") << QByteArray("2");
    }
    void strictKeyFailsTheRead()
    {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        // The document is built before the check, which keeps an exception from a badly written
        // row apart from the FormatError expected of the read.
        const Json json = patched(fullPost(), pointer.constData(), value.constData());
        QVERIFY_THROWS_EXCEPTION(FormatError, Post::fromJson(json));
    }

    // Malformed lenient values give defaults instead of failing.
    void lenientValues_data()
    {
        // Inputs are wrapped in QByteArray because a plain literal streamed into a row is stored
        // as QString, and Qt Test requires the stored type to match the column. The QString
        // columns probe and expected can take literals directly.
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
        // Text is trimmed and must spell an integer: " 12 " gives 12, but "7.0" gives 0. A boolean
        // is not counted as 1 either.
        QTest::newRow("likes text") << QByteArray("/likes_count") << QByteArray("\" 12 \"") << "likes" << "12";
        QTest::newRow("likes bool") << QByteArray("/likes_count") << QByteArray("true") << "likes" << "0";
        QTest::newRow("likes 7.0 text") << QByteArray("/likes_count") << QByteArray("\"7.0\"") << "likes" << "0";
        // As text, yes and TRUE both read as false, although the lower-case "true" in fullPost()
        // counts. The number 1.0 counts as true.
        QTest::newRow("bookmark yes") << QByteArray("/is_bookmarked") << QByteArray("\"yes\"") << "bookmarked" << "0";
        QTest::newRow("bookmark TRUE") << QByteArray("/is_bookmarked") << QByteArray("\"TRUE\"") << "bookmarked"
                                       << "0";
        QTest::newRow("bookmark 1.0") << QByteArray("/is_bookmarked") << QByteArray("1.0") << "bookmarked" << "1";
        // An author that is not an object is treated like a missing one; id 0 belongs to the
        // deleted account.
        QTest::newRow("author text") << QByteArray("/author") << QByteArray("\"x\"") << "author" << "0";
        QTest::newRow("author absent") << QByteArray("/author") << QByteArray("<absent>") << "author" << "0";
        QTest::newRow("attachments object") << QByteArray("/attachments") << QByteArray("{}") << "attachments"
                                            << "0";
        QTest::newRow("reactions text") << QByteArray("/reactions") << QByteArray("\"x\"") << "reactions" << "0";
        QTest::newRow("poll array") << QByteArray("/poll") << QByteArray("[1]") << "poll" << "none";
        QTest::newRow("original text") << QByteArray("/original") << QByteArray("\"x\"") << "original" << "none";
        // The probe adds the edit and delete flags, so 0 means both were refused. The unaltered
        // document would give 2.
        QTest::newRow("can text") << QByteArray("/can") << QByteArray("\"all\"") << "can" << "0";
        // Dates are read from text; a number is not taken as a timestamp.
        QTest::newRow("created_at number") << QByteArray("/created_at") << QByteArray("1700000000") << "created"
                                           << "none";
        QTest::newRow("visibility null") << QByteArray("/visibility") << QByteArray("null") << "visibility"
                                         << "everyone";
        QTest::newRow("summary not array") << QByteArray("/reaction_summary") << QByteArray("\"👍\"") << "summary"
                                           << "";
        // Elements that are not text become their JSON spelling, null included, and 1.0 keeps its
        // fraction. Nothing is dropped here, unlike the "x" among the poll's option ids.
        QTest::newRow("summary mixed") << QByteArray("/reaction_summary") << QByteArray("[\"a\", 1, null, 1.0]")
                                       << "summary" << "a|1|null|1.0";
    }
    void lenientValues()
    {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        const Post p = Post::fromJson(patched(fullPost(), pointer.constData(), value.constData()));
        // Each probe turns one aspect of the post into text, so a single string column can hold
        // the expectation for counts, flags, optionals and lists. A new probe name in the table
        // needs an entry here.
        const QHash<QString, std::function<QString(const Post &)>> probes{
            {"likes", [](const Post &post) { return QString::number(post.likesCount); }},
            {"bookmarked", [](const Post &post) { return QString::number(post.isBookmarked); }},
            {"author", [](const Post &post) { return QString::number(post.author.id); }},
            {"attachments", [](const Post &post) { return QString::number(post.attachments.size()); }},
            {"reactions", [](const Post &post) { return QString::number(post.reactions.size()); }},
            {"poll", [](const Post &post) { return post.poll ? QStringLiteral("some") : QStringLiteral("none"); }},
            {"original",
             [](const Post &post) { return post.original ? QStringLiteral("some") : QStringLiteral("none"); }},
            {"can", [](const Post &post) { return QString::number(post.can.edit + post.can.delete_); }},
            {"created",
             [](const Post &post) { return post.createdAt ? QStringLiteral("some") : QStringLiteral("none"); }},
            {"visibility", [](const Post &post) { return post.visibility; }},
            {"summary", [](const Post &post) { return post.reactionSummary.join(QLatin1Char('|')); }},
        };
        // Looking up an unknown name in this const hash yields an empty std::function, and calling
        // that throws. The check turns a misspelt probe into an ordinary failure.
        QVERIFY(probes.contains(probe));
        QCOMPARE(probes[probe](p), expected);
    }

    void repostChainIsBoundedNotFatal()
    {
        // Builds from the inside out: the post with id 0 is innermost, and each pass wraps the
        // result so far as the original of a new post. chain(3) thus has the ids 3, 2, 1, 0 from
        // the outside in.
        auto chain = [](int depth) {
            Json post{{"id", 0}};
            for (int i = 1; i <= depth; ++i)
                post = Json{{"id", i}, {"original", post}};
            return post;
        };
        const Post shallow = Post::fromJson(chain(3));
        // Three nested originals are within the limit, so the innermost post must still be there
        // and not be silently cut off.
        QCOMPARE(shallow.original->original->original->id, 0);
        QVERIFY(shallow.original->original->brief);
        // A hostile answer nested a thousand deep fails as a format error
        // instead of overflowing the stack.
        QVERIFY_THROWS_EXCEPTION(FormatError, Post::fromJson(chain(1000)));
        // The guard is released after a failure.
        QCOMPARE(Post::fromJson(chain(3)).id, 3);
    }

    void withEngagement_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // My reaction can be cleared, replaced or kept. Clearing needs a flag of its own because
        // an unset myReaction already means keep.
        QTest::newRow("clear wins over an emoji") << true << QStringLiteral("😂") << QString();
        QTest::newRow("emoji replaces") << false << QStringLiteral("😂") << QStringLiteral("😂");
        QTest::newRow("nothing given keeps") << false << QString() << QStringLiteral("👍");
        QTest::newRow("clear alone") << true << QString() << QString();
    }
    void withEngagement()
    {
        QFETCH(bool, clear);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        const Post p = Post::fromJson(fullPost());
        EngagementChanges changes;
        changes.clearMyReaction = clear;
        // An empty column stands for no emoji given. Assigning it would pass an empty string,
        // which is not the same as leaving the field unset.
        if (!given.isEmpty())
            changes.myReaction = given;
        // The qualifier is needed: inside this class the plain name finds the test slot
        // withEngagement, which hides the function of the namespace.
        const Post copy = pelm::withEngagement(p, changes);
        QCOMPARE(copy.myReactionOrEmpty(), expected);
        // A cleared reaction has to be unset, not an empty string, and the comparison above cannot
        // tell those two apart.
        QCOMPARE(copy.myReaction.has_value(), !expected.isEmpty());
        // Everything else is the same post.
        QCOMPARE(pelm::withEngagement(copy, {.myReaction = p.myReaction}), p);
    }

    void copyWithReplacesOnlyGivenFields()
    {
        const Post p = Post::fromJson(fullPost());
        Poll poll;
        poll.question = QStringLiteral("Новый");
        // Designated initialisers must follow the declaration order of the record they fill, so
        // keep the order when adding fields. The two false values matter: both flags are true in
        // fullPost(), and a given false has to count as a change rather than as nothing given.
        const Post copy = pelm::withEngagement(p.copyWith({.poll = poll, .repostsCount = 4, .sourceMuted = false}),
                                               {.commentsCount = 9,
                                                .isBookmarked = false,
                                                .likesCount = 1,
                                                .reactionSummary = QStringList{QStringLiteral("😂")},
                                                .reactions = QList<ReactionCount>{{QStringLiteral("😂"), 1}}});
        QCOMPARE(copy.commentsCount, 9);
        QVERIFY(!copy.isBookmarked);
        QCOMPARE(copy.likesCount, 1);
        QCOMPARE(copy.poll->question, QStringLiteral("Новый"));
        QCOMPARE(copy.reactionSummary, QStringList{QStringLiteral("😂")});
        QCOMPARE(copy.reactions.size(), 1);
        QCOMPARE(copy.repostsCount, 4);
        QVERIFY(!copy.sourceMuted);
        // Fields that neither call named must carry over, the nested original and the attachments
        // included.
        QCOMPARE(copy.myReaction, p.myReaction);
        QCOMPARE(copy.original, p.original);
        QCOMPARE(copy.attachments, p.attachments);
        QCOMPARE(copy.body, p.body);
        QCOMPARE(p.commentsCount, 3); // the source stays as it was
    }

    void hasBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("expected");
        // Absent here means a JSON null, not a missing key. In the blank row the doubled
        // backslashes leave JSON escapes for the parser, so the body ends up holding a real line
        // break and tab.
        QTest::newRow("absent") << QByteArray("null") << false;
        QTest::newRow("empty") << QByteArray("\"\"") << false;
        QTest::newRow("blank") << QByteArray("\" \\n\\t \"") << false;
        QTest::newRow("text") << QByteArray("\" a \"") << true;
    }
    void hasBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, expected);
        // The document has neither id nor author, which the read accepts, so a row needs to state
        // just the body.
        QCOMPARE(Post::fromJson(Json{{"body", Json::parse(body.constData())}}).hasBody(), expected);
    }

    void onCommunityWall_data()
    {
        QTest::addColumn<QByteArray>("owner");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no owner") << QByteArray("null") << false;
        // An owner without a type is read as a user, as ownerDefaults confirms, so this is not a
        // community wall.
        QTest::newRow("owner without type") << QByteArray("{\"id\": 1}") << false;
        QTest::newRow("user wall") << QByteArray("{\"type\": \"user\"}") << false;
        QTest::newRow("community wall") << QByteArray("{\"type\": \"community\"}") << true;
    }
    void onCommunityWall()
    {
        QFETCH(QByteArray, owner);
        QFETCH(bool, expected);
        QCOMPARE(Post::fromJson(Json{{"owner", Json::parse(owner.constData())}}).onCommunityWall(), expected);
    }

    void attachmentUrl_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // The type decides whether a relative address is completed. A link keeps a/b as sent,
        // while an image, or an attachment without a type, gets the base address.
        QTest::newRow("link keeps relative") << QByteArray("{\"type\": \"link\", \"url\": \"a/b\"}") << "a/b";
        QTest::newRow("image made absolute") << QByteArray("{\"type\": \"image\", \"url\": \"/s/1.jpg\"}")
                                             << base() + "/s/1.jpg";
        QTest::newRow("no type is a file") << QByteArray("{\"url\": \"s/2.bin\"}") << base() + "/s/2.bin";
        // An address that already has a scheme is left alone. An empty one stays empty too:
        // completing it would produce the bare server address, which looks like a usable URL.
        QTest::newRow("absolute stays") << QByteArray("{\"type\": \"image\", \"url\": \"http://cdn.x/1.jpg\"}")
                                        << "http://cdn.x/1.jpg";
        QTest::newRow("empty stays empty") << QByteArray("{\"type\": \"image\", \"url\": \"\"}") << "";
    }
    void attachmentUrl()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const Attachment a = Attachment::fromJson(Json::parse(json.constData()));
        QCOMPARE(a.urlOrEmpty(), expected);
    }

    void attachmentKinds()
    {
        const Attachment none = Attachment::fromJson(Json::object());
        // With file as the default type, an empty attachment counts as a document. The flags are
        // then weighed as well as the type: is_video or is_audio takes an otherwise plain file out
        // of that group.
        QCOMPARE(none.type, QStringLiteral("file"));
        QVERIFY(none.isDocument());
        QCOMPARE(none.url, std::nullopt);
        // An unknown size gives no label at all, whereas a known size of 0 gives "0 Б" in
        // sizeLabel_data.
        QCOMPARE(none.sizeLabel(), std::nullopt);
        QVERIFY(!Attachment::fromJson(Json{{"is_video", true}}).isDocument());
        QVERIFY(!Attachment::fromJson(Json{{"is_audio", "1"}}).isDocument());
        QVERIFY(!Attachment::fromJson(Json{{"type", "image"}}).isDocument());
        QVERIFY(Attachment::fromJson(Json{{"type", "link"}}).isLink());
    }

    void displayRatio_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("portrait");
        // Ratios are held between 0.75 and 1.9, so extreme pictures keep a workable shape: 4000 /
        // 1000 = 4 comes down to 1.9, and 1000 / 4000 = 0.25 goes up to 0.75.
        QTest::newRow("wide clamps to 1.9") << QByteArray("{\"width\": 4000, \"height\": 1000}") << 1.9 << false;
        QTest::newRow("tall clamps to 0.75") << QByteArray("{\"width\": 1000, \"height\": 4000}") << 0.75 << true;
        QTest::newRow("4:3") << QByteArray("{\"width\": 1200, \"height\": 900}") << 4.0 / 3.0 << false;
        QTest::newRow("within range") << QByteArray("{\"width\": 900, \"height\": 1000}") << 0.9 << true;
        // A zero, missing or negative side gives the 4:3 fallback, and this is decided before
        // clamping: -10 / 900 would otherwise end up at 0.75. Such sizes are not portrait either,
        // even where the width is the smaller number.
        QTest::newRow("width 0") << QByteArray("{\"width\": 0, \"height\": 900}") << 4.0 / 3.0 << false;
        QTest::newRow("height missing") << QByteArray("{\"width\": 1200}") << 4.0 / 3.0 << false;
        QTest::newRow("negative") << QByteArray("{\"width\": -10, \"height\": 900}") << 4.0 / 3.0 << false;
        // Text sizes are converted first; 500 / 1000 = 0.5 is then raised to 0.75.
        QTest::newRow("sizes as text") << QByteArray("{\"width\": \"500\", \"height\": \"1000\"}") << 0.75 << true;
        QTest::newRow("square") << QByteArray("{\"width\": 800, \"height\": 800}") << 1.0 << false;
    }
    void displayRatio()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, ratio);
        QFETCH(bool, portrait);
        const Attachment a = Attachment::fromJson(Json::parse(json.constData()));
        // QCOMPARE compares doubles with a small tolerance, so a quotient such as 4.0 / 3.0 need
        // not match to the last bit.
        QCOMPARE(a.displayRatio(), ratio);
        QCOMPARE(a.isPortrait(), portrait);
    }

    void sizeLabel_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("label");
        // The casts give the values the exact type of the column; a plain 0 would be stored as int
        // and rejected.
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 Б");
        QTest::newRow("512") << qint64(512) << QStringLiteral("512 Б");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023 Б");
        QTest::newRow("1024") << qint64(1024) << QStringLiteral("1 КБ");
        // Kilobytes are whole numbers, rounded half up: 1535 / 1024 = 1.499 gives 1, and 1536 /
        // 1024 = 1.5 gives 2.
        QTest::newRow("1535 rounds down") << qint64(1535) << QStringLiteral("1 КБ");
        QTest::newRow("1536 half rounds up") << qint64(1536) << QStringLiteral("2 КБ");
        // The unit is chosen from the byte count before rounding. One byte short of a megabyte
        // therefore shows as 1024 КБ and not as 1,0 МБ.
        QTest::newRow("1048575") << qint64(1048575) << QStringLiteral("1024 КБ");
        QTest::newRow("1048576") << qint64(1048576) << QStringLiteral("1,0 МБ");
        QTest::newRow("1.5 MB") << qint64(1572864) << QStringLiteral("1,5 МБ");
        QTest::newRow("10485760") << qint64(10485760) << QStringLiteral("10,0 МБ");
        QTest::newRow("just under 2 MB") << qint64(2097151) << QStringLiteral("2,0 МБ");
        // Megabytes carry one decimal after a comma, and no larger unit takes over here:
        // 5368709120 / 1048576 = 5120. The count does not fit in 32 bits, so the row also shows
        // that the size is read as a 64-bit number.
        QTest::newRow("5 GB") << qint64(5368709120) << QStringLiteral("5120,0 МБ");
    }
    void sizeLabel()
    {
        QFETCH(qint64, size);
        QFETCH(QString, label);
        QCOMPARE(Attachment::fromJson(Json{{"size", size}}).sizeLabel(), label);
    }

    void pollReadsAlone()
    {
        // The vote answers carry a bare poll.
        const Poll poll = Poll::fromJson(Json{{"options", {{{"id", "3"}, {"share", 120.5}}, 7}}, {"total_voters", "x"}});
        // A missing question gives empty text. The 7 in the options is not an object and is
        // skipped, which leaves one option.
        QCOMPARE(poll.question, QString());
        QCOMPARE(poll.options.size(), 1);
        QCOMPARE(poll.options[0].id, 3);
        // The share is cut to a whole number but not limited to 100.
        QCOMPARE(poll.options[0].share, 120);
        // A total that cannot be read is unset rather than 0, unlike the like count of a post.
        QCOMPARE(poll.totalVoters, std::nullopt);
        QVERIFY(poll.myOptionIds.isEmpty());
    }

    void ownerDefaults()
    {
        const PostOwner owner = PostOwner::fromJson(Json::object());
        QCOMPARE(owner.type, QStringLiteral("user"));
        QCOMPARE(owner.id, 0);
        QCOMPARE(owner.name, QString());
        QVERIFY(!owner.isCommunity());
        QVERIFY(!owner.username && !owner.slug && !owner.avatarUrl);
    }

    void pageOfPosts()
    {
        const Json body{{"data", {fullPost(), 5, fullPost()}}, {"meta", {{"current_page", 1}, {"last_page", 3}}}};
        const auto page = Paginated<Post>::fromJson(body, [](const Json &json) { return Post::fromJson(json); });
        // The 5 between the two posts is not an object, so it is skipped and two rows remain.
        QCOMPARE(page.data.size(), 2);
        QVERIFY(page.hasMore());
        // What comes beside the rows stays for its counters; the rows, read
        // into posts, are not kept a second time.
        QCOMPARE(page.raw->at("meta").at("last_page").get<int>(), 3);
        QVERIFY(!page.raw->contains("data"));
        // One broken post spoils the whole page.
        const Json broken{{"data", {fullPost(), patched(fullPost(), "/body", "1")}}};
        // Unlike the stray 5 above, an object that cannot be read as a post is an error, and it
        // reaches whoever asked for the page.
        QVERIFY_THROWS_EXCEPTION(
            FormatError, Paginated<Post>::fromJson(broken, [](const Json &json) { return Post::fromJson(json); }));
    }

    void gadgetPropertiesForViews()
    {
        const Post p = Post::fromJson(fullPost());
        // The variant holds its own copy of the post. readOnGadget works on a raw pointer into it,
        // so v has to stay alive while read is in use.
        const QVariant v = QVariant::fromValue(p);
        const QMetaObject &mo = Post::staticMetaObject;
        auto read = [&](const char *name) {
            // An unknown property gives an empty QVariant, so a renamed one fails the comparison
            // that follows. QVERIFY would not compile here, because it returns without a value and
            // the lambda returns a QVariant.
            const int index = mo.indexOfProperty(name);
            return index < 0 ? QVariant() : mo.property(index).readOnGadget(v.constData());
        };
        QCOMPARE(read("body").toString(), QStringLiteral("Привет, #мир"));
        QCOMPARE(read("images").toList().size(), 1);
        QCOMPARE(read("original").value<Post>().id, 90);
        QCOMPARE(read("can").value<PostCan>().delete_, true);
        // delete is a C++ keyword, so the field is called delete_, while the property is found
        // under the plain name.
        const int deleteIndex = PostCan::staticMetaObject.indexOfProperty("delete");
        QVERIFY(deleteIndex >= 0);
        QCOMPARE(read("hasPoll").toBool(), true);
        // What people did with the post, which every record people react to
        // carries alike, reads under its own names too.
        QCOMPARE(read("likesCount").toLongLong(), 12);
        QCOMPARE(read("myReaction").toString(), QStringLiteral("👍"));
        QCOMPARE(read("reactions").toList().size(), 2);
        QCOMPARE(read("isBookmarked").toBool(), true);
        // Without an original the variant is invalid instead of holding a default-built post.
        QCOMPARE(Post().originalVariant().isValid(), false);
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestModelsPosts)
#include "tst_models_posts.moc"
