import QtQuick
import Pelm

// One article list: its header views, the cards 12 px apart, and at the end
// a spinner or "Показать ещё". Scrolling near the end loads the next page;
// pulling down loads page 1 again. A new source gives a fresh list. Rows are
// made only for what is on screen.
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
    readonly property bool wide: width >= 900
    readonly property bool closedProfile: holder.list !== null && holder.list.errorStatus === 403
                                          && holder.model !== null && holder.model.count === 0
    readonly property bool loadingMore: holder.model !== null && holder.model.loadingMore
    readonly property bool hasMore: holder.model !== null && holder.model.count > 0 && !holder.model.atEnd

    ArticleListHolder {
        id: holder

        objectName: "articleListHolder"
        kind: root.kind
        arg: root.arg
    }

    // Where the content stands across the list.
    ContentAlign {
        id: align

        x: 16
        width: Math.max(0, root.width - 32)
        height: 0
        maxWidth: root.wide ? 680 : 100000
    }

    ListView {
        id: list

        objectName: "articleList"
        anchors.fill: parent
        model: holder.model
        topMargin: 16
        bottomMargin: 16 + root.bottomSpace
        spacing: 12
        clip: true
        activeFocusOnTab: false
        onContentYChanged: holder.scrolled(contentY - originY + topMargin,
                                           contentHeight + topMargin + bottomMargin - height)

        // The view's header, rows and footer reach this file's ids: on this
        // Qt a bound component (pragma ComponentBehavior) cannot be made by
        // the list view, so the linter's check of unbound access is off here.
        // qmllint disable unqualified
        header: Column {
            width: list.width
            spacing: 12
            // The gap above the first card.
            bottomPadding: holder.model !== null && holder.model.count > 0 ? 12 : 0

            Item {
                id: headerSlot

                objectName: "articleListHeader"
                x: align.x + align.contentX
                width: align.contentWidth
                height: root.header ? root.header.implicitHeight : 0
                visible: root.header !== null
                children: root.header ? [root.header] : []

                Binding {
                    target: root.header
                    when: root.header !== null
                    property: "width"
                    value: headerSlot.width
                }
            }

            ListStateView {
                x: align.x + align.contentX
                width: align.contentWidth
                height: active ? (loading ? implicitHeight : 360) : 0
                visible: active
                // A closed profile has its own words.
                model: holder.list !== null && holder.list.errorStatus === 403 ? null : holder.model
                emptyIcon: "file-text"
                emptyTitle: root.emptyTitle
                emptySubtitle: root.emptySubtitle
            }

            EmptyState {
                objectName: "closedProfile"
                x: align.x + align.contentX
                width: align.contentWidth
                height: 360
                visible: root.closedProfile
                icon: "lock"
                title: "Профиль закрыт"
                subtitle: "Материалы видят только друзья."
            }
        }

        delegate: Item {
            id: row

            required property var item

            width: list.width
            height: card.height

            ArticleCard {
                id: card

                x: align.x + align.contentX
                width: align.contentWidth
                article: row.item
                meta: holder.cardMeta(row.item)
                onClicked: holder.open(row.item)
            }
        }

        // A spinner while the next page loads, else "Показать ещё" while
        // there is more; a failed next page stays silent and the button
        // offers it again.
        footer: Item {
            width: list.width
            height: visible ? 12 + 40 : 0
            visible: root.loadingMore || root.hasMore

            KitSpinner {
                objectName: "moreSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12 + 8
                width: 24
                height: 24
                visible: root.loadingMore
                running: visible
            }

            TextButton {
                objectName: "moreButton"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 6
                visible: !root.loadingMore && root.hasMore
                label: "Показать ещё"
                onClicked: holder.list.loadMore()
            }
        }
        // qmllint enable unqualified

        PullToRefresh {
            objectName: "articlesPull"
            target: list
            onRefresh: holder.refresh()
        }
    }
}
