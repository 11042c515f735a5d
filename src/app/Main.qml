import QtQuick
import Pelm

// The application frame: the routed page, with the toast layer above it.
Rectangle {
    id: root
    objectName: "rootView"
    color: Theme.colors.background

    Loader {
        id: screen
        objectName: "screenLoader"
        anchors.fill: parent
        Component.onCompleted: root.load()
    }

    Connections {
        target: Navigation
        function onChanged() { root.load() }
    }

    function load() {
        screen.setSource(Navigation.screenUrl, Navigation.screenProperties)
    }

    ToastLayer {
        anchors.fill: parent
    }
}
