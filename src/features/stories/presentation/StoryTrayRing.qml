import QtQuick
import QtQuick.Shapes
import Pelm.Theme
import Pelm.Core

// One entry of the story tray: the person's avatar inside a band that tells
// whether there is something new to watch, the name below it and, on the
// own entry, the plus badge that opens the composer.
Item {
    id: root

    // {label, avatarUrl, userId, style, showAdd}
    property var ring: ({})
    // The stops of the gradient band, once around the circle.
    property var bandColors: []

    readonly property string style: ring.style || "none"
    readonly property bool gradientBand: style === "unseen" || style === "mine"

    signal clicked()
    signal addClicked()

    width: 76
    height: 100

    KitPressable {
        id: press

        objectName: "storyRingPress"
        anchors.fill: parent
        label: root.ring.label || ""
        description: root.style === "unseen" ? "Есть новые истории" : ""
        focusRadius: 12
        onClicked: root.clicked()
    }

    Item {
        id: circle

        x: (root.width - 68) / 2
        y: 6
        width: 68
        height: 68

        Shape {
            anchors.fill: parent
            visible: root.gradientBand

            ShapePath {
                strokeWidth: -1
                fillGradient: ConicalGradient {
                    centerX: 34
                    centerY: 34
                    angle: 90

                    GradientStop { position: 0; color: root.bandColors[0] ?? "transparent" }
                    GradientStop { position: 0.25; color: root.bandColors[1] ?? "transparent" }
                    GradientStop { position: 0.5; color: root.bandColors[2] ?? "transparent" }
                    GradientStop { position: 0.75; color: root.bandColors[3] ?? "transparent" }
                    GradientStop { position: 1; color: root.bandColors[4] ?? "transparent" }
                }

                PathAngleArc { centerX: 34; centerY: 34; radiusX: 34; radiusY: 34; startAngle: 0; sweepAngle: 360 }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            visible: root.style === "seen"
            color: Theme.colors.borderStrong
        }

        // The disc inside the band.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2.5
            radius: width / 2
            color: Theme.colors.surface
        }

        AppAvatar {
            anchors.centerIn: parent
            radius: 29.5
            seed: root.ring.userId || 0
            url: root.ring.avatarUrl || ""
        }
    }

    KitPressable {
        objectName: "storyAdd"
        x: circle.x + circle.width - 22
        y: circle.y + circle.height - 22
        width: 24
        height: 24
        visible: root.ring.showAdd === true
        label: "Новая история"
        focusRadius: 12
        onClicked: root.addClicked()

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.ink.indigoDeep
            border.width: 2
            border.color: Theme.colors.surface
        }

        AppIcon {
            anchors.centerIn: parent
            name: "plus"
            size: 14
            color: Theme.ink.white
        }
    }

    Text {
        objectName: "storyRingLabel"
        x: 2
        y: circle.y + circle.height + 4
        width: root.width - 4
        text: root.ring.label || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: root.style === "seen" ? Theme.colors.textMuted : Theme.colors.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
}
