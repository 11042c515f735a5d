import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Profile

// A text field of several lines of the profile editor, bound to one key of
// the working copy: at least `lines` lines high, growing with its text to
// four lines more, then scrolling. No counter: the field just takes no
// character beyond `maximumLength`, wherever it is typed; what was there
// stays.
Column {
    id: root

    property ProfileEditPage page: null
    property string key: ""
    property string label: ""
    property string hint: ""
    property int lines: 2
    readonly property int maximumLength: page ? page.maxLengths[key] ?? 0 : 0
    property alias text: area.text
    readonly property alias field: area
    readonly property string errorText: page ? page.errors[key] ?? "" : ""

    width: parent ? parent.width : implicitWidth
    spacing: 0

    AppLabel {
        width: root.width
        visible: root.label !== ""
        text: root.label
    }

    ScrollView {
        id: scroller

        readonly property real lineHeight: metrics.height

        width: root.width
        height: Math.min(Math.max(area.contentHeight, root.lines * lineHeight), (root.lines + 4) * lineHeight)
                + area.topPadding + area.bottomPadding
        contentWidth: availableWidth

        TextArea {
            id: area

            wrapMode: TextEdit.Wrap
            placeholderText: root.hint
            placeholderTextColor: Theme.colors.textFaint
            color: Theme.colors.textPrimary
            selectionColor: Theme.alpha(Theme.ink.indigo, 0.35)
            selectedTextColor: Theme.colors.textPrimary
            font: Theme.text.bodyMedium
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label !== "" ? root.label : root.hint
            Accessible.description: root.errorText
            // Tab goes on to the next control rather than typing a tab: the
            // field would hold the keyboard for good.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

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
        onTaken: text => {
            if (root.page)
                root.page.setText(root.key, text)
        }
    }

    FontMetrics {
        id: metrics

        font: area.font
    }

    Text {
        width: root.width
        topPadding: 4
        visible: root.errorText !== ""
        text: root.errorText
        textFormat: Text.PlainText
        color: Theme.colors.danger
        font: Theme.text.bodySmall
        wrapMode: Text.Wrap
    }

    Component.onCompleted: {
        if (page)
            area.text = page.initialTexts[key] ?? ""
    }
}
