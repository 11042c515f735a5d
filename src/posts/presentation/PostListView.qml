import QtQuick
import Pelm.Core
import Pelm.Posts

// Every list of posts in the app: the screen's own views on top, then
// placeholders, the failure, the empty state or one card per post, and the
// next page at the end (by scrolling near it, or "Показать ещё"). Each card
// reads its post from the cache by id. The list is named once, by `kind`
// and `arg`; a screen that shows another list makes another view.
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

    // What the screen refreshes besides the list when pulled is still on its
    // way: the pull shows its progress until that has ended too.
    property bool screenRefreshing: false

    // Pulled down: the list loads its first page again; a screen with more
    // to refresh does it here.
    signal refreshRequested()

    PostListPage {
        id: page

        kind: root.kind
        arg: root.arg
    }

    // A post that left this list (deleted, hidden, published now, its source
    // muted) leaves its row, also when the card that asked has gone since.
    PostPlace {
        id: postPlace

        objectName: "postListPlace"
        onRemoved: postId => page.remove(postId)
    }

    PagedListView {
        id: list

        objectName: "postList"
        anchors.fill: parent
        pages: page.list
        refreshing: page.refreshing || root.screenRefreshing
        above: root.header
        // A card follows whatever post its row shows, so rows scrolled away
        // lend their cards to the rows scrolled in.
        reuseItems: true
        topMargin: 16
        bottomMargin: root.bottomInset + 24
        skeletonVariant: "post"
        skeletonCount: 3
        emptyIcon: root.emptyIcon
        emptyTitle: root.emptyTitle
        emptySubtitle: root.emptySubtitle
        emptyAction: root.emptyAction
        emptyVerticalPadding: 40
        keepsLoadedState: true
        moreSkeletonVariant: "post"
        showMoreButton: true
        failureToasted: true
        onRefreshRequested: root.refreshRequested()

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: Item {
            id: row

            required property var model
            required property int index

            readonly property bool hasInterstitial: root.interstitial !== null && index === page.interstitialAfter

            width: list.width
            height: card.height + 16 + (slot.status === Loader.Ready ? slot.height + 16 : 0)

            PostCard {
                id: card

                x: list.columnX
                width: list.columnWidth
                postId: row.model.id
                inFeed: root.inFeed
                place: postPlace
            }

            Loader {
                id: slot

                objectName: "interstitial"
                x: list.columnX
                y: card.height + 16
                width: list.columnWidth
                active: row.hasInterstitial
                sourceComponent: root.interstitial
            }
        }
        // qmllint enable unqualified
    }
}
