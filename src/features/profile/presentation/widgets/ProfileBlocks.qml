import QtQuick
import Pelm.Theme
import Pelm.Core

// The blocks at the top of a profile page, 12 apart: the header card, the
// media links (with a user name), the about card, the interests, the
// favourites, and the title of the wall below them.
Column {
    id: root

    // profileBlocks' map.
    property var blocks: ({})
    property Component actions: null
    property bool compact: false

    signal counterTapped(string key)
    signal mediaTapped(int index)
    signal aboutTapped(int index)
    signal aboutHeld(int index)

    objectName: "profileBlocks"
    spacing: 12

    ProfileHeaderCard {
        width: parent.width
        blocks: root.blocks
        actions: root.actions
        compact: root.compact
        onCounterTapped: key => root.counterTapped(key)
    }

    AppCard {
        objectName: "profileMediaLinks"
        visible: (root.blocks.media || []).length > 0
        width: parent.width
        height: visible ? 84 : 0
        padding: 0
        radius: 12

        Row {
            anchors.fill: parent

            // qmllint disable unqualified
            Repeater {
                model: root.blocks.media || []

                delegate: KitPressable {
                    id: tile

                    required property var modelData
                    required property int index

                    objectName: "profileMedia:" + modelData.icon
                    width: parent.width / 3
                    height: parent.height
                    label: modelData.count >= 0 ? modelData.label + ": " + modelData.count : modelData.label
                    onClicked: root.mediaTapped(tile.index)

                    Rectangle {
                        anchors.fill: parent
                        color: tile.hovered ? Theme.colors.hover : "transparent"
                    }

                    Column {
                        anchors.centerIn: parent
                        spacing: 4

                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.max(countText.implicitWidth, 24)
                            height: 26

                            Text {
                                id: countText

                                anchors.centerIn: parent
                                visible: tile.modelData.count >= 0
                                text: tile.modelData.count
                                textFormat: Text.PlainText
                                color: Theme.primary
                                font.family: Theme.fontFamily
                                font.pixelSize: 18
                                font.weight: Font.Bold
                            }

                            AppIcon {
                                anchors.centerIn: parent
                                visible: tile.modelData.count < 0
                                name: tile.modelData.icon
                                size: 24
                                color: Theme.primary
                            }
                        }

                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tile.modelData.label
                            textFormat: Text.PlainText
                            color: Theme.colors.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    SectionCard {
        objectName: "profileAboutCard"
        visible: root.blocks.aboutShown || false
        width: parent.width
        title: "О себе"
        subtitle: root.blocks.aboutSubtitle || ""
        contentPadding: 8

        Column {
            width: parent.width

            Text {
                objectName: "profileAboutEmpty"
                visible: (root.blocks.aboutRows || []).length === 0
                width: parent.width
                padding: 8
                text: "Анкета пока пустая — расскажите о себе в редакторе."
                wrapMode: Text.Wrap
                color: Theme.colors.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            // qmllint disable unqualified
            Repeater {
                model: root.blocks.aboutRows || []

                delegate: ProfileInfoRow {
                    id: row

                    required property var modelData
                    required property int index

                    objectName: "profileAbout:" + modelData.icon
                    width: parent.width
                    icon: modelData.icon
                    label: modelData.label
                    value: modelData.value
                    isLink: modelData.isLink
                    isPrivate: modelData.isPrivate
                    note: modelData.note
                    onTapped: root.aboutTapped(row.index)
                    onHeld: root.aboutHeld(row.index)
                }
            }
            // qmllint enable unqualified
        }
    }

    SectionCard {
        objectName: "profileInterests"
        visible: (root.blocks.interests || []).length > 0
        width: parent.width
        title: "Интересы"

        Flow {
            width: parent.width
            spacing: 8

            // qmllint disable unqualified
            Repeater {
                model: root.blocks.interests || []

                delegate: Rectangle {
                    required property string modelData

                    width: chipText.implicitWidth + 24
                    height: 30
                    radius: 15
                    color: Theme.colors.accentSoft
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData

                    Text {
                        id: chipText

                        anchors.centerIn: parent
                        text: parent.modelData
                        textFormat: Text.PlainText
                        color: Theme.colors.onAccentSoft
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    SectionCard {
        objectName: "profileFavorites"
        visible: (root.blocks.favorites || []).length > 0
        width: parent.width
        title: "Любимое"

        Column {
            width: parent.width
            spacing: 12

            // qmllint disable unqualified
            Repeater {
                model: root.blocks.favorites || []

                delegate: Column {
                    required property var modelData

                    width: parent.width
                    spacing: 2

                    Text {
                        text: parent.modelData.label
                        textFormat: Text.PlainText
                        color: Theme.colors.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }

                    Text {
                        width: parent.width
                        text: parent.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        lineHeight: 1.4
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Accessible.description: parent.modelData.label
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    Text {
        objectName: "profileWallTitle"
        width: parent.width
        leftPadding: 4
        topPadding: 4
        text: "Записи"
        color: Theme.colors.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
