import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// One toast: the tone's icon, the message and a close button on a dark
// translucent panel, with a bar along the bottom showing the time left. The
// countdown itself is kept by ToastController; the card reports the pointer
// resting on it and draws what the controller says.
Item {
    id: root

    property int toastId: 0
    property string message: ""
    property int tone: ToastTone.info
    property int durationMs: 10000
    property int remainingMs: 10000
    property bool paused: false
    property bool leaving: false
    property bool wide: true
    // What the card stands over, blurred behind its glass.
    property Item backdrop: null

    readonly property bool isSuccess: tone === ToastTone.success
    readonly property bool isError: tone === ToastTone.error
    readonly property color accent: isSuccess ? Theme.ink.mint : isError ? Theme.ink.rose : Theme.ink.sky
    readonly property string iconName: isSuccess ? "check" : isError ? "x-circle" : "info"
    // Set after the first frame, so the card fades and slides in.
    property bool entered: false
    readonly property bool showing: entered && !leaving
    property real progress: durationMs > 0 ? remainingMs / durationMs : 0

    function restartBar() {
        countdown.stop()
        progress = durationMs > 0 ? Math.max(0, remainingMs) / durationMs : 0
        if (!paused && !leaving && remainingMs > 0) {
            countdown.from = progress
            countdown.duration = remainingMs
            countdown.start()
        }
    }

    implicitWidth: 384
    implicitHeight: row.implicitHeight + 24
    opacity: showing ? 1 : 0

    Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

    transform: Translate {
        y: root.showing ? 0 : root.height * 0.15
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
    }

    onPausedChanged: restartBar()
    onLeavingChanged: restartBar()
    onRemainingMsChanged: restartBar()
    Component.onCompleted: restartBar()

    Timer {
        // One frame after creation.
        interval: 16
        running: true
        onTriggered: root.entered = true
    }

    NumberAnimation {
        id: countdown
        target: root
        property: "progress"
        to: 0
    }

    GlassBackdrop {
        objectName: "toastGlass"
        anchors.fill: parent
        source: root.backdrop
        radius: 12
        fill: Theme.alpha(Theme.ink.slate950, 0.72)
        borderColor: Theme.alpha(Theme.ink.white, 0.08)
        borderWidth: 1
    }

    Item {
        id: panel
        anchors.fill: parent
        clip: true

        Rectangle {
            // A faint wash of the accent colour.
            anchors.fill: parent
            radius: 12
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.alpha(root.accent, 0.14) }
                GradientStop { position: 1; color: Theme.alpha(root.accent, 0) }
            }
        }

        Rectangle {
            objectName: "toastProgress"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            height: 3
            width: parent.width * root.progress
            color: Theme.alpha(root.accent, 0.9)
        }
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 12

        Rectangle {
            Layout.alignment: root.wide ? Qt.AlignVCenter : Qt.AlignTop
            implicitWidth: 36
            implicitHeight: 36
            radius: 10
            color: Theme.alpha(root.accent, 0.16)

            AppIcon {
                anchors.centerIn: parent
                name: root.iconName
                size: 18
                color: root.accent
            }
        }

        Text {
            objectName: "toastMessage"
            // Announced as it comes, as the snack bar's is.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Layout.fillWidth: true
            Layout.alignment: root.wide ? Qt.AlignVCenter : Qt.AlignTop
            Layout.topMargin: root.wide ? 0 : 8
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.ink.slate100
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
        }

        Rectangle {
            objectName: "toastClose"
            Layout.alignment: root.wide ? Qt.AlignVCenter : Qt.AlignTop
            implicitWidth: 36
            implicitHeight: 36
            radius: 10
            color: closeHover.hovered ? Theme.alpha(Theme.ink.white, 0.12) : Theme.alpha(Theme.ink.white, 0.06)

            Accessible.role: Accessible.Button
            Accessible.name: "Закрыть"
            Accessible.onPressAction: ToastController.dismiss(root.toastId)

            AppIcon {
                anchors.centerIn: parent
                name: "x"
                size: 18
                color: Theme.ink.slate300
            }

            HoverHandler {
                id: closeHover
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                onTapped: ToastController.dismiss(root.toastId)
            }
        }
    }

    HoverHandler {
        onHoveredChanged: ToastController.setHovered(root.toastId, hovered)
    }
}
