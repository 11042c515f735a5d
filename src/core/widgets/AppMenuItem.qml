import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// One entry of a menu sheet: an icon and a label over the full width, and a
// check mark on the chosen entry of a choice.
KitPressable {
    id: root

    property string icon: ""
    // The key the menu closes with when this entry is tapped.
    property string actionKey: ""
    property int tone: MenuTone.normal
    // A second, muted line under the label (a limit, a hint).
    property string subtitle: ""

    signal triggered()

    readonly property bool isDanger: tone === MenuTone.danger
    readonly property color contentColor: isDanger ? Theme.colors.danger : Theme.colors.textSecondary

    objectName: actionKey !== "" ? "menuItem_" + actionKey : ""
    role: Accessible.MenuItem
    description: subtitle
    focusRadius: 0
    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 24
    opacity: enabled ? 1 : 0.5
    onClicked: root.triggered()

    Rectangle {
        anchors.fill: parent
        visible: root.hovered && root.enabled
        color: root.isDanger ? (Theme.isDark ? Theme.alpha(Theme.ink.red, 0.1) : Theme.ink.redMist) : Theme.colors.hover
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            visible: root.icon !== ""
            name: root.icon
            size: 20
            color: root.isDanger ? Theme.colors.danger : Theme.colors.textFaint
        }

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            Text {
                width: parent.width
                text: root.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: root.contentColor
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            Text {
                objectName: "menuItemSubtitle"
                width: parent.width
                visible: root.subtitle !== ""
                text: root.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }

        AppIcon {
            objectName: "menuItemMark"
            Layout.alignment: Qt.AlignVCenter
            visible: root.checked
            name: "check"
            size: 18
            color: Theme.focus
        }
    }
}
