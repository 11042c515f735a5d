// Renders a paged list in each of its states (first load, failure, empty,
// next page loading or failed, "Показать ещё", a pull under way) in both
// themes, wide and narrow, to PNG files under $PELM_SHOT_DIR for a look by
// eye. Skipped when the variable is unset.
#include "core/models/paged_list_model.h"
#include "support/qml_harness.h"
#include "support/shots.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The states show in three places of one ListView: the header stands in for the rows, taking at
// least 360 px when active and none otherwise, the delegate draws the rows, and the footer tells
// about the next page. render() sets list and withButton after creation, so the bindings have to
// bear a null list until then.
const QByteArray scene = R"(import QtQuick
import Pelm

Rectangle {
    id: root

    property PagedListModel list: null
    property bool withButton: false

    color: Theme.colors.background

    ListView {
        id: view

        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        model: root.list
        header: ListStateView {
            width: ListView.view.width
            height: active ? Math.max(implicitHeight, 360) : 0
            model: root.list
            emptyIcon: "monitor"
            emptyTitle: "Пусто"
            emptySubtitle: "Здесь появятся записи."
        }
        delegate: AppCard {
            id: card

            required property var item

            width: ListView.view.width
            padding: 16
            Text {
                text: card.item.name
                color: Theme.colors.textPrimary
                font: Theme.text.bodyMedium
            }
        }
        footer: LoadMoreFooter {
            width: ListView.view.width
            model: root.list
            showMoreButton: root.withButton
        }
    }

    PullToRefresh {
        target: view
        refreshing: root.list !== null && root.list.refreshing
    }
}
)";

} // namespace

class TestListViewsShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("state");
        // The name becomes part of the picture's name. "showMore" and "pulled" have no branch of
        // their own in the model's setup: both stay at one page of rows, and differ by the button
        // and by the moved list.
        for (const char *state : {"loading", "failed", "empty", "loadingMore", "moreFailed", "showMore", "pulled"})
            QTest::newRow(state) << QString::fromLatin1(state);
    }

    void render()
    {
        // Without a directory the row fails here, before a scene is built.
        if (shotDir().isEmpty())
            QFAIL("PELM_SHOT_DIR is not set: render the pictures with scripts/shots");
        QFETCH(QString, state);
        renderShots(
            QStringLiteral("ListViews-") + state,
            [&](QmlHarness &harness) {
                auto *view = qobject_cast<QQuickItem *>(harness.createFromText(scene));
                if (!view)
                    return view;
                // Owned by the view, so it goes with it; each call builds a scene and a model of
                // its own.
                auto *model = new PagedListModel(view);
                view->setProperty("withButton", state == QLatin1String("showMore"));
                // Set before the first refresh(), so the view follows the model through its
                // changes as it would in use.
                view->setProperty("list", QVariant::fromValue(model));
                model->refresh();
                if (state == QLatin1String("loading"))
                    return view;
                if (state == QLatin1String("failed")) {
                    model->fail(model->generation(), QStringLiteral("Нет соединения с сервером."));
                    return view;
                }
                QList<PagedListModel::Row> rows;
                // The state is part of the loop's condition: for "empty" the loop ends before its
                // first pass and a page without rows is applied.
                for (int id = 1; state != QLatin1String("empty") && id <= 4; ++id)
                    rows.append({id, QVariantMap{{"name", QStringLiteral("Запись %1").arg(id)}}});
                // Announces a further page, which the button and the two next-page states depend
                // on.
                model->applyPage(model->generation(), rows, true);
                if (state == QLatin1String("loadingMore") || state == QLatin1String("moreFailed"))
                    model->loadMore();
                if (state == QLatin1String("moreFailed"))
                    model->fail(model->generation(), QStringLiteral("Нет соединения с сервером."));
                return view;
            },
            [state](QQuickItem *view) {
                if (state != QLatin1String("pulled"))
                    return;
                // The ListView is the first item declared in the scene, hence child 0; an item put
                // before it there would be moved instead.
                auto *list = view->childItems().value(0);
                // 48 px lies between the 40 at which the spinner is seen and the 64 that
                // refreshes, and no end of drag is sent, so the picture shows a pull under way.
                list->setProperty("contentY", list->property("originY").toReal() - 48);
            });
    }
};

QTEST_MAIN(TestListViewsShots)
#include "tst_list_views_shots.moc"
