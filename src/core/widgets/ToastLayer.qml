import QtQuick
import Pelm

// The stack of toasts over every page: bottom-right on a wide window,
// bottom-centre on a narrow one, oldest at the top. Pointer events outside
// the cards reach the page underneath.
Item {
    id: root
    objectName: "toastLayer"

    // The window's bottom safe-area inset.
    property real bottomInset: 0

    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool wide: windowWidth >= 640
    readonly property real bottomOffset: (windowWidth >= 1024 ? 24 : 80) + bottomInset

    anchors.fill: parent

    function reportWidth() {
        if (windowWidth > 0)
            ToastController.windowWidth = windowWidth
    }

    onWindowWidthChanged: reportWidth()
    Component.onCompleted: reportWidth()

    Column {
        id: stack
        objectName: "toastStack"
        visible: ToastController.count > 0
        width: Math.max(0, Math.min(384, root.width - 24))
        x: root.wide ? root.width - 24 - width : Math.round((root.width - width) / 2)
        y: root.height - root.bottomOffset - height
        spacing: 10
        bottomPadding: 10

        Repeater {
            model: ToastController

            delegate: ToastCard {
                required toastId
                required message
                required tone
                required durationMs
                required remainingMs
                required paused
                required leaving

                objectName: "toast_" + toastId
                width: parent ? parent.width : 384
                wide: ToastController.windowWidth >= 640
            }
        }
    }
}
