// Renders the article screens over the seeded fake articles: the reader of
// a long Markdown article (top and further down), the lists, and the editor
// writing and previewing, in both themes, wide and narrow, to PNG files
// under $PELM_SHOT_DIR.
#include "features/articles/presentation/article_editor_page.h"
#include "support/fake_articles.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The same person as the FeedViewer built in Service: id 1, name and username have to agree, or
// /me would describe someone other than the viewer the feed and article handlers see.
const Json viewer{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// The fake backend for one data row. Each test function builds its own before calling renderShots
// and keeps it as a local, so it outlives the screens drawn from it and no state passes to the
// next row.
struct Service {
    FakeService service;

    Service()
    {
        noProxy();
        service.makeCurrent();
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", viewer}}));
        // The request is ignored, so every caller counts as viewer 1, whatever token it sends.
        const ViewerOf everyone = [](const LoggedRequest &) {
            return std::optional<FeedViewer>(FeedViewer{1, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")});
        };
        installFeed(service, everyone);
        installArticles(service, everyone);
    }
};

// Options shared by all three tests: a token, so the screens start with a session, and a settle
// time of 3000 ms.
ShotOptions signedIn()
{
    ShotOptions options;
    options.token = QStringLiteral("tk");
    options.settleMs = 3000;
    return options;
}

// Returns null when creation yields nothing or the root object is not a QQuickItem, since
// qobject_cast passes null through.
QQuickItem *make(QmlHarness &harness, const char *file, const QVariantMap &properties = {})
{
    return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(QLatin1String(file)), properties));
}

} // namespace

class TestArticlesShots : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row, and a failure here skips the row's test body, so
    // nothing is rendered without an output directory.
    void init()
    {
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
    }

    void reader_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("top") << "";
        QTest::newRow("further down") << "down";
        QTest::newRow("code and the end") << "end";
        QTest::newRow("own draft") << "draft";
    }

    void reader()
    {
        QFETCH(QString, variant);
        Service s;
        const QString slug = variant == QLatin1String("draft") ? QStringLiteral("draft-ideas") : QStringLiteral("spring-walks");
        // The variant becomes a suffix of the picture's name: "down" gives ArticleScreen-down,
        // while the empty variant gives plain ArticleScreen with no trailing dash.
        renderShots(
            QStringLiteral("ArticleScreen") + (variant.isEmpty() ? QString() : QLatin1Char('-') + variant),
            [&](QmlHarness &harness) { return make(harness, "ArticleScreen.qml", {{"slug", slug}}); },
            [variant](QQuickItem *view) {
                // The top and draft rows are pictured as they open, without scrolling.
                if (variant != QLatin1String("down") && variant != QLatin1String("end"))
                    return;
                // The list that holds the body: the reader's own on wide
                // windows, the comments panel's on narrow ones.
                QObject *list = findObject(view, QStringLiteral("readerList"));
                if (!list || !list->property("visible").toBool())
                    list = findObject(view, QStringLiteral("commentsList"));
                if (list)
                    list->setProperty("contentY", variant == QLatin1String("down") ? 700 : 1400);
            },
            signedIn());
    }

    void lists_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("name");
        // The name column carries its own dash, so the rows give ArticlesScreen and
        // ArticlesScreen-mine; two equal names would collide.
        QTest::newRow("all") << QVariantMap{} << "";
        QTest::newRow("mine") << QVariantMap{{"mine", true}} << "-mine";
    }

    void lists()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, name);
        Service s;
        renderShots(QStringLiteral("ArticlesScreen") + name,
                    [&](QmlHarness &harness) { return make(harness, "ArticlesScreen.qml", properties); }, {},
                    signedIn());
    }

    void editor_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("new") << "new";
        QTest::newRow("writing") << "writing";
        QTest::newRow("preview") << "preview";
        QTest::newRow("published") << "published";
        QTest::newRow("the form's end") << "end";
    }

    void editor()
    {
        QFETCH(QString, variant);
        Service s;
        // Only this row opens an existing article by its slug; the others start the editor with no
        // properties.
        const QVariantMap properties = variant == QLatin1String("published")
                                           ? QVariantMap{{"slug", "my-first-article"}}
                                           : QVariantMap{};
        renderShots(
            QStringLiteral("ArticleEditorScreen-") + variant,
            [&](QmlHarness &harness) { return make(harness, "ArticleEditorScreen.qml", properties); },
            [variant](QQuickItem *view) {
                auto *page = qobject_cast<ArticleEditorPage *>(findObject(view, QStringLiteral("articleEditorPage")));
                if (variant == QLatin1String("end")) {
                    QObject *form = findObject(view, QStringLiteral("editorForm"));
                    // The largest scroll offset, which puts the form's last line at the bottom
                    // edge: a content height of 1500 in a view of 900 gives 600. It is computed
                    // because both heights can differ between wide and narrow windows.
                    form->setProperty("contentY", form->property("contentHeight").toReal()
                                                      - form->property("height").toReal());
                    return;
                }
                // The new and published rows keep what the editor loaded by itself.
                if (!page || (variant != QLatin1String("writing") && variant != QLatin1String("preview")))
                    return;
                page->setTitle(QStringLiteral("Весенние прогулки"));
                page->setExcerpt(QStringLiteral("Пять маршрутов, которые стоит пройти, пока не распустилась листва."));
                // At most 420 UTF-16 units of the seeded text, the unit QString counts in.
                page->setBody(seededArticleBody(QStringLiteral("http://127.0.0.1")).left(420));
                // Preview is switched on last, when title, excerpt and body are already filled in;
                // the writing row stops before this with the same text.
                if (variant == QLatin1String("preview"))
                    page->setPreview(true);
            },
            signedIn());
    }
};

QTEST_MAIN(TestArticlesShots)
#include "tst_articles_shots.moc"
