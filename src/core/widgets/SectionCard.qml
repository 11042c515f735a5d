import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A titled card section: a header with the title, an optional subtitle and
// action, a hairline, then the content inside `padding`.
AppCard {
    id: root

    property string title: ""
    property string subtitle: ""
    property Item action: null
    property real contentPadding: 16
    default property alias sectionContent: body.data

    padding: 0
    radius: 12

    Column {
        width: parent.width

        RowLayout {
            width: parent.width
            spacing: 0

            Column {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                spacing: 2

                Text {
                    width: parent.width
                    text: root.title
                    textFormat: Text.PlainText
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }

                Text {
                    width: parent.width
                    visible: root.subtitle !== ""
                    text: root.subtitle
                    textFormat: Text.PlainText
                    color: Theme.colors.textMuted
                    font: Theme.text.bodySmall
                    wrapMode: Text.Wrap
                }
            }

            Item {
                Layout.rightMargin: 8
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: root.action ? root.action.implicitWidth : 8
                implicitHeight: root.action ? root.action.implicitHeight : 0
                children: root.action ? [root.action] : []
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.colors.border
        }

        Item {
            width: parent.width
            implicitHeight: body.childrenRect.height + 2 * root.contentPadding
            height: implicitHeight

            Item {
                id: body

                x: root.contentPadding
                y: root.contentPadding
                width: Math.max(0, parent.width - 2 * root.contentPadding)
                height: childrenRect.height
            }
        }
    }
}
