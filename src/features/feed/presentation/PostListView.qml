import QtQuick
import Pelm

// Every list of posts in the app: the screen's own views on top, then
// placeholders, the failure, the empty state or one card per post, and the
// next page at the end (by scrolling near it, or "Показать ещё"). Rows are
// made only for what is on screen, and each card reads its post from the
// cache by id. The list is named once, by `kind` and `arg`; a screen that
// shows another list makes another view.
Item {
    id: root

    objectName: "postListView"

    property string kind: ""
    property string arg: ""
    // The screen's views above the posts, scrolling with them.
    property Item header: null
    property string emptyIcon: "inbox"
    property string emptyTitle: ""
    property string emptySubtitle: ""
    // Under the empty texts.
    property Item emptyAction: null
    // Placed once among the posts: after the third, or after the last of a
    // shorter list.
    property Component interstitial: null
    // The cards stand in the news feed (their menu then offers muting the
    // post's author or community).
    property bool inFeed: false
    // The window's bottom safe-area inset.
    property real bottomInset: 0

    readonly property alias page: page

    readonly property alias view: list

    // Pulled down: the list loads page 1 again; a screen with more to
    // refresh does it here.
    signal refreshRequested()

    PostListPage {
        id: page

        kind: root.kind
        arg: root.arg
    }

    // Where the content stands across the list: at most 680 px wide in a
    // wide window, the whole width otherwise.
    ContentAlign {
        id: align

        maxWidth: (root.Window.window ? root.Window.window.width : root.width) >= 900 ? 680 : 100000
        x: 16
        width: Math.max(0, root.width - 32)
        height: 0
    }

    ListView {
        id: list

        objectName: "postList"
        anchors.fill: parent
        model: page.list
        topMargin: 16
        bottomMargin: root.bottomInset + 24
        reuseItems: true
        clip: true
        activeFocusOnTab: false
        // The offset from the very top: the header stands above the origin.
        onContentYChanged: page.scrolled(contentY - originY + topMargin,
                                         contentHeight + topMargin + bottomMargin - height)

        // The view's header and rows reach this file's ids: on this Qt a
        // bound component (pragma ComponentBehavior) cannot be made by the
        // list view, so the linter's check of unbound access is off here.
        // qmllint disable unqualified
        header: Column {
            width: list.width

            Item {
                id: headerSlot

                objectName: "postListHeader"
                x: align.x + align.contentX
                width: align.contentWidth
                height: root.header ? root.header.height : 0
                children: root.header ? [root.header] : []

                Binding {
                    target: root.header
                    when: root.header !== null
                    property: "width"
                    value: headerSlot.width
                }
            }

            ListStateView {
                objectName: "postListState"
                x: align.x + align.contentX
                width: align.contentWidth
                height: loading ? implicitHeight : active ? Math.max(implicitHeight, 360) : 0
                model: page.list
                skeletonVariant: "post"
                skeletonCount: 3
                emptyIcon: root.emptyIcon
                emptyTitle: root.emptyTitle
                emptySubtitle: root.emptySubtitle
                emptyAction: root.emptyAction
                emptyVerticalPadding: 40
                keepsLoadedState: true
            }
        }

        delegate: Item {
            id: row

            required property var model
            required property int index

            readonly property bool hasInterstitial: root.interstitial !== null && index === page.interstitialAfter

            width: list.width
            height: card.height + 16 + (slot.status === Loader.Ready ? slot.height + 16 : 0)

            PostCard {
                id: card

                x: align.x + align.contentX
                width: align.contentWidth
                postId: row.model.id
                inFeed: root.inFeed
                // A post that left this list (deleted, hidden, published
                // now, its source muted) leaves its row.
                onRemoved: page.remove(row.model.id)
            }

            Loader {
                id: slot

                objectName: "interstitial"
                x: align.x + align.contentX
                y: card.height + 16
                width: align.contentWidth
                active: row.hasInterstitial
                sourceComponent: root.interstitial
            }
        }

        footer: LoadMoreFooter {
            objectName: "postListFooter"
            x: align.x + align.contentX
            width: align.contentWidth
            model: page.list
            skeletonVariant: "post"
            skeletonCount: 2
            showMoreButton: true
            failureToasted: true
        }

        // qmllint enable unqualified

        PullToRefresh {
            objectName: "postListPull"
            target: list
            refreshing: page.refreshing
            onRefresh: {
                page.refresh()
                root.refreshRequested()
            }
        }
    }
}
