import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Auth

// Asks the service to send a password-reset link.
Item {
    id: root

    objectName: "forgotPasswordScreen"

    ForgotPasswordForm {
        id: form

        onReleaseFocus: root.forceActiveFocus()
    }

    AuthScaffold {
        anchors.fill: parent
        title: "Забыли пароль?"
        subtitle: "Укажите e-mail — мы отправим ссылку для сброса пароля."
        icon: "lock"
        showBack: true
        maxWidth: 448
        onBack: form.close()

        ErrorBanner {
            objectName: "forgotBanner"
            width: parent.width
            visible: !form.sent && form.showBanner
            message: form.bannerText
        }

        AppInput {
            objectName: "emailField"
            visible: !form.sent
            width: parent.width
            label: "E-mail"
            hint: "name@example.ru"
            icon: "at"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            autofillHints: ["email"]
            autofocus: true
            errorText: form.emailError
            onTextChanged: form.email = text
            onSubmitted: form.submit()
        }

        BusyButton {
            objectName: "submitButton"
            visible: !form.sent
            width: parent.width
            label: "Отправить ссылку"
            busy: form.busy
            onClicked: form.submit()
        }

        AppButton {
            objectName: "backToLoginButton"
            visible: !form.sent
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "ghost"
            label: "Вернуться ко входу"
            onClicked: form.close()
        }

        Rectangle {
            objectName: "sentPanel"
            visible: form.sent
            width: parent.width
            height: sentRow.implicitHeight + 32
            radius: 14
            color: Theme.colors.surfaceMuted

            Row {
                id: sentRow

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                AppIcon {
                    name: "mail-check"
                    size: 24
                    color: Theme.ink.indigo
                }

                Text {
                    width: parent.width - 36
                    text: "Если адрес есть, письмо ушло. Откройте ссылку из него — она ведёт на экран нового пароля."
                    color: Theme.colors.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }
        }

        BusyButton {
            objectName: "sentBackButton"
            visible: form.sent
            width: parent.width
            label: "Вернуться ко входу"
            onClicked: form.close()
        }
    }
}
