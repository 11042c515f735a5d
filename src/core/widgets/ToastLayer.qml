pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Pelm.Core

// The stack of toasts over every page, dialog and sheet: bottom-right on a
// wide window, bottom-centre on a narrow one, oldest at the top. It is a
// popup of its own, stacked above every other one, so a modal dialog neither
// covers the toasts nor takes their clicks; it spans only the cards, so
// pointer events beside them reach what lies underneath.
Popup {
    id: root
    objectName: "toastLayer"

    // The window's bottom safe-area inset.
    property real bottomSafeArea: 0
    // What the cards stand over, blurred behind their glass.
    property Item backdrop: null

    readonly property real windowWidth: T.Overlay.overlay ? T.Overlay.overlay.width : 0
    readonly property real windowHeight: T.Overlay.overlay ? T.Overlay.overlay.height : 0
    readonly property bool wide: windowWidth >= 640
    readonly property real bottomOffset: (windowWidth >= 1024 ? 24 : 80) + bottomSafeArea

    function reportWidth() {
        if (windowWidth > 0)
            ToastController.windowWidth = windowWidth
    }

    onWindowWidthChanged: reportWidth()
    Component.onCompleted: reportWidth()

    parent: T.Overlay.overlay
    visible: ToastController.count > 0
    modal: false
    dim: false
    focus: false
    closePolicy: Popup.NoAutoClose
    // Above every dialog and sheet, which keep the default of 0.
    z: 1000
    padding: 0
    background: null
    width: Math.max(0, Math.min(384, windowWidth - 24))
    x: wide ? windowWidth - 24 - width : Math.round((windowWidth - width) / 2)
    y: windowHeight - bottomOffset - height

    contentItem: Column {
        objectName: "toastStack"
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
                width: root.width
                wide: root.wide
                backdrop: root.backdrop
            }
        }
    }
}
