/*
 * Checks how photos, albums, stories, story overlays and reels are read from JSON, copied with
 * changes and, for overlays, written back. Most tests parse a short document, pass it to a model's
 * fromJson and compare the fields; the strict key test goes through one helper that picks the
 * reader by name. Text keys of the wrong type raise FormatError even when nested, while counts,
 * flags and overlay positions fall back to defaults. Reactions follow a longer path: a snapshot is
 * taken from an item, toggled, and applied to a photo or a reel. The API base is overridden once
 * before the first test, and the expected addresses rely on it.
 */
#include "core/config/env.h"
#include "core/models/media.h"
#include "core/models/paginated.h"

#include <QTest>

using namespace pelm;

namespace {

// Lets the rows hold JSON as bytes and turns them into a document in one place. The bytes pass
// through unchanged, so Cyrillic text and emoji must be valid UTF-8.
Json parse(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// The result of the reader is dropped, because callers care only whether it throws. The function
// has to return void, since QFAIL contains a plain return; for an unknown name it records the
// failure and leaves this helper, not the calling test.
void readAs(const QString &reader, const Json &json)
{
    if (reader == QLatin1String("photo"))
        Photo::fromJson(json);
    else if (reader == QLatin1String("album"))
        Album::fromJson(json);
    else if (reader == QLatin1String("story"))
        Story::fromJson(json);
    else if (reader == QLatin1String("group"))
        StoryGroup::fromJson(json);
    else if (reader == QLatin1String("overlay"))
        StoryOverlay::fromJson(json);
    else if (reader == QLatin1String("reel"))
        Reel::fromJson(json);
    else
        QFAIL("unknown reader");
}

// Values are written as 0xAARRGGBB, so 0xFF38BDF8 is opaque with red 0x38, green 0xBD and blue
// 0xF8. fromRgba takes the alpha from the value, so leaving out the leading FF would give a
// transparent colour that does not compare equal.
QList<QColor> rgb(std::initializer_list<QRgb> values)
{
    QList<QColor> out;
    for (QRgb v : values)
        out << QColor::fromRgba(v);
    return out;
}

// Keys are returned in the order in which the document iterates. overlayToJson relies on that
// order: it expects kind, x, y, rotate, which is not alphabetical, so Json must keep the order of
// insertion.
QStringList keysOf(const Json &json)
{
    QStringList out;
    for (auto it = json.begin(); it != json.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

// This is the reaction that toggled() sets in withReactions when it is given none. The comparison
// covers the whole byte sequence, so shortening it would make the test fail.
const QString heart = QString::fromUtf8("\xE2\x9D\xA4\xEF\xB8\x8F");
const QString thumbs = QString::fromUtf8("\xF0\x9F\x91\x8D");

} // namespace

// The private slots are run by Qt Test, and a slot ending in _data supplies the rows for the one
// named without that ending. initTestCase is a reserved name that runs once before all of them.
class TestModelsMedia : public QObject {
    Q_OBJECT
private slots:
    // With a fixed base the tests can spell out complete addresses as literals. The override is
    // not undone, so it stays in force for the whole run.
    void initTestCase() { Env::overrideBaseUrl(QStringLiteral("https://pelm.test")); }

    // The document mixes number and flag encodings, such as width as the text "1200" and is_avatar
    // as 1, and expects plain values from them. Title and type of the nested album are lifted into
    // albumTitle and albumType, while albumId comes from the separate key album_id.
    void photoFullAnswer()
    {
        const Photo p = Photo::fromJson(parse(R"({
            "id": 10, "url": "/p/10.jpg", "width": "1200", "height": 900, "description": "Закат",
            "user_id": 3, "community_id": null, "album_id": 4,
            "user": {"id": 3, "name": "Аня"},
            "owner": {"type": "community", "id": 8, "name": "Клуб", "slug": "club"},
            "album": {"id": 4, "title": "Лето", "type": "wall"},
            "likes_count": 5, "comments_count": "2", "my_reaction": "🔥",
            "reaction_summary": ["🔥", "👍"], "reactions": [{"emoji": "🔥", "count": 3}, {"emoji": "👍", "count": 2}],
            "is_bookmarked": true, "is_avatar": 1, "prev_id": 9, "next_id": null,
            "created_at": "2025-03-05T14:07:00Z", "can": {"edit": true}
        })"));
        QCOMPARE(p.id, 10);
        QCOMPARE(p.url, QStringLiteral("https://pelm.test/p/10.jpg"));
        QCOMPARE(p.width, 1200);
        QCOMPARE(p.height, 900);
        QCOMPARE(p.description, QStringLiteral("Закат"));
        QCOMPARE(p.userId, 3);
        // The key is there but null, which reads the same as an absent one.
        QVERIFY(!p.communityId);
        QCOMPARE(p.albumId, 4);
        QCOMPARE(p.user->name, QStringLiteral("Аня"));
        QVERIFY(p.owner->isCommunity());
        QCOMPARE(p.albumTitle, QStringLiteral("Лето"));
        QCOMPARE(p.albumType, QStringLiteral("wall"));
        QCOMPARE(p.likesCount, 5);
        QCOMPARE(p.commentsCount, 2);
        QCOMPARE(p.myReaction, QStringLiteral("🔥"));
        QCOMPARE(p.reactionSummary, QStringList({"🔥", "👍"}));
        QCOMPARE(p.reactions.size(), 2);
        QVERIFY(p.isBookmarked);
        QVERIFY(p.isAvatar);
        QCOMPARE(p.prevId, 9);
        QVERIFY(!p.nextId);
        // next_id was sent as null, so nextId is empty although the keys were present. The
        // separate flag lets callers tell "there is no next photo" from "the answer did not
        // mention neighbours".
        QVERIFY(p.hasNeighbourKeys);
        QVERIFY(p.createdAt);
        QVERIFY(p.can.edit);
        QVERIFY(!p.can.delete_);
        QVERIFY(p.hasDescription());
        // The snapshot carries the viewer's reaction and the list of counts out of the photo; it
        // is the form in which withReactions takes changes back.
        QCOMPARE(p.reactionSnapshot().myReaction, QStringLiteral("🔥"));
        QCOMPARE(p.reactionSnapshot().reactions, p.reactions);
    }

    // The like and comment counts become 0 when absent, but width, height and the ids stay without
    // a value. Code that lays out a photo must therefore be ready for unknown dimensions.
    void photoDefaults()
    {
        const Photo p = Photo::fromJson(parse("{}"));
        QCOMPARE(p.id, 0);
        QVERIFY(!p.url && !p.width && !p.height && !p.description);
        QVERIFY(!p.userId && !p.communityId && !p.albumId && !p.user && !p.owner);
        QVERIFY(!p.albumTitle && !p.albumType);
        QCOMPARE(p.likesCount, 0);
        QCOMPARE(p.commentsCount, 0);
        QVERIFY(!p.myReaction);
        QVERIFY(p.reactionSummary.isEmpty() && p.reactions.isEmpty());
        QVERIFY(!p.isBookmarked && !p.isAvatar);
        QVERIFY(!p.prevId && !p.nextId && !p.hasNeighbourKeys);
        QVERIFY(!p.createdAt);
        QCOMPARE(p.can, PhotoCan());
    }

    // An album that is a text or an array is passed over without an error. That differs from an
    // album object whose title has the wrong type, which strictKeysFail expects to throw.
    void photoAlbumAndNeighbours_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasAlbumTitle");
        QTest::addColumn<bool>("neighbourKeys");
        QTest::newRow("album is a text") << QByteArray(R"({"album": "Лето"})") << false << false;
        QTest::newRow("album is an array") << QByteArray(R"({"album": ["Лето"]})") << false << false;
        // Either key is enough to set the flag, and a null value counts as present.
        QTest::newRow("only next_id, null") << QByteArray(R"({"next_id": null})") << false << true;
        QTest::newRow("only prev_id") << QByteArray(R"({"prev_id": "4", "album": {"title": "x"}})") << true << true;
    }
    void photoAlbumAndNeighbours()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasAlbumTitle);
        QFETCH(bool, neighbourKeys);
        const Photo p = Photo::fromJson(parse(json));
        QCOMPARE(p.albumTitle.has_value(), hasAlbumTitle);
        QVERIFY(!p.albumType);
        QCOMPARE(p.hasNeighbourKeys, neighbourKeys);
    }

    // A description of blanks and line breaks counts as none. In the raw literal the backslash and
    // n stay two characters, and the JSON parser turns them into a line break.
    void hasDescription_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("none") << QByteArray("{}") << false;
        QTest::newRow("blank") << QByteArray(R"({"description": " \n "})") << false;
        QTest::newRow("text") << QByteArray(R"({"description": " а "})") << true;
    }
    void hasDescription()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        QCOMPARE(Photo::fromJson(parse(json)).hasDescription(), expected);
    }

    // Each row has one broken key, and several of them lie deeper: a poll question, an overlay of
    // a story, a story of a group. The error must travel out through the outer reader instead of
    // dropping the broken part.
    void strictKeysFail_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("photo url number") << "photo" << QByteArray(R"({"url": 5})");
        QTest::newRow("photo description number") << "photo" << QByteArray(R"({"description": 1})");
        QTest::newRow("photo album title number") << "photo" << QByteArray(R"({"album": {"title": 5}})");
        QTest::newRow("photo album type number") << "photo" << QByteArray(R"({"album": {"type": 1}})");
        QTest::newRow("photo my_reaction number") << "photo" << QByteArray(R"({"my_reaction": 1})");
        QTest::newRow("photo user without name") << "photo" << QByteArray(R"({"user": {"id": 1}})");
        QTest::newRow("photo owner name number") << "photo" << QByteArray(R"({"owner": {"name": 5}})");
        QTest::newRow("photo reaction emoji number") << "photo" << QByteArray(R"({"reactions": [{"emoji": 5}]})");
        QTest::newRow("album title number") << "album" << QByteArray(R"({"title": 1})");
        QTest::newRow("album type number") << "album" << QByteArray(R"({"type": 1})");
        QTest::newRow("album cover number") << "album" << QByteArray(R"({"cover_url": 1})");
        // An id of 1.5 is refused, not rounded, because ids of nested users must be integers.
        QTest::newRow("album user id real") << "album" << QByteArray(R"({"user": {"id": 1.5, "name": "a"}})");
        QTest::newRow("story type number") << "story" << QByteArray(R"({"type": 1})");
        QTest::newRow("story url number") << "story" << QByteArray(R"({"url": 1})");
        QTest::newRow("story text number") << "story" << QByteArray(R"({"text": 1})");
        QTest::newRow("story background number") << "story" << QByteArray(R"({"background": 1})");
        QTest::newRow("story background_style number") << "story" << QByteArray(R"({"background_style": 1})");
        QTest::newRow("story poll question number") << "story" << QByteArray(R"({"poll": {"question": 1}})");
        QTest::newRow("story overlay broken") << "story" << QByteArray(R"({"overlays": [{"kind": 1}]})");
        QTest::newRow("group story broken") << "group" << QByteArray(R"({"stories": [{"type": 2}]})");
        // A user object without an id throws, yet a group with no user at all gets the placeholder
        // account, as storyGroup shows. The fallback does not cover a user that is present but
        // incomplete.
        QTest::newRow("group user without id") << "group" << QByteArray(R"({"user": {"name": "a"}})");
        // The loop builds documents such as {"kind": 1}. Starting the expression with a QByteArray
        // is needed, because two plain literals or pointers cannot be joined with a plus sign.
        for (const char *key : {"kind", "text", "color", "font", "emoji", "question", "url", "label", "username"})
            QTest::addRow("overlay %s number", key) << "overlay" << QByteArray("{\"") + key + "\": 1}";
        QTest::newRow("reel video_url number") << "reel" << QByteArray(R"({"video_url": 1})");
        QTest::newRow("reel poster_url number") << "reel" << QByteArray(R"({"poster_url": 1})");
        QTest::newRow("reel caption number") << "reel" << QByteArray(R"({"caption": 1})");
        QTest::newRow("reel status number") << "reel" << QByteArray(R"({"status": 1})");
        QTest::newRow("reel my_reaction number") << "reel" << QByteArray(R"({"my_reaction": 1})");
        QTest::newRow("reel url number") << "reel" << QByteArray(R"({"url": 1})");
        QTest::newRow("reel user name number") << "reel" << QByteArray(R"({"user": {"id": 1, "name": 1}})");
    }
    void strictKeysFail()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, readAs(reader, parse(json)));
    }

    // The two updates are split by owner: copyWith changes the photo's own fields, and
    // withEngagement the ones that photos and reels have in common. An unset field in either means
    // "keep", which is why emptying a value needs a separate clear flag.
    void photoCopy()
    {
        const Photo p = Photo::fromJson(parse(R"({"id": 1, "description": "д", "my_reaction": "🔥", "likes_count": 4})"));
        const Photo cleared = withEngagement(p.copyWith({.clearDescription = true, .description = QStringLiteral("н")}),
                                             {.clearMyReaction = true, .myReaction = thumbs});
        QVERIFY(!cleared.myReaction); // clearing wins over a given reaction
        QVERIFY(!cleared.description); // and over a given description
        QCOMPARE(cleared.likesCount, 4);
        // Without the clear flags the same values are taken over, which shows that the first half
        // tests precedence and not values being ignored. Designated initializers must follow the
        // order in which the fields are declared.
        const Photo changed = withEngagement(p.copyWith({.description = QStringLiteral("н"), .isAvatar = true}),
                                             {.commentsCount = 2, .isBookmarked = true, .myReaction = thumbs});
        QCOMPARE(changed.myReaction, thumbs);
        QCOMPARE(changed.description, QStringLiteral("н"));
        QCOMPARE(changed.commentsCount, 2);
        QVERIFY(changed.isAvatar && changed.isBookmarked);
        QCOMPARE(p.copyWith({}), p);
    }

    // One document is read both as a photo and as a reel, so the two types can be driven with the
    // same snapshot and compared.
    void withReactions()
    {
        const Json json = parse(R"({"id": 1, "my_reaction": "👍", "likes_count": 1,
            "reaction_summary": ["👍"], "reactions": [{"emoji": "👍", "count": 1}]})");
        const Photo photo = Photo::fromJson(json);
        const Reel reel = Reel::fromJson(json);

        // A quick tap on an item the viewer already reacted to removes the reaction.
        const ReactionSnapshot removed = photo.reactionSnapshot().toggled(std::nullopt);
        // Removing the viewer's reaction takes the count of one emoji from 1 to 0, and the like
        // count with it. The emoji then disappears from both the reactions and the summary instead
        // of staying with a count of 0.
        const Photo p0 = photo.withReactions(removed);
        const Reel r0 = reel.withReactions(removed);
        QVERIFY(!p0.myReaction && !r0.myReaction);
        QCOMPARE(p0.likesCount, 0);
        QCOMPARE(r0.likesCount, 0);
        QVERIFY(p0.reactions.isEmpty() && r0.reactionSummary.isEmpty());

        // The same call now acts on an item without a reaction and adds one instead: the default
        // heart is set, the like count goes from 0 to 1 and the summary holds just that emoji.
        const ReactionSnapshot added = p0.reactionSnapshot().toggled(std::nullopt);
        const Photo p1 = p0.withReactions(added);
        QCOMPARE(p1.myReaction, heart);
        QCOMPARE(p1.likesCount, 1);
        QCOMPARE(p1.reactionSummary, QStringList({heart}));
        // The snapshot came from the photo but is applied to the reel, which works because a
        // snapshot holds no reference to the kind of item.
        QCOMPARE(r0.withReactions(added).myReaction, heart);
    }

    // The cover path lacks a leading slash and must still be joined to the base with one. In the
    // permissions, update is 1 and delete is true, while rename is not sent and so counts as
    // refused.
    void albumReadAndCopy()
    {
        const Album a = Album::fromJson(parse(R"({"id": 4, "title": "Лето", "type": "custom", "is_system": "1",
            "position": 2, "photos_count": 7, "cover_photo_id": 11, "cover_url": "c/11.jpg", "user_id": 3,
            "user": {"id": 3, "name": "Аня"}, "created_at": "2025-01-01", "can": {"update": 1, "delete": true}})"));
        QCOMPARE(a.id, 4);
        QCOMPARE(a.title, QStringLiteral("Лето"));
        QCOMPARE(a.type, QStringLiteral("custom"));
        QVERIFY(a.isSystem);
        QCOMPARE(a.position, 2);
        QCOMPARE(a.photosCount, 7);
        QCOMPARE(a.coverPhotoId, 11);
        QCOMPARE(a.coverUrl, QStringLiteral("https://pelm.test/c/11.jpg"));
        QCOMPARE(a.userId, 3);
        QCOMPARE(a.user->id, 3);
        QVERIFY(a.createdAt);
        QVERIFY(a.can.update && !a.can.rename && a.can.delete_);

        // The first argument of copyWith is the new photo count, and leaving out the second keeps
        // the cover. A cover that is given is stored as it stands: "x" stays "x" and is not made
        // absolute as it would be when read from JSON.
        const Album kept = a.copyWith(8);
        QCOMPARE(kept.photosCount, 8);
        QCOMPARE(kept.coverUrl, a.coverUrl);
        QCOMPARE(a.copyWith(9, QStringLiteral("x")).coverUrl, QStringLiteral("x"));

        const Album empty = Album::fromJson(parse("{}"));
        QCOMPARE(empty.title, QString());
        QCOMPARE(empty.position, 0);
        QCOMPARE(empty.photosCount, 0);
        QCOMPARE(empty.can, AlbumCan());
    }

    // Besides the plain fields this covers two lists with mixed content. The number 4 among the
    // overlays is dropped, leaving one, and the poll counts 2 and "1" are both read as numbers.
    void storyFullAnswer()
    {
        const Story s = Story::fromJson(parse(R"({
            "id": 3, "type": "video", "url": "/s/3.mp4", "text": "Привет", "background": "ocean",
            "background_style": "gradient", "overlays": [{"kind": "sticker", "emoji": "🔥"}, 4],
            "duration": 15, "user": {"id": 2, "name": "Оля"}, "is_viewed": 1, "views_count": "30",
            "poll": {"question": "Да?", "options": ["да", "нет"], "total": 3, "counts": [2, "1"], "my_vote": 0},
            "created_at": "2025-03-05T14:07:00Z", "expires_at": "2025-03-06T14:07:00Z",
            "can": {"delete": true, "reply": 1}
        })"));
        QCOMPARE(s.id, 3);
        QVERIFY(s.isVideo());
        QCOMPARE(s.url, QStringLiteral("https://pelm.test/s/3.mp4"));
        QCOMPARE(s.text, QStringLiteral("Привет"));
        QCOMPARE(s.background, QStringLiteral("ocean"));
        QCOMPARE(s.backgroundStyle, QStringLiteral("gradient"));
        QCOMPARE(s.overlays.size(), 1);
        QVERIFY(s.overlays.first().isSticker());
        QCOMPARE(s.displayDuration(), 15);
        QCOMPARE(s.user->name, QStringLiteral("Оля"));
        QVERIFY(s.isViewed);
        QCOMPARE(s.viewsCount, 30);
        QCOMPARE(s.poll->question, QStringLiteral("Да?"));
        QCOMPARE(s.poll->options, QStringList({"да", "нет"}));
        QCOMPARE(s.poll->total, 3);
        QCOMPARE(s.poll->counts, QList<qint64>({2, 1}));
        // A vote of 0 is a real value and must not be confused with no vote, so callers have to
        // test for presence and not for zero. The empty poll further down has no vote at all.
        QCOMPARE(s.poll->myVote, 0);
        QVERIFY(s.createdAt && s.expiresAt);
        QVERIFY(s.can.delete_ && s.can.reply);
        QCOMPARE(s.backgroundColors(), rgb({0xFF38BDF8, 0xFF3B82F6, 0xFF4F46E5}));

        const Story empty = Story::fromJson(parse("{}"));
        // A story without a type counts as an image, not as unknown.
        QCOMPARE(empty.type, QStringLiteral("image"));
        QVERIFY(!empty.isVideo());
        QVERIFY(!empty.url && !empty.text && !empty.background && !empty.poll && !empty.viewsCount);
        QCOMPARE(empty.can, StoryCan());
        QVERIFY(!StoryPoll::fromJson(parse("{}")).myVote);

        // The argument of copyWith is the viewed flag. Setting it and then clearing it must give a
        // story equal to the first one, so nothing else may change on the way.
        const Story viewed = empty.copyWith(true);
        QVERIFY(viewed.isViewed);
        QCOMPARE(viewed.copyWith(false), empty);
    }

    // The fallback is 6, and it covers more than an absent key: unreadable text, zero and negative
    // values lead to it too. The result is thus positive in all these rows.
    void displayDuration_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("absent") << QByteArray("{}") << qint64(6);
        QTest::newRow("15") << QByteArray(R"({"duration": 15})") << qint64(15);
        QTest::newRow("text 10") << QByteArray(R"({"duration": "10"})") << qint64(10);
        QTest::newRow("unreadable") << QByteArray(R"({"duration": "long"})") << qint64(6);
        QTest::newRow("zero") << QByteArray(R"({"duration": 0})") << qint64(6);
        QTest::newRow("negative") << QByteArray(R"({"duration": -5})") << qint64(6);
    }
    void displayDuration()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QCOMPARE(Story::fromJson(parse(json)).displayDuration(), expected);
    }

    // The index is that of the first story not marked as viewed, and a story without the mark
    // counts as unseen. With flags true, false and absent the answer is 1. It is 0 when all are
    // viewed but also when there are no stories, so the list must be checked before the index is
    // used.
    void storyGroup_data()
    {
        QTest::addColumn<QByteArray>("stories");
        QTest::addColumn<qint64>("firstUnseen");
        QTest::newRow("second and third unseen")
            << QByteArray(R"([{"is_viewed": true}, {"is_viewed": false}, {}])") << qint64(1);
        QTest::newRow("all viewed") << QByteArray(R"([{"is_viewed": true}, {"is_viewed": 1}])") << qint64(0);
        QTest::newRow("empty") << QByteArray("[]") << qint64(0);
        QTest::newRow("first unseen") << QByteArray(R"([{}, {"is_viewed": true}])") << qint64(0);
    }
    void storyGroup()
    {
        QFETCH(QByteArray, stories);
        QFETCH(qint64, firstUnseen);
        // has_unseen is true in every row, even where all stories are viewed, while the index
        // differs from row to row; it follows the stories and not this flag.
        const StoryGroup g = StoryGroup::fromJson(parse("{\"has_unseen\": true, \"stories\": " + stories + "}"));
        QCOMPARE(g.firstUnseenIndex(), firstUnseen);
        QCOMPARE(g.user.id, 0); // no user: the deleted-account placeholder
        QCOMPARE(g.user.name, QStringLiteral("Удалённый аккаунт"));
    }

    void storyGroupReadAndCopy()
    {
        const StoryGroup g = StoryGroup::fromJson(parse(
            R"({"user": {"id": 5, "name": "Ира"}, "has_unseen": 1, "latest_at": "2025-03-05", "stories": [{"id": 1}, {"id": 2}]})"));
        QCOMPARE(g.user.id, 5);
        QVERIFY(g.hasUnseen);
        QVERIFY(g.latestAt);
        QCOMPARE(g.stories.size(), 2);
        // Passing a new list replaces the stories and leaves the unseen flag as it was; the flag
        // is not worked out again from the new list. Changing it takes the second argument, as in
        // the call further down.
        const StoryGroup one = g.copyWith({g.stories.first()});
        QCOMPARE(one.stories.size(), 1);
        QVERIFY(one.hasUnseen);
        QCOMPARE(one.user, g.user);
        QCOMPARE(one.latestAt, g.latestAt);
        QVERIFY(!g.copyWith(g.stories, false).hasUnseen);
        // A user that is not an object is treated like an absent one and gives the placeholder
        // account.
        QCOMPARE(StoryGroup::fromJson(parse(R"({"user": "x"})")).user, User::deletedAccount());
    }

    // Three forms are accepted: a preset key, a colour with six hex digits and a gradient of two
    // such colours. Whatever else is given ends in the fallback list, so the result is never empty
    // in these rows. A single colour is returned twice, while presets have three colours, so
    // callers must not count on a fixed number.
    void backgroundColors_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("none");
        QTest::addColumn<QList<QColor>>("expected");
        const QList<QColor> sunset = rgb({0xFFFB923C, 0xFFEC4899, 0xFFF43F5E});
        QTest::newRow("ocean preset") << "ocean" << false << rgb({0xFF38BDF8, 0xFF3B82F6, 0xFF4F46E5});
        QTest::newRow("night ends in black") << "night" << false << rgb({0xFF334155, 0xFF1F2937, 0xFF000000});
        QTest::newRow("mixed case colour") << "#aBcDeF" << false << rgb({0xFFABCDEF, 0xFFABCDEF});
        // Blanks around a single colour are ignored, but the row with a blank before "grad:" falls
        // back. The two forms do not share the trimming.
        QTest::newRow("colour with blanks") << "  #112233 " << false << rgb({0xFF112233, 0xFF112233});
        QTest::newRow("black to white") << "grad:#000000:#ffffff" << false << rgb({0xFF000000, 0xFFFFFFFF});
        QTest::newRow("three-digit second colour") << "grad:#000000:#fff" << false << sunset;
        QTest::newRow("gradient with blanks") << " grad:#000000:#ffffff" << false << sunset;
        // A pattern ending in a dollar sign would also match just before a final line break, so
        // the gradient has to be matched up to the very end of the text.
        QTest::newRow("gradient before a newline") << "grad:#000000:#ffffff\n" << false << sunset;
        QTest::newRow("unknown key") << "rainbow" << false << sunset;
        // Preset keys are compared with case, although hex digits are accepted in either case.
        QTest::newRow("preset key in capitals") << "OCEAN" << false << sunset;
        QTest::newRow("none") << "" << true << sunset;
        QTest::newRow("seven digits") << "#1234567" << false << sunset;
    }
    void backgroundColors()
    {
        QFETCH(QString, background);
        QFETCH(bool, none);
        QFETCH(QList<QColor>, expected);
        // A QString column cannot hold "no value", so the extra column none says when to pass
        // std::nullopt instead of the text.
        const std::optional<QString> value = none ? std::nullopt : std::optional(background);
        QCOMPARE(StoryBackground::colorsOf(value), expected);
    }

    // Keys, labels and their order are all pinned, so adding, renaming or moving a preset means
    // changing this test. Stories refer to presets by key; one that is renamed would fall back in
    // colorsOf for stories that still use the old key.
    void presets()
    {
        const auto &list = StoryBackground::presets();
        QCOMPARE(list.size(), 5);
        QStringList keys, labels;
        for (const auto &p : list) {
            keys << p.key;
            labels << p.label;
            QCOMPARE(p.colors.size(), 3);
        }
        QCOMPARE(keys, QStringList({"sunset", "ocean", "forest", "night", "berry"}));
        QCOMPARE(labels, QStringList({"Закат", "Море", "Лес", "Ночь", "Ягода"}));
        QCOMPARE(StoryBackground::byKey(QStringLiteral("berry"))->colors, rgb({0xFFD946EF, 0xFF9333EA, 0xFF4F46E5}));
        // A lookup that finds nothing, or is given no key, returns an empty result and not a
        // default preset. The fallback belongs to colorsOf.
        QVERIFY(!StoryBackground::byKey(QStringLiteral("Berry")));
        QVERIFY(!StoryBackground::byKey(std::nullopt));
    }

    // The column holds a piece of JSON, so the quotes decide between text and number. Numbers in
    // text form are accepted, with blanks around them if need be; words, booleans and null give
    // the centre value 50.
    void overlayPosition_data()
    {
        QTest::addColumn<QByteArray>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("text number") << QByteArray("\"12.5\"") << 12.5;
        QTest::newRow("text with blanks") << QByteArray("\" 7 \"") << 7.0;
        QTest::newRow("integer") << QByteArray("30") << 30.0;
        QTest::newRow("real") << QByteArray("12.25") << 12.25;
        QTest::newRow("word") << QByteArray("\"left\"") << 50.0;
        QTest::newRow("bool") << QByteArray("true") << 50.0;
        QTest::newRow("null") << QByteArray("null") << 50.0;
        // NaN, infinity and overflow are written as texts because JSON has no number form for the
        // first two. A conversion from text can yield such values, so the reader must refuse
        // results that are not finite.
        QTest::newRow("text NaN") << QByteArray("\"NaN\"") << 50.0;
        QTest::newRow("text infinity") << QByteArray("\"inf\"") << 50.0;
        QTest::newRow("text overflow") << QByteArray("\"1e999\"") << 50.0;
    }
    void overlayPosition()
    {
        QFETCH(QByteArray, x);
        QFETCH(double, expected);
        // The same piece is used for x and y, so a rule applied to just one of the two would show
        // up.
        const StoryOverlay o = StoryOverlay::fromJson(parse("{\"x\": " + x + ", \"y\": " + x + "}"));
        QCOMPARE(o.x, expected);
        QCOMPARE(o.y, expected);
    }

    // The overlay is complete even when nothing was sent: a text in the middle, without rotation,
    // white, size 28 and font "classic". The texts are plain empty strings and not optional
    // values, so code tests them with isEmpty().
    void overlayDefaults()
    {
        const StoryOverlay o = StoryOverlay::fromJson(parse("{}"));
        QCOMPARE(o.kind, QStringLiteral("text"));
        QCOMPARE(o.x, 50.0);
        QCOMPARE(o.y, 50.0);
        QCOMPARE(o.rotate, 0);
        QCOMPARE(o.color, QStringLiteral("#ffffff"));
        QCOMPARE(o.size, 28);
        QCOMPARE(o.font, QStringLiteral("classic"));
        QVERIFY(!o.highlight);
        QVERIFY(o.text.isEmpty() && o.emoji.isEmpty() && o.question.isEmpty() && o.url.isEmpty() && o.label.isEmpty()
                && o.username.isEmpty() && o.options.isEmpty());
    }

    // Only the hex form is taken as a colour. The name "red" gives white, although QColor itself
    // knows that name, and blanks around a hex value are ignored.
    void overlayTextColor_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("absent") << QByteArray("{}") << QColor(Qt::white);
        QTest::newRow("name") << QByteArray(R"({"color": "red"})") << QColor(Qt::white);
        QTest::newRow("hex") << QByteArray("{\"color\": \"#FF0000\"}") << QColor(255, 0, 0);
        QTest::newRow("hex with blanks") << QByteArray("{\"color\": \" #00ff00 \"}") << QColor(0, 255, 0);
    }
    void overlayTextColor()
    {
        QFETCH(QByteArray, json);
        QFETCH(QColor, expected);
        QCOMPARE(StoryOverlay::fromJson(parse(json)).textColor(), expected);
    }

    // The four common keys come first and the ones of the kind follow; the lists are compared in
    // order. An unknown kind such as "gif" is written with the common keys alone.
    void overlayToJson_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("keys");
        const QStringList common{"kind", "x", "y", "rotate"};
        QTest::newRow("text") << "text" << common + QStringList{"text", "color", "size", "font", "highlight"};
        QTest::newRow("sticker") << "sticker" << common + QStringList{"emoji", "size"};
        QTest::newRow("poll") << "poll" << common + QStringList{"question", "options"};
        QTest::newRow("link") << "link" << common + QStringList{"url", "label"};
        QTest::newRow("mention") << "mention" << common + QStringList{"username"};
        QTest::newRow("other kind") << "gif" << common;
    }
    // The overlay gets text, options and a username whatever its kind is. A writer that let a
    // field of another kind slip through would therefore produce an extra key and fail the
    // comparison.
    void overlayToJson()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, keys);
        StoryOverlay o;
        o.kind = kind;
        o.x = 12.5;
        o.y = 40;
        o.rotate = -15;
        o.text = QStringLiteral("Привет");
        o.options = {QStringLiteral("да"), QStringLiteral("нет")};
        o.username = QStringLiteral("anya");
        const Json json = o.toJson();
        QCOMPARE(keysOf(json), keys);
        // y was set to the whole number 40 and must still be written as a real, which this checks
        // by JSON type; an integer 40 would fail.
        QVERIFY(json["x"].is_number_float() && json["y"].is_number_float());
        // Written and read again, the overlay's own fields come back.
        const StoryOverlay back = StoryOverlay::fromJson(json);
        QCOMPARE(back.kind, kind);
        QCOMPARE(back.x, 12.5);
        QCOMPARE(back.y, 40.0);
        QCOMPARE(back.rotate, -15);
        // Fields that do not belong to the kind were not written, so they are lost on the way
        // back. The comparison is limited to the keys expected for the row.
        if (keys.contains(QStringLiteral("options")))
            QCOMPARE(back.options, o.options);
        if (keys.contains(QStringLiteral("username")))
            QCOMPARE(back.username, o.username);
        if (keys.contains(QStringLiteral("text")))
            QCOMPARE(back.text, o.text);
    }

    // Video and poster addresses get the base in front, and the counts and the duration are
    // accepted as text. The thumbs constant must equal the emoji typed in the document, so both
    // spellings have to give the same string.
    void reelFullAnswer()
    {
        const Reel r = Reel::fromJson(parse(R"({
            "id": 6, "video_url": "/v/6.mp4", "poster_url": "/v/6.jpg", "caption": "Танец", "duration": "12",
            "status": "processing", "user": {"id": 2, "name": "Оля"}, "likes_count": 4, "comments_count": 1,
            "views_count": "100", "my_reaction": "👍", "reaction_summary": ["👍"],
            "reactions": [{"emoji": "👍", "count": 4}], "is_bookmarked": 1, "url": "reels/6",
            "created_at": "2025-03-05", "can": {"delete": "1"}
        })"));
        QCOMPARE(r.id, 6);
        QCOMPARE(r.videoUrl, QStringLiteral("https://pelm.test/v/6.mp4"));
        QCOMPARE(r.posterUrl, QStringLiteral("https://pelm.test/v/6.jpg"));
        QCOMPARE(r.caption, QStringLiteral("Танец"));
        QCOMPARE(r.duration, 12);
        QVERIFY(r.isProcessing());
        QCOMPARE(r.user->id, 2);
        QCOMPARE(r.likesCount, 4);
        QCOMPARE(r.commentsCount, 1);
        QCOMPARE(r.viewsCount, 100);
        QCOMPARE(r.myReaction, thumbs);
        QCOMPARE(r.reactionSummary, QStringList({thumbs}));
        QCOMPARE(r.reactions.size(), 1);
        QVERIFY(r.isBookmarked);
        QCOMPARE(r.url, QStringLiteral("reels/6")); // the public address is not made absolute
        QVERIFY(r.createdAt);
        QVERIFY(r.can.delete_);

        const Reel empty = Reel::fromJson(parse("{}"));
        QCOMPARE(empty.id, 0);
        // Only the status "processing" counts as being processed here; an absent status and
        // "ready" both mean that it is not.
        QVERIFY(!empty.isProcessing());
        QCOMPARE(empty.likesCount, 0);
        QCOMPARE(empty.viewsCount, 0);
        QCOMPARE(empty.can, ReelCan());
        QVERIFY(!Reel::fromJson(parse(R"({"status": "ready"})")).isProcessing());
    }

    // Runs the same shared update as photoCopy, now on a reel, including the rule that clearing
    // wins over a reaction given in the same call.
    void reelCopy()
    {
        const Reel r = Reel::fromJson(parse(R"({"id": 6, "my_reaction": "👍", "views_count": 3})"));
        const Reel c = withEngagement(r, {.clearMyReaction = true, .commentsCount = 2, .isBookmarked = true,
                                          .myReaction = heart});
        QVERIFY(!c.myReaction);
        QCOMPARE(c.commentsCount, 2);
        QVERIFY(c.isBookmarked);
        QCOMPARE(c.viewsCount, 3); // the reel's own fields stay
        QCOMPARE(withEngagement(r, {.myReaction = heart}).myReaction, heart);
        // An update with no field set must return an equal reel, so unset fields may not be
        // written over stored ones.
        QCOMPARE(withEngagement(r, {}), r);
    }

    // Elements that are not objects are skipped, so "x" leaves a page of two photos. An object
    // with a broken strict key is another matter: its error goes through and the whole page is
    // lost.
    void readsAsPageElements()
    {
        const auto page = Paginated<Photo>::fromJson(parse(R"({"data": [{"id": 1}, "x", {"id": 2}]})"), &Photo::fromJson);
        QCOMPARE(page.data.size(), 2);
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 Paginated<Reel>::fromJson(parse(R"({"data": [{"id": 1}, {"caption": 3}]})"), &Reel::fromJson));
    }
};

// A main with just a QCoreApplication suffices, since QColor is a plain value type that needs no
// running GUI. The include after it is required because the test class is declared in this source
// file.
QTEST_GUILESS_MAIN(TestModelsMedia)
#include "tst_models_media.moc"
