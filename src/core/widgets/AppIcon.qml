import QtQuick
import Pelm.Theme

// One icon of the application's set, as a single-colour silhouette.
Item {
    id: root

    property string name: ""
    property real size: 24
    // Without a colour the icon takes the muted text colour of the theme.
    property color color: Theme.colors.textMuted
    property bool filled: false

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.fill: parent
        visible: root.name !== ""
        source: root.name === "" ? ""
                : "image://icon/" + root.name + "/" + String(root.color).substring(1) + (root.filled ? "/filled" : "")
        sourceSize: Qt.size(Math.ceil(root.size), Math.ceil(root.size)) // qmllint disable type
        fillMode: Image.PreserveAspectFit
        smooth: true
        cache: true
    }
}
