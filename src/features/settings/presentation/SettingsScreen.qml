pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Core
import Pelm.Settings

// The account settings menu: five groups of pages and sign-out.
Item {
    id: root

    objectName: "settingsScreen"

    SettingsHub {
        id: hub

        objectName: "settingsHub"
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Настройки аккаунта"

        Column {
            width: parent.width
            spacing: 12

            Repeater {
                model: hub.groups

                TileGroup {
                    id: group

                    required property var modelData
                    required property int index

                    objectName: "settingsGroup" + index
                    width: parent.width

                    Repeater {
                        // Not a row of its own: the card draws its hairlines
                        // between visible rows only.
                        visible: false
                        model: group.modelData

                        SettingsTile {
                            required property var modelData

                            objectName: "settingsTile:" + (modelData.route !== "" ? modelData.route : "logout")
                            icon: modelData.icon
                            title: modelData.title
                            subtitle: modelData.subtitle
                            danger: modelData.danger
                            chevron: modelData.route !== ""
                            onClicked: hub.activate(modelData.route)
                        }
                    }
                }
            }
        }
    }
}
