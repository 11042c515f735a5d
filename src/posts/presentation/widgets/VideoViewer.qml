pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtMultimedia
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// One network video, full screen on black: it plays at once with a play and
// pause button and a position bar. Where it cannot be played here, the
// screen offers to open it in the browser instead. Escape or "Закрыть"
// closes it and stops the player.
Popup {
    id: root

    objectName: "videoScreen"

    property string url: ""
    // The file's name; "Видео" without one.
    property string name: ""

    property bool done: false
    // Set by the player while it lives.
    property bool playerFailed: false

    signal finished(var result)

    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    padding: 0

    background: Rectangle {
        color: Theme.ink.black
    }

    Item {
        anchors.fill: parent
        Rectangle {
            id: bar

            width: parent.width
            height: 56
            z: 1
            color: Theme.ink.black

            AppIconButton {
                id: closeButton

                objectName: "videoClose"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                icon: "x"
                tooltip: "Закрыть"
                color: Theme.ink.white
                onClicked: root.close()
            }

            Text {
                objectName: "videoTitle"
                anchors.left: closeButton.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                text: root.name !== "" ? root.name : "Видео"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.ink.white
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
        }

        // The player exists only while the screen is open with an address,
        // and goes with it.
        Loader {
            id: player

            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            active: root.url !== "" && root.opened
            sourceComponent: playerComponent
            onLoaded: item.source = root.url
        }

        // Also what a video without an address shows.
        Column {
            objectName: "videoFallback"
            anchors.centerIn: player
            visible: root.url === "" || root.playerFailed
            spacing: 16

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "video-off"
                size: 48
                color: Theme.alpha(Theme.ink.white, 0.54)
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Не удалось воспроизвести здесь"
                textFormat: Text.PlainText
                color: Theme.alpha(Theme.ink.white, 0.7)
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }

            KitPressable {
                id: browserButton

                objectName: "videoOpenInBrowser"
                anchors.horizontalCenter: parent.horizontalCenter
                // Without an address there is nothing to open.
                visible: root.url !== ""
                width: Math.max(200, browserText.implicitWidth + 32)
                height: 44
                label: "Открыть в браузере"
                onClicked: PostKit.openUrl(browserButton, root.url)

                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: browserButton.hovered ? Theme.alpha(Theme.ink.white, 0.1) : "transparent"
                    border.width: 1
                    border.color: Theme.alpha(Theme.ink.white, 0.4)
                }

                Text {
                    id: browserText

                    anchors.centerIn: parent
                    text: browserButton.label
                    textFormat: Text.PlainText
                    color: Theme.ink.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }
            }
        }

        Component {
            id: playerComponent

            Item {
                id: stage

                property string source: ""

                readonly property bool failed: media.error !== MediaPlayer.NoError
                                               || media.mediaStatus === MediaPlayer.InvalidMedia
                readonly property bool ready: media.mediaStatus === MediaPlayer.LoadedMedia
                                              || media.mediaStatus === MediaPlayer.BufferedMedia
                                              || media.mediaStatus === MediaPlayer.BufferingMedia
                                              || media.mediaStatus === MediaPlayer.EndOfMedia

                Binding {
                    target: root
                    property: "playerFailed"
                    value: stage.failed
                }

                MediaPlayer {
                    id: media

                    source: stage.source
                    videoOutput: output
                    audioOutput: AudioOutput {}
                    loops: 1
                    onSourceChanged: play()
                }

                VideoOutput {
                    id: output

                    anchors.fill: parent
                    anchors.bottomMargin: controls.height
                    visible: !stage.failed
                }

                BusyIndicator {
                    anchors.centerIn: parent
                    running: !stage.ready && !stage.failed
                    visible: running
                    palette.dark: Theme.ink.white
                }

                Row {
                    id: controls

                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 56
                    visible: stage.ready && !stage.failed
                    leftPadding: 12
                    spacing: 12

                    AppIconButton {
                        objectName: "videoPlayPause"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: media.playbackState === MediaPlayer.PlayingState ? "pause" : "play"
                        tooltip: media.playbackState === MediaPlayer.PlayingState ? "Пауза" : "Смотреть"
                        color: Theme.ink.white
                        onClicked: media.playbackState === MediaPlayer.PlayingState ? media.pause() : media.play()
                    }

                    Slider {
                        objectName: "videoPosition"
                        anchors.verticalCenter: parent.verticalCenter
                        width: controls.width - 140
                        from: 0
                        to: Math.max(1, media.duration) // qmllint disable type
                        value: media.position // qmllint disable type
                        enabled: media.seekable
                        Accessible.name: "Позиция"
                        onMoved: media.setPosition(value)
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: PostKit.duration(media.position / 1000) + " / " + PostKit.duration(media.duration / 1000) // qmllint disable type
                        textFormat: Text.PlainText
                        color: Theme.ink.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }
    }

    onAboutToShow: done = false

    onClosed: {
        if (done)
            return
        done = true
        finished(undefined)
    }
}
