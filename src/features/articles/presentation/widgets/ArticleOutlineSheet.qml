pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core

// The article's outline as a bottom sheet: second-level entries in the
// text colour, deeper ones indented and muted. A tap closes the sheet and
// names the entry.
Popup {
    id: root

    // {text, level, target}
    property var entries: []

    signal chosen(int entry)

    objectName: "outlineSheet"
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? Math.min(implicitHeight, parent.height * 0.8) : implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 12
    bottomPadding: 12

    background: Rectangle {
        color: Theme.colors.surface
        radius: 16

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    implicitHeight: outline.implicitHeight + topPadding + bottomPadding

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: outline.implicitHeight
        clip: true

        Column {
            id: outline

            width: parent.width

            SheetTitle {
                width: parent.width
                title: "Оглавление"
            }

            Repeater {
                model: root.entries

                delegate: KitButton {
                    id: row

                    required property var modelData
                    required property int index

                    objectName: "outlineEntry:" + index
                    width: parent ? parent.width : 0
                    height: 44
                    Accessible.name: modelData.text
                    onClicked: {
                        root.close()
                        root.chosen(index)
                    }

                    background: Rectangle {
                        color: row.hovered ? Theme.colors.hover : "transparent"
                    }

                    contentItem: Text {
                        leftPadding: row.modelData.level === 3 ? 36 : 20
                        rightPadding: 20
                        text: row.modelData.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        color: row.modelData.level === 2 ? Theme.colors.textPrimary : Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: row.modelData.level === 2 ? Font.DemiBold : Font.Normal
                    }
                }
            }
        }
    }
}
