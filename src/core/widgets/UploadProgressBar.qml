import QtQuick
import Pelm.Theme

// A thin bar of an upload's progress: the share sent, or a stripe running
// along it while that share is not known yet.
Item {
    id: bar

    // From 0 to 1.
    property real progress: 0
    property bool indeterminate: false
    // What the screen reader calls it.
    property string label: ""

    implicitHeight: 4
    clip: true
    Accessible.role: Accessible.ProgressBar
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: Theme.colors.accentSoft
    }

    Rectangle {
        objectName: "uploadProgressValue"
        visible: !bar.indeterminate
        width: parent.width * bar.progress
        height: parent.height
        radius: 2
        color: Theme.primary
    }

    Rectangle {
        id: runner

        visible: bar.indeterminate
        width: parent.width / 3
        height: parent.height
        radius: 2
        color: Theme.primary

        NumberAnimation on x {
            running: bar.visible && runner.visible
            from: -runner.width
            to: bar.width
            duration: 1200
            loops: Animation.Infinite
        }
    }
}
