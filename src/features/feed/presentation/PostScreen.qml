import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Feed

// One post with its comments. Wide windows: the post on the left, the
// comments in a pane of their own on the right; narrower ones: the comments
// under the post, scrolling with it.
Item {
    id: root

    objectName: "postScreen"

    property real postId: 0

    readonly property bool wide: Breakpoints.isWide(width)

    PostPage {
        id: page

        objectName: "postPage"
        postId: root.postId
    }

    // A post that leaves (deleted, hidden, published now) closes the screen,
    // also when the card that asked was made anew for another width since.
    PostPlace {
        id: postPlace

        onRemoved: page.close()
        onDeleting: (postId, underway) => page.deleting = underway
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "Запись"
    }

    Item {
        id: body

        anchors.fill: parent
        anchors.topMargin: header.height

        Column {
            objectName: "postSkeleton"
            x: 16
            y: 16
            width: parent.width - 32
            visible: page.body === PostPage.Loading
            spacing: 16

            SkeletonList {
                width: parent.width
                variant: "post"
                count: 1
            }
            SkeletonList {
                width: parent.width
                variant: "person"
                count: 2
            }
        }

        ErrorState {
            objectName: "postError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            visible: page.body === PostPage.Failed
            message: page.errorText
            canRetry: true
            onRetry: page.load()
        }

        EmptyState {
            objectName: "postGone"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            visible: page.body === PostPage.Gone
            icon: "file-text"
            title: "Записи больше нет"
            subtitle: "Её удалили или закрыли от вас."
        }

        Loader {
            objectName: "postContent"
            anchors.fill: parent
            active: page.body === PostPage.Shown
            sourceComponent: root.wide ? widePost : narrowPost
        }
    }

    // The layouts reach this file's ids: on this Qt a loader cannot make a
    // bound component (pragma ComponentBehavior), so the linter's check of
    // unbound access is off for them.
    // qmllint disable unqualified
    Component {
        id: widePost

        Item {
            Flickable {
                id: postPane

                objectName: "postPane"
                anchors.left: parent.left
                anchors.right: divider.left
                height: parent.height
                contentWidth: width
                contentHeight: Math.max(height + 1, wideCard.height + 16 + 24)
                clip: true

                ContentAlign {
                    x: 16
                    y: 16
                    width: postPane.width - 32
                    height: wideCard.height

                    PostCard {
                        id: wideCard

                        width: parent.width
                        postId: root.postId
                        // The whole text shows here.
                        expanded: true
                        place: postPlace
                    }
                }

                PullToRefresh {
                    objectName: "postPull"
                    target: postPane
                    refreshing: page.refreshing
                    onRefresh: page.load()
                }
            }

            Rectangle {
                id: divider

                anchors.right: comments.left
                width: 0.5
                height: parent.height
                color: Theme.colors.border
            }

            CommentsPanel {
                id: comments

                anchors.right: parent.right
                width: 440
                height: parent.height
                sourceKind: "post"
                sourceId: root.postId
                canWrite: true
                pluralForms: ["комментарий", "комментария", "комментариев"]
            }
        }
    }

    Component {
        id: narrowPost

        CommentsPanel {
            id: panel

            sourceKind: "post"
            sourceId: root.postId
            canWrite: true
            pluralForms: ["комментарий", "комментария", "комментариев"]
            refreshable: true
            refreshing: page.refreshing
            onRefresh: page.load()
            header: PostCard {
                id: narrowCard

                postId: root.postId
                expanded: true
                place: postPlace
            }
        }
    }
    // qmllint enable unqualified
}
