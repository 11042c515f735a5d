pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// The participants of a group conversation over the whole window: add a
// friend, remove someone (the owner), leave. It finishes once, with
// nothing, when closed.
ResultPopup {
    id: root

    objectName: "conversationMembersScreen"

    property real conversationId: 0

    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    padding: 0

    background: Rectangle {
        color: Theme.colors.background
    }

    Item {
        anchors.fill: parent

        ConversationMembersPage {
            id: page

            objectName: "membersPage"
            conversationId: root.conversationId
            onCloseRequested: root.close()
        }

        AppHeader {
            id: header

            property Item backButton: AppIconButton {
                objectName: "membersBack"
                icon: "arrow-left"
                iconSize: 22
                tooltip: "Назад"
                onClicked: root.close()
            }

            objectName: "membersHeader"
            width: parent.width
            title: page.headerTitle
            leading: backButton
            scrolledUnder: list.contentY > 0

            HeaderAction {
                objectName: "addMember"
                visible: page.hasConversation
                icon: "user-plus"
                tooltip: "Добавить"
                onClicked: page.add()
            }
        }

        ErrorState {
            objectName: "membersMissing"
            anchors.fill: parent
            anchors.topMargin: header.height
            visible: !page.hasConversation
            message: "Беседа не загружена"
        }

        Flickable {
            id: list

            objectName: "membersList"
            anchors.fill: parent
            anchors.topMargin: header.height
            visible: page.hasConversation
            contentWidth: width
            contentHeight: column.height + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ContentAlign {
                width: list.width
                height: column.height

                Column {
                    id: column

                    width: parent.width
                    topPadding: 8

                    Repeater {
                        model: page.rows

                        PersonRow {
                            id: person

                            required property var modelData

                            property Item removeButton: AppIconButton {
                                objectName: "removeMember"
                                icon: "user-minus"
                                tooltip: "Убрать"
                                accessibleName: person.modelData.removeName
                                onClicked: page.remove(person.modelData.id)
                            }

                            objectName: "member:" + modelData.id
                            width: parent.width
                            seed: modelData.id
                            avatarUrl: modelData.avatarUrl
                            online: modelData.online
                            name: modelData.name
                            line: modelData.line
                            interactive: modelData.opens
                            trailing: modelData.removable ? removeButton : null
                            onClicked: page.open(modelData.id)
                        }
                    }

                    AppMenuDivider {
                        width: parent.width
                    }

                    KitPressable {
                        id: leaveRow

                        objectName: "leaveConversation"
                        width: parent.width
                        implicitHeight: 52
                        label: "Выйти из беседы"
                        focusRadius: 0
                        onClicked: page.leave()

                        Rectangle {
                            anchors.fill: parent
                            color: leaveRow.hovered ? Theme.colors.dangerSoft : "transparent"
                        }

                        RowLayout {
                            anchors.fill: parent
                            // The icon under the pictures' middle, the
                            // label under the names.
                            anchors.leftMargin: 26
                            anchors.rightMargin: 16
                            spacing: 22

                            AppIcon {
                                name: "logout"
                                size: 20
                                color: Theme.colors.danger
                            }

                            Text {
                                Layout.fillWidth: true
                                text: leaveRow.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.colors.danger
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.weight: Font.Medium
                            }
                        }
                    }
                }
            }
        }
    }
}
