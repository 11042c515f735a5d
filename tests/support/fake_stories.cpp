/*
 * Serves the stories routes of a fake service from an in-memory store: list, post, view, reply,
 * react, vote, viewers, delete and the media files. installStories seeds other people's stories
 * once, then registers handlers that share the store. For the API routes, a wrapper resolves the
 * viewer, records the account and seeds its own two stories before the handler runs. Routes on a
 * single story pass through a second wrapper that finds it by the id in the path and answers 404
 * once it has expired. Handlers change the store in place and the JSON is built anew from it, so a
 * vote, a view or a deletion shows in the next answer.
 */
#include "support/fake_stories.h"

#include "support/fake_media_kit.h"

#include "support/fake_answers.h"
#include "support/fake_photos.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace pelm::testing {

namespace {

using namespace answers;

// Both the slicing of the viewers list and its page meta use this, so they agree: page 2 holds
// indexes 15 to 29.
constexpr int kPerPage = 15;
// Compared with QString::size(), which counts UTF-16 units, so many emoji count as two. The
// refusal texts spell out this limit and the two below, and have to change with them.
constexpr int kTextMax = 280;
constexpr qint64 kImageMax = qint64(10) * 1024 * 1024;
constexpr qint64 kVideoMax = qint64(50) * 1024 * 1024;
// In seconds, like createdSecs. Both the expires_at sent out and the 404 for an expired story are
// worked out from it.
constexpr qint64 kDay = 24 * 3600;

// The backgrounds a posted text story may name; anything else becomes sunset. Seeded stories skip
// this check, which is how one of them carries a gradient string.
const QStringList &presetKeys()
{
    static const QStringList keys{QStringLiteral("sunset"), QStringLiteral("ocean"), QStringLiteral("forest"),
                                  QStringLiteral("night"), QStringLiteral("berry")};
    return keys;
}

// ---- the people: those of the people fake, and a few more who only watch

using Someone = SeededPerson;

// authorJson looks here before the recorded accounts, so an id listed here keeps this name and
// avatar even when it signs in as a viewer. The ids must match the authorId values in seedOthers.
const QList<Someone> &authors()
{
    static const QList<Someone> all{
        {101, "Мария Иванова", "maria", ""},
        {102, "Дмитрий Ковалёв", "dima", ""},
        {109, "Екатерина Волкова", "kate", "avatar-kate.png"},
        {115, "Сергей Лебедев", "sergey", "avatar-sergey.png"},
    };
    return all;
}

// Who has seen the account's own stories, newest view first.
const QList<Someone> &watchers()
{
    // The order matters, because seedOwn derives each view's age from the index. It also picks
    // indexes 0, 2 and 4 for the photo, so at least five entries are needed. The 18 entries
    // overflow one page of 15, leaving three for the second.
    static const QList<Someone> all{
        {101, "Мария Иванова", "maria", ""},
        {102, "Дмитрий Ковалёв", "dima", ""},
        {103, "Ольга Петрова", "olga", ""},
        {109, "Екатерина Волкова", "kate", "avatar-kate.png"},
        {115, "Сергей Лебедев", "sergey", "avatar-sergey.png"},
        {116, "Ирина Зайцева", "irina", "avatar-irina.png"},
        {301, "Анна Соколова", "anna.s", ""},
        {302, "Павел Орлов", "porlov", ""},
        {303, "Наталья Белова", "nbelova", ""},
        {304, "Игорь Смирнов", "igor", ""},
        {305, "Юлия Морозова", "yulia", ""},
        {306, "Артём Козлов", "artem", ""},
        {307, "Светлана Никитина", "sveta", ""},
        {308, "Михаил Фёдоров", "misha", ""},
        {309, "Алина Егорова", "alina", ""},
        {310, "Кирилл Васильев", "kirill", ""},
        // Without a user name: not tappable in the list.
        {311, "Вера Романова", nullptr, ""},
        {312, "Глеб Алексеев", nullptr, ""},
    };
    return all;
}

// A null username leaves the key out. The avatar is dereferenced without a null check, so a person
// without one needs "" and not nullptr.
Json personJson(const Someone &p)
{
    Json user{{"id", p.id}, {"name", p.name}};
    if (p.username)
        user["username"] = p.username;
    if (*p.avatar)
        user["avatar_url"] = std::string("/storage/posts/") + p.avatar;
    return user;
}

// ---- the store

struct StoredStory {
    qint64 id = 0;
    qint64 authorId = 0;
    QString type = QStringLiteral("image");
    QString url; // below the service; empty: none
    QString text;
    QString background;
    // Sent to the client as it stands. A poll therefore appears twice in a seeded story: here as
    // an overlay to draw, and in the poll fields below, which do the counting.
    Json overlays = Json::array();
    qint64 duration = 0; // 0: none
    qint64 createdSecs = 0;
    bool canReply = true;
    // Seen by everyone from the start.
    bool seenBySeed = false;
    // Question and options repeat those in the poll overlay, so edit both together. Empty options
    // mean the story has no poll: no poll object is sent and votes are refused.
    QString pollQuestion;
    QStringList pollOptions;
    // Votes present from the start, by option index. Real votes are added on top when the JSON is
    // built, and this list itself stays unchanged.
    QList<qint64> seedCounts;
    // One entry per viewer, so voting again replaces the earlier choice. The option is a
    // zero-based index that must lie within pollOptions, since storyJson uses it as an index
    // unchecked.
    QMap<qint64, qint64> votes;  // viewer id -> option
    // Holds the first view and is not moved by later ones. The author never gets in: the view
    // route skips them and the vote route refuses them.
    QMap<qint64, qint64> views;  // viewer id -> when, in seconds
    // These count towards views_count and fill the viewers list, but do not make the story seen
    // for anyone; viewedBy looks at the views map.
    QList<QPair<Someone, qint64>> seedViews; // watchers of an own story
};

struct Store {
    QMap<qint64, StoredStory> stories;
    // Rewritten on each request, so authorJson names the author of a posted story by the account
    // data last seen.
    QMap<qint64, FeedViewer> accounts; // met as viewers
    // Kept apart from the stories, so an account that deletes its seeded stories does not get them
    // back on its next request.
    QSet<qint64> seededOwn;
    // Uploads are named after their story id and seeded files after words or the account id, which
    // keeps the names from colliding.
    QMap<QString, QByteArray> files; // below "/storage/stories/", by name
    // Counts up and is never handed out twice, even after a deletion. The six seeded stories take
    // 70001 to 70006, so the first account to sign in gets 70007 and 70008.
    qint64 nextId = 70001;
    qint64 startSecs = 0;
};

// Lives for one handler call. The store and the request are held by reference, so a handler must
// not keep a Scope for later.
struct Scope {
    Store &all;
    const LoggedRequest &r;
    FeedViewer viewer;

    qint64 me() const { return viewer.id; }
};

// The last segment of the returned path is the key in files; the download and delete routes cut it
// out again. The name must therefore contain no slash. Storing under an existing name replaces the
// bytes.
QString storedFile(Store &store, const QString &name, const QByteArray &bytes)
{
    store.files.insert(name, bytes);
    return QStringLiteral("/storage/stories/") + name;
}

// The suffix a kept upload is served under: the sent name's, when it has a
// plain one.
QString suffixOf(const QString &fileName, const QString &fallback)
{
    // Without a dot, section() returns the whole name, which the comparison below catches.
    // "Photo.JPEG" gives "jpeg", while "photo" and "photo." give the fallback.
    const QString suffix = fileName.section(QLatin1Char('.'), -1).toLower();
    if (suffix == fileName.toLower() || suffix.isEmpty() || suffix.size() > 5)
        return fallback;
    // Letting through letters and digits only keeps a slash out of the stored name, which would
    // break the lookup by last path segment.
    for (const QChar c : suffix) {
        if (!c.isLetterOrNumber())
            return fallback;
    }
    return suffix;
}

Json textOverlay(const char *text, double x, double y, const char *font, const char *color, int size, bool highlight,
                 int rotate = 0)
{
    return Json{{"kind", "text"}, {"x", x},         {"y", y},       {"rotate", rotate}, {"text", text},
                {"color", color}, {"size", size}, {"font", font}, {"highlight", highlight}};
}

// Needs startSecs to be set already, as each story is dated some hours before it. The oldest is 11
// hours old at the start, so it is the first to expire, 13 hours later.
void seedOthers(Store &store)
{
    const qint64 now = store.startSecs;
    // Works on a copy: the id is set in the stored story, while the caller's variable keeps 0.
    auto add = [&store](StoredStory story) {
        story.id = store.nextId++;
        store.stories.insert(story.id, story);
    };

    // Мария: a photo, a video and a text with a link, none seen yet.
    StoredStory photo;
    photo.authorId = 101;
    photo.url = storedFile(store, QStringLiteral("maria-morning.jpg"),
                           galleryPicture(QStringLiteral("story-maria-morning"), 720, 1280, "JPG"));
    photo.overlays.push_back(textOverlay("Утро на Патриарших", 50, 78, "classic", "#ffffff", 30, true));
    photo.overlays.push_back(Json{{"kind", "sticker"}, {"x", 80}, {"y", 16}, {"rotate", 12}, {"emoji", "☀️"}, {"size", 56}});
    photo.createdSecs = now - 5 * 3600;
    add(photo);

    StoredStory video;
    video.authorId = 101;
    video.type = QStringLiteral("video");
    video.url = storedFile(store, QStringLiteral("maria-walk.avi"), seededVideo(3));
    // Must match the seconds passed to seededVideo above, since the client is told this number and
    // not one read from the file.
    video.duration = 3;
    video.overlays.push_back(textOverlay("Прогулка", 50, 14, "neon", "#F472B6", 34, false, -4));
    video.createdSecs = now - 4 * 3600;
    add(video);

    StoredStory link;
    link.authorId = 101;
    link.type = QStringLiteral("text");
    link.text = QStringLiteral("Собираемся в субботу в парке. Кто с нами?");
    link.background = QStringLiteral("berry");
    link.overlays.push_back(
        Json{{"kind", "link"}, {"x", 50}, {"y", 74}, {"url", "https://example.ru/walks/saturday"}, {"label", "Маршрут прогулки"}});
    link.createdSecs = now - 3 * 3600;
    add(link);

    // Дмитрий: a poll with a mention, not seen yet.
    StoredStory poll;
    poll.authorId = 102;
    poll.type = QStringLiteral("text");
    poll.background = QStringLiteral("grad:#0EA5E9:#6366F1");
    poll.overlays.push_back(textOverlay("Утренний опрос", 50, 20, "mono", "#ffffff", 26, false));
    poll.overlays.push_back(Json{{"kind", "poll"}, {"x", 50}, {"y", 52}, {"question", "Кофе или чай?"},
                                 {"options", Json::array({"Кофе", "Чай", "Какао"})}});
    poll.overlays.push_back(Json{{"kind", "mention"}, {"x", 32}, {"y", 84}, {"rotate", -6}, {"username", "maria"}});
    poll.pollQuestion = QStringLiteral("Кофе или чай?");
    poll.pollOptions = {QStringLiteral("Кофе"), QStringLiteral("Чай"), QStringLiteral("Какао")};
    // One count per option, in the same order. The total starts at 8; a first vote for option 2
    // gives 5, 3, 1 and a total of 9.
    poll.seedCounts = {5, 3, 0};
    poll.createdSecs = now - 2 * 3600;
    add(poll);

    // Екатерина: a photo with a mention, seen.
    StoredStory kate;
    kate.authorId = 109;
    kate.url = storedFile(store, QStringLiteral("kate-weekend.jpg"),
                          galleryPicture(QStringLiteral("story-kate-weekend"), 720, 1280, "JPG"));
    kate.overlays.push_back(textOverlay("Выходные", 50, 12, "serif", "#FDE68A", 36, false, 3));
    kate.overlays.push_back(Json{{"kind", "mention"}, {"x", 50}, {"y", 88}, {"username", "olga"}});
    // Marks the whole group as seen for every viewer, which sorts it behind the groups with
    // something new.
    kate.seenBySeed = true;
    kate.createdSecs = now - 9 * 3600;
    add(kate);

    // Сергей: a text on the ocean that takes no replies, seen.
    StoredStory sergey;
    sergey.authorId = 115;
    sergey.type = QStringLiteral("text");
    sergey.text = QStringLiteral("Первый день отпуска 🌊");
    sergey.background = QStringLiteral("ocean");
    // Makes the reply route answer 403 and can.reply false. Reactions do not look at this flag and
    // still go through.
    sergey.canReply = false;
    sergey.seenBySeed = true;
    sergey.createdSecs = now - 11 * 3600;
    add(sergey);
}

// The account's own two stories, on its first request.
void seedOwn(Store &store, qint64 me)
{
    if (store.seededOwn.contains(me))
        return;
    store.seededOwn.insert(me);
    // Uses the time of the request and not startSecs, so an account that first signs in long after
    // the start still gets fresh stories.
    const qint64 now = answers::nowSecs();

    StoredStory poll;
    poll.id = store.nextId++;
    poll.authorId = me;
    poll.type = QStringLiteral("text");
    poll.background = QStringLiteral("forest");
    poll.overlays.push_back(Json{{"kind", "poll"}, {"x", 50}, {"y", 50}, {"question", "Куда поедем летом?"},
                                 {"options", Json::array({"На море", "В горы", "На дачу"})}});
    poll.pollQuestion = QStringLiteral("Куда поедем летом?");
    poll.pollOptions = {QStringLiteral("На море"), QStringLiteral("В горы"), QStringLiteral("На дачу")};
    poll.seedCounts = {7, 4, 2};
    poll.createdSecs = now - 7 * 3600;
    // Views lie 3, 20, 37 and so on minutes back. The last of the 18 is 17 * 17 + 3 = 292 minutes
    // old, still later than the posting seven hours ago; a much longer list of watchers would
    // break that.
    for (qsizetype i = 0; i < watchers().size(); ++i)
        poll.seedViews.append({watchers().at(i), now - 60 * (i * 17 + 3)});
    store.stories.insert(poll.id, poll);

    StoredStory photo;
    photo.id = store.nextId++;
    photo.authorId = me;
    // The account id in the name keeps two accounts from overwriting each other's photo, and from
    // losing it when the other one deletes theirs.
    photo.url = storedFile(store, QStringLiteral("own-%1.jpg").arg(me),
                           galleryPicture(QStringLiteral("story-own-%1").arg(me), 720, 1280, "JPG"));
    photo.overlays.push_back(textOverlay("Вид из окна", 50, 85, "classic", "#ffffff", 28, true));
    photo.createdSecs = now - 6 * 3600;
    for (int i = 0; i < 3; ++i)
        photo.seedViews.append({watchers().at(i * 2), now - 60 * (i * 31 + 11)});
    store.stories.insert(photo.id, photo);
}

// Seeded authors come first, then accounts met as viewers. An id found in neither still gets a
// user object, with a placeholder name, so the client can rely on the key.
Json authorJson(const Store &store, qint64 id)
{
    for (const Someone &p : authors()) {
        if (p.id == id)
            return personJson(p);
    }
    const auto account = store.accounts.constFind(id);
    if (account == store.accounts.cend())
        return Json{{"id", id}, {"name", "Удалённый аккаунт"}};
    Json user{{"id", id}, {"name", str(account->name)}};
    if (!account->username.isEmpty())
        user["username"] = str(account->username);
    return user;
}

// An author's own stories count as seen, so their own group never reports has_unseen.
bool viewedBy(const StoredStory &story, qint64 viewer)
{
    return story.authorId == viewer || story.seenBySeed || story.views.contains(viewer);
}

// Equals the number of rows the viewers route lists, because that route joins the same two
// collections.
qint64 viewCount(const StoredStory &story)
{
    return story.seedViews.size() + story.views.size();
}

// The result depends on the viewer: is_viewed, my_vote and the can flags are theirs, and
// views_count goes to the author alone. Empty or zero optional fields are left out, not sent as
// null.
Json storyJson(const Store &store, const StoredStory &story, qint64 viewer)
{
    const bool own = story.authorId == viewer;
    Json json{{"id", story.id}, {"type", str(story.type)}};
    if (!story.url.isEmpty())
        json["url"] = str(story.url);
    if (!story.text.isEmpty())
        json["text"] = str(story.text);
    if (!story.background.isEmpty())
        json["background"] = str(story.background);
    json["overlays"] = story.overlays;
    if (story.duration > 0)
        json["duration"] = story.duration;
    json["user"] = authorJson(store, story.authorId);
    json["is_viewed"] = viewedBy(story, viewer);
    if (own)
        json["views_count"] = viewCount(story);
    if (!story.pollOptions.isEmpty()) {
        // A copy, so that adding the real votes does not change the seeds. The resize pads with
        // zeros when fewer counts than options were seeded, giving each vote an element to
        // increment.
        QList<qint64> counts = story.seedCounts;
        counts.resize(story.pollOptions.size());
        for (const qint64 choice : story.votes)
            ++counts[choice];
        Json countList = Json::array();
        qint64 total = 0;
        for (const qint64 count : counts) {
            countList.push_back(count);
            total += count;
        }
        Json options = Json::array();
        for (const QString &option : story.pollOptions)
            options.push_back(str(option));
        Json poll{{"question", str(story.pollQuestion)}, {"options", options}, {"total", total}, {"counts", countList}};
        if (story.votes.contains(viewer))
            poll["my_vote"] = story.votes.value(viewer);
        json["poll"] = poll;
    }
    json["created_at"] = str(when(story.createdSecs));
    json["expires_at"] = str(when(story.createdSecs + kDay));
    json["can"] = Json{{"delete", own}, {"reply", !own && story.canReply}};
    return json;
}

// Returns one author's stories, oldest first. The pointers lead into the store's map, so they are
// good only until that map changes.
QList<const StoredStory *> storiesOf(const Store &store, qint64 author)
{
    QList<const StoredStory *> out;
    for (const StoredStory &story : store.stories) {
        if (story.authorId == author)
            out.append(&story);
    }
    // Stories made within the same second fall back to the id, which grows with each post, so the
    // order stays fixed.
    std::sort(out.begin(), out.end(), [](const StoredStory *a, const StoredStory *b) {
        return a->createdSecs != b->createdSecs ? a->createdSecs < b->createdSecs : a->id < b->id;
    });
    return out;
}

Json groupJson(const Store &store, qint64 author, qint64 viewer)
{
    const QList<const StoredStory *> stories = storiesOf(store, author);
    Json list = Json::array();
    bool unseen = false;
    qint64 latest = 0;
    for (const StoredStory *story : stories) {
        list.push_back(storyJson(store, *story, viewer));
        unseen = unseen || !viewedBy(*story, viewer);
        latest = std::max(latest, story->createdSecs);
    }
    return Json{{"user", authorJson(store, author)},
                {"has_unseen", unseen},
                {"latest_at", str(when(latest))},
                {"stories", list}};
}

// Someone else's groups with something new first, then the seen ones, the
// newest first within each; the viewer's own group second.
Json groupsJson(const Store &store, qint64 viewer)
{
    // Collected in order of story id. The stable sort below keeps that order for groups that tie
    // on both keys.
    QList<qint64> others;
    for (const StoredStory &story : store.stories) {
        if (story.authorId != viewer && !others.contains(story.authorId))
            others.append(story.authorId);
    }
    auto unseenOf = [&store, viewer](qint64 author) {
        for (const StoredStory *story : storiesOf(store, author)) {
            if (!viewedBy(*story, viewer))
                return true;
        }
        return false;
    };
    // The last story is the newest because storiesOf sorts oldest first.
    auto latestOf = [&store](qint64 author) {
        const QList<const StoredStory *> stories = storiesOf(store, author);
        return stories.isEmpty() ? 0 : stories.last()->createdSecs;
    };
    // Just after the start, a new viewer who is none of the seeded authors gets 102 (two hours
    // old), then 101 (three hours), both unseen, then the seen 109 and 115. Their own group then
    // goes in second, after 102.
    std::stable_sort(others.begin(), others.end(), [&](qint64 a, qint64 b) {
        const bool ua = unseenOf(a);
        const bool ub = unseenOf(b);
        if (ua != ub)
            return ua;
        return latestOf(a) > latestOf(b);
    });
    Json groups = Json::array();
    for (const qint64 author : others) {
        if (!storiesOf(store, author).isEmpty())
            groups.push_back(groupJson(store, author, viewer));
    }
    if (!storiesOf(store, viewer).isEmpty()) {
        const Json own = groupJson(store, viewer, viewer);
        // With no other groups the offset is 0, since begin() + 1 would lie past the end of an
        // empty array.
        groups.insert(groups.begin() + std::min<std::size_t>(1, groups.size()), own);
    }
    return groups;
}

Json pageMeta(qint64 page, qint64 total)
{
    return pageMetaOf(page, total, kPerPage);
}

// Draws one frame as a JPEG. Everything that moves depends on t, so the same arguments give the
// same picture.
QByteArray videoFrame(int index, int frames, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Runs from 0 on the first frame to 1 on the last: with 36 frames, index 35 gives 35 / 35. The
    // max() avoids dividing by zero when there is a single frame.
    const double t = double(index) / double(std::max(1, frames - 1));
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor::fromHsv(int(200 + 60 * t) % 360, 160, 235));
    sky.setColorAt(1, QColor::fromHsv(int(300 + 40 * t) % 360, 190, 180));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    // The sun crosses the sky; a path winds through the park below.
    painter.setBrush(QColor(255, 240, 200));
    // At a width of 360 the centre moves from x = 54 to x = 306.
    painter.drawEllipse(QPointF(width * (0.15 + 0.7 * t), height * 0.25), width * 0.1, width * 0.1);
    painter.setBrush(QColor(34, 120, 80));
    painter.drawRect(QRectF(0, height * 0.62, width, height * 0.38));
    painter.setBrush(QColor(210, 190, 150));
    painter.drawEllipse(QPointF(width * 0.5, height * (1.05 - 0.1 * t)), width * 0.35, height * 0.3);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 70);
    return bytes;
}

} // namespace

// Three seconds at 12 frames each make 36 pictures. Zero or negative seconds still give one, so
// the file is never without a frame. The frames and the AVI writer take the same width and height.
QByteArray seededVideo(int seconds)
{
    constexpr int fps = 12;
    constexpr int width = 360;
    constexpr int height = 640;
    const int frames = std::max(1, seconds * fps);
    QList<QByteArray> pictures;
    for (int i = 0; i < frames; ++i)
        pictures.append(videoFrame(i, frames, width, height));
    return motionJpegAvi(pictures, fps, width, height);
}

void installStories(FakeService &service, ViewerOf viewerOf)
{
    // Each registered handler holds a copy of this pointer, so the store outlives this function.
    // Every call creates a store of its own, so two services share no stories.
    auto store = std::make_shared<Store>();
    store->startSecs = nowSecs();
    seedOthers(*store);

    using Route = std::function<FakeResponse(Scope &)>;
    FakeService *host = &service;
    // Wraps a handler with the steps every signed-in route needs. The order counts: a request
    // without a viewer is refused before the store is touched, and the own stories are seeded
    // before the handler, so the very first list already shows them.
    auto on = [host, store, viewerOf](const char *method, const char *pattern, Route handler) {
        host->on(QLatin1String(method), QLatin1String(pattern), [store, viewerOf, handler](const LoggedRequest &r) {
            const auto viewer = viewerOf(r);
            if (!viewer)
                return refusal(401, "Требуется вход.");
            store->accounts.insert(viewer->id, *viewer);
            seedOwn(*store, viewer->id);
            Scope scope{*store, r, *viewer};
            return handler(scope);
        });
    };
    // Routes on one story that has not expired, named by the second segment.
    using StoryRoute = std::function<FakeResponse(Scope &, StoredStory &)>;
    // Builds on the wrapper above, so the lookup runs after seeding. The handler receives a
    // reference into the map and its changes stay in the store.
    auto onStory = [on](const char *method, const char *pattern, StoryRoute handler) {
        on(method, pattern, [handler](Scope &s) {
            bool number = false;
            const qint64 id = segment(s.r, 1).toLongLong(&number);
            // An id that is not a number takes the same path as an unknown one and ends in the 404
            // below. A story exactly 24 hours old is still served; one second later it is not.
            const auto found = number ? s.all.stories.find(id) : s.all.stories.end();
            if (found == s.all.stories.end() || found->createdSecs + kDay < nowSecs())
                return refusal(404, "История не найдена или истекла.");
            return handler(s, *found);
        });
    };

    // Sends all groups at once, so the meta names page 1 whatever the request asks for.
    on("GET", "/stories", [](Scope &s) {
        const Json groups = groupsJson(s.all, s.me());
        return FakeResponse::ok(Json{{"data", groups}, {"meta", pageMeta(1, qint64(groups.size()))}});
    });

    on("POST", "/stories", [](Scope &s) {
        const QString text = s.r.field(QStringLiteral("text")).trimmed();
        QString background = s.r.field(QStringLiteral("background"));
        const MultipartPart *image = nullptr;
        const MultipartPart *video = nullptr;
        // Parts without a file name are plain form fields and are passed over. If a name is
        // repeated, the last part wins.
        for (const MultipartPart &part : s.r.parts) {
            if (part.fileName.isEmpty())
                continue;
            if (part.name == QLatin1String("image"))
                image = &part;
            else if (part.name == QLatin1String("video"))
                video = &part;
        }
        // All checks come before an id is taken or anything is stored, so a refused post leaves
        // the store as it was.
        if (text.size() > kTextMax)
            return invalid("text", "Текст истории не длиннее 280 знаков.");
        if (image && video)
            return invalid("video", "В истории — одно фото или одно видео.");
        if (image) {
            // The size is checked first so that an oversized file is not decoded. Decoding is what
            // shows that it is an image; a video is checked for size alone.
            if (image->data.size() > kImageMax)
                return invalid("image", "Фото не больше 10 МБ.");
            if (QImage::fromData(image->data).isNull())
                return invalid("image", "Файл не похож на изображение.");
        }
        if (video) {
            if (video->data.size() > kVideoMax)
                return invalid("video", "Видео не больше 50 МБ.");
            if (video->data.isEmpty())
                return invalid("video", "Файл видео пуст.");
        }
        if (!image && !video && text.isEmpty())
            return invalid("text", "Напишите текст или добавьте фото.");

        StoredStory story;
        // Taken before the file is stored, because the file is named after it, such as
        // "70009.jpg".
        story.id = s.all.nextId++;
        story.authorId = s.me();
        story.text = text;
        story.createdSecs = nowSecs();
        if (image) {
            story.type = QStringLiteral("image");
            story.url = storedFile(s.all, QStringLiteral("%1.%2").arg(story.id).arg(suffixOf(image->fileName, "jpg")),
                                   image->data);
        } else if (video) {
            story.type = QStringLiteral("video");
            story.url = storedFile(s.all, QStringLiteral("%1.%2").arg(story.id).arg(suffixOf(video->fileName, "mp4")),
                                   video->data);
        } else {
            story.type = QStringLiteral("text");
            // A background is kept for text stories only; one sent along with a photo or video is
            // ignored.
            story.background = presetKeys().contains(background) ? background : QStringLiteral("sunset");
        }
        // A caption over a picture or a video shows as a text on a plate.
        if ((image || video) && !text.isEmpty()) {
            // textOverlay takes a C string, so the caption is written into the finished overlay on
            // the next line. It also stays in the story's own text field.
            story.overlays.push_back(textOverlay("", 50, 82, "classic", "#ffffff", 26, true));
            story.overlays.back()["text"] = str(text);
        }
        s.all.stories.insert(story.id, story);
        return FakeResponse::withStatus(201, Json{{"data", storyJson(s.all, story, s.me())}});
    });

    // Repeating the call is harmless: the first time is kept, and an author viewing their own
    // story gets the same answer with nothing recorded.
    onStory("POST", "/stories/:id/view", [](Scope &s, StoredStory &story) {
        if (story.authorId != s.me() && !story.views.contains(s.me()))
            story.views.insert(s.me(), nowSecs());
        return noContent();
    });

    onStory("POST", "/stories/:id/reply", [](Scope &s, StoredStory &story) {
        if (story.authorId == s.me())
            return refusal(422, "Это ваша история.");
        if (!story.canReply)
            return refusal(403, "Автор закрыл ответы на эту историю.");
        const Json body = bodyOf(s.r);
        // A missing body or one of another type reads as empty text and gets the refusal below,
        // where get() on a non-string would throw. The reply is checked but not stored.
        const QString text = body.contains("body") && body["body"].is_string()
                                 ? QString::fromStdString(body["body"].get<std::string>()).trimmed()
                                 : QString();
        if (text.isEmpty())
            return invalid("body", "Напишите ответ.");
        if (text.size() > 1000)
            return invalid("body", "Ответ не длиннее 1000 знаков.");
        return FakeResponse::ok(Json{{"message", "Ответ отправлен."}});
    });

    onStory("POST", "/stories/:id/react", [](Scope &s, StoredStory &story) {
        if (story.authorId == s.me())
            return refusal(422, "Это ваша история.");
        const Json body = bodyOf(s.r);
        if (!body.contains("emoji") || !body["emoji"].is_string() || body["emoji"].get<std::string>().empty())
            return invalid("emoji", "Выберите реакцию.");
        return FakeResponse::ok(Json{{"message", "Реакция отправлена."}});
    });

    onStory("GET", "/stories/:id/viewers", [](Scope &s, StoredStory &story) {
        if (story.authorId != s.me())
            return refusal(403, "Просмотры видит только автор.");
        QList<QPair<Json, qint64>> all;
        for (const auto &[who, at] : story.seedViews)
            all.append({personJson(who), at});
        // The map yields these by viewer id, so the sort below is what puts them among the seeded
        // views by time.
        for (auto it = story.views.cbegin(); it != story.views.cend(); ++it)
            all.append({authorJson(s.all, it.key()), it.value()});
        std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        // Text that is not a number parses as 0 and, like a negative page, becomes page 1. A page
        // past the end gives an empty list with its meta.
        const qint64 page = std::max<qint64>(1, s.r.queryValue(QStringLiteral("page")).toLongLong());
        Json data = Json::array();
        for (qsizetype i = (page - 1) * kPerPage; i < all.size() && i < page * kPerPage; ++i)
            data.push_back(Json{{"user", all.at(i).first}, {"viewed_at", str(when(all.at(i).second))}});
        return FakeResponse::ok(Json{{"data", data}, {"meta", pageMeta(page, all.size())}});
    });

    onStory("POST", "/stories/:id/poll/vote", [](Scope &s, StoredStory &story) {
        if (story.pollOptions.isEmpty())
            return refusal(422, "В этой истории нет опроса.");
        if (story.authorId == s.me())
            return refusal(422, "В своём опросе голосовать нельзя.");
        const Json body = bodyOf(s.r);
        if (!body.contains("choice") || !body["choice"].is_number_integer())
            return invalid("choice", "Выберите вариант.");
        const qint64 choice = body["choice"].get<qint64>();
        // This check keeps the stored votes usable as indexes in storyJson. With three options, 0
        // to 2 pass.
        if (choice < 0 || choice >= story.pollOptions.size())
            return invalid("choice", "Такого варианта нет.");
        // Changing a vote moves it to the other option and leaves the total alone. Voting also
        // counts as a view, but does not shift the time of an earlier one.
        story.votes.insert(s.me(), choice);
        if (!story.views.contains(s.me()))
            story.views.insert(s.me(), nowSecs());
        return FakeResponse::ok(Json{{"data", storyJson(s.all, story, s.me())}});
    });

    onStory("DELETE", "/stories/:id", [](Scope &s, StoredStory &story) {
        if (story.authorId != s.me())
            return noRights();
        // The file goes first, while the story's url can still be read: removing the map entry
        // below ends the story this reference points to.
        if (!story.url.isEmpty())
            s.all.files.remove(story.url.section(QLatin1Char('/'), -1));
        s.all.stories.remove(story.id);
        return noContent();
    });

    // ---- the files (outside /api/v1, open to anyone)

    service.on(QStringLiteral("GET"), QStringLiteral("/storage/stories/:name"), [store](const LoggedRequest &r) {
        // Registered directly on the service, so no viewer is needed and no account gets seeded. A
        // file can be fetched until its story is deleted.
        const QString name = r.path.section(QLatin1Char('/'), -1);
        const auto found = store->files.constFind(name);
        if (found == store->files.cend())
            return FakeResponse::withStatus(404);
        FakeResponse answer;
        answer.raw = *found;
        // Chosen from the stored name, which is why an upload keeps a plain suffix or gets a
        // fallback one.
        answer.contentType = contentTypeOfName(name);
        return answer;
    });
}

} // namespace pelm::testing
