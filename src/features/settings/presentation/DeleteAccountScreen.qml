import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Settings

// Deletes the account, after the password, the ticked box and a question.
Item {
    id: root

    objectName: "deleteAccountScreen"

    DeleteAccountForm {
        id: form

        objectName: "deleteForm"
        onReleaseFocus: root.forceActiveFocus()
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Удалить аккаунт"

        ErrorBanner {
            objectName: "deleteBanner"
            width: parent.width
            visible: form.showBanner
            message: form.bannerText
        }

        Item {
            width: 1
            height: 12
            visible: form.showBanner
        }

        SectionCard {
            width: parent.width
            title: "Это необратимо"

            Column {
                width: parent.width
                spacing: 14

                Text {
                    width: parent.width
                    text: "Аккаунт, профиль, записи, фотографии, комментарии и переписка будут удалены без возможности восстановления. Сообщества, которыми вы владеете, сначала нужно передать или удалить."
                    textFormat: Text.PlainText
                    color: Theme.colors.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }

                AppPasswordField {
                    objectName: "passwordField"
                    width: parent.width
                    label: "Подтвердите паролем"
                    hint: "••••••••"
                    autofillHints: ["password"]
                    errorText: form.passwordError
                    onTextChanged: form.password = text
                    onSubmitted: form.submit()
                }

                SettingsCheckTile {
                    objectName: "consentTile"
                    title: "Я понимаю, что данные нельзя будет вернуть"
                    checked: form.consent
                    onToggled: value => form.consent = value
                }

                BusyButton {
                    objectName: "submitButton"
                    width: parent.width
                    label: "Удалить аккаунт"
                    destructive: true
                    enabled: form.consent
                    busy: form.busy
                    onClicked: form.submit()
                }

                Text {
                    objectName: "consentNote"
                    width: parent.width
                    visible: !form.consent
                    text: "Поставьте галочку, чтобы кнопка стала активной."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.danger
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
