pragma ComponentBehavior: Bound

import QtQuick
import Pelm

// One article list: its header views, the cards 12 px apart, and at the end
// a spinner or "Показать ещё". Scrolling near the end loads the next page;
// pulling down loads page 1 again. A new source gives a fresh list.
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

    Flickable {
        id: list

        objectName: "articleList"
        anchors.fill: parent
        clip: true
        contentWidth: width
        // Always scrolls, even when short, so that it can be pulled.
        contentHeight: Math.max(height + 1, content.height + 16 + root.bottomSpace)
        onContentYChanged: holder.scrolled(contentY - originY, contentHeight - height)

        ContentAlign {
            id: content

            x: 16
            y: 16
            width: list.width - 32
            height: column.implicitHeight
            maxWidth: root.wide ? 680 : 100000

            Column {
                id: column

                width: parent.width
                spacing: 12

                Item {
                    id: headerSlot

                    width: parent.width
                    height: root.header ? root.header.implicitHeight : 0
                    visible: root.header !== null
                    children: root.header ? [root.header] : []
                }

                ListStateView {
                    width: parent.width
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
                    width: parent.width
                    height: 360
                    visible: root.closedProfile
                    icon: "lock"
                    title: "Профиль закрыт"
                    subtitle: "Материалы видят только друзья."
                }

                Repeater {
                    model: holder.model

                    delegate: ArticleCard {
                        required property var item

                        width: column.width
                        article: item
                        meta: holder.cardMeta(item)
                        onClicked: holder.open(item)
                    }
                }

                // A spinner while the next page loads, else "Показать ещё"
                // while there is more; a failed next page stays silent and
                // the button offers it again.
                Item {
                    width: parent.width
                    height: 40
                    visible: root.loadingMore || root.hasMore

                    KitSpinner {
                        objectName: "moreSpinner"
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: root.loadingMore
                        running: visible
                    }

                    TextButton {
                        objectName: "moreButton"
                        anchors.centerIn: parent
                        visible: !root.loadingMore && root.hasMore
                        label: "Показать ещё"
                        onClicked: holder.list.loadMore()
                    }
                }
            }
        }

        PullToRefresh {
            objectName: "articlesPull"
            target: list
            onRefresh: holder.refresh()
        }
    }
}
