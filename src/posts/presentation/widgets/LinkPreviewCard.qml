import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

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
    implicitHeight: column.implicitHeight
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
    }

    Column {
        id: column

        width: root.width

        // The picture heads the box edge to edge, its top corners the box's.
        Item {
            objectName: "linkPreviewImage"
            width: parent.width
            height: width / 1.91
            // A picture that fails leaves no room behind.
            visible: root.image !== "" && picture.status !== RoundedImage.Error

            Item {
                anchors.fill: parent
                visible: picture.status !== RoundedImage.Ready

                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: Theme.colors.border
                }

                Rectangle {
                    width: parent.width
                    height: parent.height / 2
                    anchors.bottom: parent.bottom
                    color: Theme.colors.border
                }
            }

            RoundedImage {
                id: picture

                anchors.fill: parent
                radius: 12
                corners: RoundedImage.TopCorners
                source: root.image
            }
        }

        Column {
            x: 12
            width: parent.width - 24
            topPadding: 10
            bottomPadding: 10
            spacing: 6

            Row {
                width: parent.width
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
                width: parent.width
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
                width: parent.width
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

    // The thin border stays drawn over the picture's edges.
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.border
    }
}
