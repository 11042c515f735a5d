pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// Where the user writes a comment, a reply or an edit: the mode line with
// its cancel button, the user's picture and a box of up to five lines with
// the send button. Enter starts a new line; only the button sends.
Rectangle {
    id: root

    property CommentsPanelModel panel: null

    readonly property bool hasMode: panel !== null && panel.modeLabel !== ""
    readonly property bool sending: panel !== null && panel.sending

    implicitHeight: column.implicitHeight + 20
    color: Theme.colors.surface

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.colors.border
    }

    Column {
        id: column

        x: 16
        y: 10
        width: root.width - 32
        spacing: 8

        Item {
            objectName: "modeLine"
            width: parent.width
            height: 28
            visible: root.hasMode

            AppIcon {
                id: modeIcon

                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: "reply"
                size: 16
                color: Theme.colors.accent
            }

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "modeLabel"
                anchors.left: modeIcon.right
                anchors.leftMargin: 6
                anchors.right: cancelButton.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                text: root.panel ? root.panel.modeLabel : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.accent
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
            }

            AppIconButton {
                id: cancelButton

                objectName: "cancelMode"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                size: "xs"
                icon: "x"
                tooltip: "Отменить"
                onClicked: root.panel.cancelMode()
            }
        }

        Item {
            width: parent.width
            height: Math.max(box.height, avatar.visible ? avatar.height : 0)

            AppAvatar {
                id: avatar

                objectName: "inputAvatar"
                anchors.bottom: box.bottom
                anchors.bottomMargin: 4
                visible: root.panel !== null && root.panel.hasUser
                radius: 14
                seed: root.panel ? root.panel.userId : 0
                url: root.panel ? root.panel.userAvatar : ""
            }

            Rectangle {
                id: box

                anchors.left: avatar.visible ? avatar.right : parent.left
                anchors.leftMargin: avatar.visible ? 8 : 0
                anchors.right: parent.right
                height: Math.max(40, scroll.height + 8)
                radius: 20
                color: Theme.colors.inputFill
                border.width: field.activeFocus ? 1.5 : 1
                border.color: field.activeFocus ? Theme.focus : Theme.colors.inputBorder

                ScrollView {
                    id: scroll

                    anchors.left: parent.left
                    anchors.right: sendSlot.left
                    anchors.verticalCenter: parent.verticalCenter
                    height: Math.min(field.implicitHeight, field.topPadding + field.bottomPadding + 5 * metrics.height)
                    contentWidth: availableWidth

                    TextArea {
                        id: field

                        objectName: "commentField"
                        text: root.panel ? root.panel.text : ""
                        placeholderText: root.panel ? root.panel.hint : ""
                        placeholderTextColor: Theme.colors.textFaint
                        wrapMode: TextEdit.Wrap
                        color: Theme.colors.textPrimary
                        selectionColor: Theme.focus
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        leftPadding: 14
                        rightPadding: 4
                        topPadding: 8
                        bottomPadding: 8
                        background: null
                        Accessible.role: Accessible.EditableText
                        Accessible.name: placeholderText
                        // Tab goes on to the send button rather than typing
                        // a tab: the field would hold the keyboard for good.
                        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    }
                }

                TextLimit {
                    target: field
                    maximumLength: root.panel ? root.panel.maxTextLength : 0
                    onTaken: text => {
                        if (root.panel)
                            root.panel.text = text
                    }
                }

                FontMetrics {
                    id: metrics

                    font: field.font
                }

                Item {
                    id: sendSlot

                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    width: 32
                    height: 32

                    KitSpinner {
                        objectName: "sendingSpinner"
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        visible: root.sending
                        running: visible
                    }

                    AppIconButton {
                        objectName: "sendButton"
                        anchors.fill: parent
                        visible: !root.sending
                        variant: "primary"
                        icon: "arrow-up"
                        tooltip: "Отправить"
                        onClicked: root.panel.submit()
                    }
                }
            }
        }
    }

    Connections {
        target: root.panel

        function onInputFocusRequested(caretToEnd: bool) {
            field.forceActiveFocus()
            if (caretToEnd)
                field.cursorPosition = field.length
        }
    }
}
