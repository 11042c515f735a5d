import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// Where to send something: "Написать другу…" above the user's conversations
// as far as they are loaded. A conversation, or a friend picked over the
// sheet, closes it with a pelm::MessageRecipient; dismissed, it finishes with
// nothing (undefined).
ResultPopup {
    id: root

    objectName: "recipientSheet"

    property string title: ""
    property RecipientList list: null

    function choose(recipient) {
        if (recipient !== undefined)
            finish(recipient)
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? Math.round(parent.height * 0.7) : 480
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 0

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

    Connections {
        target: root.list

        function onPicked(recipient) {
            root.choose(recipient)
        }
    }

    Item {
        anchors.fill: parent

        Text {
            id: heading

            objectName: "recipientTitle"
            x: 20
            y: 18
            width: parent.width - 40
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        KitPressable {
            id: friendRow

            objectName: "recipientFriend"
            anchors.top: heading.bottom
            anchors.topMargin: 10
            width: parent.width
            height: 56
            label: "Написать другу…"
            focusRadius: 0
            onClicked: {
                if (root.list)
                    root.list.pickFriend(friendRow)
            }

            Rectangle {
                anchors.fill: parent
                color: friendRow.pressed ? Theme.colors.surfaceMuted : friendRow.hovered ? Theme.colors.hover : "transparent"
            }

            Rectangle {
                id: friendIcon

                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 20
                color: Theme.colors.accentSoft

                AppIcon {
                    anchors.centerIn: parent
                    name: "user-plus"
                    size: 20
                    color: Theme.colors.accent
                }
            }

            Text {
                anchors.left: friendIcon.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: friendRow.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
            }
        }

        Rectangle {
            id: divider

            anchors.top: friendRow.bottom
            width: parent.width
            height: 1
            color: Theme.colors.border
        }

        Item {
            id: body

            anchors.top: divider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            readonly property int view: root.list ? root.list.view : RecipientList.Loading

            KitSpinner {
                objectName: "recipientLoading"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: body.view === RecipientList.Loading
                running: visible
            }

            ErrorState {
                objectName: "recipientError"
                anchors.fill: parent
                visible: body.view === RecipientList.Failed
                message: root.list ? root.list.errorMessage : ""
                canRetry: true
                onRetry: {
                    if (root.list)
                        root.list.retry()
                }
            }

            Text {
                objectName: "recipientEmpty"
                anchors.centerIn: parent
                visible: body.view === RecipientList.Empty
                text: "Бесед пока нет"
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            ListView {
                id: rows

                objectName: "recipientList"
                anchors.fill: parent
                visible: body.view === RecipientList.Rows
                model: root.list ? root.list.model : null
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                // The rows reach this file's ids: on this Qt a bound
                // component (pragma ComponentBehavior) cannot be made by the
                // list view, so the linter's check of unbound access is off
                // here.
                // qmllint disable unqualified
                delegate: KitPressable {
                    id: row

                    required property var model
                    required property var item

                    readonly property real rowId: model.id
                    readonly property var look: root.list ? root.list.describe(item) : ({})

                    objectName: "recipient:" + rowId
                    width: rows.width
                    height: 60
                    label: item.title
                    description: look.subtitle || ""
                    focusRadius: 0
                    onClicked: {
                        if (root.list)
                            root.choose(root.list.recipientFor(row.rowId))
                    }

                    Rectangle {
                        anchors.fill: parent
                        color: row.pressed ? Theme.colors.surfaceMuted : row.hovered ? Theme.colors.hover : "transparent"
                    }

                    AppAvatar {
                        id: avatar

                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 20
                        seed: row.look.seed || 0
                        url: row.look.avatarUrl || ""
                    }

                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2

                        Text {
                            objectName: "recipientName"
                            width: parent.width
                            text: row.item.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.colors.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Medium
                        }

                        Text {
                            objectName: "recipientSubtitle"
                            width: parent.width
                            visible: text !== ""
                            text: row.look.subtitle || ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.colors.textMuted
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
