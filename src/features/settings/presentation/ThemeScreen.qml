pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Core
import Pelm.Settings

// Chooses the light, dark or system look; the choice applies at once.
Item {
    id: root

    objectName: "themeScreen"

    ThemeChoice {
        id: choice

        objectName: "themeChoice"
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Тема"

        SectionCard {
            width: parent.width
            title: "Оформление"
            contentPadding: 0

            Column {
                width: parent.width

                Repeater {
                    model: choice.options

                    SettingsRadioTile {
                        required property var modelData

                        objectName: "themeOption:" + modelData.mode
                        title: modelData.title
                        subtitle: modelData.subtitle
                        icon: modelData.icon
                        checked: choice.mode === modelData.mode
                        onClicked: choice.choose(modelData.mode)
                    }
                }
            }
        }
    }
}
