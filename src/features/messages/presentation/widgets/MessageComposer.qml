import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// The input row at the foot of a conversation: the edit or reply bar over
// a field of up to five lines between the attach and send buttons, or,
// where the user may not write, only the reason. Enter sends; Shift+Enter
// starts a new line; Escape leaves edit or reply mode.
Rectangle {
    id: root

    // Never null once shown.
    property ThreadController thread: null
    // "conv:<id>" or "user:<username>".
    property string draftKey: ""

    signal unblockRequested()

    objectName: "messageComposer"
    implicitHeight: column.implicitHeight + 24
    color: Theme.colors.surface

    ComposerModel {
        id: composer

        objectName: "composerModel"
        thread: root.thread
        draftKey: root.draftKey
    }

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.colors.border
    }

    Column {
        id: column

        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        Item {
            objectName: "blockNotice"
            width: parent.width
            height: Math.max(36, blockLabel.implicitHeight)
            visible: composer.blocked

            AppIcon {
                id: blockIcon

                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: "ban"
                size: 18
                color: Theme.colors.textMuted
            }

            Text {
                id: blockLabel

                objectName: "blockText"
                anchors.left: blockIcon.right
                anchors.leftMargin: 8
                anchors.right: unblockButton.visible ? unblockButton.left : parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: composer.blockText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            TextButton {
                id: unblockButton

                objectName: "unblockButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: composer.canUnblock
                label: "Разблокировать"
                onClicked: root.unblockRequested()
            }
        }

        Item {
            objectName: "composerBar"
            width: parent.width
            height: 40
            visible: !composer.blocked && composer.barShown

            AppIcon {
                id: barIcon

                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                name: composer.barIcon
                size: 18
                color: Theme.primary
            }

            Column {
                anchors.left: barIcon.right
                anchors.leftMargin: 10
                anchors.right: barClose.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1

                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "composerBarTitle"
                    width: parent.width
                    text: composer.barTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.primary
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }

                Text {
                    objectName: "composerBarText"
                    width: parent.width
                    text: composer.barText
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.colors.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            AppIconButton {
                id: barClose

                objectName: "composerBarClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "x"
                tooltip: "Отменить"
                onClicked: composer.closeBar()
            }
        }

        Rectangle {
            id: frame

            objectName: "composerFrame"
            width: parent.width
            height: Math.max(40, scroll.height) + 8
            visible: !composer.blocked
            radius: 20
            color: Theme.colors.inputFill
            border.width: field.activeFocus ? 1.5 : 1
            border.color: field.activeFocus ? Theme.focus : Theme.colors.inputBorder

            AppIconButton {
                id: attachButton

                objectName: "attachButton"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                icon: "paperclip"
                tooltip: "Прикрепить"
                enabled: composer.canAttach
                onClicked: composer.attach()
            }

            ScrollView {
                id: scroll

                anchors.left: attachButton.right
                anchors.right: sendSlot.left
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                height: Math.max(40, Math.min(field.implicitHeight, field.topPadding + field.bottomPadding + 5 * metrics.height))
                contentWidth: availableWidth

                TextArea {
                    id: field

                    objectName: "composerField"
                    text: composer.text
                    placeholderText: composer.hint
                    placeholderTextColor: Theme.colors.textFaint
                    wrapMode: TextEdit.Wrap
                    color: Theme.colors.textPrimary
                    selectionColor: Theme.focus
                    selectByMouse: true
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    leftPadding: 8
                    rightPadding: 4
                    topPadding: 10
                    bottomPadding: 10
                    inputMethodHints: Qt.ImhMultiLine
                    background: null
                    Accessible.role: Accessible.EditableText
                    Accessible.name: placeholderText
                    // Tab goes on to the send button rather than typing a
                    // tab: the field would hold the keyboard for good.
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    Keys.onReturnPressed: (event) => event.accepted = composer.keyPressed(event.key, event.modifiers, event.isAutoRepeat)
                    Keys.onEnterPressed: (event) => event.accepted = composer.keyPressed(event.key, event.modifiers, event.isAutoRepeat)
                    Keys.onEscapePressed: (event) => event.accepted = composer.escapePressed()
                    onTextChanged: composer.text = text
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
                anchors.bottomMargin: 8
                width: 32
                height: 32

                KitSpinner {
                    objectName: "sendingSpinner"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: composer.sending
                    running: visible
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: "Отправка"
                }

                AppIconButton {
                    objectName: "sendButton"
                    anchors.fill: parent
                    visible: !composer.sending
                    variant: "primary"
                    icon: composer.sendIcon
                    tooltip: composer.sendTooltip
                    enabled: composer.hasText
                    onClicked: composer.submit()
                }
            }
        }
    }

    // The platform's own open dialog, made while the user picks; the model
    // checks what it hands over.
    Loader {
        id: picker

        active: false
    }

    Connections {
        target: picker.item
        ignoreUnknownSignals: true

        function onAccepted() {
            // The loaded item is ComposerFileDialog, a FileDialog.
            composer.sendFiles(picker.item.selectedFiles) // qmllint disable type
            picker.active = false
        }

        function onRejected() {
            picker.active = false
        }
    }

    Connections {
        objectName: "composerRequests"
        target: composer

        function onFocusRequested(caretToEnd: bool) {
            field.forceActiveFocus()
            if (caretToEnd)
                field.cursorPosition = field.length
        }

        function onCaretToEndRequested() {
            field.cursorPosition = field.length
        }

        function onFocusReleased() {
            field.focus = false
        }

        function onPickRequested(kind: string) {
            const photo = kind === "photo"
            picker.active = false
            picker.setSource("ComposerFileDialog.qml", {
                "title": photo ? "Фото" : "Файл",
                "nameFilters": photo ? composer.photoFilters : composer.fileFilters
            })
            picker.active = true
        }
    }
}
