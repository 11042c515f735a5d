import QtQuick
import QtQuick.Controls.Basic
import Pelm.Core

// The button under every kit button: Tab reaches it, Space (its own key) or
// Enter presses it, and it wears the focus ring while focused from the
// keyboard. Assistive technology hears its `Accessible.name`, which users set
// from the label, else the tooltip, and presses it as a click does.
Button {
    id: root

    property real focusRadius: 8

    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button

    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    // A screen reader's press: the button on this Qt does not answer it.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    FocusRing {
        visible: root.visualFocus
        outset: 3
        radius: root.focusRadius + outset
    }
}
