import QtQuick
import QtQuick.Controls.Basic
import Pelm.Core

// The button under every kit button: Tab reaches it, Space (its own key) or
// Enter presses it, and it wears the focus ring while focused from the
// keyboard. Assistive technology hears its `Accessible.name`, which users set
// from the label, else the tooltip.
Button {
    id: root

    property real focusRadius: 8

    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button

    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    FocusRing {
        visible: root.visualFocus
        outset: 3
        radius: root.focusRadius + outset
    }
}
