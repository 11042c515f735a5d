import QtQuick
import Pelm.Core
import Pelm.Updates
import Pelm.Home
import Pelm

// The home shell inside the root view: the update banner over the shown
// section's page stack, beside the wide shell's sidebar (where page content
// keeps to the left) or over the narrow one's bar. The root view loads this
// file on the shell's first showing, so the sign-in screens load nothing of
// it; it tells the root view where the sections lie.
HomeShell {
    id: shell

    // The root view, which places the snack bars over the sections.
    property Item frame: null

    sectionArea: screenArea
    backdrop: screenArea

    Binding {
        when: shell.frame !== null
        target: shell.frame
        property: "screenArea"
        value: screenArea
    }

    Binding {
        target: Shell
        property: "bottomInset"
        value: PageStacks.shellShown ? shell.bottomInset : 0
    }

    UpdateBanner {
        id: banner
        available: Shell.updateAvailable
        title: Shell.updateTitle
        onDownload: Shell.downloadUpdate(banner)
        onDismiss: Shell.dismissUpdate()
        x: screenArea.x
        width: screenArea.width
        visible: shown
        height: visible ? implicitHeight : 0
    }

    RailLayout {
        id: screenArea
        objectName: "sectionArea"
        railLayout: shell.wide
        x: shell.contentX
        y: banner.height
        width: parent.width - x
        height: parent.height - y

        Repeater {
            model: Navigation.branchCount

            PageStack {
                required property int index
                objectName: "branchStack" + index
                anchors.fill: parent
                model: PageStacks.branch(index)
                pageBottomInset: Shell.bottomInset
                visible: index === PageStacks.currentBranch
                focus: visible
            }
        }
    }
}
