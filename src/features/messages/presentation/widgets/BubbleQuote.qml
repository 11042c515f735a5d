import QtQuick
import Pelm.Theme
import Pelm.Core

// The quote of the message a message answers, at the top of its bubble: who
// wrote it and the start of its text, behind a bar in the accent colour. A
// tap jumps to the quoted message.
Item {
    id: root

    property string sender: ""
    property string body: ""
    property string accessibleName: ""
    property color textColor: Theme.colors.textPrimary
    property color accent: Theme.schemePrimary
    // The widest the quote may be.
    property real maximumWidth: 200

    signal tapped()

    objectName: "bubbleQuote"
    implicitWidth: Math.min(maximumWidth, Math.max(senderText.implicitWidth, bodyText.implicitWidth) + 16 + 3)
    implicitHeight: box.height + 6

    KitPressable {
        id: box

        objectName: "bubbleQuoteBox"
        width: root.width
        height: column.height + 8
        label: root.accessibleName
        role: Accessible.Link
        focusRadius: 6
        onClicked: root.tapped()

        CornerRect {
            anchors.fill: parent
            radius: 6
            corners: RoundedImage.TopRight | RoundedImage.BottomRight
            color: Theme.alpha(root.textColor, box.pressed ? 0.14 : box.hovered ? 0.11 : 0.08)
        }

        Rectangle {
            width: 3
            height: parent.height
            color: root.accent
        }

        Column {
            id: column

            x: 3 + 8
            y: 4
            width: parent.width - 3 - 16

            Text {
                id: senderText

                width: parent.width
                text: root.sender
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: root.accent
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Bold
            }

            Text {
                id: bodyText

                width: parent.width
                text: root.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.alpha(root.textColor, 0.85)
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }
}
