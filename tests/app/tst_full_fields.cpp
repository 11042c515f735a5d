// Every text field of several lines that holds its text to a length refuses,
// once full, what does not fit of an insertion wherever it is made: the text
// already there stays, its end included, both in the field and in what its
// form keeps (and saves, sends or publishes). A refusal leaves no step in the
// field's undo history.
#include "core/widgets/dialogs.h"
#include "features/profile/presentation/profile_edit_page.h"
#include "posts/presentation/widgets/feed_sheets.h"
#include "support/fake_comments.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_reels.h"
#include "support/fake_stories.h"
#include "support/item_finder.h"
#include "support/screen_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// A field as a test types into it: the input item, and what its form keeps.
struct Field {
    QPointer<QQuickItem> input;
    std::function<QString()> kept;
};

// Opens the field over the signed-in fixture; an empty input when it could
// not.
using Opening = std::function<Field(ScreenFixture &)>;

// What a form keeps of the field.
using Reading = std::function<QString(const QObject &form)>;

// The field `input` (by name, or through the `through` property of the item
// of that name) of `screen`, whose form is the object `form` of the screen.
Opening onScreen(const QString &screen, const QVariantMap &properties, const char *input, const char *through,
                 const char *form, const Reading &read)
{
    return [=](ScreenFixture &f) -> Field {
        if (!f.open(screen, properties))
            return {};
        // A form's first field takes the keys once it is placed.
        QTest::qWait(100);
        QQuickItem *item = findItem(f.screen, QLatin1String(input));
        if (item && through)
            item = item->property(through).value<QQuickItem *>();
        QPointer<QObject> model = findObject(f.screen, QLatin1String(form));
        if (!model)
            return {};
        return {item, [model, read] { return model ? read(*model) : QString(); }};
    };
}

// A form that keeps the text in its `property`.
Opening onScreen(const QString &screen, const QVariantMap &properties, const char *input, const char *through,
                 const char *form, const char *property)
{
    return onScreen(screen, properties, input, through, form,
                    [property](const QObject &model) { return model.property(property).toString(); });
}

// A text area of the profile editor, kept by its working copy under `key`.
Opening profileArea(const char *input, const char *key)
{
    return onScreen("ProfileEditScreen.qml", {}, input, "field", "profileEditPage", [key](const QObject &model) {
        const auto *draft = static_cast<const ProfileEditPage &>(model).draft();
        return draft ? draft->text(QLatin1String(key)) : QString();
    });
}

// A bare screen for a sheet to open over.
bool openHost(ScreenFixture &f)
{
    f.screen = qobject_cast<QQuickItem *>(f.harness->createFromText("import QtQuick\nItem { anchors.fill: parent }"));
    return f.screen != nullptr;
}

// The report sheet with "Другое" chosen.
Field reportSheet(ScreenFixture &f)
{
    if (!openHost(f) || !showReportSheet(f.screen, QStringLiteral("запись"), nullptr, [](const QVariant &) {}))
        return {};
    QQuickItem *sheet = f.waitForPopup("reportSheet");
    if (!sheet)
        return {};
    f.tap(findItem(sheet, QStringLiteral("reason:Другое")));
    QPointer<ReportForm> form = sheet->findChild<ReportForm *>();
    QQuickItem *input = findItem(sheet, QStringLiteral("reportOther"));
    if (!form || !QTest::qWaitFor([input] { return input->isVisible(); }))
        return {};
    return {input, [form] { return form ? form->otherText() : QString(); }};
}

// A prompt of several lines, as the screens ask for a description.
Field promptOfLines(ScreenFixture &f)
{
    if (!openHost(f))
        return {};
    QPointer<QObject> sheet = Dialogs::promptSheet(
        f.screen, {{"title", "Описание"}, {"maxLength", 60}, {"maxLines", 4}}, nullptr, [](const QVariant &) {});
    QQuickItem *shown = sheet ? f.waitForPopup("promptSheet") : nullptr;
    if (!shown)
        return {};
    return {findItem(shown, QStringLiteral("promptArea")),
            [sheet] { return sheet ? sheet->property("text").toString() : QString(); }};
}

} // namespace

Q_DECLARE_METATYPE(Opening)

namespace {

// The text of a full field: a last character of its own, which a lost one
// would show.
QString fullText(int limit)
{
    return QString(limit - 1, QChar(u'я')) + QStringLiteral("!");
}

// The field of the test's row (its columns "opening" and "limit") over the
// signed-in fixture, filled to its limit with fullText(), with the keys. No
// input when any of it failed.
struct FullField : ScreenFixture {
    int limit = 0;
    QString full;
    Field field;
    QQuickWindow &window;

    FullField() : ScreenFixture(anna), window(harness->window())
    {
        QFETCH(Opening, opening);
        QFETCH(int, limit);
        this->limit = limit;
        full = fullText(limit);
        // Under another page, as these screens are opened.
        recordMoves().depth = 2;
        const ViewerOf viewer = annaBehind(QStringLiteral("token-1"));
        installFeed(service, viewer);
        installPeople(service, viewer);
        installCommunities(service, viewer);
        installStories(service, viewer);
        installReels(service, viewer);
        if (!signIn())
            return;
        const Field opened = opening(*this);
        if (!opened.input)
            return;
        opened.input->setProperty("text", full);
        if (!QTest::qWaitFor([&] { return opened.kept() == full; }))
            return;
        window.requestActivate();
        opened.input->forceActiveFocus();
        if (QTest::qWaitFor([&] { return opened.input->hasActiveFocus(); }))
            field = opened;
    }
};

void paste(QWindow &window, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(&window, QKeySequence::Paste);
}

} // namespace

class TestFullFields : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { noProxy(); }

    void aFullFieldRefusesWhatDoesNotFit_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<int>("limit");
        QTest::newRow("post") << onScreen("ComposerScreen.qml", {}, "bodyField", nullptr, "composerPage", "body")
                              << 5000;
        QTest::newRow("story text") << onScreen("StoryCreateScreen.qml", {}, "storyText", nullptr, "storyCreatePage",
                                                "text")
                                    << 280;
        QTest::newRow("reel caption") << onScreen("ReelUploadScreen.qml", {}, "reelCaption", nullptr,
                                                  "reelUploadPage", "caption")
                                      << 500;
        QTest::newRow("article") << onScreen("ArticleEditorScreen.qml", {}, "bodyField", "area", "articleEditorPage",
                                             "body")
                                 << 100000;
        QTest::newRow("community description")
            << onScreen("CommunityFormScreen.qml", {}, "descriptionField", "area", "communityFormPage", "description")
            << 1000;
        QTest::newRow("discussion") << onScreen("DiscussionFormScreen.qml", {{"slug", "walks"}}, "bodyField", "area",
                                                "discussionFormPage", "body")
                                    << 5000;
        QTest::newRow("article title") << onScreen("ArticleEditorScreen.qml", {}, "titleField", "area",
                                                   "articleEditorPage", "title")
                                       << 200;
        QTest::newRow("article lead") << onScreen("ArticleEditorScreen.qml", {}, "excerptField", "area",
                                                  "articleEditorPage", "excerpt")
                                      << 500;
        QTest::newRow("profile, about") << profileArea("bioField", "bio") << 2000;
        QTest::newRow("profile, music") << profileArea("musicField", "favorite_music") << 1000;
        QTest::newRow("profile, films") << profileArea("moviesField", "favorite_movies") << 1000;
        QTest::newRow("profile, books") << profileArea("booksField", "favorite_books") << 1000;
        QTest::newRow("event description") << onScreen("EventFormScreen.qml", {{"slug", "walks"}}, "descriptionField",
                                                       "area", "eventFormPage", "description")
                                           << 5000;
        QTest::newRow("comment") << onScreen("CommentsPanel.qml", {{"sourceKind", "post"}, {"sourceId", 1}},
                                             "commentField", nullptr, "commentsPanelModel", "text")
                                 << 2000;
        QTest::newRow("report, other reason") << Opening(reportSheet) << 1000;
        QTest::newRow("prompt of several lines") << Opening(promptOfLines) << 60;
    }

    void aFullFieldRefusesWhatDoesNotFit()
    {
        FullField f;
        QVERIFY(f.field.input);
        QQuickItem *input = f.field.input;
        QQuickWindow &window = f.window;
        const Field &field = f.field;
        const QString &full = f.full;
        const int cursor = f.limit / 2;
        input->setProperty("cursorPosition", cursor);
        QTest::keyClick(&window, Qt::Key_X);
        QCOMPARE(input->property("text").toString(), full);
        QCOMPARE(input->property("cursorPosition").toInt(), cursor);
        QCOMPARE(field.kept(), full);

        // Room for one: of a paste, the first character goes in where the
        // cursor is and the rest is refused.
        QTest::keyClick(&window, Qt::Key_Backspace);
        paste(window, QStringLiteral("XYZ"));
        const QString pasted = full.left(cursor - 1) + QStringLiteral("X") + full.mid(cursor);
        QCOMPARE(input->property("text").toString(), pasted);
        QCOMPARE(input->property("cursorPosition").toInt(), cursor);
        QCOMPARE(field.kept(), pasted);

        // Undone, the paste goes whole, and the refused rest never returns.
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        const QString before = full.left(cursor - 1) + full.mid(cursor);
        QCOMPARE(input->property("text").toString(), before);
        QCOMPARE(field.kept(), before);
        // Typed on after the undo, the first key fits and the next is refused.
        const int at = input->property("cursorPosition").toInt();
        QTest::keyClick(&window, Qt::Key_Q);
        QTest::keyClick(&window, Qt::Key_W);
        const QString typed = before.left(at) + QStringLiteral("q") + before.mid(at);
        QCOMPARE(input->property("text").toString(), typed);
        QCOMPARE(field.kept(), typed);
    }

    // A refused key or paste leaves no step in the undo history: undo and
    // redo walk only the edits that changed the text, a partly refused paste
    // among them, which comes back redone as it was taken.
    void aFullFieldsUndoWalksRealEdits_data() { aFullFieldRefusesWhatDoesNotFit_data(); }

    void aFullFieldsUndoWalksRealEdits()
    {
        FullField f;
        QVERIFY(f.field.input);
        QQuickItem *input = f.field.input;
        QQuickWindow &window = f.window;
        // The field's text and what its form keeps, to compare with both().
        const auto shown = [&f] { return QStringList{f.field.input->property("text").toString(), f.field.kept()}; };
        const auto both = [](const QString &text) { return QStringList{text, text}; };
        // Undo or redo, and the text it shows.
        using Step = std::pair<QKeySequence::StandardKey, QString>;
        const QString &full = f.full;
        const int cursor = f.limit / 2;

        // Two edits: a character deleted, another typed in its place.
        input->setProperty("cursorPosition", cursor);
        QTest::keyClick(&window, Qt::Key_Backspace);
        QTest::keyClick(&window, Qt::Key_A);
        const QString deleted = full.left(cursor - 1) + full.mid(cursor);
        const QString typed = full.left(cursor - 1) + QStringLiteral("a") + full.mid(cursor);
        QCOMPARE(shown(), both(typed));
        // Refused: keys where the typing goes on, keys at the start, a paste.
        for (const char key : {'x', 'y', 'z'})
            QTest::keyClick(&window, key);
        input->setProperty("cursorPosition", 0);
        for (const char key : {'x', 'y'})
            QTest::keyClick(&window, key);
        paste(window, QStringLiteral("XYZ"));
        QCOMPARE(shown(), both(typed));

        for (const auto &[keys, text] : {Step{QKeySequence::Undo, deleted}, Step{QKeySequence::Undo, full},
                                         Step{QKeySequence::Redo, deleted}, Step{QKeySequence::Redo, typed}}) {
            QTest::keySequence(&window, keys);
            QCOMPARE(shown(), both(text));
        }

        // Room for two, made by one edit; of a paste, two go in.
        input->setProperty("cursorPosition", cursor);
        QTest::keyClick(&window, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&window, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&window, Qt::Key_Delete);
        const QString room = typed.left(cursor - 2) + typed.mid(cursor);
        QCOMPARE(shown(), both(room));
        paste(window, QStringLiteral("XYZ"));
        const QString pasted = typed.left(cursor - 2) + QStringLiteral("XY") + typed.mid(cursor);
        QCOMPARE(shown(), both(pasted));
        for (const auto &[keys, text] : {Step{QKeySequence::Undo, room}, Step{QKeySequence::Undo, typed},
                                         Step{QKeySequence::Redo, room}, Step{QKeySequence::Redo, pasted},
                                         Step{QKeySequence::Undo, room}}) {
            QTest::keySequence(&window, keys);
            QCOMPARE(shown(), both(text));
        }
    }
};

QTEST_MAIN(TestFullFields)
#include "tst_full_fields.moc"
