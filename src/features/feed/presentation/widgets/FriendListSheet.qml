pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// Which friends see a friends-only post: all of them or one friend list.
// Choosing a row closes the sheet with the list's id (-1 for all friends);
// a sheet dismissed without a choice finishes with nothing (undefined).
//
// rows: [{ id, label, detail, checked }, …]
Popup {
    id: root
    objectName: "friendListSheet"

    property var rows: []

    property var result: undefined
    property bool done: false

    signal finished(var result)

    function choose(id) {
        if (done)
            return
        result = id
        close()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 12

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

    Flickable {
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            SheetTitle {
                Layout.fillWidth: true
                title: "Кто из друзей увидит"
            }

            Repeater {
                model: root.rows

                delegate: SettingsRadioTile {
                    required property var modelData

                    objectName: "friendList_" + modelData.id
                    Layout.fillWidth: true
                    title: modelData.label
                    subtitle: modelData.detail
                    checked: modelData.checked === true
                    onClicked: root.choose(modelData.id)
                }
            }

            Item {
                implicitHeight: 12
            }
        }
    }

    // A dialog declared in a view may be opened again.
    onAboutToShow: {
        result = undefined
        done = false
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(result)
    }
}
