pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// What is wrong with a post, a comment, a message, a person…: one of the
// fixed reasons, or the user's own words for "Другое". It finishes once:
// with the reason (or the trimmed words) when sent, with nothing
// (undefined) when dismissed.
Popup {
    id: root

    objectName: "reportSheet"

    // What is reported, in the accusative: "запись", "комментарий"…
    property string subject: ""

    property var result: undefined
    property bool done: false

    signal finished(var result)

    function send() {
        if (!form.canSend)
            return
        result = form.result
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

    ReportForm {
        id: form
    }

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
                objectName: "reportTitle"
                Layout.fillWidth: true
                title: "Пожаловаться на " + root.subject
            }

            Repeater {
                model: form.reasons

                delegate: Item {
                    id: reasonRow

                    required property string modelData

                    readonly property bool checked: form.reason === modelData

                    objectName: "reason:" + modelData
                    Layout.fillWidth: true
                    implicitHeight: 40
                    activeFocusOnTab: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData
                    Accessible.checkable: true
                    Accessible.checked: checked
                    Accessible.onPressAction: form.reason = modelData
                    Keys.onSpacePressed: form.reason = modelData

                    Rectangle {
                        anchors.fill: parent
                        color: hover.hovered ? Theme.colors.hover : "transparent"
                    }

                    Rectangle {
                        id: dot

                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        radius: 9
                        color: "transparent"
                        border.width: reasonRow.checked ? 5 : 2
                        border.color: reasonRow.checked ? Theme.ink.indigo : Theme.colors.borderStrong
                    }

                    Text {
                        anchors.left: dot.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: reasonRow.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }

                    Rectangle {
                        anchors.fill: parent
                        color: "transparent"
                        border.width: reasonRow.activeFocus ? 2 : 0
                        border.color: Theme.focus
                    }

                    HoverHandler {
                        id: hover

                        cursorShape: Qt.PointingHandCursor
                    }

                    TapHandler {
                        onTapped: form.reason = reasonRow.modelData
                    }
                }
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 4
                Layout.preferredHeight: Math.min(otherField.implicitHeight,
                                                 otherField.topPadding + otherField.bottomPadding + 3 * metrics.height)
                visible: form.needsText
                contentWidth: availableWidth

                TextArea {
                    id: otherField

                    objectName: "reportOther"
                    placeholderText: "Опишите, что не так"
                    placeholderTextColor: Theme.colors.textFaint
                    wrapMode: TextEdit.Wrap
                    color: Theme.colors.textPrimary
                    selectionColor: Theme.focus
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 10
                    bottomPadding: 10
                    Accessible.role: Accessible.EditableText
                    // Tab goes on to the next control rather than typing a tab: the
                    // field would hold the keyboard for good.
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    Accessible.name: placeholderText
                    background: Rectangle {
                        radius: 10
                        color: Theme.colors.inputFill
                        border.width: otherField.activeFocus ? 2 : 1
                        border.color: otherField.activeFocus ? Theme.focus : Theme.colors.inputBorder
                    }
                }
            }

            TextLimit {
                target: otherField
                maximumLength: form.maxTextLength
                onTaken: text => form.otherText = text
            }

            FontMetrics {
                id: metrics

                font: otherField.font
            }

            BusyButton {
                objectName: "sendReport"
                Layout.fillWidth: true
                Layout.margins: 20
                label: "Отправить жалобу"
                enabled: form.canSend
                onClicked: root.send()
            }
        }
    }

    onOpened: forceActiveFocus()

    // A dialog declared in a view may be opened again.
    onAboutToShow: {
        result = undefined
        done = false
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(result)
    }
}
