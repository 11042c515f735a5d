import QtQuick
import Pelm.Core
import Pelm.Settings

// Who sees the profile and the friend list, who may write, and whether web
// search engines may show the profile; saved with one button.
Item {
    id: root

    objectName: "privacyScreen"

    PrivacySettingsPage {
        id: page

        objectName: "privacyPage"
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Приватность"
        body: page.state === PageState.ready ? null : stateView

        ErrorBanner {
            objectName: "privacyBanner"
            width: parent.width
            visible: page.showBanner
            message: page.bannerText
        }

        Item {
            width: 1
            height: 12
            visible: page.showBanner
        }

        SectionCard {
            width: parent.width
            title: "Кто и что видит"

            Column {
                width: parent.width
                spacing: 14

                AppSelectField {
                    objectName: "profileVisibilityField"
                    width: parent.width
                    label: "Кто видит профиль"
                    value: page.profileVisibility
                    options: page.visibilityOptions
                    errorText: page.profileVisibilityError
                    onChanged: value => page.profileVisibility = value
                }

                AppSelectField {
                    objectName: "friendsVisibilityField"
                    width: parent.width
                    label: "Кто видит список друзей"
                    value: page.friendsVisibility
                    options: page.visibilityOptions
                    errorText: page.friendsVisibilityError
                    onChanged: value => page.friendsVisibility = value
                }

                AppSelectField {
                    objectName: "messagePrivacyField"
                    width: parent.width
                    label: "Кто может писать мне"
                    value: page.messagePrivacy
                    options: page.messagePrivacyOptions
                    errorText: page.messagePrivacyError
                    onChanged: value => page.messagePrivacy = value
                }
            }
        }

        Item {
            width: 1
            height: 12
        }

        SectionCard {
            width: parent.width
            title: "Поисковики"
            contentPadding: 0

            SettingsSwitchTile {
                objectName: "indexableSwitch"
                title: "Показывать профиль в поисковиках"
                subtitle: page.indexableSubtitle
                checked: page.indexable
                enabled: page.indexableEnabled
                onToggled: value => page.indexable = value
            }
        }

        Item {
            width: 1
            height: 16
        }

        BusyButton {
            objectName: "saveButton"
            width: parent.width
            label: "Сохранить"
            busy: page.busy
            onClicked: page.save()
        }
    }

    SettingsPageState {
        id: stateView

        visible: page.state !== PageState.ready
        rows: 4
        pageState: page.state
        message: page.errorMessage
        onRetry: page.retry()
    }
}
