import QtQuick
import Pelm.Core

// A labelled one-line text field.
Column {
    id: root

    property string label: ""
    property alias text: input.text
    property alias hint: input.hint
    property alias icon: input.icon
    property alias errorText: input.errorText
    property alias helperText: input.helperText
    property alias inputMethodHints: input.inputMethodHints
    property bool autofocus: false
    // Hints for the platform's form filling ("email", "username", ...).
    property var autofillHints: []
    readonly property alias field: input.field

    signal submitted(string text)

    spacing: 0

    AppLabel {
        width: root.width
        visible: root.label !== ""
        text: root.label
    }

    KitTextField {
        id: input

        width: root.width
        label: root.label
        onSubmitted: text => root.submitted(text)
    }

    // The first field of a screen takes the keys as the screen opens. The
    // screen is made before its page stack shows it, and an item that is not
    // shown yet cannot take the focus: so once it first is.
    property bool focusTaken: false

    function takeFocus() {
        if (!autofocus || focusTaken || !visible || Window.window === null)
            return
        focusTaken = true
        input.field.forceActiveFocus()
    }

    onVisibleChanged: takeFocus()
    // After the page stack has placed the page and settled its own focus.
    Component.onCompleted: if (autofocus) afterPlacing.start()

    Timer {
        id: afterPlacing
        interval: 0
        onTriggered: root.takeFocus()
    }
}
