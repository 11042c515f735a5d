import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm

// The application frame. While signed in, the home shell stands at the
// bottom: its sidebar or bottom bar, the update banner, and the five
// sections, each a page stack of its own that is built on its first visit
// and kept. Every other page lies on the root stack above it and covers it.
// The toast layer is above everything, dialogs and sheets included.
FocusScope {
    id: root

    objectName: "rootView"
    focus: true

    readonly property bool inShell: PageStacks.shellShown
    // The shell can be seen: shown and not yet covered by a page above it
    // (while a page slides in or out it still shows beneath).
    readonly property bool shellVisible: inShell && (!PageStacks.shellCovered || rootStack.busy)

    // The shell is made on its first showing and kept: the sign-in screens
    // at start-up build nothing of it.
    property bool shellMade: false
    // Where the shell's sections lie, once it is made (ShellFrame sets it).
    property Item screenArea: null

    // The badges and the daily update check start with the first look at
    // the shell, not with the application; the shell's entries (which
    // follow the signed-in user) are settled before the shell is made, so
    // that it builds its sidebar once.
    onInShellChanged: if (inShell) {
        Shell.attach()
        shellMade = true
    }
    Component.onCompleted: if (inShell) {
        Shell.attach()
        shellMade = true
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    Loader {
        id: shellLoader

        anchors.fill: parent
        active: root.shellMade
        visible: root.shellVisible
        focus: root.inShell && !PageStacks.shellCovered
        // Named by its file, not its type, so that nothing of the shell is
        // loaded before it first shows.
        Component.onCompleted: setSource("ShellFrame.qml", { "frame": root })
    }

    PageStack {
        id: rootStack
        objectName: "rootStack"
        anchors.fill: parent
        model: PageStacks.root
        // An empty stack still lies over the whole frame, and a stack view
        // takes the pointer's hover on a desktop: it would leave the shell
        // without hover effects and tooltips. Hidden, it keeps its keyboard
        // focus. The model's depth, as below; the last page's exit slide
        // still shows.
        visible: PageStacks.root.depth > 0 || busy
        focus: PageStacks.shellCovered || !root.inShell
        // The stack view's own depth is not told when its last page is
        // cleared with a transition; the model's is.
        background: Rectangle {
            objectName: "rootStackBackground"
            color: Theme.colors.background
            visible: PageStacks.root.depth > 0
        }
    }

    // Back: Escape that no text field or dialog took, Alt+Left, the back
    // key and the mouse's back button.
    Keys.onPressed: event => {
        const escape = event.key === Qt.Key_Escape
        const altLeft = event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier)
        if (escape || altLeft || event.key === Qt.Key_Back)
            event.accepted = PageStacks.back(root.Window.activeFocusItem, escape)
    }
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: PageStacks.back(null, false)
    }

    // The screen's snack bar over the page that is shown, clear of the
    // floating bottom bar.
    SnackBarHost {
        x: PageStacks.shellCovered || !root.screenArea ? 0 : root.screenArea.x
        y: PageStacks.shellCovered || !root.screenArea ? 0 : root.screenArea.y
        width: parent.width - x
        height: parent.height - y
        bottomInset: root.shellVisible && !PageStacks.shellCovered ? Shell.bottomInset : 0
    }

    // Above every page, dialog and sheet; the cards blur the pages under them.
    ToastLayer {
        backdrop: root
    }
}
