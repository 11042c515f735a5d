import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// The text button of the system. It reacts only while enabled and not busy;
// a disabled button is drawn at half opacity, a busy one shows a spinner.
Item {
    id: root

    property string label: ""
    // "primary", "secondary", "soft", "danger" or "ghost".
    property string variant: "primary"
    // "sm", "md" or "lg".
    property string size: "md"
    property string icon: ""
    property bool busy: false
    property bool expanded: false

    signal clicked()

    readonly property bool interactive: enabled && !busy
    readonly property int boxHeight: size === "sm" ? 28 : size === "lg" ? 44 : 36
    readonly property int padding: size === "sm" ? 12 : size === "lg" ? 20 : 16
    readonly property int labelSize: size === "sm" ? 12 : size === "lg" ? 16 : 14
    readonly property int iconSize: size === "sm" ? 16 : 20
    // The busy spinner's side; the icon's size unless set.
    property int spinnerSize: iconSize
    readonly property color fillColor: {
        switch (variant) {
        case "secondary": return Theme.isDark ? Theme.ink.gray800 : Theme.ink.white
        case "soft": return Theme.colors.accentSoft
        case "danger": return Theme.colors.dangerSoft
        case "ghost": return "transparent"
        default: return Theme.primary
        }
    }
    readonly property color contentColor: {
        switch (variant) {
        case "secondary": return Theme.isDark ? Theme.ink.gray200 : Theme.ink.gray700
        case "soft": return Theme.colors.onAccentSoft
        case "danger": return Theme.colors.danger
        case "ghost": return Theme.isDark ? Theme.ink.gray300 : Theme.ink.gray600
        default: return Theme.ink.white
        }
    }
    readonly property bool hasShadow: variant === "primary" || variant === "secondary"

    implicitWidth: button.implicitWidth
    implicitHeight: boxHeight
    // Whether the parent's own width bounds the button. A positioner or a
    // layout takes its width from its children (a layout sizes the button
    // itself, below), so only a plain parent's width counts.
    readonly property bool boundedByParent: parent !== null && parent.width > 0 && !Kit.sizesFromChildren(parent)
    width: expanded && parent ? parent.width : boundedByParent ? Math.min(implicitWidth, parent.width) : implicitWidth
    // In a layout the button may shrink below its content, down to a square,
    // so that a long label is cut rather than pushing out of the row.
    Layout.fillWidth: true
    Layout.maximumWidth: expanded ? Infinity : implicitWidth
    Layout.minimumWidth: boxHeight
    Layout.preferredHeight: boxHeight
    opacity: !enabled && !busy ? 0.5 : 1

    KitButton {
        id: button

        anchors.fill: parent
        enabled: root.interactive
        leftPadding: root.padding
        rightPadding: root.padding
        Accessible.name: root.label
        scale: pressed ? 0.98 : 1
        Behavior on scale { NumberAnimation { duration: 90 } }
        onClicked: root.clicked()

        HoverHandler {
            cursorShape: root.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
        }

        background: Item {
            BoxShadows {
                anchors.fill: parent
                anchors.margins: -extent
                visible: root.hasShadow
                radius: 8
                shadows: [{ "color": Theme.alpha(Theme.ink.black, 0.05), "x": 0, "y": 1, "blur": 2, "spread": 0 }]
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: root.fillColor
                border.width: root.variant === "secondary" ? 1 : 0
                border.color: Theme.isDark ? Theme.ink.gray700 : Theme.ink.gray200
            }
            Rectangle {
                // The press and hover overlay.
                anchors.fill: parent
                radius: 8
                color: root.variant === "primary" ? Theme.ink.black : root.contentColor
                opacity: button.pressed ? 0.1 : button.hovered ? 0.06 : 0
            }
        }

        contentItem: Item {
            implicitWidth: children[1].implicitWidth
            implicitHeight: children[1].implicitHeight

            // Made only while busy: most buttons never are.
            // A loader on this Qt cannot make a bound component (pragma
            // ComponentBehavior), so the linter's check of unbound access is off
            // for it.
            // qmllint disable unqualified
            Loader {
                anchors.centerIn: parent
                active: root.busy
                sourceComponent: KitSpinner {
                    width: root.spinnerSize
                    height: root.spinnerSize
                    color: root.contentColor
                    strokeWidth: 2
                }
            }
            // qmllint enable unqualified

            RowLayout {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width)
                visible: !root.busy
                spacing: 8

                AppIcon {
                    visible: root.icon !== ""
                    name: root.icon
                    size: root.iconSize
                    color: root.contentColor
                    Layout.alignment: Qt.AlignVCenter
                }

                Text {
                    objectName: "buttonLabel"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: root.label
                    textFormat: Text.PlainText
                    visible: root.label !== ""
                    color: root.contentColor
                    font.family: Theme.fontFamily
                    font.pixelSize: root.labelSize
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }
}
