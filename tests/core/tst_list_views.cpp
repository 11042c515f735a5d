// The shared views over a paged list: which state stands in for the rows,
// what the footer offers, pull-to-refresh, and a ListView that asks for the
// next page by itself.
#include "core/models/paged_list_model.h"
#include "support/qml_harness.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// A view over a model that records its page requests as "generation/page".
struct Scene {
    // Declared first, so it is there before the harness and the model are built and is destroyed
    // after them.
    WarningCollector warnings;
    QmlHarness harness;
    PagedListModel model;
    QStringList requests;
    // Stays null when the QML does not load or its root is not an item; the tests check it before
    // they use the scene.
    QQuickItem *root = nullptr;

    explicit Scene(const QByteArray &qml)
    {
        // Connected before the QML is created, so a request made while the view loads is recorded
        // too. The strings keep the order of the requests: "1/1" then "2/1" is page 1 asked for
        // twice, the second time under a new generation.
        QObject::connect(&model, &PagedListModel::loadRequested, &model,
                         [this](quint64 generation, const ListCursor &cursor) {
                             requests << QStringLiteral("%1/%2").arg(generation).arg(cursor.page);
                         });
        harness.window().show();
        root = qobject_cast<QQuickItem *>(harness.createFromText(
            "import QtQuick\nimport Pelm\n" + qml, {{QStringLiteral("model"), QVariant::fromValue(&model)}}));
        // The constructor can't fail a test, so the QML errors are printed here and the caller's
        // check of root does the failing. The two import lines put in front shift the line numbers
        // in those errors by two.
        if (!root)
            qWarning("%s", qPrintable(harness.lastErrors.join(QLatin1Char('\n'))));
    }

    QQuickItem *find(const QString &name) const { return findItem(root, name); }
    bool shown(const QString &name) const
    {
        // An item that does not exist counts as not shown, so a view may either hide a part or not
        // create it. isVisible() also takes the ancestors into account: a visible item inside a
        // hidden one is not shown.
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }

    // Brings the model where a table row wants it, as its controller would.
    void drive(const QString &state)
    {
        // Every state starts from a first page asked for; "loading" simply leaves that request
        // unanswered. The answers below carry the generation read after refresh(), so they belong
        // to the request in progress.
        model.refresh();
        if (state == QLatin1String("loading"))
            return;
        if (state == QLatin1String("failed")) {
            model.fail(model.generation(), QStringLiteral("Нет соединения с сервером."));
            return;
        }
        // States that are neither the end nor empty need a following page: without one there is
        // nothing for loadMore() or the button to fetch. A name not listed here, such as "more",
        // ends as two rows with another page to come.
        const bool more = state != QLatin1String("atEnd") && state != QLatin1String("empty");
        model.applyPage(model.generation(),
                        state == QLatin1String("empty") ? QList<PagedListModel::Row>{} : QList<PagedListModel::Row>{{1, {}}, {2, {}}},
                        more);
        // These states build on the two rows just applied. A failed reload is a second refresh()
        // that fails, a failed next page is a loadMore() that fails; the same fail() call is told
        // apart by what was asked for before it.
        if (state == QLatin1String("failedReload")) {
            model.refresh();
            model.fail(model.generation(), QStringLiteral("Нет соединения с сервером."));
        } else if (state == QLatin1String("loadingMore") || state == QLatin1String("moreFailed")) {
            model.loadMore();
            if (state == QLatin1String("moreFailed"))
                model.fail(model.generation(), QStringLiteral("Нет соединения с сервером."));
        }
    }

    // The accessible interface of the button inside a kit button.
    static QAccessibleInterface *buttonIn(QQuickItem *item)
    {
        // A missing item gives null, which the caller's QVERIFY reports, instead of a crash in
        // findChildren().
        if (!item)
            return nullptr;
        const auto children = item->findChildren<QQuickItem *>();
        for (QQuickItem *child : children) {
            // Matched by class name because the button type is in Qt's private headers. inherits()
            // accepts derived types as well, so a styled Button is found. The search covers the
            // children, not the item itself.
            if (child->inherits("QQuickAbstractButton"))
                return QAccessible::queryAccessibleInterface(child);
        }
        return nullptr;
    }
};

} // namespace

class TestListViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fonts come first, since text measured before they are loaded would give the items other
        // sizes.
        loadBundledFonts();
        // Accessibility stays inactive until a client asks for it, and no client does in a test;
        // controlsAreNamed needs it on to query names and roles.
        QAccessible::setActive(true);
    }

    void stateInPlaceOfTheRows_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first page loading") << "loading" << "listSkeleton";
        QTest::newRow("first page failed") << "failed" << "listError";
        QTest::newRow("nothing in the list") << "empty" << "listEmpty";
        QTest::newRow("rows") << "more" << "";
        QTest::newRow("a failed reload keeps the rows") << "failedReload" << "";
    }

    void stateInPlaceOfTheRows()
    {
        QFETCH(QString, state);
        QFETCH(QString, shown);
        Scene s("ListStateView { width: 400; height: 500; emptyIcon: \"monitor\"; emptyTitle: \"Пусто\" }");
        QVERIFY(s.root);
        s.drive(state);
        // The three are compared one by one, so a row also proves that the other two are absent:
        // for "failed" the expected values are false, true, false.
        for (const char *name : {"listSkeleton", "listError", "listEmpty"})
            QCOMPARE(s.shown(QString::fromLatin1(name)), shown == QLatin1String(name));
        QCOMPARE(s.root->property("active").toBool(), !shown.isEmpty());
        QCOMPARE(s.root->implicitHeight() > 0, !shown.isEmpty());
        QVERIFY2(s.warnings.warnings().isEmpty(), qPrintable(s.warnings.warnings().join('\n')));
    }

    void errorStateRetriesPageOne()
    {
        Scene s("ListStateView { width: 400; height: 500 }");
        QVERIFY(s.root);
        s.drive(QStringLiteral("failed"));
        QQuickItem *error = s.find(QStringLiteral("listError"));
        QCOMPARE(error->property("title").toString(), QStringLiteral("Не удалось загрузить"));
        QCOMPARE(error->property("subtitle").toString(), QStringLiteral("Нет соединения с сервером."));
        // The signal is emitted directly, so the test does not depend on where the button lies or
        // on the window taking mouse input.
        QMetaObject::invokeMethod(s.find(QStringLiteral("retryButton")), "clicked");
        // The first entry comes from drive(), the second from the retry: page 1 again, but under
        // generation 2, since a retry of the first page starts the list over.
        QCOMPARE(s.requests, (QStringList{"1/1", "2/1"}));
        QVERIFY(s.shown(QStringLiteral("listSkeleton")));
        QVERIFY(!s.shown(QStringLiteral("listError")));
    }

    void footer_data()
    {
        QTest::addColumn<QString>("state");
        // QML text pasted into the footer's braces, so a row can set a property without a scene of
        // its own.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("shown");
        // The object name of the button to press once the state is checked; empty ends the test
        // there.
        QTest::addColumn<QString>("press");
        QTest::newRow("nothing while page 1 loads") << "loading" << QByteArray() << QStringList{} << "";
        QTest::newRow("a spinner while the next page loads")
            << "loadingMore" << QByteArray() << QStringList{"loadMoreSpinner"} << "";
        QTest::newRow("placeholders where the screen wants them")
            << "loadingMore" << QByteArray("skeletonVariant: \"person\"") << QStringList{"loadMoreSkeleton"} << "";
        QTest::newRow("a failed next page with its retry")
            << "moreFailed" << QByteArray() << QStringList{"loadMoreError", "loadMoreRetry"} << "loadMoreRetry";
        QTest::newRow("the button where the screen wants one")
            << "more" << QByteArray("showMoreButton: true") << QStringList{"showMoreButton"} << "showMoreButton";
        QTest::newRow("no button at the end") << "atEnd" << QByteArray("showMoreButton: true") << QStringList{} << "";
        QTest::newRow("no button unless wanted") << "more" << QByteArray() << QStringList{} << "";
    }

    void footer()
    {
        QFETCH(QString, state);
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, shown);
        QFETCH(QString, press);
        Scene s("LoadMoreFooter { width: 400; " + settings + " }");
        QVERIFY(s.root);
        s.drive(state);
        // Parts outside the expected list have to be hidden, so a spinner left beside the error
        // would fail the row.
        for (const char *name : {"loadMoreSpinner", "loadMoreSkeleton", "loadMoreError", "loadMoreRetry", "showMoreButton"})
            QCOMPARE(s.shown(QString::fromLatin1(name)), shown.contains(QString::fromLatin1(name)));
        QCOMPARE(s.root->implicitHeight() > 0, !shown.isEmpty());
        // The text passed to fail() has to reach the reader unchanged.
        if (state == QLatin1String("moreFailed"))
            QCOMPARE(s.find(QStringLiteral("loadMoreError"))->property("text").toString(),
                     QStringLiteral("Нет соединения с сервером."));
        if (press.isEmpty())
            return;
        // The count differs by state: a list with more pages has asked once ("1/1"), one whose
        // next page failed has asked twice ("1/1", "1/2"). Comparing with the count before the
        // press fits both.
        const int before = s.requests.size();
        QMetaObject::invokeMethod(s.find(press), "clicked");
        QCOMPARE(s.requests.size(), before + 1);
        // Page 2 of the same generation: unlike a retry of the first page, a retry here continues
        // the list and keeps its rows.
        QCOMPARE(s.requests.last(), QStringLiteral("1/2"));
        QVERIFY(s.shown(QStringLiteral("loadMoreSpinner")));
    }

    void pullToRefresh_data()
    {
        // How far the list is drawn below its top, in pixels. The rows fix the threshold at 64
        // inclusive, while the spinner already shows at 40 but not at 5.
        QTest::addColumn<qreal>("pulled");
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<bool>("spinner");
        QTest::newRow("past the threshold") << 80.0 << false << 1 << true;
        QTest::newRow("exactly the threshold") << 64.0 << false << 1 << true;
        QTest::newRow("short of it") << 40.0 << false << 0 << true;
        QTest::newRow("a nudge shows nothing") << 5.0 << false << 0 << false;
        // With a refresh in progress the spinner shows with no pull at all, and ending a drag does
        // not start a second refresh.
        QTest::newRow("at rest while refreshing") << 0.0 << true << 0 << true;
    }

    void pullToRefresh()
    {
        QFETCH(qreal, pulled);
        QFETCH(bool, refreshing);
        QFETCH(int, refreshes);
        QFETCH(bool, spinner);
        // Thirty rows of 40 make a list that scrolls, and the header moves its top away from
        // contentY 0, so a distance measured from 0 instead of from originY would fail here.
        Scene s(QStringLiteral("Item { id: scene; width: 400; height: 400\n"
                               "  property var model\n"
                               "  property int refreshes: 0\n"
                               "  ListView { id: list; objectName: \"list\"; anchors.fill: parent; model: 30\n"
                               "    header: Item { height: 20 }\n"
                               "    delegate: Rectangle { width: 400; height: 40 } }\n"
                               "  PullToRefresh { objectName: \"pull\"; target: list; refreshing: %1\n"
                               "    onRefresh: scene.refreshes++ } }")
                    .arg(refreshing ? "true" : "false")
                    .toUtf8());
        QVERIFY(s.root);
        QQuickItem *list = s.find(QStringLiteral("list"));
        // Declared beside the list but found as a child of the list itself, not of its content:
        // there it keeps its place while the rows move.
        QCOMPARE(s.find(QStringLiteral("pull"))->parentItem(), list);
        // The scene does not set this, and Flickable's default also lets a flick overshoot, so the
        // value comes from PullToRefresh: the top can be pulled past by a drag alone.
        QCOMPARE(list->property("boundsBehavior").toInt(), 1); // Flickable.DragOverBounds
        QCOMPARE(s.find(QStringLiteral("pull"))->property("distance").toReal(), 0.0);
        // The 20 px header lies before the first row, so originY is -20; a pull of 80 then sets
        // contentY to -100.
        const qreal top = list->property("originY").toReal();
        list->setProperty("contentY", top - pulled);
        QCOMPARE(s.find(QStringLiteral("pull"))->property("distance").toReal(), pulled);
        QQuickItem *spin = s.find(QStringLiteral("pullSpinner"));
        QCOMPARE(spin->isVisible(), spinner);
        // The spinner is centred in the gap opened by the pull, but no higher than 4 px. Were it
        // 20 px high, a pull of 80 would put it at 30, and one of 5 would give -7.5 and so 4.
        QCOMPARE(spin->y(), qMax(4.0, (pulled - spin->height()) / 2));
        // Setting contentY is not a drag, so the signal that ends one is emitted by hand; the
        // decision to refresh falls at this point.
        QMetaObject::invokeMethod(list, "dragEnded");
        QCOMPARE(s.root->property("refreshes").toInt(), refreshes);
    }

    // The shared list view gives delegates the id and the item, and asks
    // for the next page by its one trigger: when the user scrolls within the
    // paging distance of the end, never from far above it, and never under a
    // button alone. A list too short to scroll pages by its button.
    void pagedListViewPagesNearItsEnd_data()
    {
        QTest::addColumn<int>("rows");
        // Pixels from the end at which the next page is asked for; 0 leaves paging to the button.
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<QStringList>("atTop");
        QTest::newRow("rows that do not fill the view") << 3 << 600.0 << QStringList{"1/1"};
        // Sixty rows of 40 px are 2400 px in a view of 400, so at the top at least 2000 px remain,
        // well beyond the distance of 600.
        QTest::newRow("a long list read from the top") << 60 << 600.0 << QStringList{"1/1"};
        QTest::newRow("under a button") << 3 << 0.0 << QStringList{"1/1"};
    }

    void pagedListViewPagesNearItsEnd()
    {
        QFETCH(int, rows);
        QFETCH(qreal, distance);
        QFETCH(QStringList, atTop);
        Scene s("PagedListView { width: 400; height: 400; pages: model\n"
                "  delegate: Text { required property var model; required property var item\n"
                "    objectName: \"row:\" + model.id; text: item.name; height: 40 } }");
        QVERIFY(s.root);
        // Set before the first page arrives, so the layout of the rows is already judged by the
        // distance of this row of the table.
        s.model.setPagingDistance(distance);
        s.model.refresh();
        QList<PagedListModel::Row> page;
        for (int id = 1; id <= rows; ++id)
            page.append({id, QVariantMap{{"name", QStringLiteral("Строка %1").arg(id)}}});
        // The first refresh() of a new model is generation 1, and the page says that more follow;
        // without that no second request could be expected.
        QVERIFY(s.model.applyPage(1, page, true));
        QTRY_VERIFY(s.find(QStringLiteral("row:1")));
        QCOMPARE(s.find(QStringLiteral("row:1"))->property("text").toString(), QStringLiteral("Строка 1"));
        // Gives an unwanted request time to come; compared at once, the list would pass before the
        // view had laid out its rows.
        QTest::qWait(50);
        QCOMPARE(s.requests, atTop);
        if (rows > 10) {
            // Scrolled to 400 px above the end: within the distance.
            const qreal end = s.root->property("contentHeight").toReal() + s.root->property("originY").toReal()
                - s.root->height();
            s.root->setProperty("contentY", end - 400);
            QTRY_COMPARE(s.requests, (QStringList{"1/1", "1/2"}));
        }

        // One record changes: its row repaints in place.
        QVERIFY(s.model.update(1, QVariantMap{{"name", "Изменён"}}));
        // The argument of update() is the id, not the position: position 1 would be the row with
        // id 2. There is no wait, so the change has to reach the delegate at once.
        QCOMPARE(s.find(QStringLiteral("row:1"))->property("text").toString(), QStringLiteral("Изменён"));
        QVERIFY2(s.warnings.warnings().isEmpty(), qPrintable(s.warnings.warnings().join('\n')));
    }

    // While the list stands at its top, views above the rows that grow push
    // the rows down and the top stays in sight. Once the list is moved (here
    // by a program, as a scroll bar or a jump moves it), a change above
    // leaves the reader where they are instead of throwing them back to the
    // top.
    void pagedListViewKeepsItsTopUntilMoved_data()
    {
        // Where a program moves contentY; a negative value marks the row in which the list is left
        // alone.
        QTest::addColumn<qreal>("scrolledTo");
        QTest::newRow("never moved") << -1.0;
        QTest::newRow("moved by a program") << 1000.0;
    }

    void pagedListViewKeepsItsTopUntilMoved()
    {
        QFETCH(qreal, scrolledTo);
        Scene s("PagedListView { width: 400; height: 400; pages: model; topMargin: 16\n"
                "  above: Rectangle { objectName: \"above\"; height: 50 }\n"
                "  delegate: Text { required property var model\n"
                "    objectName: \"row:\" + model.id; text: model.id; height: 40 } }");
        QVERIFY(s.root);
        s.model.refresh();
        QList<PagedListModel::Row> page;
        for (int id = 1; id <= 60; ++id)
            page.append(PagedListModel::Row{id, {}});
        // No further page, so the footer does not start loading and change the content while the
        // place is being checked.
        QVERIFY(s.model.applyPage(1, page, false));
        QTRY_VERIFY(findVisibleItem(s.root, QStringLiteral("row:1")));
        // Computed anew at each call, since originY moves as the views above the rows grow. The
        // margin lies before the origin: with originY at -50 and a margin of 16 the top is at -66.
        const auto top = [&s] { return s.root->property("originY").toReal() - s.root->property("topMargin").toReal(); };
        if (scrolledTo >= 0) {
            // The rows laid out there move the top of the list.
            s.root->setProperty("contentY", scrolledTo);
            QTest::qWait(30);
            // Checked before anything above changes, so a jump caused by the layout of the rows is
            // not mistaken for one caused by the growth below.
            QCOMPARE(s.root->property("contentY").toReal(), scrolledTo);
        }

        // 100 px more above the rows: a list at its top has to follow them, a moved one has to
        // stay.
        s.find(QStringLiteral("above"))->setHeight(150);
        QTest::qWait(50);
        if (scrolledTo < 0) {
            QTRY_COMPARE(s.root->property("contentY").toReal(), top());
            // The view above the rows begins right below the top margin of 16, so it is in sight
            // from its first pixel.
            QCOMPARE(s.find(QStringLiteral("above"))->mapToItem(s.root, QPointF(0, 0)).y(), 16.0);
        } else {
            // The same contentY, and not merely one away from the top: the reader's rows have not
            // moved.
            QCOMPARE(s.root->property("contentY").toReal(), scrolledTo);
        }
        QVERIFY2(s.warnings.warnings().isEmpty(), qPrintable(s.warnings.warnings().join('\n')));
    }

    // A conversation opens at its newest row, at the bottom; new rows keep
    // a reader at the bottom there and leave one reading above in place, and
    // older pages added above never move what is shown. Near the top the next
    // older page is asked for.
    void bottomAnchoredListKeepsItsPlace()
    {
        Scene s("BottomAnchoredListView { width: 300; height: 400; pages: model\n"
                "  delegate: Text { required property var model\n"
                "    objectName: \"row:\" + model.id; text: model.id; height: 40 } }");
        QVERIFY(s.root);
        // Less than the height of the view, so a list standing at its newest row is far from the
        // point where it asks for older ones.
        s.model.setPagingDistance(200);
        s.model.refresh();
        QList<PagedListModel::Row> page;
        // Newest first: the model's first row is 100 and its last is 61, while on screen 100 is
        // the lowest. This is why a new message is prepended and an older page is appended.
        for (int id = 100; id > 60; --id)
            page.append(PagedListModel::Row{id, {}});
        QVERIFY(s.model.applyPage(1, page, true));
        // Gives the row's top in the scene, or -1 when it isn't found. Positions are compared in
        // the scene rather than by contentY, which may change while the rows stand still.
        const auto sceneY = [&s](int id) {
            QQuickItem *row = findVisibleItem(s.root, QStringLiteral("row:%1").arg(id));
            return row ? row->mapToScene({0, 0}).y() : -1.0;
        };
        // The newest row is at the bottom.
        QTRY_COMPARE(sceneY(100), 360.0);
        QVERIFY(s.root->property("atNewest").toBool());

        // A new row while the reader is at the bottom: it shows there.
        s.model.prepend({101, {}});
        // The new row takes the place of 100: 400 px of view less its own 40.
        QTRY_COMPARE(sceneY(101), 360.0);

        // Reading further up: a new row waits below, nothing moves.
        s.root->setProperty("contentY", s.root->property("contentY").toReal() - 200);
        QTRY_VERIFY(!s.root->property("atNewest").toBool());
        // Row 95 serves as the mark. With no gap between rows it is six rows above 101, at 120,
        // and scrolling up by 200 brings it to 320.
        const qreal before = sceneY(95);
        // Rules out the -1 of a missing row; two missing rows would otherwise compare as equal
        // further down.
        QVERIFY(before >= 0);
        s.model.prepend({102, {}});
        QTest::qWait(30);
        QCOMPARE(sceneY(95), before);

        // Older rows added above move nothing either.
        s.model.loadMore();
        QList<PagedListModel::Row> older;
        for (int id = 60; id > 40; --id)
            older.append(PagedListModel::Row{id, {}});
        // loadMore() continues the list, so the page still belongs to generation 1. Twenty rows of
        // 40 px go in above, and row 95 has to stay on its pixel.
        QVERIFY(s.model.applyPage(1, older, true));
        QTest::qWait(30);
        QCOMPARE(sceneY(95), before);

        // Near the top, the next page is asked for.
        const int asked = s.requests.size();
        // The end of the model is its oldest row, which lies at the top here, so this call scrolls
        // up and not down.
        QVERIFY(QMetaObject::invokeMethod(s.root, "positionViewAtEnd"));
        QTRY_COMPARE(s.requests.size(), asked + 1);

        // At the oldest row, a failed page is asked for again by a pull past
        // the top.
        QVERIFY(s.model.fail(1, QStringLiteral("Нет соединения с сервером.")));
        QTRY_COMPARE(s.root->property("contentY").toReal(), s.root->property("originY").toReal());
        // Resting at the top must not ask for the failed page again, or a lost connection would
        // cause request after request.
        QTest::qWait(30);
        QCOMPARE(s.requests.size(), asked + 1);
        // 40 px past the top, as a reader's pull would move it; this is what asks once more.
        s.root->setProperty("contentY", s.root->property("originY").toReal() - 40);
        QTRY_COMPARE(s.requests.size(), asked + 2);
        QVERIFY2(s.warnings.warnings().isEmpty(), qPrintable(s.warnings.warnings().join('\n')));
    }

    void controlsAreNamed()
    {
        // One scene holds both controls. The footer is given the model by its parent's property,
        // and showMoreButton is on so that the "more" state below has a button to query.
        Scene s("Item { width: 400; height: 400\n"
                "  property var model\n"
                "  Flickable { id: flick; anchors.fill: parent; contentHeight: 800 }\n"
                "  PullToRefresh { objectName: \"pull\"; target: flick }\n"
                "  LoadMoreFooter { objectName: \"footer\"; width: 400; model: parent.model; showMoreButton: true } }");
        QVERIFY(s.root);
        // Queried on the item itself, while the footer's buttons are looked up inside their kit
        // items by buttonIn().
        QAccessibleInterface *pull = QAccessible::queryAccessibleInterface(s.find(QStringLiteral("pull")));
        QVERIFY(pull);
        QCOMPARE(pull->role(), QAccessible::Button);
        // The pull is a gesture, so its name and button role are what offers a refresh to someone
        // using a screen reader.
        QCOMPARE(pull->text(QAccessible::Name), QStringLiteral("Обновить"));

        s.drive(QStringLiteral("more"));
        QAccessibleInterface *more = Scene::buttonIn(s.find(QStringLiteral("showMoreButton")));
        QVERIFY(more);
        QCOMPARE(more->role(), QAccessible::Button);
        QCOMPARE(more->text(QAccessible::Name), QStringLiteral("Показать ещё"));

        // Turns the same footer from its button to its error, where the retry has to have a name
        // of its own.
        s.model.loadMore();
        s.model.fail(s.model.generation(), QStringLiteral("Нет соединения с сервером."));
        QAccessibleInterface *retry = Scene::buttonIn(s.find(QStringLiteral("loadMoreRetry")));
        QVERIFY(retry);
        QCOMPARE(retry->text(QAccessible::Name), QStringLiteral("Повторить"));
    }
};

QTEST_MAIN(TestListViews)
#include "tst_list_views.moc"
