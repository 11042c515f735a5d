/*
 * Checks the records behind reactions and comments: how they are read from JSON, and how a tap on
 * an emoji changes a list of counts. The toggling tests write lists in a short text form, turn
 * them into records with counts(), apply ReactionSnapshot::toggled and spell the result back, so
 * order is compared along with the numbers. Comment tests start from fullComment(), altered by
 * patched() where one key has to break. As with posts, a wrong type in a strict key throws
 * FormatError, while lenient values fall back to defaults.
 */
#include "core/models/comment.h"
#include "core/models/paginated.h"
#include "core/models/reaction.h"

#include <QTest>

using namespace pelm;

namespace {

// The heart is two code points, U+2764 followed by the variation selector U+FE0F. Strings are
// compared exactly, so the quick tap must produce both; a heart without the selector would count
// as another emoji.
const QString heart = QStringLiteral("\u2764\uFE0F");
const QString up = QStringLiteral("👍");
const QString laugh = QStringLiteral("😂");
const QString wow = QStringLiteral("😮");
const QString fire = QStringLiteral("🔥");

// "👍:3,😂:1" ⇄ a list of counts, so that the table rows stay readable.
QList<ReactionCount> counts(const QString &written)
{
    // Skipping empty parts makes "" an empty list. Each entry needs its colon, since parts[1] is
    // read without a check. Zero, negative and repeated entries pass through unchanged, which the
    // toggling rows rely on.
    QList<ReactionCount> out;
    for (const QString &entry : written.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto parts = entry.split(QLatin1Char(':'));
        out.push_back({parts[0], parts[1].toLongLong()});
    }
    return out;
}

QString spell(const QList<ReactionCount> &list)
{
    // Entries are written in list order without sorting, so comparing two spelled lists also
    // compares their order.
    QStringList parts;
    for (const ReactionCount &r : list)
        parts << r.emoji + QLatin1Char(':') + QString::number(r.count);
    return parts.join(QLatin1Char(','));
}

Json fullComment()
{
    // The second reply carries just an id and a parent, given as text, to show the defaults inside
    // a nested comment. Counts and flags come as a mix of numbers and text, which readsFullComment
    // expects to be converted.
    return Json{
        {"id", 40},
        {"body", "Согласен"},
        {"parent_id", nullptr},
        {"author", {{"id", 7}, {"name", "Анна"}}},
        {"likes_count", "4"},
        {"liked", 1},
        {"my_reaction", "👍"},
        {"reactions", {{{"emoji", "👍"}, {"count", 3}}, {{"emoji", "😂"}, {"count", 1}}}},
        {"edited", "true"},
        {"replies",
         {{{"id", 41}, {"body", "И я"}, {"parent_id", 40}, {"author", {{"id", 8}, {"name", "Борис"}}}},
          {{"id", 42}, {"parent_id", "40"}}}},
        {"created_at", "2025-03-05T14:07:00Z"},
        {"updated_at", "2025-03-05T15:00:00.250000+03:00"},
        {"can", {{"edit", true}, {"delete", "1"}}},
    };
}

Json patched(Json json, const char *pointer, const char *value)
{
    // The value is JSON text, except for the marker that removes the key; that one is tested first
    // because it would not parse. Assigning through the pointer also adds a key the document
    // lacks, such as the body of the second reply.
    const Json::json_pointer path(pointer);
    if (QByteArray(value) == "<absent>")
        json[path.parent_pointer()].erase(path.back());
    else
        json[path] = Json::parse(value);
    return json;
}

} // namespace

class TestModelsReactions : public QObject {
    Q_OBJECT

private slots:
    void readsReactionRecords()
    {
        const ReactionCount count = ReactionCount::fromJson(Json{{"emoji", "👍"}, {"count", "5"}});
        QCOMPARE(count, (ReactionCount{up, 5}));
        // An empty object is a valid count with no emoji and 0; the emoji is strict about its
        // type, not about being there.
        QCOMPARE(ReactionCount::fromJson(Json::object()), (ReactionCount{QString(), 0}));

        const ReactionState state =
            ReactionState::fromJson(Json{{"my_reaction", "😂"}, {"summary", {"😂", "👍"}}, {"likes_count", 9}});
        QCOMPARE(state.myReaction, laugh);
        QCOMPARE(state.summary, (QStringList{laugh, up}));
        QCOMPARE(state.likesCount, 9);
        // A null reaction is how the answer says that there is none, and it is read as unset. The
        // missing summary and count get their defaults.
        const ReactionState removed = ReactionState::fromJson(Json{{"my_reaction", nullptr}});
        QCOMPARE(removed.myReaction, std::nullopt);
        QVERIFY(removed.summary.isEmpty());
        QCOMPARE(removed.likesCount, 0);

        // The unreadable created_at does not fail the record.
        const Reactor reactor =
            Reactor::fromJson(Json{{"emoji", "🔥"}, {"user", {{"id", 3}, {"name", "Вера"}}}, {"created_at", "x"}});
        QCOMPARE(reactor.emoji, fire);
        QCOMPARE(reactor.user.name, QStringLiteral("Вера"));
        // A user that is not an object becomes the deleted account. An object lacking its name is
        // an error instead, as the table below shows.
        QCOMPARE(Reactor::fromJson(Json{{"user", "gone"}}).user, User::deletedAccount());
        QCOMPARE(Reactor::fromJson(Json::object()).emoji, QString());
    }

    void strictReactionKeys_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("count emoji number") << QByteArray("count") << QByteArray("{\"emoji\": 1}");
        QTest::newRow("state reaction number") << QByteArray("state") << QByteArray("{\"my_reaction\": 1}");
        QTest::newRow("reactor emoji number") << QByteArray("reactor") << QByteArray("{\"emoji\": []}");
        QTest::newRow("reactor user without name") << QByteArray("reactor") << QByteArray("{\"user\": {\"id\": 1}}");
        QTest::newRow("reactor user id real") << QByteArray("reactor")
                                              << QByteArray("{\"user\": {\"id\": 1.0, \"name\": \"a\"}}");
    }
    void strictReactionKeys()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, json);
        const Json value = Json::parse(json.constData());
        // The last branch takes whatever kind is neither count nor state, so another record type
        // needs a branch of its own ahead of it.
        if (kind == "count")
            QVERIFY_THROWS_EXCEPTION(FormatError, ReactionCount::fromJson(value));
        else if (kind == "state")
            QVERIFY_THROWS_EXCEPTION(FormatError, ReactionState::fromJson(value));
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, Reactor::fromJson(value));
    }

    void reactorPage()
    {
        const Json body{{"data", {{{"emoji", "👍"}, {"user", {{"id", 1}, {"name", "a"}}}}, {{"emoji", "😂"}}}},
                        {"meta", {{"current_page", 1}, {"last_page", 1}}}};
        const auto page = Paginated<Reactor>::fromJson(body, &Reactor::fromJson);
        QCOMPARE(page.data.size(), 2);
        // The second row has no user at all, so it is kept with the deleted account, whose id is
        // 0.
        QCOMPARE(page.data[1].user.id, 0);
        QVERIFY(!page.hasMore());
    }

    void toggled_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("tap"); // empty: the quick tap
        QTest::addColumn<QString>("nextMine");
        QTest::addColumn<QString>("after");

        // The quick tap names no emoji. With no reaction of one's own it adds a heart; with one,
        // it removes that reaction, whatever the emoji.
        QTest::newRow("quick tap on nothing adds a heart") << "" << "" << "" << heart << heart + ":1";
        // The heart goes from 2 to 3 and moves ahead of the thumbs-up, because the list is ordered
        // by falling count.
        QTest::newRow("quick tap joins existing hearts")
            << "" << up + ":2," + heart + ":2" << "" << heart << heart + ":3," + up + ":2";
        QTest::newRow("quick tap removes own thumbs-up") << up << up + ":1" << "" << "" << "";
        QTest::newRow("quick tap removes own, others stay")
            << up << laugh + ":2," + up + ":1" << "" << "" << laugh + ":2";
        QTest::newRow("own emoji removes it") << laugh << laugh + ":3," + up + ":1" << laugh << ""
                                              << laugh + ":2," + up + ":1";
        // Changing the emoji takes one from the old entry and adds one to the new. The thumbs-up
        // drops from 1 to 0 and disappears, and the laugh goes from 1 to 2.
        QTest::newRow("another emoji moves the count")
            << up << up + ":1," + laugh + ":1" << laugh << laugh << laugh + ":2";
        QTest::newRow("3 and 3 become 2 and 4, new first")
            << up << up + ":3," + laugh + ":3" << laugh << laugh << laugh + ":4," + up + ":2";
        QTest::newRow("new emoji goes after equal counts")
            << "" << up + ":1," + laugh + ":1" << wow << wow << up + ":1," + laugh + ":1," + wow + ":1";
        // Ordering has to be stable: the wow rises from 1 to 2 and now equals the others, yet
        // stays behind them, and they keep their places.
        QTest::newRow("untouched equal counts keep their order")
            << "" << laugh + ":2," + up + ":2," + wow + ":1" << wow << wow
            << laugh + ":2," + up + ":2," + wow + ":2";
        // The list may lack one's own emoji. Nothing is subtracted then, so no entry falls below
        // zero.
        QTest::newRow("own reaction missing from the list") << up << laugh + ":1" << fire << fire
                                                            << laugh + ":1," + fire + ":1";
        QTest::newRow("own reaction missing, quick tap") << up << laugh + ":1" << "" << "" << laugh + ":1";
        // The thumbs-up occurs twice, with 1 and then 5. It keeps the first position and the later
        // count, and the two are not added up to 6.
        QTest::newRow("repeated emoji: later count, first place")
            << "" << up + ":1," + laugh + ":1," + up + ":5" << laugh << laugh << up + ":5," + laugh + ":2";
        QTest::newRow("zero entries dropped") << "" << up + ":0," + laugh + ":-1" << fire << fire << fire + ":1";
    }
    void toggled()
    {
        QFETCH(QString, mine);
        QFETCH(QString, before);
        QFETCH(QString, tap);
        QFETCH(QString, nextMine);
        QFETCH(QString, after);
        ReactionSnapshot snapshot;
        if (!mine.isEmpty())
            snapshot.myReaction = mine;
        snapshot.reactions = counts(before);
        // The table cannot hold an optional, so an empty tap column is turned into nullopt, the
        // quick tap.
        const ReactionSnapshot next =
            snapshot.toggled(tap.isEmpty() ? std::nullopt : std::optional<QString>(tap));
        QCOMPARE(next.myReaction.value_or(QString()), nextMine);
        // After a removal the reaction must be unset, not an empty string.
        QCOMPARE(next.myReaction.has_value(), !nextMine.isEmpty());
        QCOMPARE(spell(next.reactions), after);
        QCOMPARE(spell(snapshot.reactions), spell(counts(before))); // the source is untouched
    }

    void toggledTwiceRestores()
    {
        const ReactionSnapshot start{up, counts(up + ":2," + laugh + ":1")};
        // Switches to another emoji and back. The first step gives counts of 1, 1 and 1 with fire
        // last; the second drops fire to 0, which removes it, and returns the thumbs-up to 2.
        const ReactionSnapshot back = start.toggled(fire).toggled(up);
        QCOMPARE(back.myReaction, up);
        QCOMPARE(spell(back.reactions), up + ":2," + laugh + ":1");
    }

    void totalAndSummary_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("summary");
        QTest::newRow("empty") << "" << qint64(0) << "";
        QTest::newRow("two") << up + ":2," + laugh + ":1" << qint64(3) << up + laugh;
        // The total covers the whole list, 4 + 3 + 2 + 1 = 10, although the summary stops after
        // three emoji.
        QTest::newRow("four, first three") << up + ":4," + laugh + ":3," + wow + ":2," + fire + ":1" << qint64(10)
                                           << up + laugh + wow;
    }
    void totalAndSummary()
    {
        QFETCH(QString, list);
        QFETCH(qint64, total);
        QFETCH(QString, summary);
        const ReactionSnapshot snapshot{std::nullopt, counts(list)};
        QCOMPARE(snapshot.total(), total);
        QCOMPARE(snapshot.summary().join(QString()), summary);
        QVERIFY(snapshot.summary().size() <= 3);
    }

    void readsFullComment()
    {
        const Comment c = Comment::fromJson(fullComment());
        QCOMPARE(c.id, 40);
        QCOMPARE(c.body, QStringLiteral("Согласен"));
        QCOMPARE(c.parentId, std::nullopt);
        QVERIFY(!c.isReply());
        QCOMPARE(c.author.name, QStringLiteral("Анна"));
        QCOMPARE(c.likesCount, 4);
        QVERIFY(c.liked);
        QCOMPARE(c.myReaction, up);
        QCOMPARE(spell(c.reactions), up + ":3," + laugh + ":1");
        QVERIFY(c.edited);
        QCOMPARE(c.replies.size(), 2);
        QCOMPARE(c.replies[0].parentId, 40);
        QCOMPARE(c.replies[0].author.name, QStringLiteral("Борис"));
        QCOMPARE(c.replies[1].parentId, 40);
        // A comment without a body has empty text, where a post would leave the body unset.
        QCOMPARE(c.replies[1].body, QString());
        QCOMPARE(c.replies[1].author, User::deletedAccount());
        QCOMPARE(c.createdAt, QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC));
        // 15:00 at +03:00 is 12:00 UTC, and the fraction .250000 is kept as 250 milliseconds.
        QCOMPARE(c.updatedAt, QDateTime(QDate(2025, 3, 5), QTime(12, 0, 0, 250), Qt::UTC));
        QVERIFY(c.can.edit);
        QVERIFY(c.can.delete_);
    }

    void commentDefaults()
    {
        // Replies given as text and permissions given as null count as not sent, and the missing
        // id becomes 0.
        const Comment c = Comment::fromJson(Json{{"replies", "none"}, {"can", nullptr}});
        QCOMPARE(c.id, 0);
        QCOMPARE(c.body, QString());
        QCOMPARE(c.author, User::deletedAccount());
        QCOMPARE(c.likesCount, 0);
        QVERIFY(!c.liked && !c.edited);
        QCOMPARE(c.myReaction, std::nullopt);
        QVERIFY(c.reactions.isEmpty());
        QVERIFY(c.replies.isEmpty());
        QCOMPARE(c.can, CommentCan());
        QVERIFY(!c.createdAt && !c.updatedAt);
    }

    void commentStrictKeys_data()
    {
        QTest::addColumn<QByteArray>("pointer");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("body number") << QByteArray("/body") << QByteArray("5");
        QTest::newRow("my_reaction number") << QByteArray("/my_reaction") << QByteArray("5");
        QTest::newRow("author without id") << QByteArray("/author/id") << QByteArray("<absent>");
        QTest::newRow("author name number") << QByteArray("/author/name") << QByteArray("5");
        QTest::newRow("reaction emoji number") << QByteArray("/reactions/0/emoji") << QByteArray("5");
        // A broken reply fails the whole comment; it is not skipped.
        QTest::newRow("reply body number") << QByteArray("/replies/1/body") << QByteArray("5");
        QTest::newRow("reply author broken") << QByteArray("/replies/0/author/name") << QByteArray("null");
    }
    void commentStrictKeys()
    {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 Comment::fromJson(patched(fullComment(), pointer.constData(), value.constData())));
    }

    void replyChainIsBoundedNotFatal()
    {
        // Nests from the inside out, so the comment with id 0 is the deepest reply. Json::array
        // states outright that replies is a list of one element instead of leaving it to the brace
        // rules.
        auto chain = [](int depth) {
            Json comment{{"id", 0}};
            for (int i = 1; i <= depth; ++i)
                comment = Json{{"id", i}, {"replies", Json::array({comment})}};
            return comment;
        };
        QCOMPARE(Comment::fromJson(chain(3)).replies[0].replies[0].replies[0].id, 0);
        // Too deep a chain must end in a FormatError. The read after it shows that the failure
        // leaves no depth count behind to spoil the next comment.
        QVERIFY_THROWS_EXCEPTION(FormatError, Comment::fromJson(chain(1000)));
        QCOMPARE(Comment::fromJson(chain(3)).id, 3);
    }

    void commentCopyWith()
    {
        const Comment c = Comment::fromJson(fullComment());
        // The flag and the count change on their own: the reaction list and my reaction are not
        // adjusted to match, so a caller who wants them in step has to pass them too.
        const Comment liked = c.copyWith({.liked = false, .likesCount = 3});
        QVERIFY(!liked.liked);
        QCOMPARE(liked.likesCount, 3);
        QCOMPARE(liked.reactions, c.reactions);
        QCOMPARE(liked.myReaction, c.myReaction);
        QCOMPARE(liked.replies, c.replies);

        // The clear flag wins even when an emoji is given with it.
        QCOMPARE(c.copyWith({.clearMyReaction = true, .myReaction = laugh}).myReaction, std::nullopt);
        QCOMPARE(c.copyWith({.myReaction = laugh}).myReaction, laugh);
        QCOMPARE(c.copyWith({}), c);

        // The given list replaces the old replies as a whole and is not merged with them.
        const Comment fewer = c.copyWith({.replies = QList<Comment>{c.replies[0]}});
        QCOMPARE(fewer.replies.size(), 1);
        QCOMPARE(fewer.body, c.body);
        QCOMPARE(fewer.author, c.author);
        QCOMPARE(fewer.can, c.can);
        QCOMPARE(fewer.createdAt, c.createdAt);
        QVERIFY(fewer != c);
    }
};

// The moc include below must follow the class, since it holds the meta-object code for a Q_OBJECT
// class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestModelsReactions)
#include "tst_models_reactions.moc"
