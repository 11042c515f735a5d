pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Settings

// The devices where the account is signed in; any but this one can be
// signed out. Pulling the list down loads it again.
Item {
    id: root

    objectName: "sessionsScreen"

    SessionsPage {
        id: page

        objectName: "sessionsPage"
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Сессии"
        body: pageBody
    }

    Item {
        id: pageBody

        SettingsPageState {
            anchors.fill: parent
            visible: page.state !== PageState.ready
            rows: 3
            pageState: page.state
            message: page.errorMessage
            onRetry: page.reload()
        }

        Flickable {
            id: list

            objectName: "sessionsList"
            anchors.fill: parent
            visible: page.state === PageState.ready
            contentWidth: width
            contentHeight: Math.max(height + 1, content.height + 32)
            clip: true

            PullToRefresh {
                objectName: "pullIndicator"
                target: list
                onRefresh: page.reload()
            }

            ContentAlign {
                id: content

                x: 16
                y: 16
                width: list.width - 32
                height: column.height
                maxWidth: 640

                Column {
                    id: column

                    width: parent.width

                    EmptyState {
                        objectName: "sessionsEmpty"
                        width: parent.width
                        visible: page.sessions.length === 0
                        icon: "monitor"
                        title: "Сессий нет"
                        subtitle: "Странно: эта тоже должна быть в списке. Потяните вниз, чтобы обновить."
                        horizontalPadding: 16
                        verticalPadding: 40
                    }

                    TileGroup {
                        objectName: "sessionsGroup"
                        width: parent.width
                        visible: page.sessions.length > 0

                        Repeater {
                            model: page.sessions

                            Item {
                                id: tile

                                required property var modelData

                                objectName: "session:" + modelData.id
                                width: parent ? parent.width : 0
                                implicitHeight: Math.max(60, texts.implicitHeight + 20)
                                height: implicitHeight

                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: 16
                                    anchors.rightMargin: 12
                                    spacing: 16

                                    AppIcon {
                                        objectName: "sessionIcon"
                                        name: tile.modelData.icon
                                        size: 24
                                        color: Theme.colors.textMuted
                                    }

                                    Column {
                                        id: texts

                                        Layout.fillWidth: true
                                        Layout.alignment: Qt.AlignVCenter
                                        spacing: 2

                                        RowLayout {
                                            width: parent.width
                                            spacing: 8

                                            Text {
                                                Accessible.role: Accessible.StaticText
                                                Accessible.name: text
                                                objectName: "sessionName"
                                                Layout.fillWidth: tile.modelData.isCurrent ? false : true
                                                Layout.maximumWidth: texts.width - (currentPill.visible ? currentPill.width + 8 : 0)
                                                text: tile.modelData.name
                                                textFormat: Text.PlainText
                                                color: Theme.colors.textPrimary
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 15
                                                font.weight: Font.Medium
                                                maximumLineCount: 1
                                                elide: Text.ElideRight
                                            }

                                            Rectangle {
                                                id: currentPill

                                                objectName: "currentPill"
                                                visible: tile.modelData.isCurrent
                                                implicitWidth: pillText.implicitWidth + 14
                                                implicitHeight: pillText.implicitHeight + 4
                                                radius: height / 2
                                                color: Theme.colors.surfaceMuted

                                                Text {
                                                    id: pillText

                                                    anchors.centerIn: parent
                                                    text: "это устройство"
                                                    color: Theme.colors.textMuted
                                                    font.family: Theme.fontFamily
                                                    font.pixelSize: 11
                                                }
                                            }

                                            Item {
                                                Layout.fillWidth: tile.modelData.isCurrent
                                            }
                                        }

                                        Text {
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: text
                                            objectName: "sessionWhen"
                                            width: parent.width
                                            visible: text !== ""
                                            text: tile.modelData.when
                                            textFormat: Text.PlainText
                                            color: Theme.colors.textMuted
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 12
                                            elide: Text.ElideRight
                                        }
                                    }

                                    AppIconButton {
                                        objectName: "revokeButton"
                                        visible: !tile.modelData.isCurrent
                                        icon: "x"
                                        tooltip: "Завершить сессию"
                                        onClicked: page.revoke(tile.modelData.id)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
