pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core

// Shown while the stored session is checked: the logo mark over two rings
// that grow and fade half a cycle apart, and a thin running bar below.
Rectangle {
    id: root

    // With reduced motion the rings stand still at two fixed phases.
    property bool reduceMotion: MotionPreference.reduced
    property real phase: 0

    objectName: "splashScreen"
    color: Theme.colors.background

    NumberAnimation {
        target: root
        property: "phase"
        from: 0
        to: 1
        duration: 2600
        loops: Animation.Infinite
        running: !root.reduceMotion
    }

    Item {
        id: square

        objectName: "splashRipple"
        width: 336
        height: 336
        anchors.centerIn: parent

        Repeater {
            model: 2

            Rectangle {
                required property int index
                readonly property real v: root.reduceMotion ? (index === 0 ? 0.35 : 0.7)
                                                            : (index === 0 ? root.phase : (root.phase + 0.5) % 1)
                readonly property real eased: 1 - Math.pow(1 - v, 3)
                readonly property real ringRadius: 56 + eased * (square.width / 2 - 56)

                width: ringRadius * 2
                height: width
                radius: ringRadius
                anchors.centerIn: parent
                color: "transparent"
                border.width: 1.5
                border.color: Theme.alpha(Theme.ink.violet, (root.reduceMotion ? 0.18 : 0.35) * (1 - v))
            }
        }

        BrandLogo {
            anchors.centerIn: parent
            size: 112
            withText: false
        }
    }

    Rectangle {
        id: track

        objectName: "splashProgress"
        width: 72
        height: 3
        radius: 2
        clip: true
        color: Theme.colors.border
        anchors.horizontalCenter: parent.horizontalCenter
        // 72 % of the way from the centre to the bottom edge.
        y: (root.height - height) / 2 + 0.72 * (root.height - height) / 2

        Rectangle {
            id: runner

            width: 28
            height: parent.height
            radius: 2
            color: Theme.colors.accent

            // Without motion the runner stands in the middle of its track.
            x: 22

            NumberAnimation {
                target: runner
                property: "x"
                from: -28
                to: 72
                duration: 1200
                loops: Animation.Infinite
                running: !root.reduceMotion
                onRunningChanged: if (!running) runner.x = 22
            }
        }
    }
}
