import QtQuick
import Pelm.Theme

// The ring a control wears while it holds the keyboard focus: a 2 px line in
// the focus colour just inside its bounds, above its drawing, or `outset`
// pixels beyond them (around a filled button, whose fill is near the focus
// colour). The control
// says when: Qt Quick Controls on `visualFocus` (a click gives no ring),
// the kit's own controls on `activeFocus` (only the keyboard focuses them).
Rectangle {
    objectName: "focusRing"
    property real outset: 0

    anchors.fill: parent
    anchors.margins: -outset
    z: 1
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: Theme.focus
}
