// Renders the comments panel (a thread with folded and open replies, a long
// text with a link, a reply being written; a closed discussion; an empty
// and a failed thread), the comments sheet and the report sheet, in both
// themes, wide and narrow, to PNG files under $PELM_SHOT_DIR.
#include "comments_fixture.h"
#include "posts/presentation/comments_panel_model.h"
#include "posts/presentation/widgets/feed_sheets.h"
#include "support/qml_harness.h"
#include "support/shots.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The account that /me answers with. Reply 3 in the thread names the same person as its author, so
// one comment in the pictures belongs to the signed-in viewer.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

Json person(qint64 id, const char *name, const char *username)
{
    return Json{{"id", id}, {"name", name}, {"username", username}};
}

// Two root comments, 1 and 4, with replies 2 and 3 under the first and 5, 6 and 8 under the
// second. The ids matter outside this function: panel() starts a reply to comment 2 and an edit of
// comment 3, so renumbering here breaks those pictures.
Json threadJson()
{
    // The adjacent literals join into one string. Blank lines split it into three paragraphs, the
    // link stands at the end of the second and a hashtag closes the third.
    const char *longText =
        "Прошлой осенью мы ходили этим же маршрутом, и я записала всё, что стоит посмотреть по дороге: старую "
        "водонапорную башню, мост с коваными перилами, набережную с видом на собор и маленькую кофейню у шлюза, "
        "где пекут лучшие булочки с корицей в городе.\n\nПодробное описание с картой здесь: "
        "https://example.org/walks/river\n\nЕсли пойдёт дождь, можно переждать в библиотеке у моста — она работает "
        "по субботам до шести. Возьмите удобную обувь: местами дорожка идёт по брусчатке, а после дождя там "
        "скользко. Ещё стоит захватить термос и что-нибудь перекусить, потому что кофейня открывается только в "
        "одиннадцать. #прогулка";
    Json route = commentJson(1, Json{{"author", person(103, "Ольга Петрова", "olga")},
                                     {"body", longText},
                                     {"likes_count", 12},
                                     {"liked", true},
                                     {"my_reaction", "🔥"},
                                     {"edited", true},
                                     {"created_at", "2026-03-01T09:15:00Z"}});
    // The replies are written into the root's JSON by hand because each needs its own author, text
    // and reaction. Their parent_id has to stay equal to the root's id, 1. Reply 3 alone carries
    // the rights to edit and delete.
    route["replies"] = Json::array(
        {commentJson(2, Json{{"parent_id", 1},
                             {"author", person(102, "Дмитрий Ковалёв", "dima")},
                             {"body", "Я приду! Можно с собакой?"},
                             {"likes_count", 2}}),
         commentJson(3, Json{{"parent_id", 1},
                             {"author", viewer},
                             {"body", "@dima, конечно, берите!"},
                             {"liked", true},
                             {"my_reaction", "❤️"},
                             {"likes_count", 1},
                             {"can", {{"edit", true}, {"delete", true}}}})});
    Json garden = rootWithReplies(4, {5, 6, 8},
                                  Json{{"author", person(101, "Мария Иванова с очень длинной фамилией Петропавловская",
                                                         "maria")},
                                       {"body", "Красота! Это в Нескучном саду?"},
                                       {"likes_count", 3}});
    return commentPage(Json::array({route, garden}), 1, 2, 17);
}

// KIND, WRITE and FORMS are bare words that sceneFor() replaces, and the text does not describe a
// working scene until then. The replacement hits every occurrence and respects case, so these
// words in capitals must not appear anywhere else in the scene. The alias on the root lets the
// preparation step reach the panel from outside.
const QByteArray scene = R"(
import QtQuick
import Pelm

Rectangle {
    property alias panel: panel
    color: Theme.colors.background

    ContentAlign {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width
        maxWidth: 680

        CommentsPanel {
            id: panel
            width: parent.width
            height: parent.height
            sourceKind: KIND
            sourceId: 42
            sourceSlug: "walks"
            canWrite: WRITE
            readOnlyNote: "Тема закрыта — новых ответов не принимает"
            pluralForms: FORMS
            header: Rectangle {
                height: 96
                radius: 12
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.border
                Text {
                    anchors.fill: parent
                    anchors.margins: 16
                    text: "Запись, к которой написаны комментарии, стоит здесь."
                    wrapMode: Text.Wrap
                    color: Theme.colors.textSecondary
                    font.pixelSize: 14
                }
            }
        }
    }
}
)";

// The closed variant alone becomes a discussion without the right to write; the rest, the empty
// name included, show a post that can be answered. The inserted values are QML source, which is
// why the strings bring their own quotes.
QByteArray sceneFor(const QString &variant)
{
    const bool discussion = variant == QLatin1String("closed");
    QByteArray text = scene;
    text.replace("KIND", discussion ? "\"discussion\"" : "\"post\"");
    text.replace("WRITE", discussion ? "false" : "true");
    text.replace("FORMS", discussion ? "[\"ответ\", \"ответа\", \"ответов\"]" : "[]");
    return text;
}

} // namespace

class TestCommentsShots : public QObject {
    Q_OBJECT
private slots:
    // One variant string steers three things in panel(): the service's answer, the scene and what
    // is done to the model before the picture. It also ends the picture's name, so "closed" gives
    // CommentsPanel-closed and the empty string plain CommentsPanel. A variant that no branch
    // knows would render the ordinary thread again.
    void panel_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("thread") << "";
        QTest::newRow("replying") << "reply";
        QTest::newRow("the end of the page, folded replies") << "more";
        QTest::newRow("closed discussion") << "closed";
        QTest::newRow("empty") << "empty";
        QTest::newRow("failed") << "failed";
        QTest::newRow("loading") << "loading";
    }

    void panel()
    {
        // QFAIL also leaves the function, so a run without the directory ends as a failure and not
        // as a pass that drew nothing.
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, variant);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", viewer}}));
        FakeResponse thread = FakeResponse::ok(threadJson());
        if (variant == QLatin1String("empty"))
            thread = FakeResponse::ok(commentPage(Json::array()));
        else if (variant == QLatin1String("failed"))
            thread = FakeResponse::withStatus(503, Json{{"message", "Сервис временно недоступен. Попробуйте позже."}});
        else if (variant == QLatin1String("loading"))
            thread.silent = true;
        // Both addresses get the same answer, and the scene's sourceKind decides which one is
        // asked. The 42 and "walks" here must match sourceId and sourceSlug in the scene, or the
        // panel would ask for something the service has no answer for.
        service.on("GET", "/posts/42/comments", thread);
        service.on("GET", "/communities/walks/discussions/42/replies", thread);

        ShotOptions options;
        options.token = QStringLiteral("tk");
        renderShots(
            QStringLiteral("CommentsPanel") + (variant.isEmpty() ? QString() : QLatin1Char('-') + variant),
            [&](QmlHarness &harness) { return qobject_cast<QQuickItem *>(harness.createFromText(sceneFor(variant))); },
            [variant](QQuickItem *view) {
                // The model is looked up below the panel the alias gives. Without it the view is
                // left as it is.
                auto *panel = view->property("panel").value<QQuickItem *>();
                auto *model = panel ? panel->findChild<CommentsPanelModel *>() : nullptr;
                if (!model)
                    return;
                if (variant == QLatin1String("reply")) {
                    // The words are added to the model's current text, so anything startReply()
                    // has put into the field stays in front of them.
                    model->startReply(2);
                    model->setText(model->text() + QStringLiteral("во сколько встречаемся?"));
                } else if (variant == QLatin1String("closed")) {
                    model->startEdit(3);
                } else if (variant == QLatin1String("more")) {
                    QObject *list = findObject(panel, QStringLiteral("commentsList"));
                    // The largest scroll offset is the content's height less the visible height: a
                    // content of 1500 in a view of 800 gives 700, which brings the last rows to
                    // the bottom edge.
                    list->setProperty("contentY", list->property("contentHeight").toReal()
                                                      - list->property("height").toReal());
                }
            },
            options);
    }

    void sheets_data()
    {
        // The string is both the picture's name and the switch between the two branches in
        // sheets().
        QTest::addColumn<QString>("sheet");
        QTest::newRow("comments") << "CommentsSheet";
        QTest::newRow("report") << "ReportSheet";
    }

    void sheets()
    {
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, sheet);
        noProxy();
        FakeService service;
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", viewer}}));
        service.on("GET", "/photos/12/comments", FakeResponse::ok(threadJson()));

        ShotOptions options;
        options.token = QStringLiteral("tk");
        renderShots(
            sheet,
            [](QmlHarness &harness) {
                // The root is a bare background, since the sheet itself is opened over it in the
                // next step, once there is a view to open it on.
                return qobject_cast<QQuickItem *>(harness.createFromText(
                    "import QtQuick\nimport Pelm\nRectangle { color: Theme.colors.background }"));
            },
            [sheet](QQuickItem *view) {
                if (sheet == QLatin1String("CommentsSheet")) {
                    showCommentsSheet(view, CommentsSource::photo(12));
                    return;
                }
                // The reason is set before the text field is searched for, so the field is found
                // even if it appears with that reason. Both steps are skipped when the sheet or
                // its form is not there.
                QObject *report = showReportSheet(view, QStringLiteral("комментарий"), nullptr, {});
                if (auto *form = report ? report->findChild<ReportForm *>() : nullptr)
                    form->setReason(ReportForm::otherReason);
                if (QObject *words = report ? findObject(report, QStringLiteral("reportOther")) : nullptr)
                    words->setProperty("text", QStringLiteral("Выдаёт себя за другого человека"));
            },
            options);
    }
};

// The test class has Q_OBJECT and lives in a .cpp file, so its generated moc code has to be
// included below the class; without it the program does not link.
QTEST_MAIN(TestCommentsShots)
#include "tst_comments_shots.moc"
