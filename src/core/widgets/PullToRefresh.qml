import QtQuick
import Pelm.Core

// Pull-to-refresh over a Flickable or ListView: pulling the content down past
// its top shows a spinner that follows the pull, and letting go at least
// `threshold` pixels down emits `refresh`. While `refreshing` the spinner
// rests under the top edge.
//
//     PullToRefresh { target: list; refreshing: model.refreshing; onRefresh: model.refresh() }
//
// It places itself over the target's viewport, so it can be declared
// anywhere beside or inside it.
Item {
    id: root

    property Flickable target: null
    property real threshold: 64
    property real strokeWidth: 2.5
    property bool refreshing: false

    signal refresh()

    // How far the content is pulled below its top.
    readonly property real distance: target ? Math.max(0, target.originY - target.topMargin - target.contentY) : 0

    parent: target
    width: target ? target.width : 0
    height: target ? target.height : 0
    z: 1

    // A pull is a gesture; assistive technologies get the same action as a button.
    Accessible.role: Accessible.Button
    Accessible.name: "Обновить"
    Accessible.onPressAction: root.refresh()

    // The content must move past its top for a pull to happen at all.
    Binding {
        target: root.target
        when: root.target !== null
        property: "boundsBehavior"
        value: Flickable.DragOverBounds
    }

    Connections {
        target: root.target

        function onDragEnded() {
            if (root.distance >= root.threshold)
                root.refresh()
        }
    }

    KitSpinner {
        objectName: "pullSpinner"
        x: (root.width - width) / 2
        y: Math.max(4, (root.distance - height) / 2)
        width: 24
        height: 24
        strokeWidth: root.strokeWidth
        visible: root.refreshing || root.distance > 8
        opacity: root.refreshing ? 1 : Math.min(1, root.distance / root.threshold)
        running: visible
        Accessible.ignored: true
    }
}
