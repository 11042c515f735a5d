import QtQuick
import Pelm.Core
import Pelm.Articles

// One article list: its header views, the cards 12 px apart, and at the end
// a spinner or "Показать ещё". Scrolling near the end loads the next page;
// pulling down loads the first page again. A new source gives a fresh list.
Item {
    id: root

    property string kind: ""
    property string arg: ""
    // Shown above the articles, scrolling with them.
    property Item header: null
    property string emptyTitle: ""
    property string emptySubtitle: ""
    // Room below the last card (for a floating button).
    property real bottomSpace: 80

    readonly property alias holder: holder
    readonly property alias view: list
    readonly property bool closedProfile: holder.model !== null && holder.model.errorStatus === 403
                                          && holder.model.count === 0

    ArticleListHolder {
        id: holder

        objectName: "articleListHolder"
        kind: root.kind
        arg: root.arg
    }

    PagedListView {
        id: list

        objectName: "articleList"
        anchors.fill: parent
        pages: holder.model
        above: root.header
        topMargin: 16
        bottomMargin: 16 + root.bottomSpace
        spacing: 12
        emptyIcon: "file-text"
        skeletonVariant: "block"
        emptyTitle: root.emptyTitle
        emptySubtitle: root.emptySubtitle
        keepsLoadedState: true
        moreAsText: true
        showMoreButton: true
        failureToasted: true
        replacement: root.closedProfile ? closed : null

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: Item {
            id: row

            required property var item

            width: list.width
            height: card.height

            ArticleCard {
                id: card

                x: list.columnX
                width: list.columnWidth
                article: row.item
                meta: holder.cardMeta(row.item)
                onClicked: holder.open(row.item)
            }
        }
        // qmllint enable unqualified
    }

    EmptyState {
        id: closed

        objectName: "closedProfile"
        visible: root.closedProfile
        icon: "lock"
        title: "Профиль закрыт"
        subtitle: "Материалы видят только друзья."
    }
}
