import QtQuick
import Pelm.Theme
import Pelm.Core

// The cover of the profile editor's picture card: the picture over the
// whole width, and under it the diagonal gradient darkened towards the
// bottom, which shows while the picture loads, when it fails and without one.
Item {
    id: root

    property string url: ""
    // Three colours, top left to bottom right.
    property var colors: []

    clip: true

    GradientBox {
        anchors.fill: parent
        colors: root.colors
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Theme.alpha(Theme.ink.black, 0.1) }
            GradientStop { position: 1; color: Theme.alpha(Theme.ink.black, 0.55) }
        }
    }

    RoundedImage {
        objectName: "coverPicture"
        anchors.fill: parent
        visible: root.url !== ""
        source: root.url
    }
}
