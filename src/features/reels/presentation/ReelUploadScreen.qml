import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Pelm.Theme
import Pelm.Core
import Pelm.Reels

// A new reel: one video from the platform's open dialog, a caption, and
// the upload with its progress. The video goes from disk as it is sent.
Item {
    id: root

    objectName: "reelUploadScreen"

    ReelUploadPage {
        id: page

        objectName: "reelUploadPage"
        onReleaseFocus: root.forceActiveFocus()
        onPickRequested: videoDialog.open()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "Новый клип"
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        anchors.topMargin: header.height
        contentWidth: width
        contentHeight: form.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: form

            x: (scroller.width - width) / 2
            y: 24
            width: Math.min(420, scroller.width - 32)
            spacing: 16

            KitPressable {
                id: pickArea

                objectName: "reelPick"
                width: parent.width
                height: 220
                interactive: !page.busy
                label: page.pickTitle
                description: page.pickDetail
                focusRadius: 16
                onClicked: page.pick()

                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: pickArea.hovered ? Theme.colors.hover : Theme.colors.surfaceMuted
                    border.width: page.videoError !== "" ? 2 : 1
                    border.color: page.videoError !== "" ? Theme.colors.danger : Theme.colors.borderStrong
                }

                Column {
                    anchors.centerIn: parent
                    width: parent.width - 32
                    spacing: 8

                    AppIcon {
                        objectName: "reelPickIcon"
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: page.pickIcon
                        size: 56
                        color: page.hasFile ? Theme.primary : Theme.colors.textMuted
                    }

                    Text {
                        objectName: "reelPickTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: page.pickTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }

                    Text {
                        objectName: "reelPickDetail"
                        width: parent.width
                        visible: text !== ""
                        horizontalAlignment: Text.AlignHCenter
                        text: page.pickDetail
                        textFormat: Text.PlainText
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
            }

            Text {
                objectName: "reelVideoError"
                width: parent.width
                visible: text !== ""
                text: page.videoError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.danger
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }

            CountedTextArea {
                width: parent.width
                name: "reelCaption"
                text: page.caption
                placeholder: "Подпись к клипу"
                maximumLength: page.maxCaption
                errorText: page.captionError
                readOnly: page.busy
                onEdited: value => page.caption = value
            }

            Text {
                objectName: "reelUploadError"
                width: parent.width
                visible: text !== ""
                text: page.otherError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.danger
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }

            Column {
                objectName: "reelUploadProgress"
                width: parent.width
                spacing: 6
                visible: page.uploading

                UploadProgressBar {
                    width: parent.width
                    progress: page.progress
                    indeterminate: page.indeterminate
                    label: page.progressText
                }

                Text {
                    objectName: "reelUploadProgressText"
                    width: parent.width
                    text: page.progressText
                    textFormat: Text.PlainText
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }

            BusyButton {
                objectName: "reelPublish"
                width: parent.width
                label: "Опубликовать"
                busy: page.busy
                enabled: !page.busy
                onClicked: page.publish()
            }

            Text {
                width: parent.width
                text: "mp4, webm или mov до 200 МБ. Вертикальное видео смотрится лучше."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }

    // The platform's own open dialog; the model checks what it hands over.
    FileDialog {
        id: videoDialog

        title: "Выбрать видео"
        fileMode: FileDialog.OpenFile
        nameFilters: page.videoFilters
        currentFolder: page.videosFolder
        onAccepted: page.picked(selectedFile)
    }
}
