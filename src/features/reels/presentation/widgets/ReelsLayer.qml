import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Reels

// The reel player over the whole application, opened from a grid at the
// tapped reel; its way back, Escape or anything that leads elsewhere closes
// it. The player exists only while the layer is open.
Popup {
    id: root

    objectName: "reelsLayer"

    property string sourceKind: ""
    property string sourceKey: ""
    property int index: 0

    property bool done: false

    signal finished(var result)

    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    padding: 0

    background: Rectangle {
        color: Theme.ink.black
    }

    // The screen reaches this file's ids from the Loader's component.
    // qmllint disable unqualified
    contentItem: Loader {
        focus: true
        active: root.opened || root.visible
        sourceComponent: Component {
            ReelsScreen {
                sourceKind: root.sourceKind
                sourceKey: root.sourceKey
                index: root.index
                overlaid: true
                onDismissRequested: root.close()
            }
        }
    }
    // qmllint enable unqualified

    // Whatever leads elsewhere (an author's page, a name in the comments)
    // opens under this layer: it steps aside.
    Connections {
        target: Navigation

        function onChanged() {
            root.close()
        }
    }

    onAboutToShow: done = false

    onClosed: {
        if (done)
            return
        done = true
        finished(undefined)
    }
}
