import QtQuick
import Pelm.Core

// A control the kit draws itself (a tile, a link, a check box): the pointer
// presses it anywhere on its area, Tab reaches it, Space or Enter presses
// it, it wears the focus ring while focused, and assistive technology hears
// its role, name and state and can press it. Views draw inside it; `hovered`
// and `pressed` drive their highlights.
Item {
    id: root

    // What assistive technology hears: the visible label, a description (a
    // subtitle, an error) and the kind of control.
    property string label: ""
    property string description: ""
    property int role: Accessible.Button
    property bool checkable: false
    property bool checked: false
    property bool selected: false
    // Off: a row that only shows, announced as text and skipped by Tab.
    property bool interactive: true
    property real focusRadius: 8
    // The ring, for a drawing smaller than the pressable area.
    readonly property alias focusRing: ring

    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed

    signal clicked()

    function press() {
        if (interactive && enabled)
            clicked()
    }

    activeFocusOnTab: interactive && enabled
    Accessible.role: interactive ? role : Accessible.StaticText
    Accessible.name: label
    Accessible.description: description
    Accessible.focusable: interactive
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.selected: selected
    Accessible.onPressAction: press()
    Accessible.onToggleAction: press()

    Keys.onSpacePressed: press()
    Keys.onReturnPressed: press()
    Keys.onEnterPressed: press()

    MouseArea {
        id: area

        anchors.fill: parent
        enabled: root.interactive
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.press()
    }

    FocusRing {
        id: ring

        visible: root.activeFocus
        radius: root.focusRadius
    }
}
