// The article screens over a signed-in session and the fake service: the
// lists with their search and drafts filter, the reader's states, menu and
// outline, and the editor's saving with its cover.
#include "articles_fixture.h"
#include "features/articles/application/article_controller.h"
#include "features/articles/presentation/article_editor_page.h"
#include "core/widgets/line_spacing.h"
#include "features/articles/presentation/article_lists_page.h"
#include "features/articles/presentation/article_markdown.h"
#include "features/articles/presentation/article_page.h"
#include "core/utils/open_external.h"
#include "core/widgets/rounded_image_item.h"
#include "support/screen_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QtMath>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Id 7 is also the author's id in articleJson, so an article made without an `author` of its own
// belongs to this viewer.
const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// One article in the `data` envelope that the reader and the saving calls get back. The `extra`
// keys go through articleJson and replace its defaults whole.
Json oneArticle(qint64 id, const Json &extra = Json::object())
{
    return Json{{"data", articleJson(id, extra)}};
}

// The picture an icon of `name` draws under `root`: "image://icon/<name>/…".
QString iconSource(QQuickItem *root, const QString &name)
{
    // A null root gives an empty string, so the result of a failed item search can be passed
    // straight in.
    if (!root)
        return {};
    const QString source = root->property("source").toUrl().toString();
    // The slash after the name makes the match exact: "bookmark" does not match an icon called
    // "bookmarks".
    if (source.startsWith(QStringLiteral("image://icon/") + name + QLatin1Char('/')))
        return source;
    // Depth first through the visual children; the first match wins. An empty result means that no
    // icon of this name is drawn, which callers have to tell apart from an icon in another state.
    for (QQuickItem *child : root->childItems()) {
        const QString found = iconSource(child, name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Signs in, opens the reader of article a5 and its menu; the menu's items,
// or null when any step failed.
QQuickItem *openReaderMenu(ScreenFixture &f)
{
    // The answer for /articles/a5 has to be registered before this call, because opening the
    // screen starts the load. The order of the two calls matters too: the session comes first, and
    // the screen is not opened if signing in failed.
    if (!f.signIn() || !f.open("ArticleScreen.qml", {{"slug", "a5"}}))
        return nullptr;
    // The button is not shown while the article is unavailable, so the wait also covers the
    // loading of the article.
    if (!QTest::qWaitFor([&f] { return f.shown("menuButton"); }))
        return nullptr;
    if (!QMetaObject::invokeMethod(f.find("menuButton"), "clicked"))
        return nullptr;
    // The result of the wait is dropped on purpose: after a timeout `menu` is still null, and that
    // null is what the caller checks.
    QQuickItem *menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = f.popup("appMenu")) != nullptr; });
    return menu;
}

// Serves a one-colour JPEG of `size` at `path`.
void serveJpeg(FakeService &service, const QString &path, const QSize &size)
{
    // The bytes go out as they are, with an image content type in place of JSON. Callers choose a
    // size far larger than the screen, so that a picture read at its file's size is easy to tell
    // from one read at the drawn width.
    FakeResponse picture;
    picture.raw = encodedPicture(size, Qt::darkCyan, "JPEG");
    picture.contentType = "image/jpeg";
    service.on("GET", path, picture);
}

// The first text shown under `root`: a part of an article's body.
QQuickItem *visibleTextEdit(QQuickItem *root)
{
    // The class is named by a string because QQuickTextEdit belongs to Qt's private headers.
    // isVisible also takes hidden parents into account, so text inside a collapsed or hidden part
    // is passed over.
    if (root->inherits("QQuickTextEdit") && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = visibleTextEdit(child))
            return found;
    }
    return nullptr;
}

// Turns menu entries into plain strings so that one comparison checks the labels, their order and
// the place of the divider, which shows up as a dash.
QStringList labelsOf(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        out << (map.value("divider").toBool() ? QStringLiteral("—") : map.value("label").toString());
    }
    return out;
}

// The editor tests use the page object without its QML screen. The navigator records where a save
// leads: the successful saves here expect a "pop" followed by a "push" of the article's new
// address.
struct EditorFixture : ScreenFixture {
    // The base class is constructed before this member, so recordMoves can already be called here,
    // and the constructor body below can use the reference.
    RecordingNavigator &moves = recordMoves();
    // The directory and the picked covers in it are removed together with the fixture.
    QTemporaryDir files;

    EditorFixture() : ScreenFixture(viewer) { moves.depth = 2; }

    // The file holds 64 letters "p", so no decoder can read it as a picture despite its name. The
    // test that picks it shows that such a file still becomes the pending cover, and that the
    // refusal then comes from the service.
    QUrl coverFile() { return QUrl::fromLocalFile(writeFile(files, QStringLiteral("cover.png"), QByteArray(64, 'p'))); }

    std::unique_ptr<ArticleEditorPage> editor(const QString &slug = {})
    {
        // The slug has to be in place before start(): with one, the editor loads that article, and
        // with an empty one it begins a new article. setProperty finds the property by its name at
        // run time, so a renamed property would not stop the build.
        auto page = std::make_unique<ArticleEditorPage>();
        page->setProperty("slug", slug);
        page->start();
        return page;
    }
};

} // namespace

// The slots share no members: those that need the service build their own fixture, so they can run
// alone or in any order. A slot whose name ends in _data fills the table for the slot of the same
// name, which runs once for each row. The clipboard and the link launcher belong to the whole
// process, so tests that use them set them first.
class TestArticleScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // Lists ---------------------------------------------------------------

    void searchWaitsForTheLastLetter()
    {
        ScreenFixture f(viewer);
        f.recordMoves();
        f.service.on("GET", "/articles", FakeResponse::ok(articlePage({})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticlesScreen.qml"));
        // The request made on opening is the baseline; the later counts build on it, so it must
        // have arrived before the typing starts.
        QTRY_COMPARE(f.service.count("GET", "/articles"), 1);
        QTRY_VERIFY(f.shown("listEmpty"));
        QCOMPARE(f.prop("listEmpty", "title").toString(), QStringLiteral("Материалов пока нет"));

        f.click("searchButton");
        QVERIFY(f.shown("searchField"));
        // Three changes come faster than the debounce interval, so they should end in one request.
        // The spaces round the text check the trimming as well: " кот " has to arrive as "кот".
        for (const char *typed : {" к", " ко", " кот "})
            f.type("searchField", QString::fromUtf8(typed));
        QTRY_COMPARE(f.service.count("GET", "/articles"), 2);
        // The count already reached 2, but a request for " к" or " ко" could still be on its way.
        // Waiting half a second and counting again shows that the earlier letters sent nothing of
        // their own.
        QTest::qWait(500);
        QCOMPARE(f.service.count("GET", "/articles"), 2);
        QCOMPARE(f.service.last("GET", "/articles")->queryValue("q"), QStringLiteral("кот"));
        // The same empty list has another title while a search is active: nothing found, in place
        // of nothing written yet.
        QTRY_COMPARE(f.prop("listEmpty", "title").toString(), QStringLiteral("Ничего не найдено"));

        // Closing the search drops its text at once: back to the whole list.
        f.click("searchButton");
        // Compared without waiting, so the text has to be gone as soon as the click returns. The
        // reload that follows is asynchronous and is polled for.
        QCOMPARE(f.prop("searchField", "text").toString(), QString());
        QTRY_COMPARE(f.service.count("GET", "/articles"), 3);
        // The key has to be absent, not merely empty.
        QVERIFY(!f.service.last("GET", "/articles")->query.hasQueryItem("q"));
    }

    // Spaces alone count as no search: after the debounce has run, the argument is still empty and
    // the empty title is the one for an unfiltered list.
    void onlySpacesSearchNothing()
    {
        ScreenFixture f(viewer);
        auto page = std::make_unique<ArticlesPage>();
        page->start();
        // One millisecond instead of the usual interval, so that the 20 ms wait below surely
        // outlasts it. Without that, the test would pass simply because the search had not been
        // applied yet.
        page->setDebounceInterval(1);
        page->toggleSearch();
        page->setSearchText(QStringLiteral("   "));
        QTest::qWait(20);
        QCOMPARE(page->arg(), QString());
        QCOMPARE(page->emptyTitle(), QStringLiteral("Материалов пока нет"));
    }

    // `properties` go to the screen and decide which list it shows, and `path` is the address that
    // list has to ask. Search and the way to one's own articles belong to the common list, the
    // drafts filter to the own list, and writing to both; another user's list offers none of them.
    void whatEachListOffers_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("actions");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<bool>("write");
        QTest::newRow("all") << QVariantMap{} << "/articles" << "Материалы" << true << false << true;
        QTest::newRow("mine") << QVariantMap{{"mine", true}} << "/me/articles" << "Мои материалы" << false << true << true;
        QTest::newRow("a user's") << QVariantMap{{"username", "boris"}} << "/users/boris/articles" << "Материалы" << false
                                  << false << false;
    }

    void whatEachListOffers()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(bool, actions);
        QFETCH(bool, chips);
        QFETCH(bool, write);
        ScreenFixture f(viewer);
        auto &moves = f.recordMoves();
        // The two articles are served at the row's address alone, so the appearance of card 2 also
        // proves that the page asked the right one.
        f.service.on("GET", path, FakeResponse::ok(articlePage({1, 2})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticlesScreen.qml", properties));
        // Waiting for the second card comes first because the checks below do not poll: they read
        // the page as it stands once the list is there.
        QTRY_VERIFY(findVisibleItem(f.screen, "articleCard:2"));
        QCOMPARE(f.prop("articlesPage", "title").toString(), title);
        QCOMPARE(f.shown("searchButton"), actions);
        QCOMPARE(f.shown("mineButton"), actions);
        QCOMPARE(f.shown("draftChips"), chips);
        QCOMPARE(f.shown("writeButton"), write);
        f.click("articleCard:2");
        // The address is built from the slug, which articleJson makes from the id: article 2 is
        // "a2".
        QCOMPARE(moves.last(), QStringLiteral("push /articles/a2"));
    }

    // While the first page loads, three plain 180 px cards stand in.
    void placeholdersWhileTheFirstPageLoads()
    {
        ScreenFixture f(viewer);
        FakeResponse slow = FakeResponse::ok(articlePage({1}));
        // The answer is held back for 300 ms, long enough to find and measure the placeholders
        // before the real card takes their place.
        slow.delayMs = 300;
        f.service.on("GET", "/articles", slow);
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticlesScreen.qml", {}));
        // Counts the blocks by what is visible, not by what exists, so a hidden placeholder does
        // not count. It is called afresh on each poll because the items may appear or vanish in
        // between.
        const auto shownBlocks = [&f] {
            QList<QQuickItem *> shown;
            for (QObject *found : findAll(f.screen, QStringLiteral("skeletonBlock"))) {
                auto *item = qobject_cast<QQuickItem *>(found);
                if (item && item->isVisible())
                    shown << item;
            }
            return shown;
        };
        QList<QQuickItem *> blocks;
        QTRY_COMPARE((blocks = shownBlocks()).size(), 3);
        for (QQuickItem *block : blocks)
            QCOMPARE(block->height(), 180.0);
        // The gap is measured from the bottom of the first block to the top of the second: with
        // the first at y = 0 the second has to stand at 192, which is 180 + 12. It is polled
        // because positions may settle later than sizes.
        QTRY_COMPARE(blocks[1]->y() - (blocks[0]->y() + 180), 12.0);
        QTRY_VERIFY(findVisibleItem(f.screen, "articleCard:1"));
        QVERIFY(shownBlocks().isEmpty());
    }

    // A list that loaded empty keeps its empty state when a reload fails:
    // after a successful load, a failed refresh leaves the list as it was.
    void aFailedReloadKeepsTheEmptyList()
    {
        ScreenFixture f(viewer);
        f.service.on("GET", "/articles", FakeResponse::ok(articlePage({})));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticlesScreen.qml", {}));
        QTRY_VERIFY(f.shown("listEmpty"));
        // Registering the same method and path again replaces the earlier answer, so the first
        // load succeeds and the refresh fails.
        f.service.on("GET", "/articles", FakeResponse::withStatus(503, Json{{"message", "Сервис недоступен."}}));
        QVERIFY(QMetaObject::invokeMethod(f.find("articleListHolder"), "refresh"));
        QTRY_COMPARE(f.service.count("GET", "/articles"), 2);
        // The count grows when the request reaches the service, before the page has handled the
        // answer. The pause gives the 503 time to arrive; otherwise the checks below would look at
        // a list that has not failed yet.
        QTest::qWait(100);
        QVERIFY(f.shown("listEmpty"));
        QVERIFY(!f.shown("listError"));
    }

    void draftsChipSwitchesTheList()
    {
        ScreenFixture f(viewer);
        auto &moves = f.recordMoves();
        // The answer depends on the query, so one address serves both states of the chip: without
        // `drafts` the list is empty, with it there is a single draft. The draft's page has no
        // `meta`, so the list also has to accept an answer without page numbers.
        f.service.on("GET", "/me/articles", [](const LoggedRequest &request) {
            if (request.query.hasQueryItem("drafts"))
                return FakeResponse::ok(Json{{"data", Json::array({articleJson(5, {{"is_draft", true}})})}});
            return FakeResponse::ok(articlePage({}));
        });
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticlesScreen.qml", {{"mine", true}}));
        QTRY_VERIFY(f.shown("listEmpty"));
        QCOMPARE(f.prop("listEmpty", "title").toString(), QStringLiteral("Вы ещё ничего не написали"));
        QCOMPARE(f.prop("listEmpty", "subtitle").toString(), ArticlesPage::writeHint);
        f.click("draftsChip");
        QTRY_VERIFY(findVisibleItem(f.screen, "articleCard:5"));
        // Seeing the draft proves that the key was sent, since the handler looks for nothing more;
        // this line checks its value too.
        QCOMPARE(f.service.last("GET", "/me/articles")->queryValue("drafts"), QStringLiteral("1"));
        QVERIFY(f.shown("draftLabel"));
        // A draft opens in the editor.
        f.click("articleCard:5");
        // A draft's card leads to the edit address, while the published card in whatEachListOffers
        // leads to the reader.
        QCOMPARE(moves.last(), QStringLiteral("push /articles/a5/edit"));
        f.click("writeButton");
        QCOMPARE(moves.last(), QStringLiteral("push /articles/new"));
    }

    // A 403 for a user's list means a closed profile. It gets a view of its own and not the
    // general error view, since asking again would bring the same answer.
    void closedProfileSaysSo()
    {
        ScreenFixture f(viewer);
        f.service.on("GET", "/users/boris/articles", FakeResponse::withStatus(403, Json{{"message", "Закрыто"}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticlesScreen.qml", {{"username", "boris"}}));
        QTRY_VERIFY(f.shown("closedProfile"));
        QCOMPARE(f.prop("closedProfile", "title").toString(), QStringLiteral("Профиль закрыт"));
        QVERIFY(!f.shown("listError"));
    }

    // Reader --------------------------------------------------------------

    void unavailableArticles_data()
    {
        // The two statuses for which the reader shows a final state without a retry; another
        // failure, such as the 500 in the next test, offers one.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("someone else's draft") << 403 << "Материал недоступен" << "Черновик виден только автору.";
        QTest::newRow("gone") << 404 << "Материала больше нет" << "Его удалили или адрес изменился.";
    }

    void unavailableArticles()
    {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ScreenFixture f(viewer);
        // The answer carries a status without a message, so the title and text checked below are
        // chosen by the page from the status.
        f.service.on("GET", "/articles/a5", FakeResponse::withStatus(status));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(f.shown("readerUnavailable"));
        QCOMPARE(f.prop("readerUnavailable", "title").toString(), title);
        QCOMPARE(f.prop("readerUnavailable", "subtitle").toString(), text);
        // Without an article there is no title to show, so the page falls back to the general
        // word. The outline and the menu need an article as well and stay hidden.
        QCOMPARE(f.prop("articlePage", "title").toString(), QStringLiteral("Материал"));
        QVERIFY(!f.shown("outlineButton"));
        QVERIFY(!f.shown("menuButton"));
        QVERIFY(!f.shown("readerError"));
    }

    void otherFailuresOfferARetry()
    {
        ScreenFixture f(viewer);
        f.service.on("GET", "/articles/a5", FakeResponse::withStatus(500));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(f.shown("readerError"));
        // The good answer has to be in place before the retry, because the retry sends its request
        // with whatever the service then holds.
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5)));
        QVERIFY(QMetaObject::invokeMethod(f.find("readerError"), "retry"));
        QTRY_VERIFY(f.shown("articleBody"));
    }

    // A reload of an article on screen that fails says so, with its retry.
    void aFailedReloadShowsTheErrorView()
    {
        ScreenFixture f(viewer);
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5)));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(f.shown("articleBody"));
        f.service.on("GET", "/articles/a5", FakeResponse::withStatus(500));
        // Unlike a list that loaded empty, which keeps its empty state, the reader gives up the
        // body it was showing when a reload fails.
        QVERIFY(QMetaObject::invokeMethod(f.find("articlePage"), "reload"));
        QTRY_VERIFY(f.shown("readerError"));
        QVERIFY(!f.shown("articleBody"));
        // The 500 comes without a message, so the text is the app's own general one.
        QCOMPARE(f.prop("readerError", "message").toString(), QStringLiteral("Что-то пошло не так. Попробуйте ещё раз."));
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5)));
        QVERIFY(QMetaObject::invokeMethod(f.find("readerError"), "retry"));
        QTRY_VERIFY(f.shown("articleBody"));
        QVERIFY(!f.shown("readerError"));
    }

    // A saved article's bookmark is drawn filled, and empty once taken back.
    void bookmarkIsFilledWhenSet()
    {
        ScreenFixture f(viewer);
        // The saved state comes from the article itself, so the button has to be filled from the
        // first load, without a click.
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5, {{"is_bookmarked", true}})));
        f.service.on("DELETE", "/bookmarks", FakeResponse::withStatus(204));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(f.shown("bookmarkButton"));
        QCOMPARE(f.prop("bookmarkButton", "filled").toBool(), true);
        // The picture drawn, not only the button's word for it.
        QQuickItem *button = findItem(f.screen, QStringLiteral("bookmarkButton"));
        // The state is the last part of the icon's address, so the ending tells the filled picture
        // from the outlined one.
        QTRY_VERIFY(iconSource(button, QStringLiteral("bookmark")).endsWith(QStringLiteral("/filled")));
        f.click("bookmarkButton");
        QTRY_COMPARE(f.prop("bookmarkButton", "filled").toBool(), false);
        // This check has to stand before the next one: iconSource returns an empty string when it
        // finds no icon, and an empty string does not end in "/filled" either, so a missing icon
        // would pass.
        QVERIFY(!iconSource(button, QStringLiteral("bookmark")).isEmpty());
        QVERIFY(!iconSource(button, QStringLiteral("bookmark")).endsWith(QStringLiteral("/filled")));
    }

    // A picture of the body is read at the column's width, whatever its
    // file's size, in a box of its proportions. A resize makes it again for
    // the new width once it has settled, from what the client holds: the
    // service is asked once, and with it gone meanwhile the picture stays.
    void anArticlePictureIsReadAtTheColumnsWidth()
    {
        ScreenFixture f(viewer);
        const QString path = QStringLiteral("/storage/articles/camera.jpg");
        serveJpeg(f.service, path, QSize(3000, 2000));
        // Blank lines on both sides make the picture a paragraph of its own, which the reader
        // draws as a separate item. A picture inside a sentence takes another path, tested further
        // below.
        const std::string body = "Вступление\n\n![Снимок](" + (f.service.baseUrl() + path).toStdString() + ")\n\nКонец\n";
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5, {{"body", body}})));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = findVisibleItem(f.screen, "articlePicture")));
        auto *image = box->findChild<RoundedImageItem *>();
        QVERIFY2(image, "the picture is not the kit's");
        // The picture has to match the box in whole pixels, rounded up: a box 601.5 wide needs an
        // image 602 wide. An empty image is refused first, so that a picture which has not loaded
        // cannot match a box without a size.
        const auto madeForTheBox = [&] {
            const QSize shown = image->shownImage().size();
            return !shown.isEmpty() && shown == QSize(qCeil(box->width()), qCeil(box->height()));
        };
        QTRY_VERIFY(madeForTheBox());
        // Makes sure that the column really is narrower than the file; otherwise reading at full
        // size and reading at the column's width could not be told apart.
        QVERIFY(box->width() < 3000);
        // The file is 3000 by 2000, so the height is two thirds of the width: a box 600 wide is
        // 400 high.
        QCOMPARE(box->height(), qreal(qRound(box->width() * 2 / 3)));
        QCOMPARE(f.service.count("GET", path), 1);

        QVERIFY(f.resizeLosingTheService(path));
        QTRY_VERIFY(madeForTheBox());
        QCOMPARE(int(image->status()), int(RoundedImageItem::Ready));
        // Still one request after the resize: the second size was made from what had been kept,
        // which is also why the status stayed Ready while the service was gone.
        QCOMPARE(f.service.count("GET", path), 1);
    }

    // A heading keeps its air above in the reader: only a boxed part (code,
    // a quotation) takes its air from its box. Third-level headings stand
    // 14 pixels under what comes before, second-level ones 20.
    void aHeadingKeepsItsAirAbove_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<qreal>("above");
        QTest::newRow("second level") << "## Глава" << 20.0;
        QTest::newRow("third level") << "### Раздел" << 14.0;
    }
    void aHeadingKeepsItsAirAbove()
    {
        QFETCH(QString, heading);
        QFETCH(qreal, above);
        ScreenFixture f(viewer);
        // The opening sentence matters: it forms section md-0, so the heading starts md-1 and has
        // something above it to keep its distance from.
        const QString body = QStringLiteral("Вступление.\n\n%1\n\nТекст.\n").arg(heading);
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5, {{"body", body.toStdString()}})));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QQuickItem *section = nullptr;
        QTRY_VERIFY((section = findVisibleItem(f.screen, "md-1")));
        QQuickItem *text = visibleTextEdit(section);
        QVERIFY(text);
        // A QML text item exposes its document wrapped in a QQuickTextDocument; the second call
        // unwraps it, so the margin can be read from the block format and need not be measured on
        // screen.
        QTextDocument *document = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        // Taking what follows the first space turns "## Глава" into "Глава". The check shows that
        // the heading is the first block and that its marks are gone; otherwise the margin below
        // might belong to another block.
        QCOMPARE(document->firstBlock().text(), heading.section(QLatin1Char(' '), 1));
        QCOMPARE(document->firstBlock().blockFormat().topMargin(), above);
    }

    // A picture inside a sentence is drawn by the text itself, in the
    // reader's body and in the editor's preview alike: it is read at the
    // width the text draws it, not at its file's size, at the address as the
    // author wrote it, and laid out in its proportions. Drawn narrower, it is
    // made again from the bytes the client keeps, asking the service nothing.
    void anInlinePictureIsReadAtTheTextsWidth_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::newRow("reader") << false;
        QTest::newRow("editor's preview") << true;
    }
    void anInlinePictureIsReadAtTheTextsWidth()
    {
        QFETCH(bool, editor);
        ScreenFixture f(viewer);
        const QString path = QStringLiteral("/storage/articles/inline.jpg");
        serveJpeg(f.service, path, QSize(4000, 3000));
        // The address mixes a raw Cyrillic word with an encoded space to check that it arrives
        // unchanged. The "%20" survives the formatting because arg with two values fills the two
        // lowest place markers, here %1 and %2, and leaves the higher number alone.
        const QString body =
            QStringLiteral("До ![кот](%1%2?v=2&name=кот%20x) после\n").arg(f.service.baseUrl(), path);
        QVERIFY(f.signIn());
        QQuickItem *text = nullptr;
        if (editor) {
            QVERIFY(f.open("ArticleEditorScreen.qml"));
            // The page object is found inside the open screen, because the text item that draws
            // the preview exists only there. The reader's branch below gets the same kind of item
            // from section md-0, and the rest of the test works on either.
            auto *page = qobject_cast<ArticleEditorPage *>(f.find("articleEditorPage"));
            page->setBody(body);
            page->setPreview(true);
            QTRY_VERIFY((text = findVisibleItem(f.screen, "previewText")));
        } else {
            f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5, {{"body", body.toStdString()}})));
            f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
            QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
            QQuickItem *section = nullptr;
            QTRY_VERIFY((section = findVisibleItem(f.screen, "md-0")));
            text = visibleTextEdit(section);
            QVERIFY(text);
        }
        QTextDocument *document = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        // Looks for the picture in the document's fragments and returns the address the text uses
        // for it. It is searched anew on each call because the address contains the width, so a
        // resize changes it. An empty name means that the text has no picture yet.
        const auto pictureName = [document] {
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    if (it.fragment().charFormat().isImageFormat())
                        return it.fragment().charFormat().toImageFormat().name();
                }
            }
            return QString();
        };
        // The drawn width is that of the text, at most 640, turned into device pixels and rounded
        // up. A text 900 wide at a ratio of 2 gives 1280; one 388 wide at 1.5 gives 582.
        const auto picturesWidth = [text] {
            return qCeil(std::min<qreal>(text->width(), 640) * text->window()->effectiveDevicePixelRatio());
        };
        // Asks the document for the image under its current name, so what is measured is the
        // picture the text itself would draw.
        const auto read = [&] {
            return document->resource(QTextDocument::ImageResource, QUrl(pictureName())).value<QImage>();
        };
        const auto readAtTheTextsWidth = [&] {
            const QImage image = read();
            // The file is 4000 by 3000, so the height is three quarters of the width: 640 wide
            // means 480 high. Until the picture has been read its size does not match, which makes
            // the lambda fit for polling.
            return image.size() == QSize(picturesWidth(), qRound(picturesWidth() * 0.75));
        };
        QTRY_VERIFY(readAtTheTextsWidth());
        QVERIFY2(pictureName().startsWith(QStringLiteral("image://picture/")), qPrintable(pictureName()));
        // The text has to be taller than the picture alone. This shows that the layout left room
        // for it in its proportions and did not keep a small box from before the load.
        QTRY_VERIFY(text->property("contentHeight").toReal() > std::min<qreal>(text->width(), 640) * 0.75);
        QCOMPARE(f.service.count("GET", path), 1);
        // The value is read from the decoded query: the encoded space arrives as one space, not as
        // a literal "%20" from being encoded twice.
        QCOMPARE(f.service.last("GET", path)->queryValue(QStringLiteral("name")), QStringLiteral("кот x"));

        FakeResponse gone;
        // From here on the connection is dropped, so a picture of the new width can come only from
        // the bytes already held.
        gone.drop = true;
        f.service.on("GET", path, gone);
        const int wide = picturesWidth();
        f.harness->window().resize(420, 700);
        f.screen->setSize(QSizeF(420, 700));
        // The narrower width has to be seen first. Before the new layout, the old picture still
        // matches the old width, and the next check would pass without a new picture being made.
        QTRY_VERIFY(picturesWidth() < wide);
        QTRY_VERIFY(readAtTheTextsWidth());
        QCOMPARE(f.service.count("GET", path), 1);
    }

    void readerShowsTheBodyInSections()
    {
        ScreenFixture f(viewer);
        // The outline lists the heading line inside the code block too: its
        // entry has no section of its own, and the next one still finds its.
        const Json outline = Json::array({{{"level", 2}, {"text", "Первое"}}, {{"level", 2}, {"text", "код"}},
                                          {{"level", 3}, {"text", "Второе"}}, {{"level", 2}, {"text", "Лишнее"}}});
        // The body makes three sections: md-0 is the opening, md-1 the first heading with its
        // code, md-2 the second heading with its quotation. If the "## код" line inside the fence
        // counted as a heading, there would also be an md-3.
        f.service.on("GET", "/articles/a5",
                     FakeResponse::ok(oneArticle(5, {{"body", "Вступление\n## Первое\n```\n## код\n```\n### Второе\n> цитата"},
                                                     {"outline", outline}})));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(findVisibleItem(f.screen, "md-2"));
        QVERIFY(!findItem(f.screen, "md-3"));
        QVERIFY(f.shown("outlineButton"));
        QVERIFY(f.shown("bodyOutlineButton"));
        auto *page = qobject_cast<ArticlePage *>(f.find("articlePage"));
        // The four entries map to 1, -1, 2 and -1. Minus one means that the entry has no section,
        // and a miss must not shift the search: entry 2 still finds section 2 although entry 1
        // found nothing.
        QCOMPARE(page->sectionForEntry(0), 1);
        QCOMPARE(page->sectionForEntry(1), -1);
        QCOMPARE(page->sectionForEntry(2), 2);
        // The service's outline names a heading the body does not have.
        QCOMPARE(page->sectionForEntry(3), -1);
        // The outline given to the view carries the same answer as a flag, so the entry stays in
        // the list but is marked as leading nowhere.
        QCOMPARE(page->outline().at(3).toMap().value("target").toBool(), false);
        // Code and quotations stand in boxes of their own: rich text can
        // round neither, nor draw a quotation's bar.
        QVERIFY(findVisibleItem(findItem(f.screen, "md-1"), "codeBox"));
        QVERIFY(findVisibleItem(findItem(f.screen, "md-2"), "quoteBox"));
        QVERIFY(!findVisibleItem(findItem(f.screen, "md-0"), "codeBox"));
    }

    // A quotation reads as one document with the lines its paragraph takes
    // in lazily, and a reference in it finds its definition wherever the
    // body has it (here in a later section).
    void aQuotationKeepsItsLinesAndReferences()
    {
        ScreenFixture f(viewer);
        // The second line has no ">" but belongs to the quotation, because Markdown lets a
        // paragraph inside it run on. The blank line ends it, so "Текст" is a part of its own. The
        // definition of [r] stands under the next heading, in another section.
        f.service.on("GET", "/articles/a5",
                     FakeResponse::ok(oneArticle(5, {{"body", "> Цитата со [ссылкой][r]\nи её продолжение\n\nТекст\n"
                                                              "## Раздел\n[r]: https://e.com/r\n"}})));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(findVisibleItem(f.screen, "md-1"));
        QCOMPARE(findAll(findItem(f.screen, "md-0"), QStringLiteral("quoteBox")).size(), 1);
        auto *page = qobject_cast<ArticlePage *>(f.find("articlePage"));
        const QVariantList parts = page->sections().at(0).toMap().value("parts").toList();
        // Two parts, the quotation and the text after it. Had the continuation line been taken for
        // plain text, it would show up in the second part, which the check below rules out.
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).toMap().value("kind").toString(), QStringLiteral("quote"));
        QVERIFY(!parts.at(1).toMap().value("markdown").toString().contains(QStringLiteral("продолжение")));
        const MarkdownColors colors{QColor("#111111"), QColor("#777777"), QColor("#0000ff"), QColor("#eeeeee")};
        // The quotation's Markdown is converted entirely by itself, as the converter sees nothing
        // but this string. The link can therefore come out right only if the part was given the
        // definition from the later section.
        const QString html = articleMarkdownHtml(parts.at(0).toMap().value("markdown").toString(), colors,
                                                 QStringLiteral("Manrope"), 320);
        QVERIFY2(html.contains(QStringLiteral("href=\"https://e.com/r\"")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("и её продолжение")), qPrintable(html));
        // An unresolved reference would be left in the text as its literal brackets.
        QVERIFY2(!html.contains(QStringLiteral("[r]")), qPrintable(html));
    }

    // The outline scrolls the reader to a section the body has, and does
    // nothing for an entry without one.
    void outlineScrollsToItsSection()
    {
        ScreenFixture f(viewer);
        QString body = QStringLiteral("Вступление\n\n");
        // Forty paragraphs push the heading well below the bottom edge, so reaching it needs a
        // scroll that can be told from no scroll at all.
        for (int i = 0; i < 40; ++i)
            body += QStringLiteral("Абзац %1 с текстом.\n\n").arg(i);
        body += QStringLiteral("## Далеко внизу\n\nтекст");
        const Json outline = Json::array({{{"level", 2}, {"text", "Далеко внизу"}}, {{"level", 2}, {"text", "Нет такого"}}});
        f.service.on("GET", "/articles/a5",
                     FakeResponse::ok(oneArticle(5, {{"body", body.toStdString()}, {"outline", outline}})));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(findVisibleItem(f.screen, "md-1"));
        auto *page = qobject_cast<ArticlePage *>(f.find("articlePage"));
        QObject *list = f.find("readerList");
        // The entry without a section goes first, while the list is still at the top: any movement
        // it caused would show as a position other than zero.
        page->chooseOutlineEntry(1);
        // There is nothing to poll for when nothing should happen, so the test waits long enough
        // for an animated scroll to have begun.
        QTest::qWait(400);
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        page->chooseOutlineEntry(0);
        QTRY_VERIFY(list->property("contentY").toReal() > 500);
    }

    // Cancelling the deletion question sends nothing; confirming deletes,
    // says so and closes the reader, unless the user has opened another page
    // over it meanwhile.
    void deletingFromTheMenu_data()
    {
        QTest::addColumn<QString>("answer");
        // A page the user opens over the reader while the service answers.
        QTest::addColumn<bool>("covered");
        QTest::newRow("cancelled") << "confirmCancel" << false;
        QTest::newRow("confirmed") << "confirmAction" << false;
        QTest::newRow("confirmed, covered meanwhile") << "confirmAction" << true;
    }

    void deletingFromTheMenu()
    {
        QFETCH(QString, answer);
        QFETCH(bool, covered);
        ScreenFixture f(viewer);
        auto &moves = f.recordMoves();
        moves.depth = 2;
        f.service.on("GET", "/articles/a5",
                     FakeResponse::ok(oneArticle(5, {{"can", {{"edit", true}, {"delete", true}}}})));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        FakeResponse deleted = FakeResponse::withStatus(204);
        // The delay keeps the deletion pending for 200 ms, which leaves time to open another page
        // before the answer arrives. Without that page there is nothing to wait for.
        deleted.delayMs = covered ? 200 : 0;
        f.service.on("DELETE", "/articles/a5", deleted);
        QQuickItem *menu = openReaderMenu(f);
        QVERIFY(menu);
        QVERIFY(!findItem(menu, "menuItem_report")); // the viewer's own article
        QVERIFY(QMetaObject::invokeMethod(findItem(menu, "menuItem_delete"), "triggered"));
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = f.dialog()));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Удалить материал «Материал 5»?"));
        QVERIFY(f.answerDialog(qPrintable(answer)));
        if (answer == QLatin1String("confirmCancel")) {
            // The pause gives a request sent by mistake time to arrive before the count is
            // compared with zero.
            QTest::qWait(200);
            QCOMPARE(f.service.count("DELETE", "/articles/a5"), 0);
            QCOMPARE(moves.moves, QStringList{});
            return;
        }
        // The request is counted on arrival, before its delayed answer, so the push below falls
        // between the two. Pushing earlier would test another case: a page covered before the
        // deletion was sent.
        QTRY_COMPARE(f.service.count("DELETE", "/articles/a5"), 1);
        if (covered)
            moves.push(QStringLiteral("/users/boris"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Материал удалён"));
        if (!covered) {
            // A single pop closes the reader, and nothing is opened in its place.
            QCOMPARE(moves.moves, QStringList{"pop"});
            return;
        }
        // The reader under the new page stays, and says the article is gone.
        QTest::qWait(50);
        // The push made by the test is still the only move: a pop here would have closed the
        // user's page and not the reader.
        QCOMPARE(moves.moves, QStringList{"push /users/boris"});
        QTRY_VERIFY(f.shown("readerUnavailable"));
        QCOMPARE(f.prop("readerUnavailable", "title").toString(), QStringLiteral("Материала больше нет"));
        QVERIFY(!f.shown("menuButton"));
    }

    void noOutlineNoButtons()
    {
        ScreenFixture f(viewer);
        // The body has a heading, but the answer has no `outline`. The buttons stay hidden because
        // they follow the service's outline and not the headings found in the body.
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5, {{"body", "## A\ntext"}})));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(f.shown("articleBody"));
        QVERIFY(!f.shown("outlineButton"));
        QVERIFY(!f.shown("bodyOutlineButton"));
    }

    void draftHasNoShareAndNoInput()
    {
        ScreenFixture f(viewer);
        f.harness->window().resize(600, 900);
        // The draft has a proper address, so the share button is missing because of the draft
        // state and not for want of a link.
        f.service.on("GET", "/articles/a5",
                     FakeResponse::ok(oneArticle(5, {{"is_draft", true}, {"url", "https://pelm.example/a/a5"}})));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleScreen.qml", {{"slug", "a5"}}));
        QTRY_VERIFY(f.shown("articleBody"));
        QVERIFY(f.shown("draftNote"));
        QVERIFY(!f.shown("shareButton"));
        QVERIFY(!f.shown("commentInput"));
        QTRY_VERIFY(f.shown("readOnlyNote"));
    }

    void shareNeedsAnAddress_data()
    {
        // `shared` says both whether sharing is offered and whether it does anything. An empty
        // address and one with a scheme other than the web's are treated alike.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shared");
        QTest::newRow("with an address") << "https://pelm.example/a/a5" << true;
        QTest::newRow("without one") << "" << false;
        QTest::newRow("not a web address") << "javascript:alert(1)" << false;
    }

    void shareNeedsAnAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, shared);
        ScreenFixture f(viewer);
        // The clipboard outlives a single test, so it gets a known text first. If that text is
        // still there at the end, nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5, {{"url", url.toStdString()}})));
        QVERIFY(f.signIn());
        auto page = std::make_unique<ArticlePage>();
        page->setProperty("slug", "a5");
        page->start();
        QTRY_VERIFY(page->hasArticle());
        QCOMPARE(page->canShare(), shared);
        // Called even when canShare() is false: the page has to refuse by itself and may not rely
        // on the button being hidden.
        page->share();
        QCOMPARE(QGuiApplication::clipboard()->text(), shared ? url : QStringLiteral("прежнее"));
    }

    // "Скопировать ссылку" copies the article's address and says so; an
    // article without one copies nothing and claims nothing.
    void copyingTheLinkFromTheMenu_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("with an address") << "https://pelm.example/a/a5";
        QTest::newRow("without one") << "";
    }

    void copyingTheLinkFromTheMenu()
    {
        QFETCH(QString, url);
        ScreenFixture f(viewer);
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        Json article = articleJson(5);
        // The key is taken out altogether, whereas the share test sends an empty string; the two
        // tests together cover both ways of having no address.
        if (url.isEmpty())
            article.erase("url");
        else
            article["url"] = url.toStdString();
        f.service.on("GET", "/articles/a5", FakeResponse::ok(Json{{"data", article}}));
        f.service.on("GET", "/articles/a5/comments", FakeResponse::ok(Json{{"data", Json::array()}}));
        QQuickItem *menu = openReaderMenu(f);
        QVERIFY(menu);
        QVERIFY(QMetaObject::invokeMethod(findItem(menu, "menuItem_link"), "triggered"));
        // The row without an address expects no toast and an unchanged clipboard, so there is no
        // event to poll for. Both rows wait the same short time.
        QTest::qWait(100);
        QCOMPARE(QGuiApplication::clipboard()->text(), url.isEmpty() ? QStringLiteral("прежнее") : url);
        QCOMPARE(f.lastToast(), url.isEmpty() ? QString() : QStringLiteral("Ссылка скопирована"));
    }

    void bodyLinksOpenOnlyThroughTheAllowList()
    {
        ScreenFixture f(viewer);
        QStringList opened;
        // The launcher is replaced by one that notes the link and reports success, so nothing is
        // opened on the machine that runs the tests.
        setUrlLauncher([&](const QUrl &link) {
            opened << link.toString();
            return true;
        });
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5)));
        QVERIFY(f.signIn());
        auto page = std::make_unique<ArticlePage>();
        page->setProperty("slug", "a5");
        page->start();
        for (const char *link : {"https://example.com/x", "javascript:alert(1)", "file:///etc/passwd", ""})
            page->openLink(QString::fromUtf8(link));
        // The default launcher is put back before the comparison: a failed QCOMPARE leaves the
        // function at once, and the lambda refers to the local list `opened`.
        setUrlLauncher({});
        QCOMPARE(opened, QStringList{"https://example.com/x"});
    }

    void menuEntries_data()
    {
        // The changes to the article are kept as JSON text, which a test table can hold as a
        // string, and are parsed in the test itself. "own draft" offers publishing where "own
        // published" offers the link and the site; editing and deletion follow from `can`, and the
        // report from an author other than the viewer.
        QTest::addColumn<QString>("article");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("own draft") << R"({"is_draft":true,"can":{"edit":true,"delete":true}})"
                                   << QStringList{"Редактировать", "Опубликовать", "—", "Удалить"};
        QTest::newRow("own published") << R"({"can":{"edit":true,"delete":true}})"
                                       << QStringList{"Редактировать", "Скопировать ссылку", "Открыть на сайте", "—",
                                                      "Удалить"};
        QTest::newRow("someone else's") << R"({"author":{"id":9,"name":"Борис"}})"
                                        << QStringList{"Скопировать ссылку", "Открыть на сайте", "Пожаловаться"};
        QTest::newRow("a draft without rights") << R"({"is_draft":true})" << QStringList{};
    }

    void menuEntries()
    {
        QFETCH(QString, article);
        QFETCH(QStringList, labels);
        Json json = articleJson(5); // author 7, the viewer
        json.erase("can");
        // Merged key by key at the top level, as articleJson does: an `author` in the row replaces
        // the default one whole, which is how id 9 takes the place of the viewer's 7.
        const Json changes = Json::parse(article.toStdString());
        for (auto it = changes.begin(); it != changes.end(); ++it)
            json[it.key()] = it.value();
        // The last row expects an empty list: without rights there is nothing to edit, a draft has
        // no public link, and its author cannot report it. No lone divider may be left over.
        QCOMPARE(labelsOf(articleMenuEntries(Article::fromJson(json), 7)), labels);
    }

    void reportNeedsNoAuthorWhenSignedOut()
    {
        Json json = articleJson(5);
        json.erase("author");
        // Neither an author nor a viewer: the same person, no report.
        QVERIFY(!labelsOf(articleMenuEntries(Article::fromJson(json), std::nullopt)).contains("Пожаловаться"));
        // A missing author is not the same person as viewer 7, so here the report is offered.
        QVERIFY(labelsOf(articleMenuEntries(Article::fromJson(json), 7)).contains("Пожаловаться"));
    }

    void markdownIsRestyledAndKeepsHtmlAsText_data()
    {
        // `contains` and `lacks` hold pieces of the HTML. Pieces are compared and not whole
        // documents, so the markup round them can change without breaking the rows.
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("contains");
        QTest::addColumn<QStringList>("lacks");
        QTest::newRow("heading") << "## Глава" << QStringList{"font-size:22px", "Глава"} << QStringList{};
        QTest::newRow("subheading") << "### Часть" << QStringList{"font-size:18px"} << QStringList{};
        QTest::newRow("inline code") << "a `x` b" << QStringList{"monospace", "background-color:#eeeeee"}
                                     << QStringList{};
        QTest::newRow("code block") << "```\nint x;\n```" << QStringList{"monospace", "background-color:#eeeeee"}
                                    << QStringList{};
        QTest::newRow("link") << "[сайт](https://e.com)" << QStringList{"href=\"https://e.com\"", "#0000ff", "underline"}
                              << QStringList{};
        // The fill sets a quotation apart; its words read like the rest.
        QTest::newRow("quotation") << "> Цитата" << QStringList{"background-color:#eeeeee", "color:#111111"}
                                   << QStringList{"#777777"};
        // The escaped tag shows that the author's HTML was kept as characters; the second list
        // rules out that the same tag also got through as markup.
        QTest::newRow("raw html stays text")
            << "<img src=x onerror=alert(1)><b>b</b>" << QStringList{"&lt;b&gt;"} << QStringList{"<b>", "<img src=\"x\""};
        // Pictures are read through the picture provider at the width they
        // are drawn: the text never reads one itself, at its file's size.
        const QString cat = QStringLiteral("src=\"image://picture/320/https%3A%2F%2Fe.com%2Fcat.png\"");
        QTest::newRow("picture fits the width")
            << "![кот](https://e.com/cat.png)" << QStringList{cat, "width=\"320\""}
            << QStringList{"src=\"https://e.com/cat.png\""};
        // A picture inside a sentence is rewritten to the same provider address as one standing
        // alone, and the words on both sides of it stay.
        QTest::newRow("picture in a sentence")
            << "До ![кот](https://e.com/cat.png) после" << QStringList{"До ", cat, " после"}
            << QStringList{"src=\"https://e.com/cat.png\""};
        // A local file goes through the provider like a web picture. The whole address is
        // percent-encoded so that its own slashes are not mistaken for separators in the
        // provider's address.
        QTest::newRow("picture of a local file")
            << "До ![x](file:///home/anna/cat.png)" << QStringList{"src=\"image://picture/320/file%3A%2F%2F%2Fhome"}
            << QStringList{"src=\"file:"};
    }

    void markdownIsRestyledAndKeepsHtmlAsText()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, contains);
        QFETCH(QStringList, lacks);
        // Four colours that differ from one another, so that a colour found in the HTML tells
        // which role was used: #111111 for the text, #0000ff for links and #eeeeee for fills.
        // #777777 must not appear in a quotation.
        const MarkdownColors colors{QColor("#111111"), QColor("#777777"), QColor("#0000ff"), QColor("#eeeeee")};
        const QString html = articleMarkdownHtml(markdown, colors, QStringLiteral("Manrope"), 320);
        for (const QString &part : contains)
            QVERIFY2(html.contains(part), qPrintable(part + " not in " + html));
        for (const QString &part : lacks)
            QVERIFY2(!html.contains(part), qPrintable(part + " in " + html));
    }

    // What a screen reader reads of a part is the words the view draws:
    // links as their text, each block on a line of its own, an author's
    // HTML as its characters, and nothing for a picture inside the text.
    void markdownReadsAsItsWords_data()
    {
        // `words` has to match exactly, so spaces and line breaks count as well.
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("words");
        QTest::newRow("link") << "Вступление со [ссылкой](https://e.com)." << "Вступление со ссылкой.";
        // The definition at the end draws nothing, so it adds neither words nor an empty line.
        QTest::newRow("reference") << "Карта на [сайте][к].\n\n[к]: https://e.com/map" << "Карта на сайте.";
        QTest::newRow("emphasis and code") << "**Жирно**, *курсив* и `код`" << "Жирно, курсив и код";
        // The marks of the heading and of the list items are left out; what remains is one line
        // for each block.
        QTest::newRow("heading, paragraph and list") << "## Глава\n\nТекст.\n\n- раз\n- два"
                                                     << "Глава\nТекст.\nраз\nдва";
        // The line break inside a paragraph is read as a space, because the view flows both lines
        // together. Code keeps its breaks, as the next row shows, and its "#" is no heading.
        QTest::newRow("lazy quotation") << "> Цитата\nи продолжение" << "Цитата и продолжение";
        QTest::newRow("code block") << "```\n# за неделю\nшаги = 12 400\n```" << "# за неделю\nшаги = 12 400";
        // Markdown reads an entity as its character, and so does the view.
        QTest::newRow("raw html stays text") << "<b>b</b> &amp; <img src=x>" << "<b>b</b> & <img src=x>";
        // The picture leaves nothing behind, so the spaces before and after it meet and two of
        // them stand in a row.
        QTest::newRow("picture inside the text") << "До ![кот](https://e.com/cat.png) после" << "До  после";
    }

    void markdownReadsAsItsWords()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, words);
        QCOMPARE(articleMarkdownPlainText(markdown), words);
    }

    // A picture is read as many device pixels wide as the text draws it;
    // before the text knows its width, at none.
    void picturesWidthCountsDevicePixels_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("source");
        QTest::newRow("one to one") << 320.0 << 1.0 << "image://picture/320/";
        QTest::newRow("twice as dense") << 320.0 << 2.0 << "image://picture/640/";
        // 333.3 × 1.5 is 499.95, which has to become 500: cutting off the fraction would give 499
        // and a picture one pixel too narrow.
        QTest::newRow("a fractional scale") << 333.3 << 1.5 << "image://picture/500/";
        // A width of zero still gives a valid address, so the text can be built before its layout
        // is known and again once it is.
        QTest::newRow("no width yet") << 0.0 << 2.0 << "image://picture/0/";
    }
    void picturesWidthCountsDevicePixels()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, ratio);
        QFETCH(QString, source);
        const MarkdownColors colors{QColor("#111111"), QColor("#777777"), QColor("#0000ff"), QColor("#eeeeee")};
        const QString html =
            articleMarkdownHtml("До ![кот](https://e.com/cat.png)", colors, QStringLiteral("Manrope"), width, ratio);
        QVERIFY2(html.contains("src=\"" + source + "https%3A%2F%2Fe.com%2Fcat.png\""), qPrintable(html));
    }

    // Editor --------------------------------------------------------------

    // A cover goes up as a JPEG of at most 2400 pixels a side; one that
    // already is one goes up untouched.
    void coverIsFittedBeforeItGoesUp_data()
    {
        // `sent` is the size expected in the file that goes up, and `untouched` says whether that
        // file is the picked one itself.
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("sent");
        QTest::addColumn<bool>("untouched");
        // The longer side is brought to 2400 and the other follows: 2400 / 3000 is 0.8, so 1500
        // becomes 1200. In the next row 2400 / 4800 is 0.5, and 1000 becomes 500.
        QTest::newRow("wide PNG") << QByteArray("png") << QSize(3000, 1500) << QSize(2400, 1200) << false;
        QTest::newRow("tall JPEG") << QByteArray("jpeg") << QSize(1000, 4800) << QSize(500, 2400) << false;
        // Small enough already, but still written anew because it is not a JPEG. The size must
        // stay as it is: pictures are not enlarged.
        QTest::newRow("small PNG") << QByteArray("png") << QSize(300, 200) << QSize(300, 200) << false;
        // Exactly 2400 on the longer side, so the limit itself still counts as fitting.
        QTest::newRow("JPEG that fits") << QByteArray("jpeg") << QSize(2400, 1800) << QSize(2400, 1800) << true;
    }

    void coverIsFittedBeforeItGoesUp()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, picked);
        QFETCH(QSize, sent);
        QFETCH(bool, untouched);
        EditorFixture f;
        QImage image(picked, QImage::Format_ARGB32);
        // The fill is half transparent, so the PNG rows carry an alpha channel that JPEG cannot
        // hold and the conversion has to cope with it.
        image.fill(QColor(40, 120, 200, 128));
        const QString path = f.files.filePath(QStringLiteral("picked.") + QString::fromLatin1(format));
        QVERIFY(image.save(path, format.constData()));
        QVERIFY(f.signIn());
        const auto editor = f.editor();
        editor->pickCover(QUrl::fromLocalFile(path));
        // pickCover returns before the cover is ready; pendingCover() is read once the editor is
        // no longer busy with it.
        QTRY_VERIFY(!editor->coverBusy());
        const auto cover = editor->pendingCover();
        QVERIFY(cover);
        // A fitted cover is written to another file and the user's own picture is left alone; an
        // equal path therefore means that nothing was converted.
        QCOMPARE(cover->path == path, untouched);
        // A converted cover has to change its name as well, so that "picked.png" does not go up
        // with JPEG contents. An untouched one keeps its ".jpeg" ending.
        QVERIFY(cover->filename.endsWith(QStringLiteral(".jpg")) || untouched);
        QImageReader reader(cover->path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), sent);
    }

    // The article was created but its cover failed: the article is kept,
    // so the next save updates it (and tries the cover again) instead of
    // writing a second one.
    void createdArticleSurvivesAFailedCover()
    {
        EditorFixture f;
        f.service.on("POST", "/articles", FakeResponse::ok(oneArticle(9, {{"slug", "new-one"}, {"is_draft", true}})));
        // The answer has a general message and one for the field. The editor is expected to show
        // the field's own text beside the cover.
        f.service.on("POST", "/articles/new-one/cover",
                     FakeResponse::withStatus(422, Json{{"message", "Плохая картинка"},
                                                        {"errors", {{"cover", {"Не картинка"}}}}}));
        f.service.on("PATCH", "/articles/new-one", FakeResponse::ok(oneArticle(9, {{"slug", "new-one"}, {"is_draft", true}})));
        QVERIFY(f.signIn());
        const auto editor = f.editor();
        editor->setTitle(QStringLiteral("Заголовок"));
        editor->setBody(QStringLiteral("Текст"));
        editor->pickCover(f.coverFile());
        QTRY_VERIFY(editor->pendingCover());
        // Picking a cover sends nothing yet: the upload address contains the article's slug, which
        // does not exist before the first save.
        QCOMPARE(f.service.requests().size(), 1); // only the session's

        editor->save(false);
        QTRY_VERIFY(!editor->busy());
        QCOMPARE(editor->coverError(), QStringLiteral("Не картинка"));
        // Holding on to the created article is what turns the next save into a PATCH. The cover
        // stays pending for the same reason, so that it can be sent again.
        QVERIFY(editor->article());
        QCOMPARE(editor->article()->slug, QStringLiteral("new-one"));
        QVERIFY(editor->pendingCover());
        QCOMPARE(f.moves.moves, QStringList{}); // stays, to try again
        QCOMPARE(editor->property("headerTitle").toString(), QStringLiteral("Черновик"));

        // The upload now succeeds, while the answers for creating and updating stay as they were.
        f.service.on("POST", "/articles/new-one/cover", FakeResponse::ok(oneArticle(9, {{"slug", "new-one"}, {"is_draft", true}})));
        editor->save(false);
        QTRY_VERIFY(!editor->busy());
        // Over both saves there is one creation, one update and two attempts at the cover. A
        // second POST to /articles would mean a duplicate article.
        QCOMPARE(f.service.count("POST", "/articles"), 1);
        QCOMPARE(f.service.count("PATCH", "/articles/new-one"), 1);
        QCOMPARE(f.service.count("POST", "/articles/new-one/cover"), 2);
        QVERIFY(!editor->pendingCover());
        // The editor closes and opens again at the address of the saved draft, so the slug the
        // service gave takes the place of the "new" address.
        QCOMPARE(f.moves.moves, (QStringList{"pop", "push /articles/new-one/edit"}));
        QCOMPARE(f.lastToast(), QStringLiteral("Черновик сохранён"));
    }

    void newDraftGoesFirstIntoTheOpenOwnList()
    {
        EditorFixture f;
        f.service.on("GET", "/me/articles", FakeResponse::ok(articlePage({1})));
        f.service.on("POST", "/articles", FakeResponse::ok(oneArticle(9, {{"is_draft", true}})));
        QVERIFY(f.signIn());
        // The handle is held through the whole test, so this is the list that the save has to
        // change. It also has to be loaded before the save, or the later load would put the
        // service's single article in place of the new order.
        const auto mine = f.container().acquire(articleListProvider, ArticleSource::mine(false));
        QTRY_VERIFY(mine->state().loaded);
        const auto editor = f.editor();
        // Title and excerpt are sent without the spaces round them. The body is sent exactly as
        // typed, since leading spaces mean something in Markdown.
        editor->setTitle(QStringLiteral("  Заголовок  "));
        editor->setExcerpt(QStringLiteral(" Лид "));
        editor->setBody(QStringLiteral("  ## Текст  "));
        editor->save(false);
        QTRY_VERIFY(!editor->busy());
        // The service still lists article 1 alone, so the 9 in front can come only from the answer
        // to the save.
        QCOMPARE(ArticlesFixture::ids(*mine), QStringLiteral("9,1"));
        // The whole text of the request is compared, so an extra field or another order of keys
        // fails the test too. `publish` is the argument of save().
        QCOMPARE(QString::fromStdString(f.service.last("POST", "/articles")->json->dump()),
                 QStringLiteral(R"({"title":"Заголовок","excerpt":"Лид","body":"  ## Текст  ","publish":false})"));
    }

    void secondTapWhileSavingIsIgnored()
    {
        EditorFixture f;
        FakeResponse slow = FakeResponse::ok(oneArticle(9));
        // The first save stays open for 150 ms, so both further calls surely fall into it.
        slow.delayMs = 150;
        f.service.on("POST", "/articles", slow);
        QVERIFY(f.signIn());
        const auto editor = f.editor();
        editor->save(true);
        // Checked right after the call, without waiting: the busy flag has to be set before save()
        // returns, because it is what turns the next tap away.
        QVERIFY(editor->busy() && editor->publishing());
        editor->save(true);
        editor->save(false);
        QTRY_VERIFY(!editor->busy());
        QCOMPARE(f.service.count("POST", "/articles"), 1);
        // A published article opens in the reader, a draft in the editor, as
        // createdArticleSurvivesAFailedCover expects.
        QCOMPARE(f.moves.moves, (QStringList{"pop", "push /articles/a9"}));
        QCOMPARE(f.lastToast(), QStringLiteral("Опубликовано"));
    }

    void editingAPublishedArticle()
    {
        EditorFixture f;
        f.service.on("GET", "/articles/a5", FakeResponse::ok(oneArticle(5, {{"body", "Тело"}})));
        // The new title is in the answer to the PATCH alone; the list and the article themselves
        // still answer "Материал 5". A list or reader that asked again would therefore show the
        // old title.
        f.service.on("PATCH", "/articles/a5", FakeResponse::ok(oneArticle(5, {{"title", "Новый"}})));
        f.service.on("GET", "/articles", FakeResponse::ok(articlePage({5, 6})));
        QVERIFY(f.signIn());
        const auto all = f.container().acquire(articleListProvider, ArticleSource::feed());
        // The reader the editor was opened from, still on its stack.
        const auto reader = f.container().acquire(articleProvider, QStringLiteral("a5"));
        const auto editor = f.editor(QStringLiteral("a5"));
        QTRY_COMPARE(editor->body(), QStringLiteral("Тело"));
        // The list and the reader both have to be loaded before the save, so that there is an old
        // title to be replaced.
        QTRY_VERIFY(all->state().loaded);
        QTRY_VERIFY(reader->article());
        QCOMPARE(editor->property("headerTitle").toString(), QStringLiteral("Правка"));
        QCOMPARE(editor->primaryLabel(), QStringLiteral("Сохранить"));
        // A published article cannot be saved back as a draft, so the main button says save and
        // not publish.
        QVERIFY(!editor->draftable());
        editor->save(true);
        QTRY_VERIFY(!editor->busy());
        // List and reader take over the saved article at once, without a further load, so going
        // back does not show the old title.
        QCOMPARE(all->state().articles.first().title, QStringLiteral("Новый"));
        QCOMPARE(reader->article()->title, QStringLiteral("Новый"));
        QCOMPARE(f.moves.moves, (QStringList{"pop", "push /articles/a5"}));
    }

    void failedSaveKeepsTheText()
    {
        EditorFixture f;
        f.service.on("POST", "/articles", FakeResponse::withStatus(422, Json{{"message", "Проверьте поля"},
                                                                            {"errors", {{"body", {"Слишком коротко"}}}}}));
        QVERIFY(f.signIn());
        const auto editor = f.editor();
        editor->setBody(QStringLiteral("мало"));
        editor->save(false);
        QTRY_VERIFY(!editor->busy());
        // The message for the body is shown at its field, not the general one from the same
        // answer.
        QCOMPARE(editor->bodyError(), QStringLiteral("Слишком коротко"));
        QCOMPARE(editor->body(), QStringLiteral("мало"));
        // Nothing was created, so there is no article to hold, and the next save has to create one
        // again.
        QVERIFY(!editor->article());
    }

    void editorScreenAppliesATool()
    {
        ScreenFixture f(viewer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleEditorScreen.qml"));
        auto *page = qobject_cast<ArticleEditorPage *>(f.find("articleEditorPage"));
        page->setBody(QStringLiteral("слово"));
        f.click("tool:bold");
        // The caret stands at the start of the field that never had the focus.
        QCOMPARE(page->body(), QStringLiteral("**текст**слово"));
        QVERIFY(f.shown("toolbar"));
        f.click("previewButton");
        QVERIFY(!f.shown("toolbar"));
        QVERIFY(f.shown("previewBox"));
        // Spaces alone count as an empty body, so the preview shows its empty state while it stays
        // open.
        page->setBody(QStringLiteral("   "));
        QVERIFY(f.shown("previewEmpty"));
    }

    // A tool whose marks do not fit in a nearly full body changes nothing:
    // the body's end is never given up for them.
    void aToolThatDoesNotFitLeavesTheBody()
    {
        ScreenFixture f(viewer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleEditorScreen.qml"));
        auto *page = qobject_cast<ArticleEditorPage *>(f.find("articleEditorPage"));
        // 99998 characters in all. The four asterisks of bold would make 100002, which is too
        // many. The different last character makes a lost end visible.
        const QString nearlyFull = QString(99997, QChar(u'я')) + QStringLiteral("!");
        page->setBody(nearlyFull);
        // The result is the selection to set afterwards. As nothing was inserted, it comes back
        // unchanged as 10 and 20.
        QCOMPARE(page->applyTool(QStringLiteral("bold"), 10, 20), (QVariantList{10, 20}));
        QCOMPARE(page->body(), nearlyFull);
        // With room, the marks go round the selection.
        page->setBody(QStringLiteral("слово"));
        // The two asterisks in front move the selection from 0–5 to 2–7, so the same word stays
        // selected and another tool can follow.
        QCOMPARE(page->applyTool(QStringLiteral("bold"), 0, 5), (QVariantList{2, 7}));
        QCOMPARE(page->body(), QStringLiteral("**слово**"));
    }

    // Tab leaves each editor field for the next one and types nothing.
    void editorFieldsLetTabGoOn()
    {
        ScreenFixture f(viewer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleEditorScreen.qml"));
        // The named field is a frame round the real text item; focus and text belong to its
        // `area`, so that is what has to be asked.
        const auto area = [&](const char *field) {
            return qobject_cast<QQuickItem *>(f.find(field)->property("area").value<QObject *>());
        };
        area("titleField")->forceActiveFocus();
        QTRY_VERIFY(area("titleField")->hasActiveFocus());
        // The key goes to the window and not to an item, so the active focus decides who receives
        // it, as with a real keyboard.
        QTest::keyClick(&f.harness->window(), Qt::Key_Tab);
        QVERIFY(area("excerptField")->hasActiveFocus());
        QTest::keyClick(&f.harness->window(), Qt::Key_Backtab);
        QVERIFY(area("titleField")->hasActiveFocus());
        // A text item that took the Tab for itself would now contain it; both have to be empty.
        for (const char *field : {"titleField", "excerptField"})
            QCOMPARE(area(field)->property("text").toString(), QString());
    }

    // The body's lines stand 1.5 apart however its text came: loaded, typed,
    // split by Enter or pasted at the start of a line; and spacing them
    // leaves the undo history whole.
    void editorBodyLineHeight()
    {
        ScreenFixture f(viewer);
        QVERIFY(f.signIn());
        QVERIFY(f.open("ArticleEditorScreen.qml"));
        auto *page = qobject_cast<ArticleEditorPage *>(f.find("articleEditorPage"));
        auto *area = qobject_cast<QQuickItem *>(f.find("bodyField")->property("area").value<QObject *>());
        QVERIFY(area);
        auto *document = area->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        // Checked on the empty document first, so the very first line is spaced before anything is
        // typed.
        QVERIFY(LineSpacing::isSpaced(*document, 1.5));

        page->setBody(QStringLiteral("первая\nвторая\nтретья"));
        // Each line of the body becomes a block of its own. The text reaches the document through
        // the screen, so the count is polled.
        QTRY_COMPARE(document->blockCount(), 3);
        QVERIFY(LineSpacing::isSpaced(*document, 1.5));

        area->forceActiveFocus();
        QTRY_VERIFY(area->hasActiveFocus());
        // The caret goes to the end, so that Enter makes a fourth block out of the last line and
        // leaves the other three as they are.
        area->setProperty("cursorPosition", area->property("length"));
        QTest::keyClick(&f.harness->window(), Qt::Key_Return);
        for (char key : {'e', 'n', 'd'})
            QTest::keyClick(&f.harness->window(), key);
        QCOMPARE(document->blockCount(), 4);
        QVERIFY(LineSpacing::isSpaced(*document, 1.5));
        QGuiApplication::clipboard()->setText(QStringLiteral("вставка "));
        // Pasting at the start of the first line and of a later one covers both positions. The
        // start is looked up anew on each pass, because the first paste adds eight characters and
        // moves the second line.
        for (int line : {0, 1}) {
            area->setProperty("cursorPosition", document->findBlockByNumber(line).position());
            QTest::keySequence(&f.harness->window(), QKeySequence::Paste);
        }
        QCOMPARE(page->body(), QStringLiteral("вставка первая\nвставка вторая\nтретья\nend"));
        QVERIFY(LineSpacing::isSpaced(*document, 1.5));
        // Spacing changes block formats, and that must not wipe the history; otherwise the loop
        // below would have nothing to undo and would end at once.
        QVERIFY(document->isUndoAvailable());
        // How many steps there are depends on how the text item joins the keystrokes, so the loop
        // runs until none are left and does not count them.
        while (document->isUndoAvailable())
            QVERIFY(QMetaObject::invokeMethod(area, "undo"));
        // The history ends at the text that setBody loaded: what was typed and pasted is undone,
        // while the loading itself is not.
        QCOMPARE(page->body(), QStringLiteral("первая\nвторая\nтретья"));
        QVERIFY(LineSpacing::isSpaced(*document, 1.5));
    }
};

// Supplies main() with an application object and runs the slots. The class with Q_OBJECT is
// declared in a .cpp file, so the generated .moc has to be included after it for the slots to be
// found and the program to link.
QTEST_MAIN(TestArticleScreens)
#include "tst_article_screens.moc"
