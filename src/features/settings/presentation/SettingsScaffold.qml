import QtQuick
import Pelm.Theme
import Pelm.Core

// The frame of the account settings pages: the app header (title, actions,
// a way back when there is one) over a scrolling column no wider than
// 640 px. A page with its own loading and error states passes `body`, which
// then stands under the header as it is.
Item {
    id: root

    property string title: ""
    // The page's views, stacked in one column across its width.
    default property alias content: column.data
    property alias actions: header.actions
    property Item body: null
    // The window's bottom safe-area inset.
    property real bottomInset: 0
    readonly property Item header: header
    readonly property Item flickable: scroller

    objectName: "settingsScaffold"
    implicitWidth: 640
    implicitHeight: 480

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    // First in the tree, so that Tab reaches the way back and the actions
    // before the page, as they stand on screen; the header draws above.
    AppHeader {
        id: header

        objectName: "settingsHeader"
        width: parent.width
        title: root.title
        scrolledUnder: root.body === null && scroller.contentY > 0
    }

    Flickable {
        id: scroller

        objectName: "settingsScroller"
        visible: root.body === null
        anchors.fill: parent
        anchors.topMargin: header.height
        contentWidth: width
        contentHeight: 16 + column.height + root.bottomInset + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ContentAlign {
            x: 16
            y: 16
            width: scroller.width - 32
            height: column.height
            maxWidth: 640

            Column {
                id: column

                objectName: "settingsColumn"
                width: parent.width
            }
        }
    }

    Item {
        id: bodySlot

        objectName: "settingsBody"
        anchors.fill: parent
        anchors.topMargin: header.height
        children: root.body ? [root.body] : []
        onChildrenChanged: {
            if (root.body)
                root.body.anchors.fill = bodySlot
        }
    }
}
