/*
 * Serves a small social feed from memory, so a client can read posts, write them, react, vote,
 * mute and hide, and see the effect in its next request. installFeed fills one shared Feed and
 * registers handlers that hold it through a shared pointer. A request first passes the sign-in
 * check, which records the viewer in the Feed; routes on one post then look that post up, and the
 * handler changes it in place. Lists go through published, a filter, page and finally postJson,
 * which renders from the viewer recorded for this request. The function that installFeed returns
 * reads the same live state, so it reports mutes, blocks and hidden posts as they are when it is
 * called.
 */
#include "support/fake_feed.h"

#include "support/fake_comments.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace pelm::testing {

namespace {

// Emoji are compared as exact strings, so the variation selector at the end belongs to the key: a
// bare U+2764 sent by a client would be counted as a separate reaction.
const QString kHeart = QStringLiteral("\u2764\uFE0F");
// Shared by the lists that go through page; the search has a smaller page size of its own.
constexpr int kPerPage = 10;

std::string str(const QString &text)
{
    return text.toStdString();
}

// Stored under its id in Feed::people. Looking up an unknown id there with value() gives this
// default, with id 0 and empty names, rather than an error.
struct Person {
    qint64 id = 0;
    QString name;
    QString username;
};

// Posts refer to a community by slug, which is also the key in Feed::communities; the numeric id
// is needed when a post form names its community.
struct Community {
    qint64 id = 0;
    QString name;
    QString slug;
};

struct PollOption {
    qint64 id = 0;
    QString text;
    qint64 votes = 0;
};

// Holds both the poll and the viewer's vote in it. An empty mine means the viewer has not voted,
// and pollJson derives both "voted" and "results_visible" from that.
struct Poll {
    QString question;
    QList<PollOption> options;
    bool multiple = false;
    bool anonymous = false;
    QString background;
    // Kept as the text that the form sent and handed back unchanged; empty leaves the key out of
    // the answer.
    QString closesAt;
    // Option ids the viewer chose. Their votes are already counted in the options, so taking a
    // vote back has to subtract them.
    QList<qint64> mine;
};

// The flags decide where a post appears: scheduled and suggested keep it out of the published
// lists, while hidden takes it out of the feed but leaves it on walls and in community lists.
struct Post {
    qint64 id = 0;
    qint64 authorId = 0;
    QString body;
    QString visibility = QStringLiteral("everyone");
    QString communitySlug; // empty: on the author's wall
    QList<Json> attachments;
    std::optional<Json> linkPreview;
    // Names the first post of a repost chain, since the repost route never stores the id of a post
    // that is itself a repost.
    std::optional<qint64> originalId;
    std::optional<Poll> poll;
    // Pairs of emoji and count, most chosen first and without zero counts. moveReaction restores
    // this order after a change, and seeded lists have to be written in it already.
    QList<QPair<QString, qint64>> reactions;
    // The viewer's own reaction, which is also included in the counts above; the two must change
    // together.
    std::optional<QString> mine;
    qint64 comments = 0;
    qint64 reposts = 0;
    bool pinned = false;
    bool scheduled = false;
    bool suggested = false;
    bool hidden = false;
    bool bookmarked = false;
    QDateTime createdAt;
    // Meaningful only while scheduled is set; postJson sends it in place of the publication time.
    QDateTime scheduledAt;
};

// The whole state of the service. Reactions, votes, bookmarks, mutes and blocks are kept once and
// not per account, so two accounts signed in to the same service share them.
struct Feed {
    QMap<qint64, Person> people;
    QMap<QString, Community> communities;
    QMap<qint64, Post> posts;
    QSet<QString> mutedUsers;
    QSet<QString> mutedCommunities;
    // User names the viewer has blocked.
    QSet<QString> blocked;
    // Bookmarks of items other than posts, as "photo:12".
    QSet<QString> bookmarks;
    // Reactions on items other than posts, by "photos/12": counts and the viewer's.
    QMap<QString, QPair<QList<QPair<QString, qint64>>, std::optional<QString>>> itemReactions;
    QMap<QString, QByteArray> uploads;
    // Shared by new posts and uploaded files, and starts above the seeded post ids, which end at
    // 140. Lists sort by id, so a new post comes before the seeded ones.
    qint64 nextId = 200;
    // Starts above the seeded option ids 1 to 3, so a vote cannot match options of two polls by
    // the same number.
    qint64 nextOptionId = 50;
    // Overwritten at the start of each signed-in request; ownership checks and postJson depend on
    // it.
    qint64 viewerId = 0;
};

Json personJson(const Person &p)
{
    return Json{{"id", p.id}, {"name", str(p.name)}, {"username", str(p.username)}};
}

// Privacy, member count and membership are fixed, so a community attached to a post or found by
// the search shows the viewer as an admin who may post.
Json communityJson(const Community &c)
{
    return Json{{"id", c.id},
                {"name", str(c.name)},
                {"slug", str(c.slug)},
                {"privacy", "open"},
                {"members_count", 1240},
                {"membership", {{"status", "member"}, {"role", "admin"}, {"can_post", true}}}};
}

// Converts to UTC first so that the text carries an explicit zone mark and clients in other zones
// read the same moment. Fractions of a second are dropped.
QString when(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// Counts after the viewer's reaction moves from `mine` to `next`, most
// chosen first.
void moveReaction(QList<QPair<QString, qint64>> &counts, const std::optional<QString> &mine,
                  const std::optional<QString> &next)
{
    // Searches anew on each call, because the list is changed between the two uses and an iterator
    // kept from before could be stale.
    auto at = [&counts](const QString &emoji) {
        return std::find_if(counts.begin(), counts.end(), [&emoji](const auto &c) { return c.first == emoji; });
    };
    // The old reaction is taken off before the new one is added, so a change of emoji keeps the
    // total. With 👍 3 and ❤ 2, moving from ❤ to 👍 gives 👍 4 and ❤ 1.
    if (mine) {
        if (auto it = at(*mine); it != counts.end())
            it->second -= 1;
    }
    if (next) {
        if (auto it = at(*next); it != counts.end())
            it->second += 1;
        else
            counts.append({*next, 1});
    }
    // Drops emoji that nobody uses any more; otherwise a withdrawn last reaction would still show
    // up in the summary with a count of 0.
    counts.removeIf([](const auto &c) { return c.second < 1; });
    // The stable sort keeps emoji with equal counts in their earlier order, so they do not swap
    // places between answers.
    std::stable_sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
}

// The service's toggle: no emoji flips the heart, the own emoji takes the
// reaction back, another replaces it.
std::optional<QString> toggled(const std::optional<QString> &mine, const std::optional<QString> &emoji)
{
    // Without an emoji the request is a plain tap: it takes back whatever reaction there is, not
    // just a heart, and sets the heart when there is none.
    if (!emoji)
        return mine ? std::nullopt : std::optional<QString>(kHeart);
    return emoji == mine ? std::nullopt : emoji;
}

// Gives the part of a post that a reaction changes. The total covers each emoji, while the summary
// takes the first three, which are the most chosen ones because the list is sorted. The answer has
// null for the viewer's reaction when there is none.
Json reactionState(const QList<QPair<QString, qint64>> &counts, const std::optional<QString> &mine)
{
    qint64 total = 0;
    Json summary = Json::array();
    for (const auto &[emoji, count] : counts) {
        total += count;
        if (summary.size() < 3)
            summary.push_back(str(emoji));
    }
    return Json{{"my_reaction", mine ? Json(str(*mine)) : Json()}, {"likes_count", total}, {"summary", summary}};
}

// Works out the shares at the time of the answer. Division rounds down, so they need not add up to
// 100: votes of 12, 7 and 3 out of 22 become 54, 31 and 13, which is 98. A poll without votes gets
// 0 everywhere instead of a division by zero.
Json pollJson(const Poll &poll)
{
    qint64 votes = 0;
    for (const PollOption &option : poll.options)
        votes += option.votes;
    Json options = Json::array();
    for (const PollOption &option : poll.options) {
        options.push_back({{"id", option.id},
                           {"text", str(option.text)},
                           {"votes_count", option.votes},
                           {"share", votes ? option.votes * 100 / votes : 0}});
    }
    Json mine = Json::array();
    for (qint64 id : poll.mine)
        mine.push_back(id);
    Json json{{"question", str(poll.question)},
              {"multiple", poll.multiple},
              {"anonymous", poll.anonymous},
              {"is_closed", false},
              {"voted", !poll.mine.isEmpty()},
              {"my_option_ids", mine},
              {"results_visible", !poll.mine.isEmpty()},
              {"total_voters", votes},
              {"options", options}};
    // Background and closing time are optional keys: a poll without them omits the key instead of
    // sending an empty string.
    if (!poll.background.isEmpty())
        json["background"] = str(poll.background);
    if (!poll.closesAt.isEmpty())
        json["closes_at"] = str(poll.closesAt);
    return json;
}

// Gives the words behind one mark, without the mark, in text order and with repeats kept. The
// first seeded post gives "весна" and "прогулка" for '#', and "dima" for '@'.
QStringList wordsAfter(const QString &body, QChar mark)
{
    // Unicode properties make \w match Cyrillic letters; without them the Russian tags would not
    // be found. The pattern is static so that it is compiled once, although lists call this for
    // each post.
    static const QRegularExpression word(QStringLiteral("[#@](\\w+)"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (auto it = word.globalMatch(body); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(mark))
            out << match.captured(1);
    }
    return out;
}

// A community post is judged by its community alone: muting its author does not silence it, and
// muting the community leaves the author's wall posts in the feed.
bool isSourceMuted(const Feed &feed, const Post &post)
{
    if (!post.communitySlug.isEmpty())
        return feed.mutedCommunities.contains(post.communitySlug);
    return feed.mutedUsers.contains(feed.people.value(post.authorId).username);
}

// Renders a post as the current viewer sees it, so Feed::viewerId must be set first. The brief
// form is used for the post inside a repost and stops the nesting after one level.
Json postJson(const Feed &feed, const Post &post, bool brief = false)
{
    const Person author = feed.people.value(post.authorId);
    const bool own = post.authorId == feed.viewerId;
    // Tags and mentions are not stored but read from the body on each answer, so an edit of the
    // text changes them with no further step.
    Json tags = Json::array();
    for (const QString &tag : wordsAfter(post.body, QLatin1Char('#')))
        tags.push_back(str(tag));
    Json mentions = Json::array();
    for (const QString &name : wordsAfter(post.body, QLatin1Char('@')))
        mentions.push_back(str(name));
    Json reactions = Json::array();
    for (const auto &[emoji, count] : post.reactions)
        reactions.push_back({{"emoji", str(emoji)}, {"count", count}});
    const Json state = reactionState(post.reactions, post.mine);
    Json attachments = Json::array();
    for (const Json &attachment : post.attachments)
        attachments.push_back(attachment);

    // The "can" rights follow from ownership and the suggested flag. The delete right uses the
    // same condition as the DELETE route, so the two have to be changed together.
    Json json{{"id", post.id},
              {"body", str(post.body)},
              {"tags", tags},
              {"mentions", mentions},
              {"visibility", str(post.visibility)},
              {"author", personJson(author)},
              {"attachments", attachments},
              {"created_at", str(when(post.createdAt))},
              {"likes_count", state["likes_count"]},
              {"comments_count", post.comments},
              {"reposts_count", post.reposts},
              {"my_reaction", state["my_reaction"]},
              {"reaction_summary", state["summary"]},
              {"reactions", reactions},
              {"is_bookmarked", post.bookmarked},
              {"is_pinned", post.pinned},
              {"is_scheduled", post.scheduled},
              {"is_suggested", post.suggested},
              {"source_muted", isSourceMuted(feed, post)},
              {"can", {{"edit", own}, {"delete", own || post.suggested}, {"pin", own}, {"approve", post.suggested}}}};
    // Exactly one of the two times is sent, which lets a client tell a waiting post from a
    // published one by the key as well as by the flag.
    if (!post.scheduled)
        json["published_at"] = str(when(post.createdAt));
    else
        json["scheduled_at"] = str(when(post.scheduledAt));
    // The owner is where the post stands, not who wrote it: a community post names the community
    // here and still has its writer under "author".
    if (!post.communitySlug.isEmpty()) {
        const Community community = feed.communities.value(post.communitySlug);
        json["owner"] = Json{{"type", "community"}, {"id", community.id}, {"name", str(community.name)},
                             {"slug", str(community.slug)}};
        json["community"] = communityJson(community);
    } else {
        json["owner"] = Json{{"type", "user"}, {"id", author.id}, {"name", str(author.name)},
                             {"username", str(author.username)}};
    }
    if (post.linkPreview)
        json["link_preview"] = *post.linkPreview;
    if (post.poll)
        json["poll"] = pollJson(*post.poll);
    // The original's id is sent even when that post has been deleted; the nested "original" is
    // then absent, which is how a client learns that it is gone.
    if (post.originalId) {
        json["original_post_id"] = *post.originalId;
        if (!brief && feed.posts.contains(*post.originalId))
            json["original"] = postJson(feed, feed.posts.value(*post.originalId), true);
    }
    return json;
}

Json imageJson(qint64 id, const QString &url, int width, int height)
{
    return Json{{"id", id}, {"type", "image"}, {"url", str(url)}, {"mime", "image/png"},
                {"width", width}, {"height", height}};
}

// Fills an empty Feed. Ids fall as the posts of the main feed get older, because lists sort by id
// and not by time. A new seeded post needs an unused id that fits its age.
void seed(Feed &feed)
{
    // The friends and subscriptions scopes compare these user names literally, so renaming a
    // person here empties the matching scope unless inScope is changed too.
    feed.people.insert(101, Person{101, QStringLiteral("Мария Иванова"), QStringLiteral("maria")});
    feed.people.insert(102, Person{102, QStringLiteral("Дмитрий Ковалёв"), QStringLiteral("dima")});
    feed.people.insert(103, Person{103, QStringLiteral("Ольга Петрова"), QStringLiteral("olga")});
    feed.communities.insert(QStringLiteral("walks"), Community{77, QStringLiteral("Клуб любителей прогулок"), QStringLiteral("walks")});
    // Shut out by the viewer: one person blocked, one muted, a community muted.
    feed.people.insert(104, Person{104, QStringLiteral("Назойливый Сосед"), QStringLiteral("neighbour")});
    feed.people.insert(105, Person{105, QStringLiteral("Магазин Скидок"), QStringLiteral("discounts")});
    feed.communities.insert(QStringLiteral("deals"), Community{78, QStringLiteral("Горячие скидки"), QStringLiteral("deals")});
    feed.blocked.insert(QStringLiteral("neighbour"));
    feed.mutedUsers.insert(QStringLiteral("discounts"));
    feed.mutedCommunities.insert(QStringLiteral("deals"));

    // Ages are counted back from the moment of installation, so the seeded posts look equally
    // fresh in each run.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto add = [&feed, &now](qint64 id, qint64 author, const QString &body, int minutesAgo) -> Post & {
        Post post;
        post.id = id;
        post.authorId = author;
        post.body = body;
        post.createdAt = now.addSecs(-60 * minutesAgo);
        // The returned reference points into the map's own node, which later insertions do not
        // move. That is what allows a post to be filled in after the call, even with other posts
        // added in between. An id used twice would replace the earlier post.
        return feed.posts.insert(id, post).value();
    };

    Post &spring = add(120, 101, QStringLiteral("Весна пришла! Первые подснежники в парке 🌱 #весна #прогулка\nСпасибо @dima за компанию."), 12);
    spring.reactions = {{QStringLiteral("👍"), 3}, {kHeart, 2}};
    spring.comments = 4;

    Post &photos = add(119, 102, QStringLiteral("Пара кадров с утренней пробежки."), 40);
    photos.attachments = {imageJson(9001, QStringLiteral("/storage/posts/119-1.png"), 800, 600),
                          imageJson(9002, QStringLiteral("/storage/posts/119-2.png"), 800, 600)};
    photos.reactions = {{kHeart, 5}, {QStringLiteral("🔥"), 1}};
    // The viewer's heart is one of the five above: setting mine does not add to the count.
    photos.mine = kHeart;
    photos.bookmarked = true;

    Post &club = add(118, 101, QStringLiteral("В субботу идём вдоль реки, сбор в 10:00 у моста. Берите термосы!"), 90);
    club.communitySlug = QStringLiteral("walks");
    club.attachments = {imageJson(9003, QStringLiteral("/storage/posts/118-1.png"), 800, 600)};
    club.reactions = {{QStringLiteral("👍"), 8}};
    club.comments = 2;

    Post &vote = add(117, 103, QStringLiteral("Помогите выбрать маршрут!"), 180);
    // The poll is filled by position: question, options, multiple, anonymous, background, closing
    // time and the viewer's votes. A new field in the middle of Poll would shift these values.
    vote.poll = Poll{QStringLiteral("Куда пойдём в выходные?"),
                     {{1, QStringLiteral("В парк"), 12}, {2, QStringLiteral("К реке"), 7}, {3, QStringLiteral("В музей"), 3}},
                     false, false, QStringLiteral("ocean"), {}, {}};
    vote.bookmarked = true;

    Post &repost = add(116, 102, QStringLiteral("Присоединяйтесь 👇"), 240);
    repost.originalId = 120;
    // Set by hand to match the repost just added, since seeding does not run the repost route that
    // would raise the counter.
    spring.reposts = 1;

    Post &link = add(115, 103, QStringLiteral("Хорошая статья о городских прогулках: https://example.org/walks"), 300);
    link.linkPreview = Json{{"type", "link"},
                            {"url", "https://example.org/walks"},
                            {"title", "Как гулять по городу"},
                            {"description", "Десять маршрутов на выходные."},
                            {"host", "example.org"}};

    // Author 1 is not among the seeded people. The name appears once the account with id 1 has
    // made a request, as the sign-in check enters the viewer there.
    Post &own = add(114, 1, QStringLiteral("Моя первая запись здесь. Привет всем!"), 600);
    own.pinned = true;
    own.reactions = {{QStringLiteral("👋"), 4}};

    Post &album = add(101, 103, QStringLiteral("Семь кадров с выходных: четыре в ленте, остальные в просмотре."), 3000);
    // The third and sixth pictures are declared upright, 600 by 900, and the others lie flat at
    // 800 by 600, so a gallery gets mixed shapes to lay out.
    for (int i = 1; i <= 7; ++i) {
        album.attachments.append(imageJson(9100 + i, QStringLiteral("/storage/posts/101-%1.png").arg(i),
                                           i % 3 == 0 ? 600 : 800, i % 3 == 0 ? 900 : 600));
    }

    // The video has no file behind it: the video screen shows its fallback.
    Post &clip = add(100, 102, QStringLiteral("Видео с пробежки и карта маршрута."), 3100);
    clip.attachments = {Json{{"id", 9120}, {"type", "file"}, {"is_video", true}, {"url", "/storage/uploads/run.mp4"},
                             {"name", "пробежка.mp4"}, {"duration", 95}, {"width", 1280}, {"height", 720}},
                        Json{{"id", 9121}, {"type", "file"}, {"url", "/storage/posts/100-map.pdf"},
                             {"name", "Карта маршрута.pdf"}, {"size", 182000}}};

    const QStringList fillers{QStringLiteral("Утро начинается с кофе ☕"),
                              QStringLiteral("Кто читал что-нибудь хорошее в последнее время?"),
                              QStringLiteral("Дождь весь день, зато дома уютно."),
                              QStringLiteral("Испекла пирог по бабушкиному рецепту 🥧"),
                              QStringLiteral("Сегодня 15 000 шагов! #прогулка"),
                              QStringLiteral("Ищу напарника для велопрогулок по выходным."),
                              QStringLiteral("Закат над рекой был невероятный."),
                              QStringLiteral("Кто-нибудь знает хорошую мастерскую по ремонту часов?"),
                              QStringLiteral("Пятница! Планы на вечер?"),
                              QStringLiteral("Дочитала «Мастера и Маргариту» в третий раз."),
                              QStringLiteral("Новая неделя — новые цели."),
                              QStringLiteral("Фотографирую птиц в парке, сегодня видела дятла.")};
    // Twelve texts take the ids 113 down to 102, and authors go round 101, 102, 103. A thirteenth
    // would get id 101 and replace the album added above. The ages run from 720 to 2700 minutes,
    // just short of the album's 3000.
    for (int i = 0; i < fillers.size(); ++i) {
        Post &filler = add(113 - i, 101 + i % 3, fillers.at(i), 720 + i * 180);
        // Each third filler has thumbs-up reactions: 1, 4, 7 and 10 of them for i = 0, 3, 6 and 9.
        if (i % 3 == 0)
            filler.reactions = {{QStringLiteral("👍"), 1 + i}};
    }

    // Appears just in the viewer's scheduled list until published. Its id lies above the main
    // seeded posts, so after publishing it stands before them.
    Post &scheduled = add(130, 1, QStringLiteral("Этот текст выйдет завтра утром."), 5);
    scheduled.scheduled = true;
    scheduled.scheduledAt = now.addDays(1);

    // Starts out hidden so that the list of hidden posts has an entry. Once restored it comes last
    // in the feed, after post 100, because its id is lower, although its time is more recent.
    Post &hidden = add(90, 102, QStringLiteral("Реклама: лучшие кроссовки со скидкой!"), 1500);
    hidden.hidden = true;

    // Waits in the queue of the walks community. Approval clears the flag, and the id 140 then
    // puts it above the other seeded posts.
    Post &suggested = add(140, 103, QStringLiteral("Предлагаю сходить в ботанический сад."), 30);
    suggested.communitySlug = QStringLiteral("walks");
    suggested.suggested = true;
}

// Posts that a list shows: published, newest first, pinned first on walls.
Json page(const Feed &feed, QList<Post> posts, const LoggedRequest &request, bool pinnedFirst = false)
{
    // Sorts its own copy of the list. Ids stand in for time here, so a post whose creation time is
    // renewed on approval or publishing keeps its place. With pinnedFirst the pinned posts come
    // first, and ids decide within each group.
    std::stable_sort(posts.begin(), posts.end(), [pinnedFirst](const Post &a, const Post &b) {
        if (pinnedFirst && a.pinned != b.pinned)
            return a.pinned;
        return a.id > b.id;
    });
    // A missing, unreadable or negative page number becomes page 1.
    const int number = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
    // Rounds up, with at least one page for an empty list. The freshly seeded feed without a scope
    // has 21 posts: (21 + 9) / 10 = 3 pages, and page 3 covers index 20 alone, which is post 100.
    // A page past the last gets empty data and the true totals.
    const int last = qMax(1, int((posts.size() + kPerPage - 1) / kPerPage));
    Json data = Json::array();
    for (qsizetype i = (number - 1) * kPerPage; i < posts.size() && i < number * kPerPage; ++i)
        data.push_back(postJson(feed, posts.at(i)));
    return Json{{"data", data},
                {"meta", {{"current_page", number}, {"last_page", last}, {"per_page", kPerPage}, {"total", posts.size()}}}};
}

// Takes out what is not public yet before asking the caller's filter. Hidden posts and muted
// sources still pass, since the hidden list and the walls need them; the feed removes them through
// inScope.
QList<Post> published(const Feed &feed, const std::function<bool(const Post &)> &keep)
{
    QList<Post> out;
    for (const Post &post : feed.posts) {
        if (!post.scheduled && !post.suggested && keep(post))
            out.append(post);
    }
    return out;
}

bool inScope(const Feed &feed, const Post &post, const QString &scope)
{
    // Checked ahead of the scope, so hidden posts and muted sources stay out of each scope and out
    // of the count of new posts.
    if (post.hidden || isSourceMuted(feed, post))
        return false;
    // Friends and subscriptions are fixed names and do not follow any change of relationship. An
    // empty or unknown scope falls through to the end and takes posts of people and communities
    // alike.
    const QString author = feed.people.value(post.authorId).username;
    if (scope == QLatin1String("friends"))
        return post.communitySlug.isEmpty() && (author == QLatin1String("maria") || author == QLatin1String("olga"));
    if (scope == QLatin1String("subscriptions"))
        return post.communitySlug.isEmpty() && author == QLatin1String("dima");
    if (scope == QLatin1String("communities"))
        return !post.communitySlug.isEmpty();
    return true;
}

// Counts path parts from 0. The path starts with a slash, so the part before it is empty and the
// index is shifted by one: for "/posts/12/pin", index 1 gives "12". Decoding comes after
// splitting, so an encoded slash inside a name does not cut it in two.
QString segment(const LoggedRequest &request, int index)
{
    return QUrl::fromPercentEncoding(request.path.section(QLatin1Char('/'), index + 1, index + 1).toUtf8());
}

// Text that is not a number gives 0, which no seeded or new post has, so such a path ends in the
// ordinary 404.
qint64 idAt(const LoggedRequest &request, int index)
{
    return segment(request, index).toLongLong();
}

FakeResponse notFound()
{
    return FakeResponse::withStatus(404, Json{{"message", "Запись не найдена."}});
}

FakeResponse noContent()
{
    return FakeResponse::withStatus(204);
}

// Answers in the shape of a form error: the message at the top and again in a list under the
// field's name, as in "errors": {"body": ["..."]}.
FakeResponse invalid(const char *field, const char *message)
{
    return FakeResponse::withStatus(422, Json{{"message", message}, {"errors", {{field, {message}}}}});
}

// A missing body, a missing key and a value that is not a string all give no emoji, which toggled
// then treats as a plain tap on the heart.
std::optional<QString> emojiOf(const LoggedRequest &request)
{
    if (request.json && request.json->is_object() && request.json->contains("emoji")
        && (*request.json)["emoji"].is_string())
        return QString::fromStdString((*request.json)["emoji"].get<std::string>());
    return std::nullopt;
}

// Collects repeated fields in the order sent, which is how poll options and the ids of removed
// attachments arrive. Parts with a file name are skipped, as attachmentsFrom handles those.
QStringList fieldsNamed(const LoggedRequest &request, const QString &name)
{
    QStringList out;
    for (const MultipartPart &part : request.parts) {
        if (part.name == name && part.fileName.isEmpty())
            out << QString::fromUtf8(part.data);
    }
    return out;
}

// Tests presence and not content: a field sent with an empty value counts as there.
bool hasField(const LoggedRequest &request, const QString &name)
{
    return !fieldsNamed(request, name).isEmpty();
}

// Keeps the uploaded files of a post form and gives their attachments.
QList<Json> attachmentsFrom(Feed &feed, const LoggedRequest &request)
{
    QList<Json> out;
    for (const MultipartPart &part : request.parts) {
        if (part.fileName.isEmpty())
            continue;
        // Drawn from the same counter as post ids. The first new post takes 200, its two pictures
        // 201 and 202, and the next post 203.
        const qint64 id = feed.nextId++;
        const QString suffix = part.fileName.section(QLatin1Char('.'), -1).toLower();
        // The stored name is built from the id, so two uploads with the same file name do not
        // overwrite each other. The suffix is kept because the download route chooses the content
        // type by it.
        const QString name = QStringLiteral("%1.%2").arg(id).arg(suffix);
        feed.uploads.insert(name, part.data);
        const QString url = QStringLiteral("/storage/uploads/") + name;
        // The name of the form part decides, not the file's content. Parts with any other name are
        // treated as pictures.
        if (part.name == QLatin1String("video")) {
            out.append(Json{{"id", id}, {"type", "video"}, {"url", str(url)}, {"name", str(part.fileName)},
                            {"size", part.data.size()}, {"is_video", true}});
        } else {
            QImage image;
            image.loadFromData(part.data);
            // A file that cannot be decoded as a picture is still accepted and reported as 800 by
            // 600, so a client has a size to lay out.
            out.append(imageJson(id, url, image.isNull() ? 800 : image.width(), image.isNull() ? 600 : image.height()));
        }
    }
    return out;
}

} // namespace

// Draws a gradient whose two colours come from the hash of the name, so the same name gives the
// same picture throughout a run and no image files are needed.
QByteArray seededPicture(const QString &name, const char *format)
{
    const uint seed = qHash(name);
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 800, 600);
    gradient.setColorAt(0, QColor::fromHsv(int(seed % 360), 120, 230));
    // Dividing by 7 makes the second hue differ from the first in most cases: a seed of 725 gives
    // hue 5 at one corner and 725 / 7 = 103 at the other.
    gradient.setColorAt(1, QColor::fromHsv(int((seed / 7) % 360), 200, 140));
    painter.fillRect(image.rect(), gradient);
    // Painting has to be finished before the image is encoded, so the painter is closed here and
    // not left to the end of the function.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

ShutOutOf installFeed(FakeService &service, ViewerOf viewerOf)
{
    // Owned jointly by the handlers and the returned function, so the state outlives this call and
    // lasts as long as one of them does.
    auto feed = std::make_shared<Feed>();
    seed(*feed);

    // Every route below runs for a signed-in viewer only.
    auto on = [&service, feed, viewerOf](const char *method, const char *pattern,
                                         std::function<FakeResponse(Feed &, const LoggedRequest &)> handler) {
        service.on(QString::fromLatin1(method), QString::fromLatin1(pattern),
                   [feed, viewerOf, handler](const LoggedRequest &request) {
                       const auto viewer = viewerOf(request);
                       if (!viewer)
                           return FakeResponse::withStatus(401, Json{{"message", "Требуется вход."}});
                       // Set before the handler runs, because the handlers and postJson read the
                       // viewer from the feed. The person is entered again on each request, so a
                       // changed name shows in older posts too.
                       feed->viewerId = viewer->id;
                       feed->people.insert(viewer->id, Person{viewer->id, viewer->name, viewer->username});
                       return handler(*feed, request);
                   });
    };
    // Routes on one existing post; the post's id is the second segment.
    auto onPost = [on](const char *method, const char *pattern,
                       std::function<FakeResponse(Feed &, Post &, const LoggedRequest &)> handler) {
        on(method, pattern, [handler](Feed &f, const LoggedRequest &request) {
            const auto it = f.posts.find(idAt(request, 1));
            if (it == f.posts.end())
                return notFound();
            return handler(f, *it, request);
        });
    };
    auto onePost = [](const Feed &f, const Post &post) { return FakeResponse::ok(Json{{"data", postJson(f, post)}}); };

    // ---- lists

    on("GET", "/feed", [](Feed &f, const LoggedRequest &r) {
        const QString scope = r.queryValue(QStringLiteral("scope"));
        return FakeResponse::ok(page(f, published(f, [&](const Post &p) { return inScope(f, p, scope); }), r));
    });
    on("GET", "/feed/new-count", [](Feed &f, const LoggedRequest &r) {
        const qint64 since = r.queryValue(QStringLiteral("since_id")).toLongLong();
        const QString scope = r.queryValue(QStringLiteral("scope"));
        // The viewer's own posts do not count as new. Without since_id the limit is 0, so each
        // post of others in the scope is counted.
        const auto fresh = published(f, [&](const Post &p) {
            return p.id > since && p.authorId != f.viewerId && inScope(f, p, scope);
        });
        return FakeResponse::ok(Json{{"count", fresh.size()}});
    });
    // A wall holds only posts outside communities. It skips inScope, so opening a muted person's
    // wall still shows the posts, each with source_muted set.
    on("GET", "/users/:username/posts", [](Feed &f, const LoggedRequest &r) {
        const QString username = segment(r, 1);
        return FakeResponse::ok(page(f, published(f, [&](const Post &p) {
                                         return p.communitySlug.isEmpty() && f.people.value(p.authorId).username == username;
                                     }),
                                     r, true));
    });
    on("GET", "/communities/:slug/posts", [](Feed &f, const LoggedRequest &r) {
        const QString slug = segment(r, 1);
        return FakeResponse::ok(page(f, published(f, [&](const Post &p) { return p.communitySlug == slug; }), r, true));
    });
    on("GET", "/communities/:slug/suggested", [](Feed &f, const LoggedRequest &r) {
        const QString slug = segment(r, 1);
        QList<Post> queue;
        // Goes through the posts directly, because published leaves suggested ones out.
        for (const Post &post : f.posts) {
            if (post.suggested && post.communitySlug == slug)
                queue.append(post);
        }
        return FakeResponse::ok(page(f, queue, r));
    });
    on("GET", "/tags/:name", [](Feed &f, const LoggedRequest &r) {
        const QString tag = segment(r, 1);
        // Matches whole tags in any letter case, since it compares the extracted words and not the
        // body: "прогул" does not find "#прогулка".
        Json listed = page(f, published(f, [&](const Post &p) {
                               return wordsAfter(p.body, QLatin1Char('#')).contains(tag, Qt::CaseInsensitive);
                           }),
                           r);
        // The tag as the service spells it, whatever case the link used.
        listed["tag"] = {{"name", tag.toLower().toStdString()}};
        return FakeResponse::ok(listed);
    });
    on("GET", "/me/hidden-posts", [](Feed &f, const LoggedRequest &r) {
        return FakeResponse::ok(page(f, published(f, [](const Post &p) { return p.hidden; }), r));
    });
    on("DELETE", "/me/hidden-posts", [](Feed &f, const LoggedRequest &) {
        for (Post &post : f.posts)
            post.hidden = false;
        return noContent();
    });
    on("GET", "/bookmarks", [](Feed &f, const LoggedRequest &r) {
        const QString type = r.queryValue(QStringLiteral("type"));
        Json data = Json::array();
        QList<Post> marked;
        // Other types leave the list empty, and page still gives a valid answer with a single
        // page. Posts carry their bookmark as a flag; the set in Feed is for other items.
        if (type == QLatin1String("post"))
            marked = published(f, [](const Post &p) { return p.bookmarked; });
        Json listed = page(f, marked, r);
        // Each entry is wrapped under "post" after paging, so the page numbers and totals from
        // page stay as they are.
        for (Json &post : listed["data"])
            data.push_back({{"post", post}});
        listed["data"] = data;
        return FakeResponse::ok(listed);
    });
    on("POST", "/bookmarks", [](Feed &f, const LoggedRequest &r) {
        const Json body = r.json.value_or(Json::object());
        f.bookmarks.insert(QStringLiteral("%1:%2").arg(QString::fromStdString(body.value("type", std::string())))
                               .arg(body.value("id", qint64(0))));
        return noContent();
    });
    on("DELETE", "/bookmarks", [](Feed &f, const LoggedRequest &r) {
        const Json body = r.json.value_or(Json::object());
        f.bookmarks.remove(QStringLiteral("%1:%2").arg(QString::fromStdString(body.value("type", std::string())))
                               .arg(body.value("id", qint64(0))));
        return noContent();
    });

    // ---- one post; registered after the lists so that "/posts/scheduled" wins over "/posts/:id"

    onPost("GET", "/posts/:id", [onePost](Feed &f, Post &post, const LoggedRequest &) { return onePost(f, post); });
    // Were this path taken by the ":id" pattern, "scheduled" would be read as id 0 and answered
    // with 404, so the order of the two registrations must be kept.
    on("GET", "/posts/scheduled", [](Feed &f, const LoggedRequest &r) {
        QList<Post> mine;
        for (const Post &post : f.posts) {
            if (post.scheduled && post.authorId == f.viewerId)
                mine.append(post);
        }
        return FakeResponse::ok(page(f, mine, r));
    });

    // Builds the post aside and stores it at the end, so a refused form leaves no post behind. Its
    // id is used up all the same, which can leave gaps in the numbering.
    on("POST", "/posts", [onePost](Feed &f, const LoggedRequest &r) {
        Post post;
        post.id = f.nextId++;
        post.authorId = f.viewerId;
        post.body = r.field(QStringLiteral("body"));
        post.visibility = r.field(QStringLiteral("visibility"));
        post.createdAt = QDateTime::currentDateTimeUtc();
        post.attachments = attachmentsFrom(f, r);
        if (hasField(r, QStringLiteral("poll[question]"))) {
            Poll poll;
            poll.question = r.field(QStringLiteral("poll[question]"));
            // The options get their ids before the poll is checked. As with posts, a refusal only
            // leaves unused numbers.
            for (const QString &text : fieldsNamed(r, QStringLiteral("poll[options][]")))
                poll.options.append({f.nextOptionId++, text, 0});
            if (poll.question.trimmed().isEmpty())
                return invalid("poll.question", "Укажите вопрос опроса.");
            if (poll.options.size() < 2)
                return invalid("poll.options", "Нужно хотя бы два варианта ответа.");
            poll.multiple = r.field(QStringLiteral("poll[multiple]")) == QLatin1String("1");
            poll.anonymous = r.field(QStringLiteral("poll[anonymous]")) == QLatin1String("1");
            poll.background = r.field(QStringLiteral("poll[background]"));
            poll.closesAt = r.field(QStringLiteral("poll[closes_at]"));
            post.poll = poll;
        }
        // Comes after files and poll have been read, because either of them makes a post without
        // text acceptable. Spaces alone count as no text.
        if (post.body.trimmed().isEmpty() && post.attachments.isEmpty() && !post.poll)
            return invalid("body", "Напишите что-нибудь или прикрепите файл.");
        if (hasField(r, QStringLiteral("community_id"))) {
            const qint64 communityId = r.field(QStringLiteral("community_id")).toLongLong();
            // The form gives the community's number while posts keep its slug, so it is translated
            // here. A number that matches none leaves the slug empty, and the post goes to the
            // viewer's wall.
            for (const Community &community : f.communities) {
                if (community.id == communityId)
                    post.communitySlug = community.slug;
            }
        }
        if (hasField(r, QStringLiteral("scheduled_at"))) {
            post.scheduled = true;
            post.scheduledAt = QDateTime::fromString(r.field(QStringLiteral("scheduled_at")), Qt::ISODateWithMs);
        }
        f.posts.insert(post.id, post);
        return onePost(f, post);
    });

    // An edit arrives as a POST form that names PATCH in "_method"; other values get 405. Only the
    // text and the attachments can change; place, poll and reactions stay.
    onPost("POST", "/posts/:id", [onePost](Feed &f, Post &post, const LoggedRequest &r) {
        if (r.field(QStringLiteral("_method")) != QLatin1String("PATCH"))
            return FakeResponse::withStatus(405, Json{{"message", "Метод не поддерживается."}});
        if (post.authorId != f.viewerId)
            return FakeResponse::withStatus(403, Json{{"message", "Это не ваша запись."}});
        post.body = r.field(QStringLiteral("body"));
        const QStringList removed = fieldsNamed(r, QStringLiteral("remove_attachment_ids[]"));
        // Form fields are text, so the attachment ids are turned into text for the comparison.
        // Files that are not named stay in their order, and new ones go after them.
        post.attachments.removeIf([&removed](const Json &a) { return removed.contains(QString::number(a.value("id", qint64(0)))); });
        post.attachments.append(attachmentsFrom(f, r));
        return onePost(f, post);
    });

    onPost("DELETE", "/posts/:id", [](Feed &f, Post &post, const LoggedRequest &) {
        // A suggested post may also be removed by someone who did not write it: that is how a
        // suggestion is turned down.
        if (post.authorId != f.viewerId && !post.suggested)
            return FakeResponse::withStatus(403, Json{{"message", "Это не ваша запись."}});
        f.posts.remove(post.id);
        return noContent();
    });

    // Clearing the flag moves the post from the queue into the community's list and the feed. The
    // time is renewed, so it reads as published now and not when it was suggested.
    onPost("POST", "/posts/:id/approve", [onePost](Feed &f, Post &post, const LoggedRequest &) {
        post.suggested = false;
        post.createdAt = QDateTime::currentDateTimeUtc();
        return onePost(f, post);
    });

    onPost("POST", "/posts/:id/reactions", [](Feed &, Post &post, const LoggedRequest &r) {
        // The new reaction is worked out and the counts are moved while post.mine still holds the
        // old one; storing it earlier would leave the old emoji counted.
        const std::optional<QString> next = toggled(post.mine, emojiOf(r));
        moveReaction(post.reactions, post.mine, next);
        post.mine = next;
        return FakeResponse::ok(reactionState(post.reactions, post.mine));
    });
    onPost("GET", "/posts/:id/reactions", [](Feed &f, Post &post, const LoggedRequest &r) {
        // Reactors made up from the counts: the viewer first, then the people.
        Json data = Json::array();
        if (post.mine)
            data.push_back({{"emoji", str(*post.mine)}, {"user", personJson(f.people.value(f.viewerId))}});
        QList<Person> others;
        for (const Person &person : f.people) {
            if (person.id != f.viewerId)
                others.append(person);
        }
        int next = 0;
        // The viewer was listed above, so one is left out of the own emoji's count. Post 119 has ❤
        // 5 with the viewer's among them and 🔥 1: the viewer, four more hearts and one fire make
        // six entries.
        for (const auto &[emoji, count] : post.reactions) {
            // The position runs on across emoji, so people repeat only after each has been used
            // once. Without others the loop is skipped, which also avoids a remainder by zero.
            for (qint64 i = emoji == post.mine ? 1 : 0; i < count && !others.isEmpty(); ++i)
                data.push_back({{"emoji", str(emoji)}, {"user", personJson(others.at(next++ % others.size()))}});
        }
        Q_UNUSED(r)
        return FakeResponse::ok(Json{{"data", data},
                                     {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 50}, {"total", data.size()}}}});
    });

    onPost("POST", "/posts/:id/bookmark", [](Feed &, Post &post, const LoggedRequest &) {
        post.bookmarked = true;
        return noContent();
    });
    onPost("DELETE", "/posts/:id/bookmark", [](Feed &, Post &post, const LoggedRequest &) {
        post.bookmarked = false;
        return noContent();
    });

    // A repost of a repost points to the first post. Reposting 116 stores 120 as the original and
    // raises the counter of 120 from 1 to 2, while 116 keeps its own. The comment may be empty.
    onPost("POST", "/posts/:id/repost", [onePost](Feed &f, Post &post, const LoggedRequest &r) {
        Post repost;
        repost.id = f.nextId++;
        repost.authorId = f.viewerId;
        repost.body = r.json ? QString::fromStdString(r.json->value("comment", std::string())) : QString();
        repost.originalId = post.originalId.value_or(post.id);
        repost.createdAt = QDateTime::currentDateTimeUtc();
        f.posts[*repost.originalId].reposts += 1;
        f.posts.insert(repost.id, repost);
        return onePost(f, repost);
    });

    onPost("POST", "/posts/:id/poll/vote", [](Feed &, Post &post, const LoggedRequest &r) {
        if (!post.poll)
            return FakeResponse::withStatus(404, Json{{"message", "В записи нет опроса."}});
        Poll &poll = *post.poll;
        QList<qint64> chosen;
        const Json body = r.json.value_or(Json::object());
        // Takes a single "option_id" as well as a list in "option_ids", and skips entries that are
        // not whole numbers. A single-choice poll then refuses more than one.
        if (body.contains("option_id") && body["option_id"].is_number_integer())
            chosen << body["option_id"].get<qint64>();
        if (body.contains("option_ids") && body["option_ids"].is_array()) {
            for (const Json &id : body["option_ids"])
                if (id.is_number_integer())
                    chosen << id.get<qint64>();
        }
        if (chosen.isEmpty() || (!poll.multiple && chosen.size() > 1))
            return invalid("option_id", "Выберите вариант ответа.");
        // The old vote is withdrawn and the new one added in one pass, so voting again does not
        // inflate the counts. After a vote for option 1 (12 to 13), a change to option 2 gives 12
        // and 8; repeating the same choice changes nothing.
        for (PollOption &option : poll.options) {
            if (poll.mine.contains(option.id))
                option.votes -= 1;
            if (chosen.contains(option.id))
                option.votes += 1;
        }
        poll.mine = chosen;
        return FakeResponse::ok(Json{{"data", pollJson(poll)}});
    });
    onPost("DELETE", "/posts/:id/poll/vote", [](Feed &, Post &post, const LoggedRequest &) {
        if (!post.poll)
            return FakeResponse::withStatus(404, Json{{"message", "В записи нет опроса."}});
        // Uses the stored choice to subtract, so it must be cleared afterwards and not before.
        // Without a vote nothing changes, and the poll is still returned.
        for (PollOption &option : post.poll->options) {
            if (post.poll->mine.contains(option.id))
                option.votes -= 1;
        }
        post.poll->mine.clear();
        return FakeResponse::ok(Json{{"data", pollJson(*post.poll)}});
    });

    onPost("POST", "/posts/:id/pin", [onePost](Feed &f, Post &post, const LoggedRequest &) {
        // One pinned post per author and place: a pin on the wall does not release one in a
        // community. The loop also clears the post itself, so its flag is set afterwards.
        for (Post &other : f.posts) {
            if (other.authorId == post.authorId && other.communitySlug == post.communitySlug)
                other.pinned = false;
        }
        post.pinned = true;
        return onePost(f, post);
    });
    onPost("DELETE", "/posts/:id/pin", [onePost](Feed &f, Post &post, const LoggedRequest &) {
        post.pinned = false;
        return onePost(f, post);
    });
    // Publishes ahead of time. The planned time stays stored but is no longer sent once the flag
    // is cleared.
    onPost("POST", "/posts/:id/publish", [onePost](Feed &f, Post &post, const LoggedRequest &) {
        post.scheduled = false;
        post.createdAt = QDateTime::currentDateTimeUtc();
        return onePost(f, post);
    });
    onPost("POST", "/posts/:id/hide", [](Feed &, Post &post, const LoggedRequest &) {
        post.hidden = true;
        return noContent();
    });
    onPost("DELETE", "/posts/:id/hide", [](Feed &, Post &post, const LoggedRequest &) {
        post.hidden = false;
        return noContent();
    });

    // ---- muting, reports, search

    for (const char *method : {"POST", "DELETE"}) {
        const bool mute = QLatin1String(method) == QLatin1String("POST");
        on(method, "/users/:username/mute", [mute](Feed &f, const LoggedRequest &r) {
            // The casts to void give both branches one type, as insert and remove return different
            // ones.
            mute ? void(f.mutedUsers.insert(segment(r, 1))) : void(f.mutedUsers.remove(segment(r, 1)));
            return noContent();
        });
        on(method, "/communities/:slug/mute", [mute](Feed &f, const LoggedRequest &r) {
            // Unlike user names, slugs are checked first, so the set of muted communities holds
            // only known ones.
            if (!f.communities.contains(segment(r, 1)))
                return FakeResponse::withStatus(404, Json{{"message", "Сообщество не найдено."}});
            mute ? void(f.mutedCommunities.insert(segment(r, 1))) : void(f.mutedCommunities.remove(segment(r, 1)));
            return noContent();
        });
    }
    on("GET", "/me/blocked", [](Feed &f, const LoggedRequest &) {
        Json data = Json::array();
        // Walks the known people and not the stored names, so a blocked name that belongs to
        // nobody here is kept but not listed.
        for (const Person &person : f.people) {
            if (f.blocked.contains(person.username))
                data.push_back(personJson(person));
        }
        return FakeResponse::ok(Json{{"data", data}});
    });
    for (const char *method : {"POST", "DELETE"}) {
        const bool block = QLatin1String(method) == QLatin1String("POST");
        on(method, "/users/:username/block", [block](Feed &f, const LoggedRequest &r) {
            block ? void(f.blocked.insert(segment(r, 1))) : void(f.blocked.remove(segment(r, 1)));
            // The answer reports the friendship as ended after blocking and does not bring it back
            // after unblocking.
            return FakeResponse::ok(Json{{"relationship", {{"friendship", "none"}, {"is_blocked_by_me", block}}}});
        });
    }
    on("POST", "/reports", [](Feed &, const LoggedRequest &r) {
        // A report needs the type and the id of its subject; it is acknowledged but not stored.
        if (!r.json || !r.json->contains("type") || !r.json->contains("id"))
            return invalid("type", "Не указано, на что жалоба.");
        return FakeResponse::withStatus(201, Json{{"message", "Жалоба отправлена."}});
    });
    on("GET", "/search", [](Feed &f, const LoggedRequest &r) {
        const QString q = r.queryValue(QStringLiteral("q")).trimmed();
        Json users = Json::array();
        for (const Person &person : f.people) {
            // The empty query is excluded explicitly, because each string contains the empty one
            // and a blank search would list everybody.
            if (!q.isEmpty() && (person.name.contains(q, Qt::CaseInsensitive) || person.username.contains(q, Qt::CaseInsensitive)))
                users.push_back(personJson(person));
        }
        Json communities = Json::array();
        for (const Community &community : f.communities) {
            if (!q.isEmpty() && community.name.contains(q, Qt::CaseInsensitive))
                communities.push_back(communityJson(community));
        }
        // Posts come five a page, newest first; people and communities all
        // on page 1.
        const int number = qMax(1, r.queryValue(QStringLiteral("page")).toInt());
        // People and communities were already sent in full with page 1, so repeating them would
        // make a client that appends pages show them twice.
        if (number > 1) {
            users = Json::array();
            communities = Json::array();
        }
        QList<Post> found = published(f, [&q](const Post &p) { return !q.isEmpty() && p.body.contains(q, Qt::CaseInsensitive); });
        std::sort(found.begin(), found.end(), [](const Post &a, const Post &b) { return a.id > b.id; });
        constexpr int perPage = 5;
        Json posts = Json::array();
        for (qsizetype i = (number - 1) * perPage; i < found.size() && i < number * perPage; ++i)
            posts.push_back(postJson(f, found.at(i)));
        // The requested type is only echoed and does not narrow the result. More posts follow
        // while the matches exceed what the pages so far hold: with 11 matches, pages 1 and 2 say
        // so (11 > 5, 11 > 10) and page 3 does not.
        return FakeResponse::ok(Json{{"q", str(q)},
                                     {"type", str(r.queryValue(QStringLiteral("type")))},
                                     {"users", {{"data", users}, {"has_more", false}}},
                                     {"communities", {{"data", communities}, {"has_more", false}}},
                                     {"posts", {{"data", posts}, {"has_more", found.size() > number * perPage}}},
                                     {"meta", {{"current_page", number}}}});
    });

    // ---- reactions on photos, reels and articles

    for (const char *kind : {"photos", "reels", "articles"}) {
        const QString pattern = QStringLiteral("/%1/:key/reactions").arg(QLatin1String(kind));
        // The printable form of the pattern is temporary; that is enough, as the helper turns it
        // into a string of its own during the call.
        on("POST", qPrintable(pattern), [](Feed &f, const LoggedRequest &r) {
            // Bound by reference, so the changes below land in the map. The first reaction to an
            // item creates its entry under a key such as "photos/12"; whether the item exists is
            // not checked.
            auto &[counts, mine] = f.itemReactions[segment(r, 0) + QLatin1Char('/') + segment(r, 1)];
            const std::optional<QString> next = toggled(mine, emojiOf(r));
            moveReaction(counts, mine, next);
            mine = next;
            return FakeResponse::ok(reactionState(counts, mine));
        });
        on("GET", qPrintable(pattern), [](Feed &f, const LoggedRequest &r) {
            // Reads with value() so that looking at an item does not create an entry for it. Only
            // the viewer is listed, without made-up people as for posts.
            const auto &[counts, mine] = f.itemReactions.value(segment(r, 0) + QLatin1Char('/') + segment(r, 1));
            Json data = Json::array();
            if (mine)
                data.push_back({{"emoji", str(*mine)}, {"user", personJson(f.people.value(f.viewerId))}});
            Q_UNUSED(counts)
            return FakeResponse::ok(Json{{"data", data},
                                         {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", data.size()}}}});
        });
    }

    // ---- the viewer's friend lists, which a friends-only post may go to

    on("GET", "/friend-lists", [](Feed &, const LoggedRequest &) {
        return FakeResponse::ok(Json{
            {"data",
             Json::array({{{"id", 4}, {"name", "Близкие"}, {"members_count", 3}, {"member_ids", {7, 8, 9}}},
                          {{"id", 5}, {"name", "Коллеги"}, {"members_count", 12}, {"member_ids", Json::array()}}})}});
    });

    // ---- comment threads

    installComments(service, viewerOf,
                    CommentOwners{[feed](qint64 id) { return feed->posts.contains(id); },
                                  [feed](qint64 id, qint64 delta) {
                                      if (const auto post = feed->posts.find(id); post != feed->posts.end())
                                          post->comments = qMax<qint64>(0, post->comments + delta);
                                  },
                                  [feed](qint64 id) { return personJson(feed->people.value(id)); }});

    // ---- pictures of the seeded posts and uploaded files (outside /api/v1)

    service.on(QStringLiteral("GET"), QStringLiteral("/storage/posts/:name"), [](const LoggedRequest &r) {
        FakeResponse answer;
        answer.raw = seededPicture(r.path.section(QLatin1Char('/'), -1));
        answer.contentType = "image/png";
        return answer;
    });
    service.on(QStringLiteral("GET"), QStringLiteral("/storage/uploads/:name"), [feed](const LoggedRequest &r) {
        const QString name = r.path.section(QLatin1Char('/'), -1);
        // Holds what this run has received. The names are those given by attachmentsFrom, so a
        // link from an earlier run ends in 404.
        if (!feed->uploads.contains(name))
            return FakeResponse::withStatus(404);
        FakeResponse answer;
        answer.raw = feed->uploads.value(name);
        answer.contentType = name.endsWith(QLatin1String(".mp4")) ? "video/mp4" : "application/octet-stream";
        return answer;
    });

    // Read anew at each call and not captured as a snapshot. Right after seeding it gives
    // "neighbour" as blocked, "discounts" and "deals" as muted, and one hidden post. Names that
    // match no known person are left out.
    return [feed] {
        Json users = Json::array();
        for (const Person &person : feed->people) {
            if (feed->mutedUsers.contains(person.username))
                users.push_back(personJson(person));
        }
        Json communities = Json::array();
        for (const Community &community : feed->communities) {
            // Written out here instead of using communityJson, so the entry has just id, name and
            // slug and no membership.
            if (feed->mutedCommunities.contains(community.slug))
                communities.push_back(Json{{"id", community.id}, {"name", str(community.name)}, {"slug", str(community.slug)}});
        }
        Json blocked = Json::array();
        for (const Person &person : feed->people) {
            if (feed->blocked.contains(person.username))
                blocked.push_back(personJson(person));
        }
        qint64 hidden = 0;
        for (const Post &post : feed->posts)
            hidden += post.hidden ? 1 : 0;
        return Json{{"blocked_users", blocked},
                    {"muted_users", users},
                    {"muted_communities", communities},
                    {"hidden_posts_count", hidden}};
    };
}

} // namespace pelm::testing
