import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// One invite link: its short address, how it is used and until when, and
// the actions' menu. A link that no longer lets anyone in is drawn muted.
Item {
    id: root

    property string title: ""
    property string subtitle: ""
    property bool usable: true

    signal menuRequested(Item anchor)

    implicitWidth: 320
    implicitHeight: Math.max(56, texts.implicitHeight + 16)
    Accessible.role: Accessible.ListItem
    Accessible.name: title + ", " + subtitle

    RowLayout {
        anchors.fill: parent
        spacing: 12

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            name: root.usable ? "link" : "link-off"
            size: 20
            color: root.usable ? Theme.colors.accent : Theme.colors.textMuted
        }

        Column {
            id: texts

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "linkTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                color: root.usable ? Theme.colors.textPrimary : Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            Text {
                objectName: "linkSubtitle"
                width: parent.width
                text: root.subtitle
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }

        AppIconButton {
            id: menuButton

            objectName: "linkMenuButton"
            Layout.alignment: Qt.AlignVCenter
            icon: "dots"
            tooltip: "Действия"
            onClicked: root.menuRequested(menuButton)
        }
    }
}
