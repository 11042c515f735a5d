import QtQuick
import Pelm.Theme

// A grey placeholder block that pulses while content loads.
Rectangle {
    id: root

    property bool circle: false

    implicitWidth: 100
    implicitHeight: 14
    radius: circle ? Math.min(width, height) / 2 : 4
    color: Theme.isDark ? Theme.ink.gray700 : Theme.ink.gray200

    SequentialAnimation on opacity {
        running: root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0.5; to: 1.0; duration: 1000; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1.0; to: 0.5; duration: 1000; easing.type: Easing.InOutQuad }
    }
}
