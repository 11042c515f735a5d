import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core

// A labelled text field of several lines of the community forms: at least
// `minimumLines` high, growing with its text up to `maximumLines`, then
// scrolling; the error, else a hint line, under it. Of what is typed or
// pasted beyond `maximumLength` it takes nothing.
Column {
    id: root

    property string label: ""
    property string hint: ""
    property string errorText: ""
    property string helperText: ""
    property int minimumLines: 3
    property int maximumLines: 8
    property int maximumLength: 0
    property alias text: area.text
    property alias area: area
    readonly property string note: errorText !== "" ? errorText : helperText

    // The text changed and fits: what its form takes. (The text's own
    // change also tells the moment between an insertion and its refusal.)
    signal edited(string text)

    spacing: 0

    AppLabel {
        width: root.width
        visible: root.label !== ""
        text: root.label
    }

    ScrollView {
        width: root.width
        height: Math.min(Math.max(area.contentHeight, root.minimumLines * metrics.height),
                         root.maximumLines * metrics.height) + area.topPadding + area.bottomPadding
        contentWidth: availableWidth

        TextArea {
            id: area

            objectName: "areaInput"
            wrapMode: TextEdit.Wrap
            color: Theme.colors.textPrimary
            selectionColor: Theme.alpha(Theme.ink.indigo, 0.35)
            selectedTextColor: Theme.colors.textPrimary
            selectByMouse: true
            font: Theme.text.bodyMedium
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label !== "" ? root.label : root.hint
            Accessible.description: root.note
            // Tab moves on rather than typing a tab: the field would keep
            // the keyboard for good.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

            // The hint wraps rather than being cut at the field's edge.
            Text {
                objectName: "areaHint"
                x: area.leftPadding
                y: area.topPadding
                width: area.width - area.leftPadding - area.rightPadding
                visible: root.hint !== "" && area.length === 0 && area.preeditText === ""
                text: root.hint
                textFormat: Text.PlainText
                color: Theme.colors.textFaint
                font: area.font
                wrapMode: Text.Wrap
            }

            background: Rectangle {
                radius: 8
                color: Theme.colors.inputFill
                border.width: area.activeFocus ? 1.5 : 1
                border.color: root.errorText !== "" ? (area.activeFocus ? Theme.ink.red : Theme.ink.redLight)
                                                    : area.activeFocus ? Theme.focus : Theme.colors.inputBorder
            }
        }
    }

    TextLimit {
        target: area
        maximumLength: root.maximumLength
        onTaken: text => root.edited(text)
    }

    FontMetrics {
        id: metrics

        font: area.font
    }

    Text {
        objectName: "areaNote"
        width: root.width
        topPadding: 4
        visible: root.note !== ""
        text: root.note
        textFormat: Text.PlainText
        color: root.errorText !== "" ? Theme.colors.danger : Theme.colors.textMuted
        font: Theme.text.bodySmall
        wrapMode: Text.Wrap
    }
}
