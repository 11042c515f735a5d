import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A yes-or-no question in a centred dialog. It finishes once, with true only
// when the action button was pressed.
Popup {
    id: root
    objectName: "confirmDialog"

    property string action: ""
    property string message: ""
    property string title: ""
    property bool danger: true

    property bool accepted: false
    property bool done: false

    signal finished(var result)

    function accept() {
        accepted = true
        close()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(384, (parent ? parent.width : 416) - 32)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    padding: 20

    background: Rectangle {
        radius: 16
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: root.danger ? Theme.colors.dangerSoft : Theme.colors.accentSoft

                AppIcon {
                    anchors.centerIn: parent
                    name: root.danger ? "trash" : "lock"
                    size: 20
                    color: root.danger ? Theme.colors.danger : Theme.colors.accent
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "confirmTitle"
                    Layout.fillWidth: true
                    visible: root.title !== ""
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    lineHeight: 1.5
                }

                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "confirmMessage"
                    Layout.fillWidth: true
                    text: root.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    lineHeight: 1.6
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            AppButton {
                objectName: "confirmCancel"
                label: "Отмена"
                variant: "secondary"
                size: "md"
                onClicked: root.close()
            }

            KitButton {
                id: actionButton
                objectName: "confirmAction"
                implicitHeight: 36
                leftPadding: 16
                rightPadding: 16
                Accessible.name: root.action
                scale: pressed ? 0.97 : 1
                Behavior on scale { NumberAnimation { duration: 200 } }
                onClicked: root.accept()

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 8
                    color: root.danger ? Theme.ink.redDeep : Theme.primary

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: Theme.ink.black
                        opacity: actionButton.pressed ? 0.12 : actionButton.hovered ? 0.06 : 0
                        Behavior on opacity { NumberAnimation { duration: 200 } }
                    }
                }

                contentItem: Text {
                    text: root.action
                    textFormat: Text.PlainText
                    color: Theme.ink.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    // A dialog declared in a view may be opened again.
    onAboutToShow: {
        accepted = false
        done = false
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(accepted)
    }
}
