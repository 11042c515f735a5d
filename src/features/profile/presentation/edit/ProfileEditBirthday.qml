import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Profile

// The birthday of the profile editor: the day in words, or "Не указан";
// pressing it opens the date sheet, the cross beside a day clears it.
Column {
    id: root

    property ProfileEditPage page: null
    readonly property string errorText: page ? page.birthdayError : ""
    readonly property bool hasDay: page ? page.hasBirthday : false
    readonly property string dayText: page ? page.birthdayText : ""

    width: parent ? parent.width : implicitWidth
    spacing: 0

    AppLabel {
        width: root.width
        text: "День рождения"
    }

    Item {
        width: root.width
        height: 40

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.colors.inputFill
            border.width: pick.activeFocus ? 1.5 : 1
            border.color: root.errorText !== "" ? Theme.ink.redLight
                                                : pick.activeFocus ? Theme.focus : Theme.colors.inputBorder
        }

        KitPressable {
            id: pick

            objectName: "birthdayPick"
            anchors.fill: parent
            label: "День рождения: " + root.dayText
            description: root.errorText
            onClicked: {
                if (root.page)
                    root.page.pickBirthday()
            }

            Text {
                objectName: "birthdayText"
                x: 12
                width: parent.width - 52
                anchors.verticalCenter: parent.verticalCenter
                text: root.dayText
                textFormat: Text.PlainText
                color: root.hasDay ? Theme.colors.textPrimary : Theme.colors.textSecondary
                font: Theme.text.bodyMedium
                elide: Text.ElideRight
            }
        }

        AppIcon {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.hasDay
            name: "calendar"
            size: 18
            color: Theme.colors.textMuted
        }

        AppIconButton {
            objectName: "birthdayClear"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasDay
            icon: "x"
            tooltip: "Очистить"
            onClicked: {
                if (root.page)
                    root.page.clearBirthday()
            }
        }
    }

    Text {
        width: root.width
        topPadding: 4
        visible: root.errorText !== ""
        text: root.errorText
        textFormat: Text.PlainText
        color: Theme.colors.danger
        font: Theme.text.bodySmall
        wrapMode: Text.Wrap
    }
}
