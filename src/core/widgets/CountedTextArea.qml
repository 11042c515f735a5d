import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core

// A text field of two to four lines held to `maximumLength` characters, with
// the field's error under it and, at the right, how much of it is used:
// "12 / 500". The field is named `name`; its error and counter take that
// name with "Error" and "Counter".
Column {
    id: root

    property string name: ""
    // The form's text; what is typed comes back through edited().
    property string text: ""
    property string placeholder: ""
    property int maximumLength: 500
    property string errorText: ""
    property bool readOnly: false

    signal edited(string text)

    spacing: 6

    ScrollView {
        width: parent.width
        height: Math.min(field.implicitHeight, field.topPadding + field.bottomPadding + 4 * metrics.height * 1.2)
        contentWidth: availableWidth

        TextArea {
            id: field

            objectName: root.name
            text: root.text
            wrapMode: TextEdit.Wrap
            placeholderText: root.placeholder
            placeholderTextColor: Theme.colors.textFaint
            color: Theme.colors.textPrimary
            selectionColor: Theme.colors.accentSoft
            selectedTextColor: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 15
            leftPadding: 14
            rightPadding: 14
            topPadding: 10
            bottomPadding: 10
            readOnly: root.readOnly
            implicitHeight: Math.max(contentHeight, 2 * metrics.height * 1.2) + topPadding + bottomPadding
            inputMethodHints: Qt.ImhNone
            Accessible.role: Accessible.EditableText
            Accessible.name: root.placeholder
            Accessible.description: root.errorText
            // Tab goes on to the next control rather than typing a tab.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

            background: Rectangle {
                radius: 12
                color: Theme.colors.inputFill
                border.width: field.activeFocus ? 2 : 1
                border.color: root.errorText !== "" ? Theme.colors.danger
                            : field.activeFocus ? Theme.focus : Theme.colors.inputBorder
            }
        }
    }

    TextLimit {
        target: field
        maximumLength: root.maximumLength
        onTaken: text => {
            if (text !== root.text)
                root.edited(text)
        }
    }

    FontMetrics {
        id: metrics

        font: field.font
    }

    Item {
        width: parent.width
        height: Math.max(fieldError.implicitHeight, counter.implicitHeight)

        Text {
            id: fieldError

            objectName: root.name + "Error"
            anchors.left: parent.left
            anchors.right: counter.left
            anchors.rightMargin: 8
            text: root.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.danger
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }

        Text {
            id: counter

            objectName: root.name + "Counter"
            anchors.right: parent.right
            text: root.text.length + " / " + root.maximumLength
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
}
