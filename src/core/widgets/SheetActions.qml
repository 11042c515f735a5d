import QtQuick
import QtQuick.Layouts
import Pelm.Core

// The button row at the bottom of a sheet: "Отмена" and one action.
Item {
    id: root

    property string actionLabel: ""
    // Without an action the button is disabled.
    property bool actionEnabled: true
    property bool danger: false

    signal cancelled()
    signal triggered()

    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 28

    RowLayout {
        id: row
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 20
        anchors.topMargin: 12
        spacing: 8

        AppButton {
            objectName: "sheetCancel"
            label: "Отмена"
            variant: "secondary"
            size: "md"
            onClicked: root.cancelled()
        }

        AppButton {
            objectName: "sheetAction"
            label: root.actionLabel
            variant: root.danger ? "danger" : "primary"
            size: "md"
            enabled: root.actionEnabled
            onClicked: root.triggered()
        }
    }
}
