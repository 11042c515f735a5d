pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Pelm.Theme
import Pelm.Core
import Pelm.Stories

// A new story: a text on a coloured background, or a picture or a video
// with a caption, previewed in the proportions of a story and published with
// the upload's progress. The files go from disk as they are sent.
Item {
    id: root

    objectName: "storyCreateScreen"

    StoryCreatePage {
        id: page

        objectName: "storyCreatePage"
        onReleaseFocus: root.forceActiveFocus()
        onPickRequested: video => video ? videoDialog.open() : imageDialog.open()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "Новая история"
        scrolledUnder: scroller.contentY > 0

        HeaderAction {
            objectName: "storyMediaAction"
            icon: page.mediaActionIcon
            tooltip: page.mediaActionTooltip
            enabled: !page.busy
            onClicked: page.chooseMedia()
        }
    }

    Flickable {
        id: scroller

        objectName: "storyScroller"
        anchors.fill: parent
        anchors.topMargin: header.height
        contentWidth: width
        contentHeight: align.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ContentAlign {
            id: align

            x: 16
            y: 24
            width: scroller.width - 32
            maxWidth: 420

            Column {
                id: form

                width: align.contentWidth
                spacing: 16

                // The preview, 9 : 16 like the story itself.
                Item {
                    objectName: "storyPreview"
                    width: parent.width
                    height: width * 16 / 9

                    GradientBox {
                        anchors.fill: parent
                        visible: !page.hasMedia
                        radius: 16
                        colors: page.previewColors
                    }

                    Text {
                        objectName: "storyPreviewText"
                        anchors.centerIn: parent
                        width: parent.width - 48
                        visible: !page.hasMedia
                        text: page.text.trim() !== "" ? page.text : "Ваш текст"
                        opacity: page.text.trim() !== "" ? 1 : 0.6
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        lineHeight: 1.3
                        color: Theme.ink.white
                        style: Text.Raised
                        styleColor: Theme.alpha(Theme.ink.black, 0.3)
                        font.family: Theme.fontFamily
                        font.pixelSize: 24
                        font.weight: Font.Bold
                    }

                    Rectangle {
                        anchors.fill: parent
                        visible: page.hasMedia
                        radius: 16
                        color: Theme.colors.surfaceMuted
                        border.width: 1
                        border.color: Theme.colors.border

                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 32
                            spacing: 8

                            AppIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: page.isVideo ? "video" : "photo"
                                size: 56
                                color: Theme.colors.textMuted
                            }

                            Text {
                                objectName: "storyMediaLine"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: page.mediaLine
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                color: Theme.colors.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }

                            Text {
                                objectName: "storyMediaSize"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: page.mediaSize
                                textFormat: Text.PlainText
                                color: Theme.colors.textMuted
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                        }
                    }
                }

                // The backgrounds, only for a text story.
                Row {
                    objectName: "storyBackgrounds"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !page.hasMedia
                    spacing: 12

                    Repeater {
                        model: page.backgrounds

                        delegate: KitPressable {
                            id: swatch

                            required property var modelData

                            objectName: "storyBackground:" + modelData.key
                            width: 40
                            height: 40
                            label: modelData.label
                            role: Accessible.RadioButton
                            checkable: true
                            checked: page.background === modelData.key
                            focusRadius: 20
                            enabled: !page.busy
                            onClicked: page.background = modelData.key

                            Rectangle {
                                anchors.fill: parent
                                radius: 20
                                color: "transparent"
                                border.width: 2
                                border.color: swatch.checked ? Theme.primary : "transparent"
                            }

                            GradientBox {
                                anchors.fill: parent
                                anchors.margins: 4
                                radius: width / 2
                                colors: swatch.modelData.colors
                            }

                            KitToolTip {
                                visible: swatch.hovered
                                text: swatch.modelData.label
                            }
                        }
                    }
                }

                CountedTextArea {
                    width: parent.width
                    name: "storyText"
                    text: page.text
                    placeholder: page.textHint
                    maximumLength: page.maxText
                    errorText: page.textError
                    readOnly: page.busy
                    onEdited: value => page.text = value
                }

                Text {
                    objectName: "storyError"
                    width: parent.width
                    visible: text !== ""
                    text: page.bannerText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.danger
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }

                UploadProgressBar {
                    objectName: "storyProgress"
                    width: parent.width
                    visible: page.uploading
                    progress: page.progress
                    indeterminate: page.indeterminate
                    label: "Загрузка истории"
                }

                BusyButton {
                    objectName: "storyPublish"
                    width: parent.width
                    label: "Опубликовать"
                    busy: page.busy
                    enabled: !page.busy
                    onClicked: page.publish()
                }

                Text {
                    width: parent.width
                    text: "История видна друзьям и подписчикам сутки. Фото до 10 МБ, видео до 50 МБ."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
    }

    // The platform's own open dialogs; the model checks what they hand over.
    FileDialog {
        id: imageDialog

        title: "Фото для истории"
        fileMode: FileDialog.OpenFile
        nameFilters: page.imageFilters
        currentFolder: page.picturesFolder
        onAccepted: page.picked(selectedFile, false)
    }

    FileDialog {
        id: videoDialog

        title: "Видео для истории"
        fileMode: FileDialog.OpenFile
        nameFilters: page.videoFilters
        currentFolder: page.videosFolder
        onAccepted: page.picked(selectedFile, true)
    }
}
