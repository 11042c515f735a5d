import QtQuick
import Pelm.Theme
import Pelm.Core

// A profile's or a community's cover: the picture over the full width,
// cropped to the height, and under it the seed's diagonal gradient darkened
// towards the bottom, which shows without a picture, while it loads and in
// place of one that fails.
Item {
    id: root

    property string url: ""
    property int seed: 0
    property real radius: 0

    implicitHeight: 120
    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: "Обложка"

    GradientBox {
        anchors.fill: parent
        radius: root.radius
        colors: Kit.coverGradient(root.seed)
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Theme.alpha(Theme.ink.black, 0.1) }
            GradientStop { position: 1; color: Theme.alpha(Theme.ink.black, 0.55) }
        }
    }

    RoundedImage {
        objectName: "coverPicture"
        anchors.fill: parent
        radius: root.radius
        visible: root.url !== "" && status === RoundedImage.Ready
        source: root.url
    }
}
