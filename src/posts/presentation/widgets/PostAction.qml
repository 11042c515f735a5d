pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core

// One button of a post's action row: an icon (or emojis in its place) and an
// optional label. With `labelTappable` the label is a second target of its
// own (the like count opens who reacted); else icon and label press as one.
Row {
    id: root

    property string icon: ""
    property string label: ""
    // Drawn instead of the icon when not empty.
    property string emojis: ""
    // The icon is drawn filled.
    property bool active: false
    // The label's and icon's colour while set (alpha above 0).
    property color activeColor: "transparent"
    property string tooltip: ""
    property bool labelTappable: false
    // What assistive technology calls the icon part.
    property string accessibleName: tooltip !== "" ? tooltip : label
    property string labelAccessibleName: label

    readonly property bool hasLabel: label !== ""
    readonly property color tint: activeColor.a > 0 ? activeColor : Theme.colors.textMuted

    signal tapped()
    signal longPressed()
    signal labelTapped()

    spacing: 0
    height: 36
    opacity: enabled ? 1 : 0.45

    component Part: Item {
        id: part

        property string name: ""
        property bool longPress: false
        readonly property bool hovered: area.containsMouse

        signal pressed()
        signal held()

        height: root.height
        activeFocusOnTab: root.enabled
        Accessible.role: Accessible.Button
        Accessible.name: name
        Accessible.onPressAction: part.pressed()
        Keys.onSpacePressed: part.pressed()
        Keys.onReturnPressed: part.pressed()
        Keys.onEnterPressed: part.pressed()

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.colors.hover
            visible: part.hovered && root.enabled
        }

        MouseArea {
            id: area

            anchors.fill: parent
            hoverEnabled: true
            enabled: root.enabled
            cursorShape: Qt.PointingHandCursor
            // A right click does what a long press does.
            acceptedButtons: part.longPress ? Qt.LeftButton | Qt.RightButton : Qt.LeftButton
            onClicked: function(mouse) {
                if (mouse.button === Qt.RightButton)
                    part.held()
                else
                    part.pressed()
            }
            onPressAndHold: {
                if (part.longPress)
                    part.held()
            }
        }

        FocusRing {
            visible: part.activeFocus
        }

        LazyToolTip {
            shown: root.tooltip !== "" && part.hovered
            text: root.tooltip
        }
    }

    Part {
        id: iconPart

        objectName: "actionIcon"
        name: root.accessibleName
        longPress: true
        width: iconRow.implicitWidth + 16
        onPressed: root.tapped()
        onHeld: root.longPressed()

        Row {
            id: iconRow

            anchors.centerIn: parent
            spacing: 6

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.emojis === ""
                name: root.icon
                size: 18
                filled: root.active
                color: root.tint
            }

            Text {
                objectName: "actionEmojis"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.emojis !== ""
                text: root.emojis
                textFormat: Text.PlainText
                font.pixelSize: 16
            }

            Text {
                objectName: "actionLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.hasLabel && !root.labelTappable
                text: root.label
                textFormat: Text.PlainText
                color: root.tint
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: root.activeColor.a > 0 ? Font.Medium : Font.Normal
            }
        }
    }

    Part {
        objectName: "actionCount"
        visible: root.hasLabel && root.labelTappable
        name: root.labelAccessibleName
        width: countText.implicitWidth + 12
        onPressed: root.labelTapped()

        Text {
            id: countText

            anchors.centerIn: parent
            text: root.label
            textFormat: Text.PlainText
            color: root.tint
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: root.activeColor.a > 0 ? Font.Medium : Font.Normal
        }
    }
}
