import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// The comments of a photo or a reel in a tall bottom sheet: the title with
// a close button over the thread, where the user may always write. It
// finishes once, with nothing, when closed.
Popup {
    id: root

    objectName: "commentsSheet"

    property string sourceKind: ""
    property real sourceId: 0
    property string sourceSlug: ""
    property string title: "Комментарии"

    property bool done: false

    signal finished(var result)

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 720) : 720
    height: parent ? Math.round(parent.height * 0.85) : 600
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 8

    background: Rectangle {
        objectName: "sheetBackground"
        color: Theme.colors.surface
        radius: 16

        Rectangle {
            // Squares the bottom corners against the window's edge.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }

    Item {
        anchors.fill: parent

        Item {
            id: titleRow

            width: parent.width
            height: 48

            Text {
                objectName: "commentsSheetTitle"
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            AppIconButton {
                id: closeButton

                objectName: "closeSheet"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                icon: "x"
                iconSize: 18
                tooltip: "Закрыть"
                onClicked: root.close()
            }
        }

        Rectangle {
            id: divider

            anchors.top: titleRow.bottom
            width: parent.width
            height: 1
            color: Theme.colors.border
        }

        CommentsPanel {
            objectName: "sheetPanel"
            anchors.top: divider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            sourceKind: root.sourceKind
            sourceId: root.sourceId
            sourceSlug: root.sourceSlug
            canWrite: true
            pluralForms: ["комментарий", "комментария", "комментариев"]
        }
    }

    // A dialog declared in a view may be opened again.
    onAboutToShow: done = false

    onClosed: {
        if (done)
            return
        done = true
        finished(undefined)
    }
}
