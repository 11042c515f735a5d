import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// One comment thread in one scrolling list: the owner's view on top (a post,
// a discussion, an article), the title with the count and the order, the
// roots with their replies (made only for what is on screen) and the next
// page; below the list the bar where the user writes, or the note why they
// cannot.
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
    readonly property alias view: list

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

    PagedListView {
        id: list

        objectName: "commentsList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomBar.top
        topMargin: 16
        bottomMargin: 16
        spacing: 8
        pages: page.thread
        limitsWidth: false
        showsStates: false
        refreshable: root.refreshable
        refreshesPages: false
        refreshing: root.refreshing
        onRefreshRequested: root.refresh()
        moreSkeletonVariant: "person"
        showMoreButton: true
        moreAsText: true
        moreLabel: page.moreLabel
        failureToasted: true

        above: Column {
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
                visible: page.body === CommentsPanelModel.Loading
                variant: "person"
                count: 2
            }

            ErrorState {
                objectName: "panelError"
                width: parent.width
                visible: page.body === CommentsPanelModel.Failed
                height: visible ? implicitHeight : 0
                message: page.errorText
                canRetry: true
                onRetry: page.retry()
            }

            Text {
                objectName: "panelEmpty"
                width: parent.width
                visible: page.body === CommentsPanelModel.Empty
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
        }

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: Item {
            id: row

            required property var item

            width: list.width
            height: thread.height

            CommentThread {
                id: thread

                x: list.columnX
                width: list.columnWidth
                comment: row.item
                panel: page
            }
        }
        // qmllint enable unqualified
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
