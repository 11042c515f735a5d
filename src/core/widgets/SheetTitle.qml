import QtQuick
import Pelm.Theme

// The title line of a bottom sheet.
Item {
    id: root

    property string title: ""

    implicitWidth: label.implicitWidth + 40
    implicitHeight: label.implicitHeight + 16

    Text {
        id: label
        objectName: "sheetTitle"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 4
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: 16
        font.weight: Font.Bold
        lineHeight: 1.5
    }
}
