import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Auth

// Sets a new password with the token of a reset link.
Item {
    id: root

    // The path's token and the link's optional "email".
    property string token: ""
    property string email: ""

    objectName: "resetPasswordScreen"

    ResetPasswordForm {
        id: form

        token: root.token
        onReleaseFocus: root.forceActiveFocus()
    }

    Component.onCompleted: emailField.text = root.email

    AuthScaffold {
        anchors.fill: parent
        title: "Новый пароль"
        subtitle: "Придумайте пароль от 8 знаков — и можно входить."
        icon: "lock"
        showBack: true
        maxWidth: 448
        onBack: form.toLogin()

        ErrorBanner {
            objectName: "resetBanner"
            width: parent.width
            visible: !form.done && form.showBanner
            message: form.bannerText
        }

        AppInput {
            id: emailField

            objectName: "emailField"
            visible: !form.done
            width: parent.width
            label: "E-mail"
            icon: "at"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            autofillHints: ["email"]
            errorText: form.emailError
            onTextChanged: form.email = text
            onSubmitted: passwordField.field.forceActiveFocus()
        }

        AppPasswordField {
            id: passwordField

            objectName: "passwordField"
            visible: !form.done
            width: parent.width
            label: "Новый пароль"
            hint: "••••••••"
            autofillHints: ["newPassword"]
            errorText: form.passwordError
            onTextChanged: form.password = text
            onSubmitted: confirmationField.field.forceActiveFocus()
        }

        AppPasswordField {
            id: confirmationField

            objectName: "confirmationField"
            visible: !form.done
            width: parent.width
            label: "Повторите пароль"
            hint: "••••••••"
            errorText: form.passwordConfirmationError
            onTextChanged: form.passwordConfirmation = text
            onSubmitted: form.submit()
        }

        BusyButton {
            objectName: "submitButton"
            visible: !form.done
            width: parent.width
            label: "Сохранить пароль"
            busy: form.busy
            onClicked: form.submit()
        }

        AppButton {
            objectName: "backToLoginButton"
            visible: !form.done
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "ghost"
            label: "Вернуться ко входу"
            onClicked: form.toLogin()
        }

        Rectangle {
            objectName: "donePanel"
            visible: form.done
            width: parent.width
            height: doneRow.implicitHeight + 32
            radius: 14
            color: Theme.colors.surfaceMuted

            Row {
                id: doneRow

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                AppIcon {
                    name: "check-circle"
                    size: 24
                    color: Theme.primary
                }

                Text {
                    width: parent.width - 36
                    text: "Пароль изменён. Войдите с новым паролем."
                    color: Theme.colors.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }
        }

        BusyButton {
            objectName: "doneLoginButton"
            visible: form.done
            width: parent.width
            label: "Войти"
            onClicked: form.toLogin()
        }
    }
}
