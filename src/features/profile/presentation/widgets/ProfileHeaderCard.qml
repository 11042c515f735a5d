import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// The top of a profile: the cover with the avatar hanging over its lower
// edge, the name with the handle and the presence, the page's buttons (beside
// the name, or under it on a narrow window), the status, the bio and the four
// counters.
AppCard {
    id: root

    // profileBlocks' map.
    property var blocks: ({})
    property Component actions: null
    property bool compact: false

    signal counterTapped(string key)

    objectName: "profileHeaderCard"
    padding: 0
    radius: 16
    implicitHeight: column.y + column.implicitHeight + 20

    CoverImage {
        id: cover

        width: parent.width
        height: 128
        url: root.blocks.coverUrl || ""
        seed: root.blocks.userId || 0
    }

    AppAvatar {
        objectName: "profileAvatar"
        x: 20
        y: cover.height - 48
        radius: 48
        seed: root.blocks.userId || 0
        url: root.blocks.avatarUrl || ""
        online: root.blocks.online || false
        ringColor: Theme.colors.surface
    }

    Column {
        id: column

        x: 20
        y: cover.height + 56
        width: parent.width - 40
        spacing: 0

        RowLayout {
            width: parent.width
            spacing: 12

            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4

                Flow {
                    width: parent.width
                    spacing: 8

                    Text {
                        objectName: "profileName"
                        width: Math.min(implicitWidth, parent.width)
                        text: root.blocks.name || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    Text {
                        objectName: "profileHandle"
                        visible: text !== ""
                        height: parent.children[0].height
                        verticalAlignment: Text.AlignBottom
                        bottomPadding: 2
                        text: root.blocks.handle || ""
                        textFormat: Text.PlainText
                        color: Theme.colors.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Row {
                    objectName: "profilePresence"
                    visible: (root.blocks.presence || "") !== ""
                    spacing: 6

                    Rectangle {
                        visible: root.blocks.online || false
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: Theme.ink.green
                    }

                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: root.blocks.presence || ""
                        textFormat: Text.PlainText
                        color: Theme.colors.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
            }

            Loader {
                objectName: "profileActionsBeside"
                Layout.alignment: Qt.AlignTop
                Layout.maximumWidth: column.width * 0.6
                active: !root.compact
                visible: active
                sourceComponent: root.actions
            }
        }

        Item {
            visible: root.compact
            width: parent.width
            height: visible ? below.height + 12 : 0

            Loader {
                id: below

                objectName: "profileActionsBelow"
                y: 12
                active: root.compact
                width: parent.width
                sourceComponent: root.actions
            }
        }

        Text {
            objectName: "profileStatus"
            visible: text !== ""
            width: parent.width
            topPadding: 10
            text: root.blocks.status || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "profileBio"
            visible: text !== ""
            width: parent.width
            topPadding: 12
            text: root.blocks.bio || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.6
            color: Theme.colors.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            visible: counterFlow.visible
            width: parent.width
            height: 29

            Rectangle {
                y: 14
                width: parent.width
                height: 1
                color: Theme.colors.border
            }
        }

        Flow {
            id: counterFlow

            objectName: "profileCounters"
            visible: (root.blocks.counters || []).length > 0
            width: parent.width
            spacing: 24

            // qmllint disable unqualified
            Repeater {
                model: root.blocks.counters || []

                delegate: KitPressable {
                    id: counter

                    required property var modelData

                    objectName: "profileCounter:" + (modelData.key !== "" ? modelData.key : "posts")
                    width: pair.implicitWidth + 8
                    height: pair.implicitHeight + 8
                    interactive: modelData.key !== ""
                    label: modelData.count + " " + modelData.label
                    onClicked: root.counterTapped(counter.modelData.key)

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: counter.hovered ? Theme.colors.hover : "transparent"
                    }

                    Row {
                        id: pair

                        x: 4
                        y: 4
                        spacing: 6

                        Text {
                            text: counter.modelData.count
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            color: Theme.colors.textPrimary
                        }

                        Text {
                            anchors.baseline: parent.children[0].baseline
                            text: counter.modelData.label
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            color: Theme.colors.textSecondary
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
