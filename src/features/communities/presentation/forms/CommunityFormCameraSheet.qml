import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// Takes one picture with the machine's camera in a bottom sheet. It
// finishes once: with the path of the picture written into `folder`, with
// {failed: true} when the camera or the writing failed, and with nothing
// (undefined) when cancelled, tapped outside or closed with Escape. The
// camera runs only while the sheet is open.
Popup {
    id: root

    objectName: "cameraSheet"

    property string title: ""
    property string folder: ""

    property var result: undefined
    property bool done: false
    property bool capturing: false

    signal finished(var result)

    function fail() {
        result = { "failed": true }
        close()
    }

    function captured(path) {
        result = path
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

    Column {
        width: parent.width
        spacing: 8

        SheetTitle {
            width: parent.width
            title: root.title
        }

        Rectangle {
            x: 20
            width: parent.width - 40
            height: Math.round(width * 3 / 4)
            radius: 12
            color: Theme.ink.black
            clip: true

            CommunityFormCameraView {
                id: view

                objectName: "cameraView"
                anchors.fill: parent
                // The camera is asked for only once the sheet shows.
                running: root.opened
                onSaved: path => root.captured(path)
                onFailed: root.fail()
            }

            KitSpinner {
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: root.capturing
                running: visible
                color: Theme.ink.white
            }
        }

        SheetActions {
            width: parent.width
            actionLabel: "Снять"
            actionEnabled: view.ready && !root.capturing
            onCancelled: root.close()
            onTriggered: {
                root.capturing = true
                view.capture(root.folder)
            }
        }
    }

    onAboutToShow: {
        result = undefined
        done = false
        capturing = false
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(result)
    }
}
