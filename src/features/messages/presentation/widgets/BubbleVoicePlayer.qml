import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// A voice message in its bubble: the round play button, the waveform that
// fills as it plays (a tap or drag on it seeks) and the time.
Item {
    id: root

    // A pelm::Attachment (the voice).
    property var attachment
    property bool own: false

    readonly property color base: own ? Theme.ink.white : Theme.colors.textPrimary

    objectName: "bubbleVoice"
    implicitWidth: 220
    implicitHeight: Math.max(button.height, strip.height)

    VoicePlayer {
        id: player
    }

    Binding {
        target: player
        property: "attachment"
        value: root.attachment
        when: root.attachment !== undefined && root.attachment !== null
    }

    KitPressable {
        id: button

        objectName: "bubbleVoiceButton"
        width: 38
        height: 38
        anchors.verticalCenter: parent.verticalCenter
        label: player.playing ? "Пауза" : "Воспроизвести голосовое сообщение"
        description: time.text
        focusRadius: 19
        onClicked: player.toggle()

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.alpha(root.base, button.pressed ? 0.25 : 0.15)
        }

        KitSpinner {
            anchors.centerIn: parent
            width: 16
            height: 16
            strokeWidth: 2
            color: root.base
            visible: running
            running: player.busy || player.loading
        }

        AppIcon {
            anchors.centerIn: parent
            visible: !player.busy && !player.loading
            name: player.playing ? "pause" : "play"
            size: 24
            color: root.base
        }
    }

    Column {
        id: strip

        x: button.width + 10
        width: root.width - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        VoiceWaveform {
            id: waveform

            objectName: "bubbleVoiceWaveform"
            width: parent.width
            height: 22
            bars: player.bars
            progress: player.progress
            color: root.base

            TapHandler {
                onTapped: function(eventPoint) { player.seekTo(eventPoint.position.x / waveform.width) }
            }

            DragHandler {
                target: null
                yAxis.enabled: false
                // The swipe of the bubble must not take a seek over.
                grabPermissions: PointerHandler.TakeOverForbidden
                onCentroidChanged: {
                    if (active)
                        player.seekTo(centroid.position.x / waveform.width)
                }
            }
        }

        Text {
            id: time

            objectName: "bubbleVoiceTime"
            text: player.timeText
            textFormat: Text.PlainText
            color: Theme.alpha(root.base, 0.75)
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
}
