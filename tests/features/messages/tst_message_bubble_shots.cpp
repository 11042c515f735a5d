// Renders columns of message bubbles of every kind on the chat background
// (text, own and others', group senders, forwards, replies, pictures, files,
// voice, a shared post, a link preview, reactions, a message being sent, an
// edited and read one, a highlighted one) in both themes, wide and narrow,
// to PNG files under $PELM_SHOT_DIR for a look by eye. Skipped when it is
// unset.
#include "core/models/message.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The colours come from the name alone, so a name gets the same picture each time it is asked for
// in a run, and different names usually differ in hue.
QByteArray picture(const QString &name)
{
    const uint seed = qHash(name);
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 800, 600);
    gradient.setColorAt(0, QColor::fromHsv(int(seed % 360), 110, 235));
    // Dividing the hash before the remainder gives a second hue that is mostly unlike the first: a
    // seed of 1000 gives 280 above and 142 here. The remainder keeps both within 0 to 359, the
    // range fromHsv takes.
    gradient.setColorAt(1, QColor::fromHsv(int((seed / 7) % 360), 190, 150));
    painter.fillRect(image.rect(), gradient);
    // Drawing has to be finished before the image is saved, and the painter would otherwise stay
    // active on it until the function returns.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const Json maria{{"id", 5}, {"name", "Мария Иванова"}, {"username", "maria"}};
const Json dima{{"id", 8}, {"name", "Дмитрий Орлов"}, {"username", "dima"}};

// Shared by all the columns and raised before use, so the first row built gets 101. Ids rise down
// a column and never repeat in a run, and they stay clear of the quoted messages 90 and 91.
int nextId = 100;

// Builds what one delegate of the scene reads: an incoming message from user 5 unless the fields
// say otherwise, plus the flags that are not part of the service's JSON.
QVariantMap row(const Json &fields, bool showSender = false, bool pending = false, bool highlighted = false)
{
    Json json{{"id", ++nextId}, {"conversation_id", 2}, {"sender_id", 5}, {"is_mine", false},
              {"created_at", "2026-12-01T09:41:00Z"}};
    // A field replaces the default of the same name whole, with no merging of nested objects:
    // sender_id 8 takes the place of 5, and a key without a default is simply added.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json[it.key()] = it.value();
    Message message = Message::fromJson(json);
    message.pending = pending;
    // These three keys are the ones the scene's delegate reads from modelData, so a change of name
    // has to be made in both places.
    return {{"message", QVariant::fromValue(message)}, {"showSender", showSender}, {"highlighted", highlighted}};
}

// The size is only what the attachment declares; the bytes served are always 800 by 600. So
// "one.png" is announced as 1200 by 800 but arrives smaller and in another proportion.
Json image(qint64 id, const char *name, qint64 width = 800, qint64 height = 600)
{
    Json out{{"id", id}, {"type", "image"}, {"width", width}, {"height", height}};
    // A null name makes a picture without an address, as the middle one of three in media(). The
    // check is also needed because a null pointer cannot be appended to a std::string.
    if (name)
        out["url"] = std::string("/storage/shots/") + name;
    return out;
}

// Besides plain rows this holds incomplete ones: sender 13 comes with no sender object, and the
// first forward has no body.
QVariantList conversation()
{
    return {
        row({{"body", "Привет! Как дела?"}, {"sender", maria}}),
        row({{"is_mine", true}, {"body", "Отлично, а у тебя? Собираемся в субботу?"}, {"is_read", true}}),
        row({{"body", "Кто идёт в субботу в горы? Пишите до пятницы 🙂"}, {"sender", maria}}, true),
        row({{"sender_id", 8}, {"body", "Я иду, возьму палатку"}, {"sender", dima}}, true),
        row({{"sender_id", 13}, {"body", "А я не знаю, кто я"}}, true),
        row({{"is_mine", true}, {"forwarded_from_id", 77}, {"forwarded_from", {{"name", "Олег Петров"}}}}),
        row({{"forwarded_from_id", 78}, {"body", "Сбор у метро в 7:30"}, {"sender", maria}}),
    };
}

// The two quotes each lack something different: the first has a sender name but an empty body, the
// second a body but no name. Sending and highlighting are set by row()'s last two arguments, not
// by fields.
QVariantList states()
{
    return {
        row({{"reply_to", {{"id", 90}, {"sender_name", "Анна Смирнова"}, {"body", ""}}},
             {"body", "Красивое фото!"},
             {"sender", maria}}),
        row({{"is_mine", true},
             {"reply_to", {{"id", 91}, {"body", "Кто идёт в субботу в горы? Пишите до пятницы, нужно знать заранее"}}},
             {"body", "Я!"}}),
        row({{"is_mine", true}, {"body", "Уже отправляю…"}}, false, true),
        row({{"is_mine", true}, {"body", "Исправила время встречи"}, {"is_edited", true}, {"is_read", true}}),
        row({{"body", "Это сообщение подсвечено"}, {"sender", maria}}, false, false, true),
        row({{"is_mine", true},
             {"body", "Вот ещё"},
             {"reactions", Json::array({{{"emoji", "👍"}, {"count", 3}, {"mine", true}}, {{"emoji", "🔥"}, {"count", 1}}})}}),
        row({{"body", "Голосуем за маршрут"},
             {"sender", maria},
             {"reactions", Json::array({{{"emoji", "❤️"}, {"count", 2}, {"mine", true}}, {{"emoji", "😂"}, {"count", 5}}})}}),
    };
}

// Video and voice are of type "file" like the document, and only is_video or is_audio tells them
// apart. The sizes are round in binary units: 1572864 is 1.5 × 1024 × 1024 and 48234496 is 46 ×
// 1024 × 1024.
QVariantList media()
{
    return {
        row({{"attachments", Json::array({image(1, "one.png", 1200, 800)})}, {"sender", maria}}),
        row({{"is_mine", true},
             {"is_read", true},
             {"attachments", Json::array({image(2, "a.png"), image(3, nullptr), image(4, "c.png", 600, 900)})}}),
        row({{"attachments",
              Json::array({{{"id", 5}, {"type", "file"}, {"name", "Маршрут и снаряжение.pdf"}, {"size", 1572864},
                            {"mime", "application/pdf"}, {"url", "/files/messages/5.pdf"}},
                           {{"id", 6}, {"type", "file"}, {"is_video", true}, {"name", "Видео с вершины.mp4"},
                            {"size", 48234496}, {"url", "/files/messages/6.mp4"}}})},
             {"sender", maria}}),
        row({{"attachments", Json::array({{{"id", 7}, {"type", "file"}, {"is_audio", true}, {"duration", 65},
                                           {"mime", "audio/ogg"}, {"url", "/files/messages/7.ogg"}}})},
             {"sender", maria}}),
        row({{"is_mine", true},
             {"attachments", Json::array({{{"id", 8}, {"type", "file"}, {"is_audio", true}, {"duration", 7},
                                           {"mime", "audio/webm"}, {"url", "/files/messages/8.webm"}}})}}),
    };
}

// Each shared post id needs a matching route in render(): 120 and 121 answer with a post, 404 with
// an error. The long body is one string without line breaks, so any break seen in it comes from
// wrapping.
QVariantList rich()
{
    return {
        row({{"shared_post_id", 120}, {"sender", maria}}),
        row({{"is_mine", true}, {"shared_post_id", 121}, {"body", "Смотри, что нашла"}}),
        row({{"is_mine", true}, {"shared_post_id", 404}}),
        row({{"body", "Ссылка на прогноз"},
             {"sender", maria},
             {"attachments", Json::array({{{"id", 9}, {"type", "link"}, {"url", "https://weather.example.org/elbrus"},
                                           {"title", "Погода в горах на выходные"},
                                           {"description", "Ясно, ветер 5 м/с, ночью до −8°"},
                                           {"image", "/storage/shots/link.png"}}})}}),
        row({{"body", "Длинное сообщение, чтобы посмотреть, как текст переносится внутри пузыря: сначала "
                      "соберёмся у метро, потом доедем до станции, а оттуда пешком по тропе вдоль реки "
                      "до первого привала."},
             {"sender", maria}}),
    };
}

// The rows start empty and are handed in as an initial property by render(). The column follows
// the canvas up to 480: a canvas of 360 gives 360, one of 900 gives 480.
const char *scene = R"(import QtQuick
import Pelm.Theme
import Pelm.Messages

ChatCanvas {
    id: canvas

    property var rows: []

    dark: Theme.isDark
    baseColor: Theme.colors.chatBackground
    dotColor: Theme.colors.chatPattern

    Column {
        y: 8
        width: Math.min(canvas.width, 480)

        Repeater {
            model: canvas.rows

            delegate: MessageBubble {
                required property var modelData

                width: parent.width
                message: modelData.message
                showSender: modelData.showSender
                highlighted: modelData.highlighted
            }
        }
    }
}
)";

} // namespace

class TestMessageBubbleShots : public QObject {
    Q_OBJECT
private slots:
    // The strings in the column pick the set in render(), where an unknown one falls through to
    // conversation(), so a new set needs a branch there too.
    void render_data()
    {
        QTest::addColumn<QString>("set");
        QTest::newRow("conversation") << "conversation";
        QTest::newRow("states") << "states";
        QTest::newRow("media") << "media";
        QTest::newRow("rich") << "rich";
    }

    void render()
    {
        // Checked before the service is set up, so a run without the variable does no work; each
        // data row reports its own skip.
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, set);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", {{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}}}}));
        // One route serves the pictures of all sets, link preview and post included. The last path
        // segment is the name: "/storage/shots/a.png" draws the picture for "a.png".
        service.on("GET", "/storage/shots/:name", [](const LoggedRequest &r) {
            FakeResponse answer;
            answer.raw = picture(r.path.section(QLatin1Char('/'), -1));
            answer.contentType = "image/png";
            return answer;
        });
        service.on("GET", "/posts/120",
                   FakeResponse::ok(Json{{"data",
                                          {{"id", 120},
                                           {"body", "Рассвет над перевалом. Шли четыре часа, но оно того стоило: облака "
                                                    "внизу, солнце поднимается из-за хребта, и тишина."},
                                           {"author", dima},
                                           {"attachments", Json::array({image(31, "post.png")})}}}}));
        // An empty body, a community as owner and a poll make this post differ from 120 in each
        // part that could be shown.
        service.on("GET", "/posts/121",
                   FakeResponse::ok(Json{{"data",
                                          {{"id", 121},
                                           {"body", ""},
                                           {"author", maria},
                                           {"owner", {{"type", "community"}, {"id", 3}, {"name", "Клуб горных походов"}}},
                                           {"poll", {{"question", "Куда идём?"}, {"options", Json::array({{{"id", 1}, {"text", "Эльбрус"}}})}}}}}}));
        service.on("GET", "/posts/404", FakeResponse::withStatus(404, Json{{"message", "Запись не найдена."}}));

        const QVariantList rows = set == QLatin1String("media")    ? media()
                                  : set == QLatin1String("rich")   ? rich()
                                  : set == QLatin1String("states") ? states()
                                                                   : conversation();
        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 1200;
        // The set is part of the name, as in "MessageBubble-media", so the sets do not share one.
        // The callback builds the scene afresh in the harness it is given, from the same rows,
        // which it holds by reference.
        renderShots(
            QStringLiteral("MessageBubble-") + set,
            [&](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(harness.createFromText(scene, {{"rows", rows}}));
            },
            {}, options);
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included here, after
// the class, for the test to link.
QTEST_MAIN(TestMessageBubbleShots)
#include "tst_message_bubble_shots.moc"
