import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core

// A labelled text field of the article editor that wraps its text: the
// label, the box, the error (or nothing) on the left and the counter on the
// right under it.
Column {
    id: root

    property string label: ""
    property string hint: ""
    property alias text: area.text
    property alias area: area
    property string errorText: ""
    property string counter: ""
    property int maximumLength: 0
    property int pixelSize: 15
    property bool bold: false
    // Enter ends nothing in a one-line field; a field of several lines
    // takes line breaks.
    property bool singleLine: false
    property int minimumLines: 1
    // Past this many lines the field scrolls instead of growing; 0 lets it
    // grow with the text.
    property int maximumLines: 0
    property real lineHeight: 1.0
    property string accessibleName: label !== "" ? label : hint

    // The text changed and fits: what its form takes. (The text's own
    // change also tells the moment between an insertion and its refusal.)
    signal edited(string text)

    spacing: 6

    Text {
        visible: root.label !== ""
        text: root.label
        textFormat: Text.PlainText
        color: Theme.colors.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    ScrollView {
        width: root.width
        height: root.maximumLines > 0
                ? Math.min(area.implicitHeight,
                           area.topPadding + area.bottomPadding + root.maximumLines * metrics.height * root.lineHeight)
                : area.implicitHeight
        contentWidth: availableWidth

        TextArea {
            id: area

            wrapMode: TextEdit.Wrap
            placeholderText: root.hint
            placeholderTextColor: Theme.colors.textFaint
            color: Theme.colors.textPrimary
            selectionColor: Theme.colors.accentSoft
            selectedTextColor: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: root.pixelSize
            font.weight: root.bold ? Font.Bold : Font.Normal
            leftPadding: 14
            rightPadding: 14
            topPadding: 10
            bottomPadding: 10
            implicitHeight: Math.max(contentHeight, root.minimumLines * root.pixelSize * 1.5 * root.lineHeight) + topPadding
                            + bottomPadding
            Accessible.role: Accessible.EditableText
            Accessible.name: root.accessibleName
            Accessible.description: root.errorText
            // Tab goes on to the next control rather than typing a tab: the
            // field would hold the keyboard for good.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            Keys.onReturnPressed: event => event.accepted = root.singleLine
            Keys.onEnterPressed: event => event.accepted = root.singleLine

            background: Rectangle {
                radius: 12
                color: Theme.colors.inputFill
                border.width: area.activeFocus ? 2 : 1
                border.color: root.errorText !== "" ? Theme.colors.danger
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

    LineSpacing {
        document: root.lineHeight !== 1 ? area.textDocument : null
        lineHeight: root.lineHeight
    }

    Item {
        width: root.width
        height: Math.max(error.implicitHeight, count.implicitHeight)
        visible: root.errorText !== "" || root.counter !== ""

        Text {
            id: error

            anchors.left: parent.left
            anchors.right: count.left
            anchors.rightMargin: 8
            text: root.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.danger
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }

        Text {
            id: count

            objectName: "fieldCounter"
            anchors.right: parent.right
            text: root.counter
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
}
