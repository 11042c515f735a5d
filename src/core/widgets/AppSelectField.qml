pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core

// A drop-down over fixed options ({value, label}) with the label inside the
// field. It shows `value` only when an option has exactly that value; the
// optional empty entry reports a change to nothing (undefined).
Column {
    id: root

    property string label: ""
    property var value: undefined
    property var options: []
    // With a non-empty text, a first entry without a value.
    property string emptyLabel: ""
    property string errorText: ""
    property string helperText: ""

    readonly property var items: Kit.selectItems(options, emptyLabel !== "", emptyLabel)
    readonly property int selectedIndex: Kit.selectIndex(options, value, emptyLabel !== "")

    // What the drop-down list shows; only while it is open.
    readonly property var popupModel: box.popup.visible ? box.delegateModel : null // qmllint disable type
    readonly property int highlightedIndex: box.highlightedIndex

    signal changed(var value)

    spacing: 4

    ComboBox {
        id: box

        objectName: "selectBox"
        width: root.width
        implicitHeight: 48
        model: root.items
        textRole: "label"
        currentIndex: root.selectedIndex
        font: Theme.text.bodyMedium
        leftPadding: 12
        rightPadding: 36
        hoverEnabled: true
        Accessible.name: root.label
        Accessible.description: root.errorText !== "" ? root.errorText : root.helperText
        onActivated: index => {
            const chosen = root.items[index].value
            root.changed(chosen === null ? undefined : chosen)
        }

        readonly property bool floating: currentIndex >= 0 || activeFocus || popup.visible

        background: Rectangle {
            radius: 8
            color: Theme.colors.inputFill
            border.width: box.activeFocus || box.popup.visible ? 1.5 : 1
            border.color: root.errorText !== "" ? (box.activeFocus ? Theme.ink.red : Theme.ink.redLight)
                                                : box.activeFocus || box.popup.visible ? Theme.focus : Theme.colors.inputBorder
        }

        contentItem: Item {
            Text {
                x: 0
                y: box.floating ? 6 : (parent.height - height) / 2
                text: root.label
                textFormat: Text.PlainText
                color: box.activeFocus || box.popup.visible ? Theme.focus : Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: box.floating ? 12 : 14
                Behavior on y { NumberAnimation { duration: 120 } }
            }
            Text {
                visible: box.currentIndex >= 0
                width: parent.width
                y: 24
                text: box.displayText
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font: Theme.text.bodyMedium
                elide: Text.ElideRight
            }
        }

        indicator: AppIcon {
            x: box.width - width - 12
            y: (box.height - height) / 2
            name: "chevron-down"
            size: 18
            color: Theme.colors.textMuted
        }

        delegate: ItemDelegate {
            id: entry

            required property int index
            required property var modelData

            width: root.width
            height: 40
            hoverEnabled: true
            contentItem: Text {
                text: entry.modelData.label
                textFormat: Text.PlainText
                color: Theme.colors.textSecondary
                font: Theme.text.bodyMedium
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: entry.hovered ? Theme.colors.hover : root.selectedIndex === entry.index ? Theme.colors.accentSoft : "transparent"
            }
        }

        popup: Popup {
            y: box.height + 4
            width: box.width
            implicitHeight: Math.min(root.items.length * 40, 320) + 8
            padding: 4

            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: root.popupModel
                currentIndex: root.highlightedIndex
            }

            background: Rectangle {
                radius: 12
                color: Theme.colors.glassStrong
                border.width: 1
                border.color: Theme.colors.border
            }
        }
    }

    Text {
        visible: text !== ""
        width: root.width
        text: root.errorText !== "" ? root.errorText : root.helperText
        textFormat: Text.PlainText
        color: root.errorText !== "" ? Theme.colors.danger : Theme.colors.textMuted
        font: Theme.text.bodySmall
        wrapMode: Text.Wrap
    }
}
