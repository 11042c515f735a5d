import QtQuick
import Pelm

// The application frame: the routed page, inside the home shell while one of
// its sections is up (under the update banner, beside the sidebar or above
// the bottom bar), with the toast layer above it all.
Rectangle {
    id: root
    objectName: "rootView"
    color: Theme.colors.background

    readonly property bool inShell: Navigation.shellShown

    // The badges and the daily update check start with the first look at
    // the shell, not with the application.
    onInShellChanged: if (inShell) Shell.attach()
    Component.onCompleted: if (inShell) Shell.attach()

    Binding {
        target: Shell
        property: "bottomInset"
        value: root.inShell ? shell.bottomInset : 0
    }

    UpdateBanner {
        id: banner
        x: screenArea.x
        width: screenArea.width
        visible: root.inShell && shown
        height: visible ? implicitHeight : 0
    }

    // Beside the wide shell's sidebar page content keeps to the left.
    RailLayout {
        id: screenArea
        railLayout: root.inShell && shell.wide
        x: root.inShell ? shell.contentX : 0
        y: banner.height
        width: parent.width - x
        height: parent.height - y

        Loader {
            id: screen
            objectName: "screenLoader"
            anchors.fill: parent
            Component.onCompleted: root.load()
        }
    }

    HomeShell {
        id: shell
        anchors.fill: parent
        visible: root.inShell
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
