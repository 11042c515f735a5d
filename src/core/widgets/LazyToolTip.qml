import QtQuick

// A kit tooltip made the first time it is to show: the rows of a list carry
// many buttons with tooltips, and few of them are ever pointed at. It lies
// over the control it explains, so that the tooltip takes its place from the
// control as it would as its child.
Loader {
    id: root

    property string text: ""
    // The tooltip shows, after its delay, while set.
    property bool shown: false

    anchors.fill: parent
    active: false
    onShownChanged: {
        if (shown)
            active = true
    }

    // A loader on this Qt cannot make a bound component (pragma
    // ComponentBehavior), so the linter's check of unbound access is off
    // for it.
    // qmllint disable unqualified
    sourceComponent: Item {
        KitToolTip {
            visible: root.shown
            text: root.text
        }
    }
    // qmllint enable unqualified
}
