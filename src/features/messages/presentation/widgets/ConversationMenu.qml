import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A conversation's menu sheet: the conversation (avatar, title, a group's
// members) above its actions. Tapping an entry closes the sheet with the
// entry's key; dismissed, it finishes with nothing (undefined).
//
// header: { title, subtitle, seed, avatarUrl, isGroup }
// entries: as AppMenu takes them ({ label, icon, key, tone } or { divider })
AppMenu {
    id: root

    objectName: "conversationMenu"

    property var header: ({})

    heading: ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 0

        Item {
            objectName: "conversationMenuHeader"
            Layout.fillWidth: true
            implicitHeight: 60
            Accessible.role: Accessible.Heading
            Accessible.name: (root.header.title || "") + (root.header.subtitle ? ", " + root.header.subtitle : "")

            AppAvatar {
                id: avatar

                x: 16
                anchors.verticalCenter: parent.verticalCenter
                radius: 18
                seed: root.header.seed || 0
                url: root.header.avatarUrl || ""
            }

            Column {
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Text {
                    objectName: "conversationMenuTitle"
                    width: parent.width
                    text: root.header.title || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }

                Text {
                    objectName: "conversationMenuSubtitle"
                    width: parent.width
                    visible: text !== ""
                    text: root.header.subtitle || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }
        }

        AppMenuDivider {
            Layout.fillWidth: true
        }
    }
}
