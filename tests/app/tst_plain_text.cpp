// Text from the service or from other people is shown as the characters it
// is made of. A QML text item left to its automatic format draws anything
// that looks like markup as rich text, and fetches the pictures its <img>
// tags name, with the account's token when they point at the service. So:
// every text item of the views that shows anything but a literal is plain
// text, rich text stands only where it is built from escaped parts, what
// Qt's own controls draw on automatic format (a field's placeholder, a
// dialog's or group box's title, a plain tooltip) is the client's own text,
// and the
// screens that show a group's title, a pinned message, a person's or a
// community's name or an album's title show planted markup as characters
// without a request for its picture.
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/fake_stories.h"
#include "support/screen_fixture.h"
#include "features/stories/application/stories_controller.h"
#include "features/stories/presentation/story_viewer_model.h"

#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Rich text the views may draw: each item is named by its file and by the
// builder its text comes from, which escapes whatever it did not write.
struct RichText {
    const char *file;
    const char *builder;
};
constexpr RichText kRichText[] = {
    // Links, mentions and tags wrapped around escaped runs of the post.
    {"core/widgets/RichPostText.qml", "TextUtils.postTextStyled("},
    // The actor's name in bold before the notification's text, both escaped.
    {"features/notifications/presentation/widgets/NotificationTile.qml", "notification.richText"},
    // The registration form's own sentences with the legal pages' links.
    {"features/auth/presentation/ConsentTile.qml", "root.text"},
    // The account's own address in bold, escaped.
    {"features/auth/presentation/VerifyEmailScreen.qml", "form.bodyHtml"},
    // An article's Markdown, read without the HTML it may carry.
    {"features/articles/presentation/widgets/ArticleBody.qml", "ArticleMarkdown.html("},
    {"features/articles/presentation/ArticleEditorScreen.qml", "ArticleMarkdown.html("},
};

// Texts that reach what Qt's controls draw on automatic format, which are
// the client's own words: each is named by its file and by where it comes
// from.
struct OwnText {
    const char *file;
    const char *source;
};
constexpr OwnText kOwnText[] = {
    // The hints their users give, held to the rule by kHintFields.
    {"core/widgets/KitTextField.qml", "root.hint"},
    {"core/widgets/CountedTextArea.qml", "root.placeholder"},
    {"features/articles/presentation/widgets/ArticleField.qml", "root.hint"},
    {"features/profile/presentation/edit/ProfileEditArea.qml", "root.hint"},
    {"features/communities/presentation/forms/CommunityFormField.qml", "root.hint"},
    // The hint of a prompt the screen models open with their own words.
    {"core/widgets/PromptSheet.qml", "root.hint"},
    // "Написать комментарий…" or "Написать ответ…".
    {"posts/presentation/widgets/CommentInputBar.qml", "root.panel ? root.panel.hint : \"\""},
    // "Сообщение…" or "Изменить сообщение…".
    {"features/messages/presentation/widgets/MessageComposer.qml", "composer.hint"},
    // "Вариант N".
    {"features/feed/presentation/widgets/ComposerPollEditor.qml", "\"Вариант \" + (optionRow.index + 1)"},
    // "Подпись (необязательно)" or "Что расскажете?".
    {"features/stories/presentation/StoryCreateScreen.qml", "page.textHint"},
};

// The kit's fields that hand a property of theirs on to a placeholder: what
// their users bind there is held to the same rule.
struct HintField {
    const char *type;
    const char *property;
};
constexpr HintField kHintFields[] = {
    {"KitTextField", "hint"},    {"AppInput", "hint"},        {"AppPasswordField", "hint"},
    {"CountedTextArea", "placeholder"}, {"ArticleField", "hint"}, {"ProfileEditArea", "hint"},
    {"CommunityFormField", "hint"},
};

// The QML text with its comments blanked and its string literals' contents
// replaced by 'x', keeping every position and line: what is left is the
// structure, whose braces can be counted.
QString structureOf(const QString &qml)
{
    QString out = qml;
    const qsizetype n = qml.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = qml.at(i);
        const QChar next = i + 1 < n ? qml.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            for (; i < n && qml.at(i) != u'\n'; ++i)
                out[i] = u' ';
        } else if (c == u'/' && next == u'*') {
            for (; i < n && !(qml.at(i) == u'*' && i + 1 < n && qml.at(i + 1) == u'/'); ++i) {
                if (qml.at(i) != u'\n')
                    out[i] = u' ';
            }
            for (qsizetype k = i; k < qMin(i + 2, n); ++k)
                out[k] = u' ';
            i += 2;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            for (++i; i < n && qml.at(i) != c; ++i) {
                if (qml.at(i) == u'\\' && i + 1 < n)
                    out[i++] = u'x';
                if (qml.at(i) != u'\n')
                    out[i] = u'x';
            }
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// A statement that goes on in the next line: an operator at the end of
// this one or at the start of that one.
bool continues(QStringView statement, QStringView rest)
{
    static const QString ends = QStringLiteral("?:+-*/&|,(=<>!%");
    static const QString starts = QStringLiteral("?:+-*/&|.%");
    const QStringView head = statement.trimmed();
    const QStringView tail = rest.trimmed();
    return (!head.isEmpty() && ends.contains(head.back())) || (!tail.isEmpty() && starts.contains(tail.front()));
}

// A text item that may draw markup: where it stands and why.
struct Finding {
    int line = 0;
    QString what;
};

// One item of a QML file: its type, where its body lies in the file, and
// its own statements (those at its outermost level) as spans of the file.
struct QmlItem {
    QString type;
    int line = 0;
    QList<std::pair<qsizetype, qsizetype>> statements;
};

// The items of the given types (a regular expression) in `shape` (see
// structureOf).
QList<QmlItem> itemsOf(const QString &shape, const QString &types)
{
    const QRegularExpression start(QStringLiteral(R"((?:^|(?<=[\s:{;]))(?:\w+\.)?(%1)\s*\{)").arg(types));
    QList<QmlItem> items;
    for (auto it = start.globalMatch(shape); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QmlItem item;
        item.type = m.captured(1);
        item.line = int(shape.left(m.capturedStart(1)).count(u'\n')) + 1;
        const qsizetype open = m.capturedEnd(0);
        qsizetype close = open;
        for (int depth = 1; close < shape.size() && depth > 0; ++close) {
            if (shape.at(close) == u'{')
                ++depth;
            else if (shape.at(close) == u'}')
                --depth;
        }
        --close;
        int depth = 0;
        qsizetype from = open;
        for (qsizetype k = open; k < close; ++k) {
            const QChar c = shape.at(k);
            if (c == u'{' || c == u'[' || c == u'(') {
                ++depth;
            } else if (c == u'}' || c == u']' || c == u')') {
                --depth;
            } else if (depth == 0 && (c == u';' || c == u'\n')) {
                if (c == u'\n' && continues(QStringView(shape).mid(from, k - from), QStringView(shape).mid(k + 1, close - k - 1)))
                    continue;
                item.statements.append({from, k});
                from = k + 1;
            }
        }
        item.statements.append({from, close});
        items.append(item);
    }
    return items;
}

// A statement `name: value` of an item, as the value's shape and its source.
struct Binding {
    QString shape;
    QString source;
};
std::optional<Binding> bindingOf(const QString &qml, const QString &shape, const QmlItem &item, const QString &name)
{
    const QRegularExpression binding(QStringLiteral(R"(^%1\s*:\s*(.*)$)").arg(QRegularExpression::escape(name)),
                                     QRegularExpression::DotMatchesEverythingOption);
    std::optional<Binding> found;
    for (const auto &[from, to] : item.statements) {
        const QRegularExpressionMatch b = binding.match(shape.mid(from, to - from).trimmed());
        if (b.hasMatch())
            found = Binding{b.captured(1).trimmed(), binding.match(qml.mid(from, to - from).trimmed()).captured(1).trimmed()};
    }
    return found;
}

bool isLiteral(const QString &shape)
{
    static const QRegularExpression literal(QStringLiteral(R"(^("x*"|'x*')$)"));
    return literal.match(shape).hasMatch();
}

// The text items of one QML file that may draw markup: a Text or Label
// without a format whose text is not a literal (bound, set through an alias
// or from script), and any text item drawn as markup other than the known
// rich text. `file` is the path below the source folder.
QList<Finding> markupProneItems(const QString &file, const QString &qml)
{
    static const QRegularExpression plain(QStringLiteral(R"(^(Text|TextEdit|Label)\.PlainText$)"));
    const QString shape = structureOf(qml);
    QList<Finding> found;
    for (const QmlItem &item : itemsOf(shape, QStringLiteral("Text|Label|TextEdit|TextArea"))) {
        const auto text = bindingOf(qml, shape, item, QStringLiteral("text"));
        const auto format = bindingOf(qml, shape, item, QStringLiteral("textFormat"));
        const bool automatic = item.type == QLatin1String("Text") || item.type == QLatin1String("Label");
        if (!format) {
            if (automatic && !(text && isLiteral(text->shape)))
                found.push_back({item.line, QStringLiteral("%1 without a format shows %2")
                                                .arg(item.type, text ? text->source : QStringLiteral("text set from elsewhere"))});
            continue;
        }
        if (plain.match(format->shape).hasMatch())
            continue;
        bool known = false;
        for (const RichText &rich : kRichText) {
            known = known || (file == QLatin1String(rich.file) && text && text->source.contains(QLatin1String(rich.builder)));
        }
        if (!known)
            found.push_back({item.line, QStringLiteral("%1 drawn as %2 outside the escaping builders").arg(item.type, format->shape)});
    }
    return found;
}

// What Qt's controls draw on automatic format, fed from anything but a
// literal or a listed text of the client's own: a placeholder, a dialog's
// or group box's title, a plain tooltip's text (attached or its own), and
// what the users of the kit's fields hand on to a placeholder.
QList<Finding> foreignTextInControls(const QString &file, const QString &qml)
{
    const QString shape = structureOf(qml);
    QList<Finding> found;
    const auto check = [&](const QmlItem &item, const QString &name) {
        const auto value = bindingOf(qml, shape, item, name);
        if (!value || isLiteral(value->shape))
            return;
        for (const OwnText &own : kOwnText) {
            if (file == QLatin1String(own.file) && value->source == QString::fromUtf8(own.source))
                return;
        }
        found.push_back({item.line, QStringLiteral("%1's %2 shows %3").arg(item.type, name, value->source)});
    };
    // Any item may carry a placeholder or an attached tooltip.
    for (const QmlItem &item : itemsOf(shape, QStringLiteral("\\w+"))) {
        check(item, QStringLiteral("placeholderText"));
        check(item, QStringLiteral("ToolTip.text"));
    }
    for (const QmlItem &item : itemsOf(shape, QStringLiteral("Dialog|GroupBox")))
        check(item, QStringLiteral("title"));
    for (const QmlItem &item : itemsOf(shape, QStringLiteral("ToolTip")))
        check(item, QStringLiteral("text"));
    for (const HintField &field : kHintFields) {
        for (const QmlItem &item : itemsOf(shape, QString::fromLatin1(field.type)))
            check(item, QString::fromLatin1(field.property));
    }
    return found;
}

QString sourceRoot()
{
    return QStringLiteral(PELM_SOURCE_DIR "/src");
}

// ---- screens

const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Changes the seeded answer to one request: the answer's "data" record (or
// the whole body) goes through `change`.
void plant(FakeService &service, const QString &path, const std::function<void(Json &)> &change)
{
    const Handler seeded = service.handlerFor(QStringLiteral("GET"), path);
    service.on(QStringLiteral("GET"), path, [seeded, change](const LoggedRequest &request) {
        FakeResponse response = seeded ? seeded(request) : FakeResponse::withStatus(404);
        if (response.json)
            change(response.json->contains("data") ? (*response.json)["data"] : *response.json);
        return response;
    });
}

// The text items of the window whose text holds `needle`.
QList<QQuickItem *> textsHolding(QQuickItem *root, const QString &needle)
{
    QList<QQuickItem *> found;
    if (root->inherits("QQuickText") && root->property("text").toString().contains(needle))
        found << root;
    for (QQuickItem *child : root->childItems())
        found << textsHolding(child, needle);
    return found;
}

using Planting = std::function<void(FakeService &, const QString &markup)>;
// Opens what shows the planted text over the signed-in fixture.
using Opening = std::function<bool(ScreenFixture &)>;

Opening screenOf(const QString &file, const QVariantMap &properties = {})
{
    return [file, properties](ScreenFixture &f) { return f.open(file, properties); };
}

// The story viewer as the tray opens it, at the service's first group.
bool openStories(ScreenFixture &f)
{
    auto &stories = f.container().read(storiesProvider);
    if (!QTest::qWaitFor([&stories] { return stories.state().value && !stories.state().isLoading(); })
        || !f.open(QStringLiteral("StoryOverlayPill.qml")))
        return false;
    return openStoryViewer(f.screen, stories.groupsOrEmpty(), 0) != nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Planting)
Q_DECLARE_METATYPE(Opening)

class TestPlainText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { noProxy(); }

    // The check itself, on small files: what it must find and what it must
    // let pass.
    void findsMarkupProneItems_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("bound text") << "Item {\n    Text { text: root.title }\n}" << QList<int>{2};
        QTest::newRow("literal") << "Text {\n    text: \"Назад\"\n}" << QList<int>{};
        QTest::newRow("plain") << "Text {\n    text: root.title\n    textFormat: Text.PlainText\n}" << QList<int>{};
        QTest::newRow("one line, plain") << "Text { text: root.title; textFormat: Text.PlainText }" << QList<int>{};
        QTest::newRow("label") << "Label {\n    text: modelData.name\n}" << QList<int>{1};
        QTest::newRow("delegate") << "ListView {\n    delegate: Text { text: modelData }\n}" << QList<int>{2};
        QTest::newRow("text through an alias")
            << "Item {\n    property alias title: label.text\n    Text { id: label }\n}" << QList<int>{3};
        QTest::newRow("literal over two lines")
            << "Text {\n    text: \"a\"\n        + root.name\n}" << QList<int>{1};
        QTest::newRow("a child's text is its own")
            << "Text {\n    text: \"}{\"\n    Item { property string text: root.name }\n}" << QList<int>{};
        QTest::newRow("format in a comment")
            << "Text {\n    text: root.name // textFormat: Text.PlainText\n}" << QList<int>{1};
        QTest::newRow("styled text") << "Text {\n    text: root.name\n    textFormat: Text.StyledText\n}" << QList<int>{1};
        QTest::newRow("rich text edit") << "TextEdit {\n    text: root.body\n    textFormat: TextEdit.RichText\n}"
                                        << QList<int>{1};
        QTest::newRow("text edit is plain unless told") << "TextEdit {\n    text: root.body\n}" << QList<int>{};
        QTest::newRow("names that merely end alike")
            << "AppLabel {\n    text: root.name\n}\nRichText {\n    text: root.name\n}" << QList<int>{};
    }
    void findsMarkupProneItems()
    {
        QFETCH(QString, qml);
        QFETCH(QList<int>, lines);
        QList<int> found;
        for (const Finding &finding : markupProneItems(QStringLiteral("Fixture.qml"), qml))
            found << finding.line;
        QCOMPARE(found, lines);
    }

    // The known rich text is let through only in its own file and from its
    // own builder.
    void richTextOnlyFromItsBuilder()
    {
        const QString post = QStringLiteral("Text {\n    text: TextUtils.postTextStyled(root.text, root.linkColor)\n"
                                            "    textFormat: Text.StyledText\n}");
        QVERIFY(markupProneItems(QStringLiteral("core/widgets/RichPostText.qml"), post).isEmpty());
        QCOMPARE(markupProneItems(QStringLiteral("core/widgets/Other.qml"), post).size(), 1);
        QString raw = post;
        raw.replace(QStringLiteral("TextUtils.postTextStyled(root.text, root.linkColor)"), QStringLiteral("root.text"));
        QCOMPARE(markupProneItems(QStringLiteral("core/widgets/RichPostText.qml"), raw).size(), 1);
    }

    // What Qt's controls draw on automatic format: found where it is fed
    // from anything but a literal or the client's own listed text.
    void findsForeignTextInControls_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QList<int>>("lines");
        const QString fixture = QStringLiteral("Fixture.qml");
        QTest::newRow("bound placeholder") << fixture << "Item {\n    TextField { placeholderText: root.name }\n}"
                                           << QList<int>{2};
        QTest::newRow("literal placeholder") << fixture << "TextArea {\n    placeholderText: \"Комментарий\"\n}"
                                             << QList<int>{};
        QTest::newRow("name in a literal's company")
            << fixture << "TextField {\n    placeholderText: \"Ответить \" + root.author\n}" << QList<int>{1};
        QTest::newRow("attached tooltip") << fixture << "Button {\n    ToolTip.text: modelData.name\n}" << QList<int>{1};
        QTest::newRow("tooltip of its own") << fixture << "Item {\n    ToolTip {\n        text: root.name\n    }\n}"
                                            << QList<int>{2};
        QTest::newRow("the kit's tooltip draws plain")
            << fixture << "Item {\n    KitToolTip {\n        text: root.name\n    }\n}" << QList<int>{};
        QTest::newRow("dialog title") << fixture << "Dialog {\n    title: root.name\n}" << QList<int>{1};
        QTest::newRow("group box title") << fixture << "GroupBox { title: root.name }" << QList<int>{1};
        QTest::newRow("a kit header's title is its own")
            << fixture << "AppHeader {\n    title: root.name\n}" << QList<int>{};
        QTest::newRow("kit field's hint") << fixture << "Column {\n    AppInput { hint: root.name }\n}" << QList<int>{2};
        QTest::newRow("kit field's literal hint") << fixture << "KitTextField {\n    hint: \"Имя\"\n}" << QList<int>{};
        QTest::newRow("listed own text") << "core/widgets/PromptSheet.qml" << "TextField { placeholderText: root.hint }"
                                         << QList<int>{};
        QTest::newRow("listed text in another file")
            << "core/widgets/Other.qml" << "TextField { placeholderText: root.hint }" << QList<int>{1};
    }
    void findsForeignTextInControls()
    {
        QFETCH(QString, file);
        QFETCH(QString, qml);
        QFETCH(QList<int>, lines);
        QList<int> found;
        for (const Finding &finding : foreignTextInControls(file, qml))
            found << finding.line;
        QCOMPARE(found, lines);
    }

    void everyViewShowsOutsideTextPlain()
    {
        QStringList found;
        int files = 0;
        QDirIterator it(sourceRoot(), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            const QString name = QDir(sourceRoot()).relativeFilePath(path);
            const QString qml = QString::fromUtf8(file.readAll());
            for (const Finding &finding : markupProneItems(name, qml) + foreignTextInControls(name, qml))
                found << QStringLiteral("%1:%2: %3").arg(name).arg(finding.line).arg(finding.what);
        }
        QVERIFY2(files > 100, qPrintable(sourceRoot()));
        found.sort();
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("Text items that draw markup (give them "
                                                            "textFormat: Text.PlainText, or feed the "
                                                            "control the client's own text):\n  ")
                                             + found.join(QStringLiteral("\n  "))));
    }

    // Markup planted in what the service sends shows as its characters on
    // the screens, and the picture it names is never asked for.
    void plantedMarkupShowsAsCharacters_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<Planting>("planting");
        QTest::newRow("group title") << screenOf("ConversationScreen.qml", {{"conversationId", 2}})
                                     << Planting([](FakeService &s, const QString &markup) {
                                            plant(s, QStringLiteral("/conversations/2"),
                                                  [markup](Json &c) { c["title"] = markup.toStdString(); });
                                        });
        QTest::newRow("pinned message") << screenOf("ConversationScreen.qml", {{"conversationId", 2}})
                                        << Planting([](FakeService &s, const QString &markup) {
                                               plant(s, QStringLiteral("/conversations/2"), [markup](Json &c) {
                                                   c["pinned_message"]["body"] = markup.toStdString();
                                               });
                                           });
        QTest::newRow("person named by the empty conversation")
            << screenOf("ConversationScreen.qml", {{"username", "petr"}})
            << Planting([](FakeService &s, const QString &markup) {
                   plant(s, QStringLiteral("/users/petr"), [markup](Json &u) { u["name"] = markup.toStdString(); });
               });
        QTest::newRow("profile name") << screenOf("UserProfileScreen.qml", {{"username", "maria"}})
                                      << Planting([](FakeService &s, const QString &markup) {
                                             plant(s, QStringLiteral("/users/maria"),
                                                   [markup](Json &u) { u["name"] = markup.toStdString(); });
                                         });
        QTest::newRow("community name") << screenOf("CommunityScreen.qml", {{"slug", "walks"}})
                                        << Planting([](FakeService &s, const QString &markup) {
                                               plant(s, QStringLiteral("/communities/walks"),
                                                     [markup](Json &c) { c["name"] = markup.toStdString(); });
                                           });
        QTest::newRow("album title") << screenOf("AlbumScreen.qml", {{"albumId", 2}})
                                     << Planting([](FakeService &s, const QString &markup) {
                                            plant(s, QStringLiteral("/albums/2"),
                                                  [markup](Json &a) { a["title"] = markup.toStdString(); });
                                        });
        // The reply field's hint names the story's author.
        QTest::newRow("story author in the reply hint")
            << Opening(openStories) << Planting([](FakeService &s, const QString &markup) {
                   plant(s, QStringLiteral("/stories"), [markup](Json &groups) {
                       for (Json &group : groups) {
                           group["user"]["name"] = markup.toStdString();
                           for (Json &story : group["stories"])
                               story["user"]["name"] = markup.toStdString();
                       }
                   });
               });
    }
    void plantedMarkupShowsAsCharacters()
    {
        QFETCH(Opening, opening);
        QFETCH(Planting, planting);
        ScreenFixture f(anna);
        // Under another page, as these screens are opened.
        f.recordMoves().depth = 2;
        const ViewerOf viewer = annaBehind(QStringLiteral("token-1"));
        installSeededInbox(f.service, QStringLiteral("token-1"));
        installPeople(f.service, viewer);
        installCommunities(f.service, viewer);
        installPhotos(f.service, viewer);
        installStories(f.service, viewer);
        const QString markup = QStringLiteral("<b>Жирный</b><img src=\"%1/planted.png\">")
                                   .arg(f.service.baseUrl());
        planting(f.service, markup);
        QVERIFY(f.signIn());
        QVERIFY(opening(f));

        QList<QQuickItem *> shown;
        QTRY_VERIFY(!(shown = textsHolding(f.harness->window().contentItem(), markup)).isEmpty());
        for (QQuickItem *text : std::as_const(shown))
            QCOMPARE(text->property("textFormat").toInt(), 0); // Text.PlainText
        const auto planted = [&f] {
            for (const LoggedRequest &request : f.service.requests()) {
                if (request.fullPath.contains(QLatin1String("planted")))
                    return true;
            }
            return false;
        };
        QVERIFY(!QTest::qWaitFor(planted, 500));
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
