import QtQuick
import Pelm.Core
import Pelm.Settings

// Changes the password; the other devices stay signed in.
Item {
    id: root

    objectName: "passwordScreen"

    PasswordForm {
        id: form

        objectName: "passwordForm"
        onReleaseFocus: root.forceActiveFocus()
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Пароль"

        ErrorBanner {
            objectName: "passwordBanner"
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
            title: "Смена пароля"

            Column {
                width: parent.width
                spacing: 14

                AppPasswordField {
                    objectName: "currentPasswordField"
                    width: parent.width
                    label: "Текущий пароль"
                    hint: "••••••••"
                    autofillHints: ["password"]
                    errorText: form.currentPasswordError
                    onTextChanged: form.currentPassword = text
                    onSubmitted: newField.field.forceActiveFocus()
                }

                AppPasswordField {
                    id: newField

                    objectName: "newPasswordField"
                    width: parent.width
                    label: "Новый пароль"
                    hint: "От 8 знаков"
                    autofillHints: ["newPassword"]
                    errorText: form.passwordError
                    onTextChanged: form.password = text
                    onSubmitted: repeatField.field.forceActiveFocus()
                }

                AppPasswordField {
                    id: repeatField

                    objectName: "repeatPasswordField"
                    width: parent.width
                    label: "Повторите новый пароль"
                    hint: "••••••••"
                    autofillHints: ["newPassword"]
                    errorText: form.passwordConfirmationError
                    onTextChanged: form.passwordConfirmation = text
                    onSubmitted: form.submit()
                }

                SettingsNote {
                    text: "Другие устройства останутся в сети — завершить их сессии можно в разделе «Сессии»."
                }

                BusyButton {
                    objectName: "submitButton"
                    width: parent.width
                    label: "Сменить пароль"
                    busy: form.busy
                    onClicked: form.submit()
                }
            }
        }
    }
}
