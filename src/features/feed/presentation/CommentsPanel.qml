pragma ComponentBehavior: Bound

import QtQuick
import Pelm

// One comment thread in one scrolling list: the owner's view on top (a post,
// a discussion, an article), the title with the count and the order, the
// roots with their replies and the next page; below the list the bar where
// the user writes, or the note why they cannot.
Item {
    id: root

    objectName: "commentsPanel"

    // The thread: "post", "discussion", "photo", "reel" or "article", the
    // item's id (not for an article) and its slug (the community's for a
    // discussion, the article's for an article).
    property string sourceKind: ""
    property real sourceId: 0
    property string sourceSlug: ""
    // Shown above the thread, scrolling with it.
    property Item header: null
    property bool canWrite: true
    property string readOnlyNote: ""
    // The count's word forms; the thread's kind gives them when empty.
    property var pluralForms: []
    // Pulling the list down refreshes the owner (only when it asks to);
    // the thread itself stays as it is.
    property bool refreshable: false
    property bool refreshing: false

    signal refresh()

    readonly property alias model: page

    CommentsPanelModel {
        id: page

        objectName: "commentsPanelModel"
        sourceKind: root.sourceKind
        sourceId: root.sourceId
        sourceSlug: root.sourceSlug
        canWrite: root.canWrite
        readOnlyNote: root.readOnlyNote
        pluralForms: root.pluralForms
    }

    Flickable {
        id: list

        objectName: "commentsList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomBar.top
        clip: true
        contentWidth: width
        contentHeight: Math.max(height + 1, content.implicitHeight + 32)
        onContentYChanged: page.scrolled(contentY - originY, contentHeight - height)

        Column {
            id: content

            x: 16
            y: 16
            width: list.width - 32
            spacing: 0

            Item {
                id: headerSlot

                objectName: "panelHeaderSlot"
                width: parent.width
                height: root.header ? root.header.height + 12 : 0
                visible: root.header !== null
                children: root.header ? [root.header] : []

                Binding {
                    target: root.header
                    when: root.header !== null
                    property: "width"
                    value: headerSlot.width
                }
            }

            Item {
                width: parent.width
                height: Math.max(titleText.implicitHeight, sortButton.implicitHeight)

                Text {
                    id: titleText

                    objectName: "panelTitle"
                    anchors.left: parent.left
                    anchors.right: sortButton.visible ? sortButton.left : parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                CommentSortButton {
                    id: sortButton

                    objectName: "sortButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: page.sortShown
                    label: page.sortLabel
                    onClicked: page.openSortMenu(sortButton)
                }
            }

            Item {
                width: parent.width
                height: 8
            }

            SkeletonList {
                objectName: "panelSkeleton"
                width: parent.width
                visible: page.body === "loading"
                variant: "person"
                count: 2
            }

            ErrorState {
                objectName: "panelError"
                width: parent.width
                visible: page.body === "error"
                height: visible ? implicitHeight : 0
                message: page.errorText
                canRetry: true
                onRetry: page.retry()
            }

            Text {
                objectName: "panelEmpty"
                width: parent.width
                visible: page.body === "empty"
                topPadding: 16
                bottomPadding: 16
                text: page.emptyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            Column {
                objectName: "threads"
                width: parent.width
                spacing: 8
                visible: page.body === "list"

                Repeater {
                    model: page.thread

                    delegate: CommentThread {
                        required property var item

                        width: content.width
                        comment: item
                        panel: page
                    }
                }
            }

            Item {
                width: parent.width
                height: 8
                visible: page.loadingMore || page.moreShown
            }

            SkeletonList {
                objectName: "moreSkeleton"
                width: parent.width
                visible: page.loadingMore
                variant: "person"
                count: 2
            }

            TextButton {
                objectName: "moreButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: page.moreShown
                label: page.moreLabel
                onClicked: page.loadMore()
            }
        }

        PullToRefresh {
            objectName: "panelPull"
            target: root.refreshable ? list : null
            refreshing: root.refreshing
            onRefresh: root.refresh()
        }
    }

    Item {
        id: bottomBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: input.visible ? input.implicitHeight : note.visible ? note.implicitHeight : 0

        CommentInputBar {
            id: input

            objectName: "commentInput"
            width: parent.width
            visible: page.inputShown
            panel: page
        }

        Rectangle {
            id: note

            objectName: "readOnlyNote"
            width: parent.width
            implicitHeight: noteText.implicitHeight + 24
            visible: page.noteShown
            color: Theme.colors.surface

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.colors.border
            }

            Text {
                id: noteText

                anchors.centerIn: parent
                width: parent.width - 32
                text: page.readOnlyNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
