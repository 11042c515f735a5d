import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Communities

// One discussion of a community with its replies. Wide windows: the
// discussion on the left, the replies in a column of their own on the right;
// narrower ones: the replies under the discussion, scrolling with it.
Item {
    id: root

    objectName: "discussionScreen"

    property string slug: ""
    property real discussionId: 0

    readonly property bool wide: Breakpoints.isWide(width)

    DiscussionPage {
        id: page

        objectName: "discussionPage"
        slug: root.slug
        discussionId: root.discussionId
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "Тема"

        HeaderAction {
            id: menuButton

            objectName: "discussionMenuButton"
            visible: page.body === DiscussionPage.Shown && page.hasMenu
            icon: "dots"
            tooltip: "Ещё"
            onClicked: page.openMenu(menuButton)
        }
    }

    Item {
        id: body

        anchors.fill: parent
        anchors.topMargin: header.height

        SkeletonList {
            objectName: "discussionSkeleton"
            x: 16
            y: 16
            width: parent.width - 32
            visible: page.body === DiscussionPage.Loading
            variant: "person"
            count: 2
        }

        ErrorState {
            objectName: "discussionError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            visible: page.body === DiscussionPage.Failed
            message: page.errorText
            canRetry: true
            onRetry: page.reload()
        }

        EmptyState {
            objectName: "discussionGone"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            visible: page.body === DiscussionPage.Gone
            icon: "comment"
            title: "Темы нет"
            subtitle: "Её удалили или адрес изменился."
        }

        // Made once there is a discussion and kept, hidden, while it loads
        // again: a reply being typed stays.
        Loader {
            objectName: "discussionContent"
            anchors.fill: parent
            active: page.hasDiscussion
            visible: page.body === DiscussionPage.Shown
            sourceComponent: root.wide ? wideLayout : narrowLayout
        }
    }

    // The layouts reach this file's ids: on this Qt a loader cannot make a
    // bound component (pragma ComponentBehavior), so the linter's check of
    // unbound access is off for them.
    // qmllint disable unqualified
    Component {
        id: wideLayout

        Item {
            Flickable {
                id: pane

                objectName: "discussionPane"
                anchors.left: parent.left
                anchors.right: divider.left
                height: parent.height
                contentWidth: width
                contentHeight: Math.max(height + 1, wideCard.height + 16 + 24)
                clip: true

                ContentAlign {
                    x: 16
                    y: 16
                    width: pane.width - 32
                    height: wideCard.height

                    DiscussionHeadCard {
                        id: wideCard

                        width: parent.width
                        discussion: page.discussion
                        authorLine: page.authorLine
                        authorLinked: page.authorLinked
                        onAuthorTapped: page.openAuthor()
                    }
                }

                PullToRefresh {
                    objectName: "discussionPull"
                    target: pane
                    refreshing: page.body === DiscussionPage.Loading
                    onRefresh: page.reload()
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
                sourceKind: "discussion"
                sourceId: root.discussionId
                sourceSlug: root.slug
                canWrite: page.canReply
                readOnlyNote: page.readOnlyNote
                pluralForms: ["ответ", "ответа", "ответов"]
            }
        }
    }

    Component {
        id: narrowLayout

        CommentsPanel {
            sourceKind: "discussion"
            sourceId: root.discussionId
            sourceSlug: root.slug
            canWrite: page.canReply
            readOnlyNote: page.readOnlyNote
            pluralForms: ["ответ", "ответа", "ответов"]
            refreshable: true
            refreshing: page.body === DiscussionPage.Loading
            onRefresh: page.reload()
            header: DiscussionHeadCard {
                discussion: page.discussion
                authorLine: page.authorLine
                authorLinked: page.authorLinked
                onAuthorTapped: page.openAuthor()
            }
        }
    }
    // qmllint enable unqualified
}
