import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core

// The text field of the forms: filled box with an outline that turns indigo
// while focused and red with an error, an optional leading icon and trailing
// view, and the error or helper line under it. The screen's C++ form model
// decides the error text.
Column {
    id: root

    property alias text: field.text
    property alias field: field
    property alias inputMethodHints: field.inputMethodHints
    // The field's name for assistive technology: its label, else the hint.
    property string label: ""
    property string hint: ""
    property string icon: ""
    property string errorText: ""
    property string helperText: ""
    property Item trailing: null
    property bool obscured: false

    readonly property string shownError: errorText

    signal submitted(string text)

    spacing: 4

    TextField {
        id: field

        width: root.width
        implicitHeight: 40
        leftPadding: root.icon !== "" ? 40 : 12
        rightPadding: root.trailing ? 40 : 12
        topPadding: 10
        bottomPadding: 10
        color: Theme.colors.textPrimary
        font: Theme.text.bodyMedium
        placeholderText: root.hint
        placeholderTextColor: Theme.colors.textFaint
        selectionColor: Theme.alpha(Theme.ink.indigo, 0.35)
        selectedTextColor: Theme.colors.textPrimary
        echoMode: root.obscured ? TextInput.Password : TextInput.Normal
        selectByMouse: true
        passwordCharacter: "•"
        verticalAlignment: TextInput.AlignVCenter
        Accessible.role: Accessible.EditableText
        Accessible.name: root.label !== "" ? root.label : root.hint
        // The field sets this flag on itself when accessibility comes up in
        // password mode and on every switch into it, and a flagged item reports
        // no name at all, so a password field went unnamed. Assistive technology
        // still learns it is a password from the item's echo mode, which this
        // flag does not change.
        Accessible.onPasswordEditChanged: if (Accessible.passwordEdit) Accessible.passwordEdit = false
        Accessible.description: root.shownError !== "" ? root.shownError : root.helperText
        onAccepted: root.submitted(text)

        background: Rectangle {
            radius: 8
            color: Theme.colors.inputFill
            border.width: field.activeFocus ? 1.5 : 1
            border.color: root.shownError !== "" ? (field.activeFocus ? Theme.ink.red : Theme.ink.redLight)
                                                 : field.activeFocus ? Theme.focus : Theme.colors.inputBorder
        }

        AppIcon {
            visible: root.icon !== ""
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 16
            color: Theme.colors.textFaint
        }

        Item {
            id: trailingSlot

            width: 40
            height: parent.height
            anchors.right: parent.right
            children: root.trailing ? [root.trailing] : []
        }
    }

    Text {
        visible: text !== ""
        width: root.width
        text: root.shownError !== "" ? root.shownError : root.helperText
        textFormat: Text.PlainText
        color: root.shownError !== "" ? Theme.colors.danger : Theme.colors.textMuted
        font: Theme.text.bodySmall
        wrapMode: Text.Wrap
    }
}
