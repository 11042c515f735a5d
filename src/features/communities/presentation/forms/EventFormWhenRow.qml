import QtQuick
import Pelm.Theme
import Pelm.Core

// One time of the event form ("Начало", "Конец"): its icon, its name over
// the time (or what stands for none), a way to clear it or the chevron, and
// the service's word on it under the row.
Column {
    id: root

    property string label: ""
    property string icon: ""
    property string value: ""
    property bool hasValue: false
    // Offer "Убрать" while a time is set.
    property bool clearable: false
    property string errorText: ""

    signal picked()
    signal cleared()

    width: parent ? parent.width : implicitWidth
    spacing: 0

    Item {
        width: root.width
        height: 56

        KitPressable {
            id: press

            objectName: "whenPress"
            anchors.fill: parent
            label: root.label + ": " + root.value
            description: root.errorText
            onClicked: root.picked()

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.colors.hover
                visible: press.hovered
            }
        }

        AppIcon {
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 20
            color: Theme.colors.textMuted
        }

        Column {
            x: 36
            width: parent.width - x - 48
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                width: parent.width
                text: root.label
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            Text {
                objectName: "whenValue"
                width: parent.width
                text: root.value
                textFormat: Text.PlainText
                color: root.errorText !== "" ? Theme.colors.danger
                                             : root.hasValue ? Theme.colors.textSecondary : Theme.colors.textMuted
                font: Theme.text.bodySmall
                elide: Text.ElideRight
            }
        }

        AppIcon {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: !(root.clearable && root.hasValue)
            name: "chevron-right"
            size: 18
            color: Theme.colors.textFaint
        }

        AppIconButton {
            objectName: "whenClear"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.clearable && root.hasValue
            icon: "x"
            tooltip: "Убрать"
            onClicked: root.cleared()
        }
    }

    Text {
        objectName: "whenError"
        width: root.width
        leftPadding: 36
        bottomPadding: 6
        visible: root.errorText !== ""
        text: root.errorText
        textFormat: Text.PlainText
        color: Theme.colors.danger
        font: Theme.text.bodySmall
        wrapMode: Text.Wrap
    }
}
