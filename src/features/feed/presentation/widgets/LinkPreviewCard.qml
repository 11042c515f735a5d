import QtQuick
import Pelm

// The preview of a link: its picture, site, title and description. A tap
// opens the link outside, through the allowed schemes only; a preview
// without an address does not react.
KitPressable {
    id: root

    // A pelm::Attachment of type "link".
    property var attachment: null

    readonly property string url: attachment ? attachment.url : ""
    readonly property string image: attachment ? attachment.image : ""
    readonly property string heading: attachment ? attachment.title.trim() : ""
    readonly property string summary: attachment ? attachment.description.trim() : ""

    objectName: "linkPreview"
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 16
    interactive: url !== ""
    role: Accessible.Link
    label: heading !== "" ? heading : site.text
    description: summary
    focusRadius: 12
    onClicked: PostKit.openUrl(root, root.url)

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: root.hovered && root.interactive ? Theme.colors.hover : Theme.colors.surfaceMuted
        border.width: 1
        border.color: Theme.colors.border
    }

    Column {
        id: column

        x: 8
        y: 8
        width: root.width - 16
        spacing: 6

        Item {
            objectName: "linkPreviewImage"
            width: parent.width
            height: width / 1.91
            // A picture that fails leaves no room behind.
            visible: root.image !== "" && picture.status !== RoundedImage.Error

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.colors.border
                visible: picture.status !== RoundedImage.Ready
            }

            RoundedImage {
                id: picture

                anchors.fill: parent
                radius: 8
                source: root.image
            }
        }

        Row {
            x: 4
            width: parent.width - 8
            spacing: 6

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.attachment && root.attachment.embedUrl !== "" ? "play-circle" : "link"
                size: 14
                color: Theme.colors.textMuted
            }

            Text {
                id: site

                objectName: "linkPreviewSite"
                width: parent.width - 20
                text: root.attachment ? PostKit.linkSite(root.attachment) : ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }

        Text {
            objectName: "linkPreviewTitle"
            x: 4
            width: parent.width - 8
            visible: root.heading !== ""
            text: root.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }

        Text {
            objectName: "linkPreviewDescription"
            x: 4
            width: parent.width - 8
            visible: root.summary !== ""
            text: root.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }
}
