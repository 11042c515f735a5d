pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// The media and files of a post: the images as a mosaic of at most four
// tiles, each video as a tile that plays in the video screen and, unless
// compact, a row per audio file and document. Links are drawn elsewhere.
// Pictures decode off the UI thread at the size of their tile.
Column {
    id: root

    // pelm::Attachment values.
    property var attachments: []
    property bool compact: false

    readonly property var groups: PostKit.groups(attachments)
    readonly property var images: groups.images
    readonly property real radius: compact ? 8 : 12

    objectName: "attachmentGrid"
    // Every video and file row stands 6 pixels below what precedes it, the
    // first one too when there is no mosaic above it.
    spacing: 6
    topPadding: images.length > 0 ? 0 : 6
    visible: images.length + groups.videos.length
             + (compact ? 0 : groups.audios.length + groups.documents.length) > 0

    Item {
        id: mosaic

        readonly property var layout: PostKit.mosaic(root.images, root.compact, width)

        objectName: "imageMosaic"
        width: root.width
        height: layout.height
        visible: root.images.length > 0

        Repeater {
            model: mosaic.layout.tiles

            delegate: Item {
                id: tile

                required property var modelData
                required property int index

                readonly property var image: root.images[index]
                readonly property bool opens: image.url !== "" || image.photoId > 0
                readonly property bool last: index === 3 && mosaic.layout.hidden > 0

                objectName: "imageTile:" + index
                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                activeFocusOnTab: opens
                Accessible.role: Accessible.Button
                Accessible.name: "Фото " + (index + 1) + " из " + root.images.length
                Accessible.onPressAction: tile.open()
                Keys.onReturnPressed: tile.open()
                Keys.onSpacePressed: tile.open()

                function open() {
                    if (opens)
                        PostKit.openImage(tile, root.images, index)
                }

                // The mosaic is rounded as a whole: a tile rounds only the
                // corners it shares with it.
                CornerRect {
                    anchors.fill: parent
                    radius: root.radius
                    corners: tile.modelData.corners
                    color: Theme.colors.surfaceMuted
                }

                RoundedImage {
                    id: picture

                    anchors.fill: parent
                    radius: root.radius
                    corners: tile.modelData.corners
                    source: tile.image.url
                }

                AppIcon {
                    anchors.centerIn: parent
                    visible: picture.status === RoundedImage.Error
                    name: "image-off"
                    size: 28
                    color: Theme.colors.textMuted
                }

                CornerRect {
                    objectName: "moreImages"
                    anchors.fill: parent
                    radius: root.radius
                    corners: tile.modelData.corners
                    visible: tile.last
                    color: Theme.alpha(Theme.ink.black, 0.45)

                    Text {
                        anchors.centerIn: parent
                        text: "+" + mosaic.layout.hidden
                        textFormat: Text.PlainText
                        color: Theme.ink.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 28
                        font.weight: Font.Bold
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    enabled: tile.opens
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tile.open()
                }

                FocusRing {
                    visible: tile.activeFocus
                    radius: tile.modelData.corners === RoundedImage.AllCorners ? root.radius : 2
                }
            }
        }
    }

    Repeater {
        model: root.groups.videos

        delegate: Item {
            id: video

            required property var modelData
            required property int index

            readonly property bool opens: modelData.url !== ""

            objectName: "videoTile:" + index
            width: root.width
            height: width / PostKit.videoRatio(modelData)
            activeFocusOnTab: opens
            Accessible.role: Accessible.Button
            Accessible.name: "Смотреть видео" + (modelData.name !== "" ? ": " + modelData.name : "")
            Accessible.onPressAction: video.open()
            Keys.onReturnPressed: video.open()
            Keys.onSpacePressed: video.open()

            function open() {
                if (opens)
                    PostKit.openVideo(video, modelData)
            }

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.ink.black
            }

            Rectangle {
                anchors.centerIn: parent
                width: 64
                height: 64
                radius: 32
                color: Theme.alpha(Theme.ink.white, 0.25)

                AppIcon {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 2
                    name: "play"
                    size: 28
                    filled: true
                    color: Theme.ink.white
                }
            }

            Rectangle {
                objectName: "videoDuration"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                visible: video.modelData.hasDuration
                width: durationText.implicitWidth + 12
                height: durationText.implicitHeight + 4
                radius: 4
                color: Theme.alpha(Theme.ink.black, 0.54)

                Text {
                    id: durationText

                    objectName: "videoDurationText"
                    anchors.centerIn: parent
                    text: PostKit.duration(video.modelData.duration)
                    textFormat: Text.PlainText
                    color: Theme.ink.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }

            MouseArea {
                anchors.fill: parent
                enabled: video.opens
                cursorShape: Qt.PointingHandCursor
                onClicked: video.open()
            }

            FocusRing {
                visible: video.activeFocus
                radius: 12
            }
        }
    }

    component FileRow: KitPressable {
        id: row

        required property var modelData
        property string icon: "file"

        width: root.width
        height: 56
        interactive: modelData.url !== ""
        label: PostKit.fileTitle(modelData)
        description: modelData.sizeLabel
        focusRadius: 10
        onClicked: PostKit.openUrl(row, modelData.url)

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: row.hovered ? Theme.colors.hover : Theme.colors.surfaceMuted
        }

        AppIcon {
            id: fileIcon

            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: row.icon
            size: 20
            color: Theme.colors.accent
        }

        Column {
            anchors.left: fileIcon.right
            anchors.leftMargin: 12
            anchors.right: openIcon.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                width: parent.width
                text: row.label
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }

            Text {
                visible: text !== ""
                text: row.description
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }

        AppIcon {
            id: openIcon

            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "external-link"
            size: 16
            color: Theme.colors.textMuted
        }
    }

    Repeater {
        model: root.compact ? [] : root.groups.audios

        delegate: FileRow {
            objectName: "audioRow"
            icon: "music"
        }
    }

    Repeater {
        model: root.compact ? [] : root.groups.documents

        delegate: FileRow {
            objectName: "fileRow"
            icon: "file"
        }
    }
}
