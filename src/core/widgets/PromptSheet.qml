import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// Asks for one line (or a few lines) of text in a bottom sheet. It finishes
// once: with the trimmed text when submitted, with nothing (undefined) when
// cancelled, tapped outside or closed with Escape.
Popup {
    id: root
    objectName: "promptSheet"

    property int maxLength: 32767
    property string title: ""
    property string action: "Сохранить"
    property bool allowEmpty: false
    // How a soft keyboard would capitalise; desktop keyboards ignore it.
    property string capitalization: "sentences"
    property bool danger: false
    property string hint: ""
    property string initial: ""
    property string label: ""
    property int maxLines: 1
    // A multi-line field keeps at least this many lines of room.
    property int minLines: 1
    property bool showCounter: true
    // One full-width action instead of the "Отмена" and action pair.
    property bool wideAction: false

    readonly property bool multiline: maxLines > 1
    readonly property string text: multiline ? area.text : line.text
    readonly property bool canSubmit: allowEmpty || text.trim() !== ""
    // The field's name for assistive technology.
    readonly property string fieldName: label !== "" ? label : title !== "" ? title : hint

    property var result: undefined
    property bool done: false

    signal finished(var result)

    function submit() {
        if (!canSubmit)
            return
        result = text.trim()
        close()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 12

    background: Rectangle {
        objectName: "sheetBackground"
        color: Theme.colors.surface
        radius: 16

        Rectangle {
            // Squares the bottom corners against the window's edge.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }

    Flickable {
        anchors.fill: parent
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 0

            SheetTitle {
                Layout.fillWidth: true
                title: root.title
            }

            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 6
                visible: root.label !== ""
                text: root.label
                textFormat: Text.PlainText
                color: Theme.colors.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
            }

            TextField {
                id: line
                objectName: "promptField"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                visible: !root.multiline
                text: root.initial
                placeholderText: root.hint
                placeholderTextColor: Theme.colors.textFaint
                maximumLength: root.maxLength
                Accessible.name: root.fieldName
                color: Theme.colors.textPrimary
                selectionColor: Theme.focus
                font.family: Theme.fontFamily
                font.pixelSize: 14
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                onAccepted: root.submit()
                background: Rectangle {
                    radius: 10
                    color: Theme.colors.inputFill
                    border.width: line.activeFocus ? 2 : 1
                    border.color: line.activeFocus ? Theme.focus : Theme.colors.inputBorder
                }
            }

            ScrollView {
                id: areaScroll
                objectName: "promptAreaBox"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.preferredHeight: Math.max(root.minLines > 1 ? areaScroll.linesHeight(root.minLines) : 0,
                                                 Math.min(area.implicitHeight, areaScroll.linesHeight(root.maxLines)))
                visible: root.multiline
                contentWidth: availableWidth

                function linesHeight(lines) {
                    return area.topPadding + area.bottomPadding + Math.max(1, lines) * areaMetrics.height
                }

                TextArea {
                    id: area
                    objectName: "promptArea"
                    text: root.initial
                    placeholderText: root.hint
                    placeholderTextColor: Theme.colors.textFaint
                    wrapMode: TextEdit.Wrap
                    Accessible.name: root.fieldName
                    color: Theme.colors.textPrimary
                    selectionColor: Theme.focus
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 10
                    bottomPadding: 10
                    background: Rectangle {
                        radius: 10
                        color: Theme.colors.inputFill
                        border.width: area.activeFocus ? 2 : 1
                        border.color: area.activeFocus ? Theme.focus : Theme.colors.inputBorder
                    }
                }
            }

            TextLimit {
                target: area
                maximumLength: root.maxLength
            }

            FontMetrics {
                id: areaMetrics
                font: area.font
            }

            Text {
                objectName: "promptCounter"
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 20
                Layout.topMargin: 4
                visible: root.showCounter
                text: root.text.length + "/" + root.maxLength
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }

            SheetActions {
                Layout.fillWidth: true
                visible: !root.wideAction
                actionLabel: root.action
                actionEnabled: root.canSubmit
                danger: root.danger
                onCancelled: root.close()
                onTriggered: root.submit()
            }

            BusyButton {
                objectName: "promptSubmit"
                Layout.fillWidth: true
                Layout.margins: 20
                visible: root.wideAction
                label: root.action
                destructive: root.danger
                enabled: root.canSubmit
                onClicked: root.submit()
            }
        }
    }

    onOpened: {
        if (multiline)
            area.forceActiveFocus()
        else
            line.forceActiveFocus()
    }

    // A dialog declared in a view may be opened again.
    onAboutToShow: {
        result = undefined
        done = false
        line.text = initial
        area.text = initial
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(result)
    }
}
