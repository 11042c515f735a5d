import QtQuick
import Pelm.Theme
import Pelm.Core

// A square icon button with a tooltip. A disabled one (no action) draws its
// icon at half opacity and does not react.
Item {
    id: root

    property string icon: ""
    property string tooltip: ""
    // What a screen reader calls it: the tooltip, unless a row of like
    // buttons needs to say which one this is ("Убрать из беседы: Мария").
    property string accessibleName: tooltip
    // "ghost", "primary", "overlay" (over pictures and video) or "tonal" (a
    // round button on the accent's soft tone).
    property string variant: "ghost"
    // "xs" (28 px box, 14 px icon) or "sm" (32 px box, 16 px icon).
    property string size: "sm"
    // The icon's colour; the variant's colour unless set.
    property color color: variant === "ghost" ? Theme.colors.textMuted
                        : variant === "tonal" ? Theme.colors.onAccentSoft : Theme.ink.white

    readonly property int boxSize: size === "xs" ? 28 : 32
    // The size's icon unless set (a close icon of 18 px in a 32 px box).
    property int iconSize: size === "xs" ? 14 : 16
    // The icon drawn filled (a set bookmark).
    property bool filled: false

    readonly property alias hovered: button.hovered
    property alias focusPolicy: button.focusPolicy

    signal clicked()

    implicitWidth: boxSize
    implicitHeight: boxSize

    KitButton {
        id: button

        anchors.fill: parent
        Accessible.name: root.accessibleName
        onClicked: root.clicked()

        background: Rectangle {
            radius: root.variant === "tonal" ? height / 2 : 8
            color: {
                if (root.variant === "primary")
                    return button.hovered && root.enabled ? Theme.primary : Theme.focus
                if (root.variant === "overlay")
                    return button.hovered && root.enabled ? Theme.alpha(Theme.ink.black, 0.6) : Theme.alpha(Theme.ink.black, 0.4)
                if (root.variant === "tonal") {
                    // Laid on the surface, so that the soft tone stays
                    // solid over a picture in the dark theme too.
                    const tone = Qt.tint(Theme.colors.surface, Theme.colors.accentSoft)
                    const ink = Theme.colors.onAccentSoft
                    return button.hovered && root.enabled ? Qt.tint(tone, Theme.alpha(ink, 0.12)) : tone
                }
                if (button.hovered && root.enabled)
                    return Theme.isDark ? Theme.alpha(Theme.ink.white, 0.1) : Theme.ink.gray100
                return "transparent"
            }
        }

        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: root.icon
                size: root.iconSize
                filled: root.filled
                color: root.color
                opacity: root.enabled ? 1 : 0.5
            }
        }
    }

    LazyToolTip {
        shown: button.hovered && root.tooltip !== ""
        text: root.tooltip
    }

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
