pragma ComponentBehavior: Bound

import QtQuick
import Pelm

// The frame around the five main sections: a sidebar on wide windows, a
// floating bottom bar with a "Ещё" sheet on narrow ones. The sections' pages
// are drawn by the root view inside `contentX`..width; on narrow windows they
// run on under the bar, and `bottomInset` says how much to keep clear.
Item {
    id: root
    objectName: "homeShell"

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

    readonly property color accent: Theme.isDark ? "#A5B4FC" : "#4F46E5"
    readonly property color glassBorder: Theme.isDark ? "#14FFFFFF" : "#0F0F172A"
    // What lies under the shell's glass: the sections' pages, which run on
    // under the floating bar.
    property Item backdrop: null

    Item {
        id: sidebar
        objectName: "homeSidebar"
        visible: root.wide
        width: 224
        height: parent.height

        property int hovered: -1
        readonly property int selectedIndex: Shell.railIndexOf(Shell.sidebarEntries, root.currentBranch)

        Item {
            id: logoStrip
            width: parent.width
            height: 64
            BrandLogo {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                size: 32
                withText: true
            }
            TapHandler { onTapped: Navigation.goBranch(0) }
        }

        Item {
            id: panel
            x: 8
            y: logoStrip.height + 24
            width: parent.width - 16
            height: parent.height - y - 8
            clip: true

            GlassBackdrop {
                objectName: "sidebarGlass"
                anchors.fill: parent
                source: root.backdrop
                radius: 12
                fill: Theme.colors.glass
                borderColor: root.glassBorder
                borderWidth: 1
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
                        delegate: Item {
                            id: tile
                            required property var modelData
                            required property int index
                            readonly property bool divider: modelData.divider === true
                            readonly property var entry: modelData
                            readonly property int itemIndex: index
                            readonly property bool selected: entry.branch >= 0 && entry.branch === root.currentBranch
                            readonly property bool hot: sidebar.hovered === itemIndex && !selected
                            readonly property int count: root.countOf(entry.count)
                            objectName: divider ? "" : "nav-" + (entry.label || "")
                            width: column.width
                            height: divider ? 13 : 46

                            Accessible.role: divider ? Accessible.Separator : Accessible.Button
                            Accessible.name: entry.label || ""
                            Accessible.checked: selected
                            Accessible.onPressAction: if (!divider) Shell.open(entry)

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
                                        colors: ["#4F46E5", "#7C3AED", "#C026D3"]
                                    }
                                    AppIcon {
                                        anchors.centerIn: parent
                                        name: tile.entry.icon || ""
                                        size: 19
                                        color: tile.selected ? "#FFFFFF" : tile.hot ? root.accent
                                             : Theme.isDark ? "#9CA3AF" : "#6B7280"
                                    }
                                }

                                Text {
                                    anchors.left: chip.right
                                    anchors.leftMargin: 12
                                    anchors.right: badge.left
                                    anchors.rightMargin: 8
                                    y: (44 - height) / 2
                                    text: tile.entry.label || ""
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

                                HoverHandler {
                                    cursorShape: Qt.PointingHandCursor
                                    onHoveredChanged: {
                                        if (hovered)
                                            sidebar.hovered = tile.itemIndex
                                        else if (sidebar.hovered === tile.itemIndex)
                                            sidebar.hovered = -1
                                    }
                                }
                                TapHandler {
                                    onTapped: Shell.open(tile.entry)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        // The sidebar's edge.
        visible: root.wide
        x: sidebar.width - 1
        width: 1
        height: parent.height
        color: Theme.colors.border
    }

    Item {
        id: bar
        objectName: "homeBottomBar"
        visible: !root.wide
        x: 12
        width: parent.width - 24
        height: 64
        y: parent.height - height - 8

        GlassBackdrop {
            objectName: "barGlass"
            anchors.fill: parent
            source: root.backdrop
            radius: 16
            fill: Theme.colors.glassStrong
            borderColor: root.glassBorder
            borderWidth: 1
        }

        Row {
            id: cells
            anchors.fill: parent
            anchors.margins: 6

            Repeater {
                model: Shell.barEntries

                delegate: Item {
                    id: cell
                    required property var modelData
                    readonly property bool selected: modelData.branch === root.currentBranch
                    readonly property int count: root.countOf(modelData.count)
                    objectName: "nav-" + modelData.label
                    width: cells.width / 5
                    height: cells.height

                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.checked: selected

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
                        y: 6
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
                        color: "#EF4444"
                        border.width: 2
                        border.color: Theme.colors.surface
                        Text {
                            id: pill
                            anchors.centerIn: parent
                            text: cell.count > 9 ? "9+" : String(cell.count)
                            color: "#FFFFFF"
                            font.family: Theme.fontFamily
                            font.pixelSize: 9
                            font.weight: Font.Bold
                        }
                    }

                    Text {
                        anchors.top: cellIcon.bottom
                        anchors.topMargin: 2
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: cell.modelData.label
                        elide: Text.ElideRight
                        color: cell.selected ? root.accent : Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: cell.selected ? Font.DemiBold : Font.Medium
                    }

                    TapHandler {
                        onTapped: cell.modelData.more ? moreSheet.open() : Shell.open(cell.modelData)
                    }
                }
            }
        }
    }

    // The more sheet: a modal layer over the whole shell; a tap beside the
    // panel closes it without doing anything.
    Item {
        id: moreSheet
        objectName: "moreSheet"
        anchors.fill: parent
        visible: false
        z: 100

        property var pending: null

        function open() {
            pending = null
            visible = true
            slide.restart()
        }
        // Closing with a tile runs its action once the sheet is gone, and
        // only while the shell is still on screen.
        function close() {
            visible = false
            const action = pending
            pending = null
            if (action !== null && root.visible)
                Shell.open(action)
        }

        Rectangle {
            anchors.fill: parent
            color: "#66000000"
            MouseArea {
                anchors.fill: parent
                onClicked: moreSheet.close()
            }
        }

        Rectangle {
            id: sheetPanel
            x: 12
            width: parent.width - 24
            height: grid.implicitHeight + 16
            // Slides up from below its own height; the resting place follows
            // the window while the sheet is open.
            property real slideOffset: 0
            y: parent.height - height - 84 + slideOffset
            radius: 16
            color: Theme.colors.glassStrong
            border.width: 1
            border.color: root.glassBorder

            NumberAnimation {
                id: slide
                target: sheetPanel
                property: "slideOffset"
                running: false
                from: sheetPanel.height + 84
                to: 0
                duration: 300
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1]
            }

            MouseArea {
                // Taps between the tiles stay in the panel.
                anchors.fill: parent
            }

        Grid {
            id: grid
            x: 8
            y: 8
            width: parent.width - 16
            columns: 3
            spacing: 4
            readonly property real cellWidth: (width - 2 * spacing) / 3

            Repeater {
                model: Shell.moreEntries

                delegate: Item {
                    id: moreTile
                    required property var modelData
                    readonly property bool selected: modelData.branch === 3 && root.currentBranch === 3
                    objectName: "more-" + modelData.label
                    width: grid.cellWidth
                    height: width / 1.6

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
                            color: moreTile.selected ? (Theme.isDark ? "#A5B4FC" : "#4338CA") : Theme.colors.textSecondary
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: moreTile.modelData.label
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: moreTile.selected ? (Theme.isDark ? "#A5B4FC" : "#4338CA") : Theme.colors.textSecondary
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
                    TapHandler {
                        onTapped: {
                            moreSheet.pending = moreTile.modelData
                            moreSheet.close()
                        }
                    }
                }
            }
        }
    }
}
}
