import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A list of actions in a bottom sheet. Tapping an entry runs its action (when
// it has one) and closes the sheet with the entry's key; a sheet dismissed
// without a choice finishes with nothing (undefined).
//
// entries: [{ label, icon, key, tone: MenuTone.normal, enabled: true,
//             action: function() {}, checked, subtitle }, { divider: true }, …]
// An entry that says `checked` (true or false) is one of a choice; the
// chosen one is marked.
//
// reactions: [{ emoji, mine }, …] puts a row of quick reactions above the
// entries; tapping one closes the sheet with "react:" and the emoji.
//
// heading: a view shown above everything else, as wide as the sheet (a menu
// about one thing names that thing there).
ResultPopup {
    id: root
    objectName: "appMenu"

    property var entries: []
    property var reactions: []
    property alias heading: headingSlot.data

    function react(emoji) {
        finish("react:" + emoji)
    }

    function choose(entry) {
        if (done || !entry || entry.enabled === false)
            return
        if (typeof entry.action === "function")
            entry.action()
        finish(entry.key)
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 8

    background: Rectangle {
        objectName: "sheetBackground"
        color: Theme.colors.surface
        radius: 16

        Rectangle {
            // Squares the bottom corners against the window's edge.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }

    Flickable {
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            Item {
                id: headingSlot

                objectName: "menuHeading"
                Layout.fillWidth: true
                implicitHeight: childrenRect.height
                visible: children.length > 0
            }

            Row {
                objectName: "quickReactions"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 10
                Layout.bottomMargin: 6
                visible: root.reactions.length > 0
                // As much room before the first, between and after the last.
                spacing: Math.max(0, (width - root.reactions.length * 44) / (root.reactions.length + 1))
                leftPadding: spacing

                Repeater {
                    model: root.reactions
                    onItemAdded: function(index, item) { item.picked.connect(root.react) }

                    delegate: KitPressable {
                        id: quick

                        required property var modelData

                        objectName: "quickReaction:" + quick.modelData.emoji
                        width: 44
                        height: 44
                        focusRadius: 22
                        label: "Реакция " + quick.modelData.emoji
                        selected: quick.modelData.mine === true
                        signal picked(string emoji)

                        onClicked: quick.picked(quick.modelData.emoji)

                        Rectangle {
                            anchors.fill: parent
                            radius: 22
                            color: Theme.primary
                            opacity: quick.modelData.mine === true ? 0.15 : (quick.hovered ? 0.08 : 0)
                        }

                        Text {
                            anchors.centerIn: parent
                            text: quick.modelData.emoji
                            textFormat: Text.PlainText
                            font.pixelSize: 26
                        }
                    }
                }
            }

            AppMenuDivider {
                Layout.fillWidth: true
                visible: root.reactions.length > 0
            }

            Repeater {
                model: root.entries
                onItemAdded: function(index, item) { item.chosen.connect(root.choose) }

                delegate: ColumnLayout {
                    id: entry

                    required property var modelData

                    signal chosen(var entry)

                    Layout.fillWidth: true
                    spacing: 0

                    AppMenuDivider {
                        Layout.fillWidth: true
                        visible: entry.modelData.divider === true
                    }

                    AppMenuItem {
                        Layout.fillWidth: true
                        visible: entry.modelData.divider !== true
                        label: entry.modelData.label || ""
                        subtitle: entry.modelData.subtitle || ""
                        icon: entry.modelData.icon || ""
                        actionKey: entry.modelData.key || ""
                        tone: Number(entry.modelData.tone) || 0
                        enabled: entry.modelData.enabled !== false
                        checkable: entry.modelData.checked !== undefined
                        checked: entry.modelData.checked === true
                        onTriggered: entry.chosen(entry.modelData)
                    }
                }
            }

            Item {
                implicitHeight: 4
            }
        }
    }
}
