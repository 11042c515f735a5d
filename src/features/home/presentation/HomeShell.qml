pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Pelm.Theme
import Pelm.Core
import Pelm.Home

// The frame around the five main sections: a sidebar on wide windows, a
// floating bottom bar with a "Ещё" sheet on narrow ones. The root view puts
// the sections' pages inside (`content`), between the sidebar and the bar in
// the item tree, so that Tab goes sidebar, page, bar, as they stand on
// screen; the pages lie in `contentX`..width, and on narrow windows run on
// under the bar, with `bottomInset` saying how much to keep clear.
Item {
    id: root
    objectName: "homeShell"

    default property alias content: contentSlot.data

    readonly property int currentBranch: Navigation.currentBranch
    readonly property bool wide: Shell.isWide(width)
    readonly property real contentX: wide ? sidebar.width : 0
    readonly property real bottomInset: wide ? 0 : bar.height + 8

    readonly property int unreadMessages: Shell.unreadMessages
    readonly property int unreadNotifications: Shell.unreadNotifications
    readonly property int incomingRequests: Shell.incomingRequests

    function countOf(key) {
        return key === "messages" ? unreadMessages
             : key === "notifications" ? unreadNotifications
             : key === "requests" ? incomingRequests : 0
    }

    // Opens the "Ещё" sheet.
    function showMore() {
        moreSheet.open()
    }

    readonly property color accent: Theme.isDark ? Theme.ink.indigoLight : Theme.ink.indigoDeep
    readonly property color glassBorder: Theme.isDark ? Theme.alpha(Theme.ink.white, 0.08) : Theme.alpha(Theme.ink.slate900, 0.06)
    readonly property color glassHighlight: Theme.isDark ? Theme.alpha(Theme.ink.white, 0.07) : Theme.alpha(Theme.ink.white, 0.8)
    // What lies under the shell's glass: the sections' pages, which run on
    // under the floating bar.
    property Item backdrop: null
    // Where the sections' pages lie, for what is laid over them.
    property Item sectionArea: null

    // The sheet belongs to the narrow layout and to a shell on screen.
    onWideChanged: if (wide) moreSheet.close()
    onVisibleChanged: if (!visible) moreSheet.close()

    Item {
        id: sidebar
        objectName: "homeSidebar"
        visible: root.wide
        width: 224
        height: parent.height

        property int hovered: -1
        readonly property int selectedIndex: Shell.railIndexOf(Shell.sidebarEntries, root.currentBranch)

        KitPressable {
            id: logoStrip
            objectName: "sidebarLogo"
            width: parent.width
            height: 64
            label: "Пелм"
            onClicked: Navigation.goBranch(0)

            BrandLogo {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                size: 32
                withText: true
            }
        }

        Item {
            id: panel
            y: logoStrip.height + 24
            width: parent.width
            height: parent.height - y
            clip: true

            GlassBackdrop {
                objectName: "sidebarGlass"
                anchors.fill: parent
                source: root.backdrop
                radius: 12
                fill: Theme.colors.glass
                borderColor: root.glassBorder
                borderWidth: 1
                highlight: root.glassHighlight
            }

            Flickable {
                anchors.fill: parent
                anchors.margins: 8
                contentHeight: column.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                HoverHandler {
                    onHoveredChanged: if (!hovered) sidebar.hovered = -1
                }

                // One highlight behind the items that slides to the hovered
                // one; hidden over the selected item, which has its own fill.
                Rectangle {
                    id: hoverBlock
                    objectName: "railHover"
                    width: column.width
                    height: 44
                    radius: 10
                    color: Theme.colors.hover
                    y: Shell.railOffset(Shell.sidebarEntries, sidebar.hovered)
                    readonly property bool shown: sidebar.hovered >= 0 && sidebar.hovered !== sidebar.selectedIndex
                    opacity: shown ? 1 : 0
                    Behavior on y {
                        NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1] }
                    }
                    Behavior on opacity { NumberAnimation { duration: 160 } }
                }

                Column {
                    id: column
                    width: parent.width

                    Repeater {
                        model: Shell.sidebarEntries

                        // A divider, or an entry's tile.
                        delegate: KitPressable {
                            id: tile
                            required property var modelData
                            required property int index
                            readonly property bool divider: modelData.divider === true
                            readonly property var entry: modelData
                            readonly property int itemIndex: index
                            readonly property bool hot: sidebar.hovered === itemIndex && !selected
                            readonly property int count: root.countOf(entry.count)
                            objectName: divider ? "" : "nav-" + (entry.label || "")
                            width: column.width
                            height: divider ? 13 : 46

                            interactive: !divider
                            Accessible.ignored: divider
                            label: entry.label || ""
                            selected: entry.branch >= 0 && entry.branch === root.currentBranch
                            focusRadius: 10
                            focusRing.anchors.bottomMargin: 2
                            onClicked: Shell.open(tile.entry)
                            onHoveredChanged: {
                                if (hovered)
                                    sidebar.hovered = itemIndex
                                else if (sidebar.hovered === itemIndex)
                                    sidebar.hovered = -1
                            }

                            Rectangle {
                                visible: tile.divider
                                x: 12
                                y: 6
                                width: parent.width - 24
                                height: 1
                                color: Theme.colors.border
                            }

                            Item {
                                anchors.fill: parent
                                visible: !tile.divider

                                BoxShadows {
                                    x: -extent
                                    y: -extent
                                    width: parent.width + 2 * extent
                                    height: 44 + 2 * extent
                                    visible: tile.selected
                                    radius: 10
                                    shadows: Theme.colors.cardShadow
                                }
                                Rectangle {
                                    width: parent.width
                                    height: 44
                                    radius: 10
                                    visible: tile.selected
                                    color: Theme.colors.tileActive
                                }

                                Rectangle {
                                    id: chip
                                    x: 6
                                    y: 6
                                    width: 32
                                    height: 32
                                    radius: 9
                                    scale: tile.hot ? 1.06 : 1
                                    Behavior on scale { NumberAnimation { duration: 150 } }
                                    color: tile.hot ? Theme.colors.hover : "transparent"
                                    GradientBox {
                                        objectName: "railChipGradient"
                                        anchors.fill: parent
                                        radius: parent.radius
                                        visible: tile.selected
                                        colors: [Theme.ink.indigoDeep, Theme.ink.violet, Theme.ink.magenta]
                                    }
                                    AppIcon {
                                        anchors.centerIn: parent
                                        name: tile.entry.icon || ""
                                        size: 19
                                        color: tile.selected ? Theme.ink.white : tile.hot ? root.accent
                                             : Theme.isDark ? Theme.ink.gray400 : Theme.ink.gray500
                                    }
                                }

                                Text {
                                    anchors.left: chip.right
                                    anchors.leftMargin: 12
                                    anchors.right: badge.left
                                    anchors.rightMargin: 8
                                    y: (44 - height) / 2
                                    text: tile.entry.label || ""
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: tile.selected || tile.hot ? Theme.colors.textPrimary : Theme.colors.textSecondary
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 14
                                    font.weight: tile.selected ? Font.DemiBold : Font.Medium
                                }

                                CountBadge {
                                    id: badge
                                    anchors.right: parent.right
                                    anchors.rightMargin: 8
                                    y: (44 - height) / 2
                                    count: tile.count
                                    alert: true
                                    max: 99
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The pages and the banner over them.
    Item {
        id: contentSlot
        objectName: "shellContent"
        anchors.fill: parent
    }

    Item {
        id: bar
        objectName: "homeBottomBar"
        visible: !root.wide
        x: 12
        width: parent.width - 24
        // 64 px cells and 6 px of padding above and below them.
        height: 76
        y: parent.height - height - 8

        BoxShadows {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 16
            shadows: [{ "color": Theme.isDark ? Theme.alpha(Theme.ink.black, 0.7) : Theme.alpha(Theme.ink.slate900, 0.16), "x": 0, "y": 8, "blur": 28, "spread": -14 }]
        }

        GlassBackdrop {
            objectName: "barGlass"
            anchors.fill: parent
            source: root.backdrop
            radius: 16
            fill: Theme.colors.glass
            borderColor: root.glassBorder
            borderWidth: 1
            highlight: root.glassHighlight
        }

        Row {
            id: cells
            anchors.fill: parent
            anchors.margins: 6

            Repeater {
                model: Shell.barEntries

                delegate: KitPressable {
                    id: cell
                    required property var modelData
                    readonly property int count: root.countOf(modelData.count)
                    objectName: "nav-" + modelData.label
                    width: cells.width / 5
                    height: cells.height

                    label: modelData.label
                    selected: modelData.branch === root.currentBranch
                    focusRadius: 12
                    onClicked: cell.modelData.more ? root.showMore() : Shell.open(cell.modelData)

                    BoxShadows {
                        anchors.fill: parent
                        anchors.margins: -extent
                        visible: cell.selected
                        radius: 12
                        shadows: Theme.colors.cardShadow
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: cell.selected ? Theme.colors.tileActive : "transparent"
                    }

                    AppIcon {
                        id: cellIcon
                        anchors.horizontalCenter: parent.horizontalCenter
                        // The icon and its label centred in the cell.
                        y: Math.round((parent.height - height - 2 - cellLabel.implicitHeight) / 2)
                        name: cell.modelData.icon
                        size: 24
                        color: cell.selected ? root.accent : Theme.colors.textMuted
                    }

                    Rectangle {
                        visible: cell.count > 0
                        x: cellIcon.x + cellIcon.width + 8 - width
                        y: cellIcon.y - 6
                        height: 16
                        width: Math.max(16, pill.implicitWidth + 8)
                        radius: 8
                        color: Theme.ink.red
                        border.width: 2
                        border.color: Theme.colors.surface
                        Text {
                            id: pill
                            anchors.centerIn: parent
                            text: cell.count > 9 ? "9+" : String(cell.count)
                            textFormat: Text.PlainText
                            color: Theme.ink.white
                            font.family: Theme.fontFamily
                            font.pixelSize: 9
                            font.weight: Font.Bold
                        }
                    }

                    Text {
                        id: cellLabel
                        anchors.top: cellIcon.bottom
                        anchors.topMargin: 2
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: cell.selected ? root.accent : Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: cell.selected ? Font.DemiBold : Font.Medium
                    }
                }
            }
        }
    }

    // The more sheet: a modal layer over the whole window, which takes the
    // keyboard while open; Escape or a tap beside the panel closes it without
    // doing anything. It rests at the bottom, 84 px up (clear of the bar and
    // its gap), and slides there from below its own height.
    Popup {
        id: moreSheet
        objectName: "moreSheet"
        modal: true
        dim: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 0
        x: 12
        width: root.width - 24
        y: root.height - height - 84

        // How far below its resting place the sheet is drawn while it slides
        // (the sheet itself stays put: a popup reaching past the window's
        // edge would be pushed back in).
        property real slideOffset: 0
        // The tile that closed the sheet, whose action runs once it is gone.
        property var pending: null

        T.Overlay.modal: Rectangle {
            color: Theme.alpha(Theme.ink.black, 0.4)
        }
        // The panel draws its own glass.
        background: null

        enter: Transition {
            NumberAnimation {
                objectName: "moreSlide"
                target: moreSheet
                property: "slideOffset"
                from: moreSheet.height
                to: 0
                duration: 300
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1]
            }
        }

        Component.onCompleted: Kit.returnFocusAfter(moreSheet)
        onAboutToShow: pending = null
        // A tile's action runs once the sheet has closed, and only while the
        // shell is still on screen.
        onClosed: {
            const action = pending
            pending = null
            if (action !== null && root.visible)
                Shell.open(action)
        }

        Item {
            objectName: "morePanel"
            anchors.fill: parent
            // Known before the grid has placed its tiles, which it does only
            // once shown: the slide starts from this height.
            implicitHeight: grid.rows * grid.cellHeight + (grid.rows - 1) * grid.spacing + 16
            transform: Translate {
                y: moreSheet.slideOffset
            }

            GlassBackdrop {
                objectName: "moreGlass"
                anchors.fill: parent
                source: root.backdrop
                radius: 16
                fill: Theme.colors.glassStrong
                borderColor: root.glassBorder
                borderWidth: 1
                highlight: root.glassHighlight
            }

            Grid {
                id: grid
                x: 8
                y: 8
                width: parent.width - 16
                columns: 3
                rows: Math.ceil(moreTiles.count / columns)
                spacing: 4
                readonly property real cellWidth: (width - 2 * spacing) / 3
                readonly property real cellHeight: cellWidth / 1.6

                Repeater {
                    id: moreTiles
                    model: Shell.moreEntries

                    delegate: KitPressable {
                        id: moreTile
                        required property var modelData
                        objectName: "more-" + modelData.label
                        width: grid.cellWidth
                        height: grid.cellHeight

                        label: modelData.label
                        selected: modelData.branch === 3 && root.currentBranch === 3
                        focusRadius: 12
                        onClicked: {
                            moreSheet.pending = moreTile.modelData
                            moreSheet.close()
                        }

                        BoxShadows {
                            anchors.fill: parent
                            anchors.margins: -extent
                            visible: moreTile.selected
                            radius: 12
                            shadows: Theme.colors.cardShadow
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: moreTile.selected ? Theme.colors.tileActive : "transparent"
                        }
                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 8
                            spacing: 6
                            AppIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: moreTile.modelData.icon
                                size: 24
                                color: moreTile.selected ? (Theme.isDark ? Theme.ink.indigoLight : Theme.ink.indigoDarker) : Theme.colors.textSecondary
                            }
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: moreTile.modelData.label
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: moreTile.selected ? (Theme.isDark ? Theme.ink.indigoLight : Theme.ink.indigoDarker) : Theme.colors.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                font.weight: moreTile.selected ? Font.DemiBold : Font.Medium
                            }
                        }
                        CountBadge {
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 8
                            count: root.countOf(moreTile.modelData.count)
                            alert: true
                            max: 9
                        }
                    }
                }
            }
        }
    }
}
