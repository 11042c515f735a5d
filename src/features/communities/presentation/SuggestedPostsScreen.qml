import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Communities

// A community's queue of suggested posts, for those who run it: each post
// with "Опубликовать" and "Отклонить" under it.
Item {
    id: root

    objectName: "suggestedPostsScreen"

    property string slug: ""

    SuggestedPostsPage {
        id: page

        objectName: "suggestedPostsPage"
        slug: root.slug
    }

    // The same list, for its paging and the toast of a failed refresh.
    PostListPage {
        id: queue

        kind: "suggested"
        arg: root.slug
    }

    // A post deleted from its card leaves the queue, and the outcome is told
    // while the screen is up, also when its row has gone meanwhile.
    PostPlace {
        id: postPlace

        objectName: "suggestedPostsPlace"
        onRemoved: postId => page.remove(postId)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "Предложенные записи"
    }

    PagedListView {
        id: list

        objectName: "suggestedList"
        anchors.fill: parent
        anchors.topMargin: header.height
        pages: queue.list
        topMargin: 16
        bottomMargin: 24
        spacing: 16
        skeletonVariant: "post"
        skeletonCount: 3
        emptyIcon: "inbox"
        emptyTitle: "Очередь пуста"
        emptySubtitle: "Записи участников появятся здесь, если публиковать могут только руководители."
        emptyVerticalPadding: 40
        keepsLoadedState: true
        moreSkeletonVariant: "post"
        showMoreButton: true
        failureToasted: true

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: Item {
            id: row

            required property var model
            required property var post

            width: list.width
            height: item.height

            SuggestedPostItem {
                id: item

                x: list.columnX
                width: list.columnWidth
                postId: row.model.id
                post: row.post
                busy: page.busyIds.indexOf(row.model.id) >= 0
                onApprove: control => page.approve(row.model.id, control)
                onReject: control => page.reject(row.model.id, control)
                place: postPlace
            }
        }
        // qmllint enable unqualified
    }
}
