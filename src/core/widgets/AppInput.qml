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

    Component.onCompleted: {
        if (autofocus)
            input.field.forceActiveFocus()
    }
}
