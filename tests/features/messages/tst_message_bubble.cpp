// The message bubble: which parts a message shows and with what text, the
// image mosaic and where a tap on a picture opens the viewer, the delivery
// ticks, the swipe that answers a message, the chat background's geometry
// and repaints, and the card of a shared post in each of its states. The
// bubble itself is checked on screen for its side, its gestures and its
// silence for a message still being sent.
#include "core/models/message.h"
#include "features/messages/presentation/message_texts.h"
#include "core/widgets/box_shadow_item.h"
#include "features/messages/presentation/widgets/bubble_frame.h"
#include "features/messages/presentation/widgets/chat_canvas.h"
#include "features/messages/presentation/widgets/message_bubble_model.h"
#include "features/messages/presentation/widgets/shared_post_card.h"
#include "features/messages/presentation/widgets/swipe_to_reply.h"
#include "posts/application/post_cache.h"
#include "support/image_difference.h"
#include "support/screen_fixture.h"

#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

// Lets a Json value travel in a QVariant, which the data tables need for their Json columns. The
// macro specialises a Qt template and so has to stand outside every namespace.
Q_DECLARE_METATYPE(pelm::Json)

using namespace pelm;
using namespace pelm::testing;

namespace {

// The signed-in user of the fixtures has id 1, whereas messageOf() names sender 5 by default, so a
// message belongs to somebody else unless a row says otherwise.
const Json viewer{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Builds a message through the same JSON parsing the models offer, from a small valid base. Fields
// in extra replace those of the base by top-level key; a nested object is swapped whole, not
// merged. So {"is_mine", true} alone makes an own message that still carries sender_id 5.
Message messageOf(const Json &extra, bool pending = false)
{
    Json json{{"id", 40}, {"conversation_id", 1}, {"sender_id", 5}, {"body", ""}, {"is_mine", false},
              {"created_at", "2026-12-01T10:05:00Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json[it.key()] = it.value();
    Message message = Message::fromJson(json);
    // Pending is set on the parsed message, since it is passed here apart from the JSON fields.
    message.pending = pending;
    return message;
}

// The default 800 by 600 is the plain 4:3 case of the mosaic. A null url leaves the key out
// altogether, which is how the tests make a picture without an address.
Json imageJson(qint64 id, const Json &url, qint64 width = 800, qint64 height = 600)
{
    Json image{{"id", id}, {"type", "image"}, {"width", width}, {"height", height}};
    if (!url.is_null())
        image["url"] = url;
    return image;
}

// A message with every part a bubble shows, from a group where the sender
// is named.
Json everyPart()
{
    // The four attachments are chosen to land in four different parts: an image, a plain file, a
    // file flagged as audio, and a link. The message is not the user's own, so it has no tick. Its
    // shared post is 120, and a test that shows it on screen has to answer /posts/120.
    return Json{{"forwarded_from_id", 9},
                {"forwarded_from", {{"name", "Олег"}}},
                {"sender", {{"id", 5}, {"name", "Мария"}}},
                {"reply_to", {{"id", 3}, {"body", "Вопрос"}}},
                {"attachments",
                 Json::array({imageJson(1, "/i.png"),
                              {{"id", 2}, {"type", "file"}, {"name", "a.pdf"}, {"url", "/a.pdf"}},
                              {{"id", 3}, {"type", "file"}, {"is_audio", true}, {"url", "/v.ogg"}},
                              {{"id", 4}, {"type", "link"}, {"url", "https://example.org"}}})},
                {"shared_post_id", 120},
                {"body", "Ответ"},
                {"is_edited", true},
                {"reactions", Json::array({{{"emoji", "👍"}, {"count", 2}}})}};
}

// The looks of the frame tests: the user's own bubble, another's with its
// faint edge, and a strong thick edge that shows where every edge pixel
// lands.
BubbleStyle frameStyle(const QString &look)
{
    // A look other than the two named ones falls through to the thick edge, so a misspelt row name
    // would silently test that style.
    if (look == QLatin1String("own"))
        return {QColor(0xFF6366F1), QColor(0xFF4F46E5), Qt::transparent, 0, 12, 6, true};
    if (look == QLatin1String("others'"))
        return {QColor(0xFFFFFFFF), QColor(0xFFF8F9FC), QColor::fromRgba(0x0F0F172A), 1, 12, 6, false};
    return {QColor(0xFF2040C0), QColor(0xFF20C060), QColor(0xC0FF0000), 2, 12, 6, false};
}

// The default body carries the id, so post 5 reads "Запись 5"; tables that expect this text rely
// on their row leaving the body alone. As in messageOf(), extra replaces whole top-level fields.
Json postJson(qint64 id, const Json &extra = Json::object())
{
    Json post{{"id", id},
              {"body", "Запись " + std::to_string(id)},
              {"author", {{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}}},
              {"likes_count", 0},
              {"comments_count", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        post[it.key()] = it.value();
    return post;
}

// Keeps the order of the JSON array, because the tests address pictures by their position in this
// list.
QList<Attachment> images(const Json &list)
{
    QList<Attachment> out;
    for (const Json &item : list)
        out << Attachment::fromJson(item);
    return out;
}

// One readable string per layout makes a failed comparison show every tile at once. Fractions are
// rounded by arg(), so an expected string with a fraction must be made with arg() too, as the
// panorama row does.
QString rects(const QList<QRectF> &tiles)
{
    QStringList out;
    for (const QRectF &t : tiles)
        out << QStringLiteral("%1,%2 %3x%4").arg(t.x()).arg(t.y()).arg(t.width()).arg(t.height());
    return out.join(QLatin1String("; "));
}

// One card model of a shared post over the signed-in application container.
struct CardFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    CardFixture() : ScreenFixture(viewer) {}

    // The id is set before start(), so loading begins with the post already known. The caller owns
    // the model and can destroy it to stop showing the card. Ids pass as double, which holds
    // integers exactly up to 2^53.
    std::unique_ptr<SharedPostCardModel> card(qint64 postId)
    {
        auto model = std::make_unique<SharedPostCardModel>();
        model->setPostId(double(postId));
        model->start();
        return model;
    }
    // Loading has ended once either sign appears: a post, or a note other than the loading one.
    // Both are needed, as a loaded post may have an empty note and a failed one has no post. False
    // means the wait ran out.
    bool settled(SharedPostCardModel &model)
    {
        return QTest::qWaitFor([&] { return model.note() != SharedPostCardModel::loadingText || model.hasPost(); });
    }
};

// A bubble on screen, 480 wide, in a 1280-wide window.
struct BubbleFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();
    WarningCollector warnings;

    BubbleFixture() : ScreenFixture(viewer) {}

    // Gives back null when the item could not be opened, so callers check the result before using
    // it. The sender's name is off unless asked for.
    QQuickItem *show(const Message &message, bool showSender = false)
    {
        QQuickItem *bubble = open(QStringLiteral("MessageBubble.qml"),
                                  {{"message", QVariant::fromValue(message)}, {"showSender", showSender}});
        if (bubble) {
            // As a list gives it: the width, and the height it asks for.
            bubble->setWidth(480);
            // Resetting the height lets it follow the implicit height again. That has to come
            // after the width, as the height of wrapped text depends on it; the short wait then
            // leaves time for layout.
            bubble->resetHeight();
            QTest::qWait(50);
        }
        return bubble;
    }
    // Looks for visible items alone, so a null result can mean hidden as well as absent.
    QQuickItem *item(const char *name) const { return findVisibleItem(screen, QLatin1String(name)); }
    // Mouse events of QTest are given in window coordinates, hence the mapping to the scene
    // instead of to the parent.
    QPointF centreOf(QQuickItem *item) const { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }
    // Sends a press, ten even moves and a release along one horizontal line. With dx 80 the
    // pointer goes 8 pixels at a time, so a drag handler sees the distance grow as it would under
    // a real hand instead of one jump.
    void drag(QPointF from, qreal dx)
    {
        QTest::mousePress(&harness->window(), Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&harness->window(), (from + QPointF(dx * step / 10, 0)).toPoint(), 16);
        // The release is sent at the full distance, the same spot as the tenth move, so letting go
        // adds no movement. The wait after it lets the handlers' reactions run before the test
        // looks.
        QTest::mouseRelease(&harness->window(), Qt::LeftButton, {}, (from + QPointF(dx, 0)).toPoint(), 16);
        QTest::qWait(20);
    }
};

} // namespace

class TestMessageBubble : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- what the bubble shows

    void parts_data()
    {
        QTest::addColumn<Json>("fields");
        QTest::addColumn<bool>("showSender");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("forwarded");

        QTest::newRow("only forwarded: the line and the time")
            << Json{{"forwarded_from_id", 9}, {"forwarded_from", {{"name", "Олег"}}}} << false << "forwarded,meta"
            << "Переслано от Олег";
        // The id alone marks a message as forwarded. Without the origin's record the line stays
        // and an ellipsis stands for the name.
        QTest::newRow("forwarded from a lost origin")
            << Json{{"forwarded_from_id", 9}, {"body", "Текст"}} << false << "forwarded,text,meta" << "Переслано от …";
        QTest::newRow("group sender shown") << Json{{"sender", {{"id", 5}, {"name", "Мария"}}}, {"body", "Привет"}}
                                            << true << "sender,text,meta" << "";
        // Asking for the sender is not enough: without a record there is no name to show, so the
        // part is left out instead of standing empty.
        QTest::newRow("group sender without a record")
            << Json{{"body", "Привет"}} << true << "text,meta" << "";
        QTest::newRow("own message never names its sender")
            << Json{{"is_mine", true}, {"sender", {{"id", 1}, {"name", "Анна"}}}, {"body", "Да"}} << true << "text,meta"
            << "";
        // A body of spaces and line breaks counts as empty, so the post's card gets no blank text
        // under it.
        QTest::newRow("whitespace body is no text") << Json{{"body", "  \n "}, {"shared_post_id", 120}} << false
                                                    << "sharedPost,meta" << "";
        // Attachments do not stay together: images, files and voice come before the text, links
        // after it. Being edited adds no part of its own to this list.
        QTest::newRow("everything, in order")
            << everyPart() << true << "forwarded,sender,quote,images,files,voice,sharedPost,text,links,meta,reactions"
            << "Переслано от Олег";
    }

    void parts()
    {
        QFETCH(Json, fields);
        QFETCH(bool, showSender);
        QFETCH(QString, parts);
        QFETCH(QString, forwarded);
        const Message message = messageOf(fields);
        QCOMPARE(BubbleParts::of(message, showSender).names().join(QLatin1Char(',')), parts);
        QCOMPARE(forwardedText(message), forwarded);
    }

    // Cells are kept as int in the table and cast back at the comparison. The blank and none cases
    // must stay apart: a blank still takes the avatar's width, so a message without a sender
    // record lines up with its neighbours.
    void avatarCell_data()
    {
        QTest::addColumn<Json>("fields");
        QTest::addColumn<bool>("showSender");
        QTest::addColumn<int>("cell");
        QTest::newRow("sender shown") << Json{{"sender", {{"id", 5}, {"name", "Мария"}}}} << true << int(AvatarCell::avatar);
        QTest::newRow("no record: a blank of its width") << Json::object() << true << int(AvatarCell::blank);
        QTest::newRow("not shown: no cell at all") << Json{{"sender", {{"id", 5}, {"name", "Мария"}}}} << false
                                                   << int(AvatarCell::none);
        QTest::newRow("own") << Json{{"is_mine", true}} << true << int(AvatarCell::none);
    }

    void avatarCell()
    {
        QFETCH(Json, fields);
        QFETCH(bool, showSender);
        QFETCH(int, cell);
        QCOMPARE(int(avatarCellOf(messageOf(fields), showSender)), cell);
    }

    // Spaces around the quoted text are trimmed, and both an empty and a missing body fall back to
    // "Вложение". An unnamed sender falls back to "Сообщение", independently of the body.
    void quoteTexts_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("body");
        QTest::newRow("answer to a text") << Json{{"id", 3}, {"sender_name", "Мария"}, {"body", "  Как дела?  "}}
                                          << "Мария" << "Как дела?";
        QTest::newRow("answer to an attachment only") << Json{{"id", 3}, {"sender_name", "Мария"}, {"body", ""}}
                                                      << "Мария" << "Вложение";
        QTest::newRow("no body at all") << Json{{"id", 3}, {"sender_name", "Мария"}} << "Мария" << "Вложение";
        QTest::newRow("unknown sender") << Json{{"id", 3}, {"body", "Текст"}} << "Сообщение" << "Текст";
    }

    void quoteTexts()
    {
        QFETCH(Json, reply);
        QFETCH(QString, sender);
        QFETCH(QString, body);
        const ReplyPreview preview = messageOf(Json{{"reply_to", reply}}).replyToOrEmpty();
        QCOMPARE(quoteSenderText(preview), sender);
        QCOMPARE(quoteBodyText(preview), body);
    }

    // The last row sets is_read on another person's message and still expects no icon, so
    // ownership comes before the read state.
    void ticks_data()
    {
        QTest::addColumn<Json>("fields");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("icon");
        QTest::newRow("sent") << Json{{"is_mine", true}} << false << "check";
        QTest::newRow("read") << Json{{"is_mine", true}, {"is_read", true}} << false << "check-check";
        QTest::newRow("pending") << Json{{"is_mine", true}} << true << "clock";
        QTest::newRow("others' messages have none") << Json{{"is_read", true}} << false << "";
    }

    void ticks()
    {
        QFETCH(Json, fields);
        QFETCH(bool, pending);
        QFETCH(QString, icon);
        QCOMPARE(tickIconName(messageOf(fields, pending)), icon);
    }

    void clockIsLocalTime()
    {
        Message message = messageOf(Json::object());
        // The time is built in the local zone, so the expected 07:04 holds on a machine in any
        // zone. A UTC time would shift by the local offset.
        message.createdAt = QDateTime(QDate(2026, 12, 1), QTime(7, 4), Qt::LocalTime);
        QCOMPARE(messageClock(message), QStringLiteral("07:04"));
        // A message may lack a creation time; the clock is then an empty string instead of a
        // made-up hour.
        message.createdAt.reset();
        QCOMPARE(messageClock(message), QString());
    }

    // Negative ids must give the colour of their positive twin. In C++ a remainder keeps the sign
    // of its left side, so a negative id used as it is could point before the start of a palette.
    void nameTone_data()
    {
        QTest::addColumn<qint64>("senderId");
        QTest::addColumn<QString>("tone");
        QTest::newRow("7") << qint64(7) << "#ff059669";
        QTest::newRow("-7 as its positive") << qint64(-7) << "#ff059669";
        QTest::newRow("6 wraps to the first") << qint64(6) << "#ff4f46e5";
    }

    void nameTone()
    {
        QFETCH(qint64, senderId);
        QFETCH(QString, tone);
        Message message = messageOf(Json{{"sender_id", senderId}});
        MessageBubbleModel model;
        // The model takes the message in a QVariant, as a binding from QML would hand it over.
        model.setMessage(QVariant::fromValue(message));
        QCOMPARE(model.senderTone().name(QColor::HexArgb), tone);
    }

    void accessibleNames()
    {
        const Message own = messageOf(Json{{"is_mine", true}, {"body", "Привет"}, {"is_edited", true}, {"is_read", true}});
        // The beginning and the end are checked apart and what lies between is left open. The
        // message's time is fixed in UTC, so a clock text made from it would differ with the zone
        // of the machine.
        QVERIFY(bubbleAccessibleName(own).startsWith(QStringLiteral("Вы, Привет, изменено, ")));
        QVERIFY(bubbleAccessibleName(own).endsWith(QStringLiteral(", прочитано")));
        // With an empty body the attachment has to speak for the message: a single picture is read
        // out as "Фото".
        const Message other = messageOf(Json{{"sender", {{"id", 5}, {"name", "Мария"}}}, {"attachments", Json::array({imageJson(1, "/i.png")})}});
        QVERIFY(bubbleAccessibleName(other).startsWith(QStringLiteral("Мария, Фото, ")));
        // The same reaction has two texts. The chip shows just the emoji and the count, while the
        // accessible name also says that it is the user's own.
        MessageReaction reaction{QStringLiteral("🔥"), 3, true};
        QCOMPARE(reactionAccessibleName(reaction), QStringLiteral("Реакция 🔥 3, ваша"));
        QCOMPARE(reactionLabel(reaction), QStringLiteral("🔥 3"));
    }

    // ---- pictures

    void mosaic_data()
    {
        QTest::addColumn<Json>("list");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QString>("tiles");
        QTest::newRow("one 4:3") << Json::array({imageJson(1, "/a")}) << QSizeF(240, 180) << "0,0 240x180";
        QTest::newRow("one panorama, kept at 1.9") << Json::array({imageJson(1, "/a", 3800, 1000)})
                                                   << QSizeF(240, 240 / 1.9) << QStringLiteral("0,0 240x%1").arg(240 / 1.9);
        QTest::newRow("one tall strip, kept at 0.75") << Json::array({imageJson(1, "/a", 500, 2000)}) << QSizeF(240, 320)
                                                      << "0,0 240x320";
        // Sizes of zero cannot give a ratio, so the layout falls back to 4:3.
        QTest::newRow("one of unknown size, 4:3") << Json::array({imageJson(1, "/a", 0, 0)}) << QSizeF(240, 180) << "0,0 240x180";
        // Several pictures use square tiles of 110 with a gap of 4: the second starts at 114 and
        // the pair is 224 wide. The third opens a new row at 114, and the height grows to 224 in
        // the same way.
        QTest::newRow("two, one line") << Json::array({imageJson(1, "/a"), imageJson(2, "/b")}) << QSizeF(224, 110)
                                       << "0,0 110x110; 114,0 110x110";
        QTest::newRow("three: two, then one")
            << Json::array({imageJson(1, "/a"), imageJson(2, "/b"), imageJson(3, "/c")}) << QSizeF(224, 224)
            << "0,0 110x110; 114,0 110x110; 0,114 110x110";
    }

    void mosaic()
    {
        QFETCH(Json, list);
        QFETCH(QSizeF, size);
        QFETCH(QString, tiles);
        const BubbleMosaic mosaic = BubbleMosaic::of(images(list));
        QCOMPARE(QSizeF(mosaic.width, mosaic.height), size);
        QCOMPARE(rects(mosaic.tiles), tiles);
    }

    // The index counts within the pictures that have an address, not within the message. Tapping
    // position 2 gives index 1, because the picture at position 1 is dropped. In rows that open
    // nothing the index is a filler and is not compared.
    void viewerTarget_data()
    {
        QTest::addColumn<int>("tapped");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("index");
        // /a, none, /c, /d: the viewer gets /a, /c, /d.
        QTest::newRow("first") << 0 << true << 0;
        QTest::newRow("without an address: nothing") << 1 << false << 0;
        QTest::newRow("after the gap") << 2 << true << 1;
        QTest::newRow("last") << 3 << true << 2;
        QTest::newRow("out of range") << 4 << false << 0;
    }

    void viewerTarget()
    {
        QFETCH(int, tapped);
        QFETCH(bool, opens);
        QFETCH(int, index);
        const auto list = images(Json::array({imageJson(1, "/a"), imageJson(2, nullptr), imageJson(3, "/c"), imageJson(4, "/d")}));
        const auto target = viewerTargetOf(list, tapped);
        QCOMPARE(target.has_value(), opens);
        if (!target)
            return;
        QCOMPARE(target->urls.size(), 3);
        // Just the ends of the addresses are compared, so the test holds if a relative path is
        // resolved against a base address.
        QVERIFY(target->urls.at(0).endsWith(QLatin1String("/a")));
        QVERIFY(target->urls.at(2).endsWith(QLatin1String("/d")));
        QCOMPARE(target->index, index);
    }

    // ---- the swipe

    void swipe_data()
    {
        QTest::addColumn<QList<qreal>>("moves");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<int>("replies");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<qreal>("peak");

        QTest::newRow("60 in one go") << QList<qreal>{60} << false << 1 << 1 << qreal(60);
        QTest::newRow("60 in steps arms once at 56") << QList<qreal>{20, 20, 16, 2, 2} << false << 1 << 1 << qreal(60);
        QTest::newRow("50 springs back") << QList<qreal>{50} << false << 0 << 0 << qreal(50);
        QTest::newRow("to the left does nothing") << QList<qreal>{-30, -10} << false << 0 << 0 << qreal(0);
        // Arming lasts until the gesture is over. Here the offset ends at 30, well below 56, and
        // the answer is still sent.
        QTest::newRow("back below 56 after arming still answers") << QList<qreal>{60, -30} << false << 1 << 1 << qreal(60);
        QTest::newRow("kept to 72") << QList<qreal>{100} << false << 1 << 1 << qreal(72);
        // The click was already given at 56 and cannot be taken back, so a cancelled gesture
        // counts one click and no reply.
        QTest::newRow("taken away: no answer") << QList<qreal>{60} << true << 0 << 1 << qreal(60);
    }

    void swipe()
    {
        QFETCH(QList<qreal>, moves);
        QFETCH(bool, cancelled);
        QFETCH(int, replies);
        QFETCH(int, clicks);
        QFETCH(qreal, peak);
        SwipeToReply swipe;
        QSignalSpy replied(&swipe, &SwipeToReply::replyRequested);
        QSignalSpy armed(&swipe, &SwipeToReply::armedNow);
        qreal highest = 0;
        for (qreal move : moves) {
            swipe.move(move);
            // The peak has to be gathered during the moves, because ending or cancelling sets the
            // offset back to zero.
            highest = std::max(highest, swipe.dx());
            // The offset stays within zero and the maximum after each step, so neither a drag to
            // the left nor a long one can push the bubble out of its range.
            QVERIFY(swipe.dx() >= 0 && swipe.dx() <= SwipeToReply::maxOffset);
        }
        QCOMPARE(highest, peak);
        if (cancelled)
            swipe.cancel();
        else
            swipe.end();
        QCOMPARE(replied.size(), replies);
        QCOMPARE(armed.size(), clicks);
        // Ending and cancelling leave the same clean state, so the next gesture starts unarmed and
        // from zero.
        QCOMPARE(swipe.dx(), qreal(0));
        QVERIFY(!swipe.armed());
    }

    // Steps add up here to 4, 28 and 68. At 4 the icon is still hidden, at 28 it is half visible,
    // being halfway to 56, and at 68 the opacity stays capped at 1.
    void swipeIcon()
    {
        SwipeToReply swipe;
        swipe.move(4);
        QVERIFY(!swipe.iconShown());
        swipe.move(24);
        QVERIFY(swipe.iconShown());
        QCOMPARE(swipe.iconOpacity(), 0.5);
        swipe.move(40);
        QCOMPARE(swipe.iconOpacity(), 1.0);
    }

    void swipeFollowsTheDragTranslation()
    {
        // A handler reports the whole translation: the step is what changed.
        SwipeToReply swipe;
        QSignalSpy replied(&swipe, &SwipeToReply::replyRequested);
        swipe.dragTo(30);
        // The step is 60, so the offset would be 90 and is held at 72. Going back to 70 is then a
        // step of -20 from the held value and gives 52, not 70: the bubble follows the hand back
        // at once.
        swipe.dragTo(90);
        QCOMPARE(swipe.dx(), qreal(72));
        swipe.dragTo(70);
        QCOMPARE(swipe.dx(), qreal(52));
        swipe.end();
        QCOMPARE(replied.size(), 1);
        // Ending also forgets the last reported translation. Were 70 still remembered, this drag
        // would count as a step of -50 and the bubble would stay at zero.
        swipe.dragTo(20);
        QCOMPARE(swipe.dx(), qreal(20));
    }

    // While disabled, a move far past the arming point leaves the offset at zero, so ending the
    // gesture has nothing to answer.
    void swipeDisabledForPending()
    {
        SwipeToReply swipe;
        swipe.setEnabled(false);
        QSignalSpy replied(&swipe, &SwipeToReply::replyRequested);
        swipe.move(70);
        swipe.end();
        QCOMPARE(swipe.dx(), qreal(0));
        QCOMPARE(replied.size(), 0);
    }

    // ---- the background

    void canvasGeometry()
    {
        const auto g = ChatCanvasGeometry::of(QSizeF(1000, 700), false);
        QCOMPARE(g.glows.size(), 3);
        QCOMPARE(g.glows.at(0).radius, 800.0);
        QCOMPARE(g.glows.at(0).centre, QPointF(120, -84));
        QCOMPARE(g.glows.at(1).radius, 800.0);
        QCOMPARE(g.glows.at(1).centre, QPointF(1120, 756));
        QCOMPARE(g.glows.at(2).radius, 640.0);
        QCOMPARE(g.glows.at(2).centre, QPointF(880, 56));
        QCOMPARE(g.dotX(0), 1.0);
        QCOMPARE(g.dotX(g.columns - 1), 991.0);
        QCOMPARE(g.dotY(0), 1.0);
        QCOMPARE(g.dotY(g.rows - 1), 683.0);
        QCOMPARE(g.columns, 46);
        QCOMPARE(g.rows, 32);
        // Exactly on the edge is outside: x < W.
        QCOMPARE(ChatCanvasGeometry::of(QSizeF(23, 23), false).columns, 1);
        // An empty area has no dots at all, so a canvas that has not been given a size yet is a
        // valid input.
        QCOMPARE(ChatCanvasGeometry::of(QSizeF(0, 0), false).columns, 0);
    }

    void canvasGlowStrengths_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QList<qreal>>("opacities");
        QTest::newRow("light") << false << QList<qreal>{0.30, 0.28, 0.14};
        QTest::newRow("dark") << true << QList<qreal>{0.28, 0.22, 0.12};
    }

    void canvasGlowStrengths()
    {
        QFETCH(bool, dark);
        QFETCH(QList<qreal>, opacities);
        const auto g = ChatCanvasGeometry::of(QSizeF(400, 300), dark);
        // The tolerance covers alpha stored in 8 bits, where one step is about 0.004. The index is
        // the failure message, so a miss names the glow.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(g.glows.at(i).color.alphaF() - opacities.at(i)) < 0.01, qPrintable(QString::number(i)));
        // rgb() leaves the alpha out, so this compares the hue of the first glow apart from its
        // strength.
        QCOMPARE(g.glows.at(0).color.rgb(), QColor(0xFF6366F1).rgb());
    }

    void canvasRepaintsOnlyOnChange()
    {
        ScreenFixture screen(std::nullopt);
        auto *canvas = qobject_cast<ChatCanvas *>(screen.harness->createFromText(
            "import QtQuick\nimport Pelm.Messages\nChatCanvas { width: 300; height: 200 }"));
        QVERIFY(canvas);
        // Painting happens when the window draws its first frame, not when the item is made, so
        // the count has to be waited for.
        QTRY_COMPARE(canvas->paintCount(), 1);
        const QImage light = screen.harness->window().grabWindow();
        canvas->setDark(false);
        canvas->setY(10); // moved, as under a scrolling list: the picture stays
        // Grabbing renders a frame, which gives a repaint that was wrongly asked for the chance to
        // run and be counted. Without it the count could be right merely because nothing had been
        // drawn yet.
        screen.harness->window().grabWindow();
        QCOMPARE(canvas->paintCount(), 1);
        // Back to its first place, so that the same pixel of the light and the dark picture shows
        // the same spot of the canvas.
        canvas->setY(0);
        // Without colours of its own it takes the dark palette's.
        canvas->setDark(true);
        QCOMPARE(canvas->baseColor(), QColor(0xFF030712));
        QCOMPARE(canvas->dotColor(), QColor::fromRgba(0x1F94A3B8));
        const QImage dark = screen.harness->window().grabWindow();
        QCOMPARE(canvas->paintCount(), 2);
        // The palette's own values, bound by a view, change nothing shown.
        canvas->setBaseColor(QColor(0xFF030712));
        canvas->setDotColor(QColor::fromRgba(0x1F94A3B8));
        screen.harness->window().grabWindow();
        QCOMPARE(canvas->paintCount(), 2);
        // Midway between dots the base shows through the glows.
        QVERIFY(qGray(light.pixel(150, 110)) > 150);
        QVERIFY(qGray(dark.pixel(150, 110)) < 60);
    }

    // Laid in bands, the picture on screen is the background painted whole:
    // each band lands where it belongs, the last one shorter.
    void canvasShowsItsPictureWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("bands and a short last one") << QSize(300, 200);
        QTest::newRow("one band") << QSize(120, ChatCanvas::bandRows);
    }

    void canvasShowsItsPictureWhole()
    {
        QFETCH(QSize, size);
        ScreenFixture screen(std::nullopt);
        // The canvas is set off from the window's corner, so a band placed relative to the window
        // instead of the item would show as a difference.
        auto *canvas = qobject_cast<ChatCanvas *>(screen.harness->createFromText(
            "import QtQuick\nimport Pelm.Messages\nChatCanvas { x: 10; y: 10 }"));
        QVERIFY(canvas);
        canvas->setSize(QSizeF(size));
        QQuickWindow &window = screen.harness->window();
        const QImage shown = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        const qreal scale = window.effectiveDevicePixelRatio();
        // The expected picture is made in device pixels, as the grabbed one is. Sizes are rounded
        // up so that a fractional scale still covers the last partly filled row and column.
        QImage expected(QSize(qCeil(size.width() * scale), qCeil(size.height() * scale)), QImage::Format_RGB32);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is compared.
            QPainter painter(&expected);
            painter.scale(scale, scale);
            // The reference uses the colours the canvas itself reports, so the test is about how
            // the picture is laid out, not about the palette.
            ChatCanvas::paintBackground(painter, QSizeF(size), false, canvas->baseColor(), canvas->dotColor());
        }
        const QPoint at = (QPointF(10, 10) * scale).toPoint();
        const auto [worst, where] = worstDifference(shown.copy(QRect(at, expected.size())), expected);
        // A difference of up to 2 is let through for rounding. A band in the wrong place would
        // show far more where a dot or its gap is moved.
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("differs by %1 at %2,%3").arg(worst).arg(where.x()).arg(where.y())));
    }

    // ---- the bubble's frame

    // The fill made from the look's shared corners and edge is the fill
    // traced and stroked as paths, at every scale and on either side.
    void frameFillMatchesThePaths_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("own line") << "own" << QSize(180, 58) << 1.0;
        QTest::newRow("another's line") << "others'" << QSize(96, 48) << 1.0;
        QTest::newRow("thick edge, tall") << "thick" << QSize(268, 300) << 1.0;
        QTest::newRow("own at 2x") << "own" << QSize(360, 116) << 2.0;
        QTest::newRow("thick edge at 1.5x") << "thick" << QSize(270, 87) << 1.5;
        QTest::newRow("just holds its corners") << "thick" << QSize(28, 28) << 1.0;
        QTest::newRow("too small for them") << "thick" << QSize(24, 20) << 1.0;
    }

    void frameFillMatchesThePaths()
    {
        QFETCH(QString, look);
        QFETCH(QSize, pixels);
        QFETCH(qreal, dpr);
        const BubbleStyle style = frameStyle(look);
        // Two ways to the same picture are compared: paintFill() puts it together from shared
        // pieces, paintFillDirectly() draws it as paths and serves as the reference. A change to
        // how a bubble looks has to reach both.
        const QImage fill = BubbleFrame::paintFill(pixels, dpr, style);
        QCOMPARE(fill.size(), pixels);
        const auto [worst, where] = worstDifference(fill, BubbleFrame::paintFillDirectly(pixels, dpr, style));
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("differs by %1 at %2,%3").arg(worst).arg(where.x()).arg(where.y())));
    }

    // On screen a frame shows its shadows' whole picture under its fill:
    // the stretched pieces land where they belong, and it follows a change
    // of size.
    void frameOnScreen_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QSize>("size");
        QTest::newRow("own line") << "own" << QSize(180, 58);
        QTest::newRow("another's line") << "others'" << QSize(96, 48);
        QTest::newRow("thick edge, tall") << "thick" << QSize(268, 300);
        QTest::newRow("too small to stretch") << "thick" << QSize(24, 20);
    }

    void frameOnScreen()
    {
        QFETCH(QString, look);
        QFETCH(QSize, size);
        ScreenFixture screen(std::nullopt);
        auto *frame = qobject_cast<BubbleFrame *>(
            screen.harness->createFromText("import QtQuick\nimport Pelm.Messages\nBubbleFrame { x: 40; y: 40 }"));
        QVERIFY(frame);
        const BubbleStyle style = frameStyle(look);
        // Colours, edge and side are taken from the style, but no radius is set. The reference
        // uses the style's radius, so the frame's own default has to agree with it.
        frame->setColors({style.first, style.last});
        frame->setBorderColor(style.border);
        frame->setBorderWidth(style.borderWidth);
        frame->setTailOnRight(style.tailOnRight);
        const QVariantList shadows = bubbleShadows(style.tailOnRight);
        frame->setShadows(shadows);
        QQuickWindow &window = screen.harness->window();
        // The frame is first drawn larger by 30 and 20 and only then set to the size under test.
        // Pieces left over from the first size would show up in the comparison.
        frame->setSize(QSizeF(size) + QSizeF(30, 20));
        window.grabWindow();
        frame->setSize(size);
        const QImage shown = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);

        QImage expected(shown.size(), QImage::Format_ARGB32_Premultiplied);
        // The window's corner pixel stands for the background. This works because the frame starts
        // 40 in from both edges, which has to leave the corner free of shadow.
        expected.fill(shown.pixel(0, 0));
        {
            const qreal extent = ShadowPatch::extentOf(shadows);
            QPainter painter(&expected);
            // The shadow picture is wider than the bubble by the extent on each side, so it starts
            // that much further up and left. It is made whole, without stretching, and painted
            // first because the fill covers it.
            painter.drawImage(QPointF(40 - extent, 40 - extent),
                              ShadowPatch::make(shadows, style.radius, size, extent, 1, {.stretch = false}).image);
            painter.drawImage(QPointF(40, 40), BubbleFrame::paintFillDirectly(size, 1, style));
        }
        const auto [worst, where] = worstDifference(shown, expected);
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("differs by %1 at %2,%3").arg(worst).arg(where.x()).arg(where.y())));
    }

    // ---- the shared post card

    void sharedPostFromCacheCostsNoRequest()
    {
        CardFixture f;
        QVERIFY(f.signIn());
        // The handle is kept in a local so that the post's provider stays acquired while the card
        // is made and read.
        auto held = f.container().acquire(postProvider, qint64(5));
        f.container().read(postCacheProvider).put(Post::fromJson(postJson(5)));
        auto card = f.card(5);
        // Checked with no wait in between: a cached post must be there as soon as the card starts,
        // without a loading note first.
        QVERIFY(card->hasPost());
        QCOMPARE(card->body(), QStringLiteral("Запись 5"));
        // A request would leave a little later, through the event loop. The pause gives it time to
        // show up, so that the count of zero means something.
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/posts/5")), 0);
    }

    // Fields are laid over postJson(5), so a row that sets no body expects "Запись 5". The note
    // fills in when a loaded post has neither text nor picture to show: "Опрос" for a poll,
    // "Запись" for nothing at all.
    void sharedPostStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("fields");
        QTest::addColumn<bool>("hasPost");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("image");

        const Json author{{"id", 7}, {"name", "Борис"}};
        QTest::newRow("text") << 200 << Json{{"author", author}, {"body", "  Длинный текст  "}} << true << "" << "Борис"
                              << "Длинный текст" << false;
        QTest::newRow("only images: the first") << 200
                                                << Json{{"author", author},
                                                        {"body", ""},
                                                        {"attachments", Json::array({imageJson(1, "/p1.png"), imageJson(2, "/p2.png")})}}
                                                << true << "" << "Борис" << "" << true;
        QTest::newRow("only a poll") << 200
                                     << Json{{"author", author},
                                             {"body", ""},
                                             {"poll", {{"question", "Куда?"}, {"options", Json::array({{{"id", 1}, {"text", "Туда"}}})}}}}
                                     << true << "Опрос" << "Борис" << "" << false;
        QTest::newRow("nothing to show") << 200 << Json{{"author", author}, {"body", ""}} << true << "Запись" << "Борис"
                                         << "" << false;
        // The owner gives the title for a community's wall alone. On a user's wall the owner is
        // Вера and the title is still the author, Борис.
        QTest::newRow("on a community's wall")
            << 200 << Json{{"author", author}, {"owner", {{"type", "community"}, {"id", 3}, {"name", "Клуб походов"}}}}
            << true << "" << "Клуб походов" << "Запись 5" << false;
        QTest::newRow("on a user's wall: the author")
            << 200 << Json{{"author", author}, {"owner", {{"type", "user"}, {"id", 8}, {"name", "Вера"}}}} << true << ""
            << "Борис" << "Запись 5" << false;
        // A deleted and a hidden post read the same, so the card does not tell one from the other.
        // Another failure gets a different note.
        QTest::newRow("deleted") << 404 << Json::object() << false << "Запись недоступна" << "" << "" << false;
        QTest::newRow("hidden") << 403 << Json::object() << false << "Запись недоступна" << "" << "" << false;
        QTest::newRow("failed") << 500 << Json::object() << false << "Запись" << "" << "" << false;
    }

    void sharedPostStates()
    {
        QFETCH(int, status);
        QFETCH(Json, fields);
        QFETCH(bool, hasPost);
        QFETCH(QString, note);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, image);
        CardFixture f;
        // The answer is registered before the card exists, since the card asks for its post as
        // soon as it starts.
        f.service.on(QStringLiteral("GET"), QStringLiteral("/posts/5"),
                     status == 200 ? FakeResponse::ok(Json{{"data", postJson(5, fields)}})
                                   : FakeResponse::withStatus(status, Json{{"message", "Нет"}}));
        QVERIFY(f.signIn());
        auto card = f.card(5);
        // The event loop has not run since the card started, so the answer cannot have arrived and
        // the loading note must still be there.
        QCOMPARE(card->note(), SharedPostCardModel::loadingText);
        QVERIFY(f.settled(*card));
        QCOMPARE(card->hasPost(), hasPost);
        QCOMPARE(card->note(), note);
        QCOMPARE(card->title(), title);
        QCOMPARE(card->body(), body);
        // Two things in one check: rows with a picture must show the first of the two, and the
        // other rows must not show it.
        QCOMPARE(card->imageUrl().endsWith(QLatin1String("/p1.png")), image);
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/posts/5")), 1);
        // Opening works in each row, the failed ones included, because the path needs just the
        // post's id and not the loaded post.
        card->open();
        QCOMPARE(f.moves.last(), QStringLiteral("push /posts/5"));
    }

    void sharedPostOneRequestForTwoCards()
    {
        CardFixture f;
        f.service.on(QStringLiteral("GET"), QStringLiteral("/posts/5"), FakeResponse::withStatus(500));
        QVERIFY(f.signIn());
        auto first = f.card(5);
        auto second = f.card(5);
        QVERIFY(f.settled(*first));
        // The second card is not waited for on its own. When the first has its failure the second
        // must have it too, as they share one load.
        QCOMPARE(second->note(), SharedPostCardModel::failedText);
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/posts/5")), 1);
        // A failure is not retried while a card shows it; a card made after
        // the last one went asks again.
        first.reset();
        second.reset();
        auto third = f.card(5);
        QVERIFY(f.settled(*third));
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/posts/5")), 2);
    }

    void goneCardStillOpensThePost()
    {
        BubbleFixture f;
        f.service.on(QStringLiteral("GET"), QStringLiteral("/posts/120"), FakeResponse::withStatus(404));
        QVERIFY(f.signIn());
        QVERIFY(f.show(messageOf(Json{{"shared_post_id", 120}})));
        // The note appears after the answer has come back through the event loop, hence the wait.
        // The label is waited for as well, since it may still hold the loading text at first.
        QTRY_VERIFY(f.item("sharedPostNote"));
        auto *box = f.item("sharedPostBox");
        QVERIFY(box);
        QTRY_COMPARE(box->property("label").toString(), QStringLiteral("Запись недоступна"));
        f.tap(box);
        QCOMPARE(f.moves.last(), QStringLiteral("push /posts/120"));
    }

    // ---- the bubble on screen

    void sides_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("showSender");
        QTest::addColumn<qreal>("left");
        QTest::newRow("others' at the left") << false << false << qreal(12);
        QTest::newRow("others' after the avatar") << false << true << qreal(8 + 28 + 12);
        QTest::newRow("own at the right") << true << false << qreal(-1);
    }

    void sides()
    {
        QFETCH(bool, own);
        QFETCH(bool, showSender);
        QFETCH(qreal, left);
        BubbleFixture f;
        QVERIFY(f.signIn());
        // The sender's record is there in each row, so the showSender flag alone decides whether
        // the avatar shifts the bubble.
        QQuickItem *bubble =
            f.show(messageOf(Json{{"is_mine", own}, {"body", "Привет"}, {"sender", {{"id", 5}, {"name", "Мария"}}}}),
                   showSender);
        QVERIFY(bubble);
        QQuickItem *frame = f.item("bubbleFrame");
        QVERIFY(frame);
        // Measured in the row's own coordinates, which leaves out where the row itself lies in the
        // window.
        const QRectF box = frame->mapRectToItem(bubble, QRectF(0, 0, frame->width(), frame->height()));
        if (left < 0)
            QCOMPARE(box.right(), bubble->width() - 12);
        else
            QCOMPARE(box.left(), left);
        // As narrow as its text allows.
        QVERIFY2(box.width() < 150, qPrintable(QString::number(box.width())));
        // A broken binding in QML prints a warning and carries on, so the collected warnings are
        // checked to turn it into a failure.
        QVERIFY2(f.warnings.warnings().isEmpty(), qPrintable(f.warnings.warnings().join('\n')));
    }

    // A row makes only the parts its message shows: a conversation holds
    // many rows, and most are a line of text and a time.
    void partsAreMadeOnlyWhenShown_data()
    {
        QTest::addColumn<Json>("fields");
        QTest::addColumn<bool>("showSender");
        QTest::addColumn<QStringList>("made");
        const Json sender{{"id", 5}, {"name", "Мария"}};
        QTest::newRow("a line of text") << Json{{"body", "Привет"}} << false << QStringList{};
        QTest::newRow("own, edited") << Json{{"is_mine", true}, {"body", "Да"}, {"is_edited", true}} << false
                                     << QStringList{"bubbleEdited", "bubbleTick"};
        QTest::newRow("sender shown") << Json{{"sender", sender}, {"body", "Привет"}} << true
                                      << QStringList{"bubbleAvatar", "bubbleSender"};
        QTest::newRow("everything")
            << everyPart()
            << true
            << QStringList{"bubbleAvatar", "bubbleForwarded", "bubbleSender", "bubbleQuote", "bubbleImages",
                           "bubbleFileRow", "bubbleVoice", "sharedPostCard", "linkPreview", "bubbleEdited",
                           "bubbleReactions"};
    }

    void partsAreMadeOnlyWhenShown()
    {
        QFETCH(Json, fields);
        QFETCH(bool, showSender);
        QFETCH(QStringList, made);
        BubbleFixture f;
        // The full row shows post 120, so its request needs an answer. A missing post is enough,
        // as the card is made whether or not the post can be loaded.
        f.service.on(QStringLiteral("GET"), QStringLiteral("/posts/120"), FakeResponse::withStatus(404));
        QVERIFY(f.signIn());
        QQuickItem *bubble = f.show(messageOf(fields), showSender);
        QVERIFY(bubble);
        // A new optional part has to be named here, or a row that makes it needlessly goes
        // unnoticed. The swipe icon is in no row's expected list: at rest, before a swipe, it must
        // not exist.
        const QStringList optional{"bubbleAvatar", "bubbleForwarded", "bubbleSender", "bubbleQuote",
                                   "bubbleImages", "bubbleFileRow", "bubbleVoice", "sharedPostCard",
                                   "linkPreview", "bubbleEdited", "bubbleTick", "bubbleReactions",
                                   "swipeReplyIcon"};
        const auto present = [&] {
            QStringList out;
            for (const QString &name : optional) {
                if (!findAll(bubble, name).isEmpty())
                    out << name;
            }
            return out;
        };
        QCOMPARE(present(), made);
        // The bubble's two keyboard rings come with its focus and go with it
        // (its controls have rings of their own).
        const auto rings = [&] { return findAll(bubble, QStringLiteral("focusRing")); };
        // Controls inside the bubble have rings under the same name, so they are counted before
        // the focus and the bubble's two are looked for on top of them.
        const qsizetype controls = rings().size();
        bubble->forceActiveFocus();
        QTRY_COMPARE(rings().size(), controls + 2);
        qsizetype shown = 0;
        // Rings of the controls exist but must stay hidden while the bubble itself has the focus,
        // so exactly the two new ones may be visible.
        for (QObject *ring : rings())
            shown += qobject_cast<QQuickItem *>(ring)->isVisible() ? 1 : 0;
        QCOMPARE(shown, 2);
        bubble->setFocus(false);
        QTRY_COMPARE(rings().size(), controls);
        // Asked again after the focus has come and gone, since making the rings must not bring
        // other parts along.
        QCOMPARE(present(), made);
        QVERIFY2(f.warnings.warnings().isEmpty(), qPrintable(f.warnings.warnings().join('\n')));
    }

    void longTextWrapsAtTheLimit()
    {
        BubbleFixture f;
        QVERIFY(f.signIn());
        // Two runs of 400 and 300 letters without a space cannot fit on a line, so this also
        // checks that the text breaks inside a word instead of widening the bubble.
        QQuickItem *bubble = f.show(messageOf(Json{{"body", std::string(400, 'a') + " " + std::string(300, 'b')}}));
        QVERIFY(bubble);
        QQuickItem *frame = f.item("bubbleFrame");
        // min(0.78 × 1280, 520), but no wider than the 480 row allows.
        QCOMPARE(frame->width(), 480.0 - 24);
        QVERIFY(frame->height() > 60);
        QVERIFY2(f.warnings.warnings().isEmpty(), qPrintable(f.warnings.warnings().join('\n')));
    }

    void gestures_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::newRow("sent") << false;
        QTest::newRow("pending: none") << true;
    }

    void gestures()
    {
        QFETCH(bool, pending);
        BubbleFixture f;
        QVERIFY(f.signIn());
        QQuickItem *bubble = f.show(messageOf(Json{{"is_mine", true}, {"body", "Привет, как дела?"}}, pending));
        QVERIFY(bubble);
        // Both spies live through the whole test, so the expected counts below are running totals:
        // each block adds its own signals to those before.
        QSignalSpy menu(bubble, SIGNAL(menuRequested()));
        QSignalSpy reply(bubble, SIGNAL(replyRequested()));
        QQuickItem *frame = f.item("bubbleFrame");
        QCOMPARE(frame->opacity(), pending ? 0.6 : 1.0);
        const QPointF text = f.centreOf(f.item("bubbleText"));
        // The row's empty part, left of the own bubble.
        const QPointF empty = bubble->mapToScene(QPointF(40, bubble->height() / 2));

        for (const QPointF &at : {text, empty}) {
            QTest::mousePress(&f.harness->window(), Qt::LeftButton, {}, at.toPoint());
            // The wait outlasts the platform's press-and-hold interval by 100 ms, so the test
            // follows the system setting instead of a fixed time.
            QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100);
            QTest::mouseRelease(&f.harness->window(), Qt::LeftButton, {}, at.toPoint());
        }
        QCOMPARE(menu.size(), pending ? 0 : 2);

        QTest::mouseClick(&f.harness->window(), Qt::RightButton, {}, text.toPoint());
        QCOMPARE(menu.size(), pending ? 0 : 3);

        // Key events go to the focused item. Shift+F10 and the Menu key ask for the menu once
        // each, which takes the total from 3 to 5.
        bubble->forceActiveFocus();
        QTest::keyClick(&f.harness->window(), Qt::Key_F10, Qt::ShiftModifier);
        QTest::keyClick(&f.harness->window(), Qt::Key_Menu);
        QCOMPARE(menu.size(), pending ? 0 : 5);

        // 80 goes past the arming point of 56 and answers; the next drag of 40 stays below it, so
        // the total must not move.
        f.drag(empty, 80);
        QCOMPARE(reply.size(), pending ? 0 : 1);
        f.drag(empty, 40);
        QCOMPARE(reply.size(), pending ? 0 : 1);
        // A mouse drag over the text selects it.
        f.drag(text - QPointF(40, 0), 80);
        QCOMPARE(reply.size(), pending ? 0 : 1);
        // The lane is back at its place after three drags, so neither an answered nor an abandoned
        // swipe leaves the row shifted.
        QCOMPARE(f.item("bubbleLane")->x(), 0.0);
    }

    void longPressIsNotAlsoATap()
    {
        BubbleFixture f;
        QVERIFY(f.signIn());
        QQuickItem *bubble = f.show(messageOf(Json{{"reply_to", {{"id", 33}, {"body", "Вопрос"}}}, {"body", "Ответ"}}));
        QVERIFY(bubble);
        QSignalSpy menu(bubble, SIGNAL(menuRequested()));
        QSignalSpy quote(bubble, SIGNAL(quoteTapped(double)));
        // The press lands on the quote, which has a tap action of its own. The hold must open the
        // menu, and the release that follows must not also jump to the quoted message.
        const QPoint at = f.centreOf(f.item("bubbleQuoteBox")).toPoint();
        QTest::mousePress(&f.harness->window(), Qt::LeftButton, {}, at);
        QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100);
        QTest::mouseRelease(&f.harness->window(), Qt::LeftButton, {}, at);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(quote.size(), 0);
        // The quote box must also let go of its pressed look, although the hold took the gesture
        // away from it.
        QCOMPARE(f.item("bubbleQuoteBox")->property("pressed").toBool(), false);
    }

    void imageTapOpensTheViewerAtIt()
    {
        BubbleFixture f;
        QVERIFY(f.signIn());
        QQuickItem *bubble = f.show(messageOf(
            Json{{"attachments", Json::array({imageJson(1, "/storage/a.png"), imageJson(2, nullptr), imageJson(3, "/storage/c.png")})}}));
        QVERIFY(bubble);
        QSignalSpy menu(bubble, SIGNAL(menuRequested()));
        // The picture without an address opens nothing.
        f.tap(f.item("bubbleImage:1"));
        QTest::qWait(50);
        QVERIFY(!f.popup("photoViewer"));
        f.tap(f.item("bubbleImage:2"));
        QObject *viewer = nullptr;
        // The viewer opens after the tap has been handled, so the window is searched again until
        // it turns up. The last match is taken.
        QVERIFY(QTest::qWaitFor([&] {
            const auto found = findAll(f.harness->window().contentItem(), QStringLiteral("photoViewer"));
            viewer = found.isEmpty() ? nullptr : found.last();
            return viewer != nullptr;
        }));
        // Three pictures less the one without an address leave two, so the tapped third picture is
        // index 1 for the viewer.
        QCOMPARE(viewer->property("urls").toStringList().size(), 2);
        QCOMPARE(viewer->property("initialIndex").toInt(), 1);
        QCOMPARE(menu.size(), 0);
    }

    void tapsReachTheScreen()
    {
        BubbleFixture f;
        QVERIFY(f.signIn());
        // The message carries one of each thing that can be tapped: a quote with id 33, two
        // reactions of which the first is the user's own, and a sender with a username.
        QQuickItem *bubble = f.show(messageOf(Json{{"reply_to", {{"id", 33}, {"sender_name", "Мария"}, {"body", "Вопрос"}}},
                                                   {"body", "Ответ"},
                                                   {"sender", {{"id", 5}, {"name", "Мария"}, {"username", "maria"}}},
                                                   {"reactions",
                                                    Json::array({{{"emoji", "👍"}, {"count", 2}, {"mine", true}},
                                                                 {{"emoji", "🔥"}, {"count", 1}}})}}),
                                    true);
        QVERIFY(bubble);
        QSignalSpy quote(bubble, SIGNAL(quoteTapped(double)));
        QSignalSpy react(bubble, SIGNAL(reactRequested(QString)));
        f.tap(f.item("bubbleQuoteBox"));
        QCOMPARE(quote.size(), 1);
        // The quote hands over the id of the quoted message, not of the message tapped. It arrives
        // as a double, the number type of QML.
        QCOMPARE(quote.first().first().toDouble(), 33.0);
        const auto chips = findAll(bubble, QStringLiteral("bubbleReaction"));
        QCOMPARE(chips.size(), 2);

        // Chips are expected in the order of the reactions, so the second is the flame. The signal
        // names the emoji and leaves adding or removing it to the receiver.
        f.tap(qobject_cast<QQuickItem *>(chips.at(1)));
        QCOMPARE(react.size(), 1);
        QCOMPARE(react.first().first().toString(), QStringLiteral("🔥"));
        QCOMPARE(chips.at(0)->property("label").toString(), QStringLiteral("Реакция 👍 2, ваша"));
        f.tap(f.item("bubbleAvatar"));
        // The path is made from the sender's username, not from the id 5.
        QCOMPARE(f.moves.last(), QStringLiteral("push /users/maria"));
    }
};

QTEST_MAIN(TestMessageBubble)
#include "tst_message_bubble.moc"
