import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// The member menu of the members tab: the member's name and role above what
// can be done with them. Tapping an entry closes the sheet with the entry's
// key; dismissed, it finishes with nothing (undefined).
//
// header: { name, role }
// entries: as AppMenu takes them ({ label, icon, key, tone, subtitle })
Popup {
    id: root

    objectName: "memberMenu"

    property var header: ({})
    property var entries: []

    property var result: undefined
    property bool done: false

    signal finished(var result)

    function choose(entry) {
        if (done || !entry || entry.enabled === false)
            return
        result = entry.key
        close()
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

            Column {
                objectName: "memberMenuHeader"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                Layout.bottomMargin: 12
                spacing: 2
                Accessible.role: Accessible.Heading
                Accessible.name: (root.header.name || "") + (root.header.role ? ", " + root.header.role : "")

                Text {
                    objectName: "memberMenuName"
                    width: parent.width
                    text: root.header.name || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }

                Text {
                    objectName: "memberMenuRole"
                    width: parent.width
                    visible: text !== ""
                    text: root.header.role || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }

            AppMenuDivider {
                Layout.fillWidth: true
            }

            Repeater {
                model: root.entries
                onItemAdded: function(index, item) { item.chosen.connect(root.choose) }

                delegate: AppMenuItem {
                    id: entry

                    required property var modelData

                    signal chosen(var entry)

                    Layout.fillWidth: true
                    label: modelData.label || ""
                    subtitle: modelData.subtitle || ""
                    icon: modelData.icon || ""
                    actionKey: modelData.key || ""
                    tone: Number(modelData.tone) || 0
                    onTriggered: entry.chosen(entry.modelData)
                }
            }

            Item {
                implicitHeight: 4
            }
        }
    }

    onAboutToShow: {
        result = undefined
        done = false
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(result)
    }
}
