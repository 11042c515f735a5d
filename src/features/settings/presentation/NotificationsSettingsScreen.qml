pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Core
import Pelm.Settings

// Which events the service tells about, and the e-mail digest; every switch
// is saved as soon as it moves.
Item {
    id: root

    objectName: "notificationsSettingsScreen"

    NotificationSettingsPage {
        id: page

        objectName: "notificationsPage"
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Уведомления"
        body: page.state === PageState.ready ? null : stateView

        SectionCard {
            objectName: "categoriesCard"
            width: parent.width
            title: "О чём сообщать"
            contentPadding: 0

            Column {
                width: parent.width

                Repeater {
                    model: page.categories

                    SettingsSwitchTile {
                        required property var modelData

                        objectName: "category:" + modelData.key
                        title: modelData.label
                        subtitle: modelData.description
                        checked: page.switches[modelData.key] === true
                        onToggled: value => page.setNotification(modelData.key, value)
                    }
                }
            }
        }

        Item {
            width: 1
            height: 12
        }

        SectionCard {
            width: parent.width
            title: "Письма"
            contentPadding: 0

            SettingsSwitchTile {
                objectName: "digestSwitch"
                title: "Письма о пропущенном"
                subtitle: "Дайджест непрочитанного на почту, если вы давно не заходили."
                checked: page.digestEnabled
                onToggled: value => page.setDigest(value)
            }
        }
    }

    SettingsPageState {
        id: stateView

        visible: page.state !== PageState.ready
        rows: 6
        pageState: page.state
        message: page.errorMessage
        onRetry: page.retry()
    }
}
