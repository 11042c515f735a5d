import QtQuick
import Pelm

// The application frame: the routed page, inside the home shell while one of
// its sections is up, with the toast layer above it.
Rectangle {
    id: root
    objectName: "rootView"
    color: Theme.colors.background

    Loader {
        id: screen
        objectName: "screenLoader"
        x: shell.visible ? shell.contentX : 0
        y: 0
        width: parent.width - x
        height: parent.height
        Component.onCompleted: root.load()
    }

    HomeShell {
        id: shell
        anchors.fill: parent
        visible: Navigation.shellShown
        currentBranch: Navigation.currentBranch
        onBranchSelected: index => Navigation.goBranch(index)
        onPathPushed: location => Navigation.push(location)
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
