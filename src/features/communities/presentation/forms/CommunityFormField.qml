import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core

// A labelled one-line field of the community forms: an optional fixed text
// before the input (the host before a community's address), and under the
// box the error, else a hint line, with the character counter beside it.
Column {
    id: root

    property string label: ""
    property string hint: ""
    property string prefix: ""
    property string errorText: ""
    property string helperText: ""
    property int maximumLength: 0
    property bool showCounter: false
    property bool autofocus: false
    property alias text: field.text
    property alias field: field
    property alias inputMethodHints: field.inputMethodHints
    readonly property string note: errorText !== "" ? errorText : helperText

    spacing: 0

    AppLabel {
        width: root.width
        visible: root.label !== ""
        text: root.label
    }

    TextField {
        id: field

        objectName: "fieldInput"
        width: root.width
        implicitHeight: 40
        leftPadding: prefixText.visible ? prefixText.x + prefixText.implicitWidth : 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        maximumLength: root.maximumLength > 0 ? root.maximumLength : 32767
        color: Theme.colors.textPrimary
        font: Theme.text.bodyMedium
        placeholderText: root.hint
        placeholderTextColor: Theme.colors.textFaint
        selectionColor: Theme.alpha(Theme.ink.indigo, 0.35)
        selectedTextColor: Theme.colors.textPrimary
        selectByMouse: true
        verticalAlignment: TextInput.AlignVCenter
        Accessible.role: Accessible.EditableText
        Accessible.name: root.label !== "" ? root.label : root.hint
        Accessible.description: root.note

        background: Rectangle {
            radius: 8
            color: Theme.colors.inputFill
            border.width: field.activeFocus ? 1.5 : 1
            border.color: root.errorText !== "" ? (field.activeFocus ? Theme.ink.red : Theme.ink.redLight)
                                                : field.activeFocus ? Theme.focus : Theme.colors.inputBorder
        }

        Text {
            id: prefixText

            objectName: "fieldPrefix"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: root.prefix !== ""
            text: root.prefix
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font: Theme.text.bodyMedium
        }
    }

    Item {
        width: root.width
        height: visible ? Math.max(noteText.implicitHeight, counter.implicitHeight) + 4 : 0
        visible: root.note !== "" || root.showCounter

        Text {
            id: noteText

            objectName: "fieldNote"
            y: 4
            anchors.left: parent.left
            anchors.right: counter.visible ? counter.left : parent.right
            anchors.rightMargin: counter.visible ? 8 : 0
            text: root.note
            textFormat: Text.PlainText
            color: root.errorText !== "" ? Theme.colors.danger : Theme.colors.textMuted
            font: Theme.text.bodySmall
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }

        Text {
            id: counter

            objectName: "fieldCounter"
            y: 4
            anchors.right: parent.right
            visible: root.showCounter
            text: field.length + " / " + root.maximumLength
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font: Theme.text.bodySmall
        }
    }

    // The first field of a form takes the keys once it is shown: the form
    // is made before its page stack shows it.
    property bool focusTaken: false

    function takeFocus() {
        if (!autofocus || focusTaken || !visible || Window.window === null)
            return
        focusTaken = true
        field.forceActiveFocus()
    }

    onVisibleChanged: takeFocus()
    Component.onCompleted: if (autofocus) afterPlacing.start()

    Timer {
        id: afterPlacing

        interval: 0
        onTriggered: root.takeFocus()
    }
}
