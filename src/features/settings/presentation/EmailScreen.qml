import QtQuick
import Pelm.Core
import Pelm.Settings

// Changes the sign-in address.
Item {
    id: root

    objectName: "emailScreen"

    EmailForm {
        id: form

        objectName: "emailForm"
        onReleaseFocus: root.forceActiveFocus()
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Почта"

        ErrorBanner {
            objectName: "emailBanner"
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
            objectName: "addressCard"
            width: parent.width
            title: "Адрес для входа и писем"
            subtitle: form.currentVerified ? "Текущий адрес подтверждён" : "Текущий адрес не подтверждён"

            Column {
                width: parent.width
                spacing: 14

                AppInput {
                    id: emailField

                    objectName: "emailField"
                    width: parent.width
                    label: "E-mail"
                    hint: "name@example.ru"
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
                    width: parent.width
                    label: "Текущий пароль"
                    hint: "••••••••"
                    autofillHints: ["password"]
                    errorText: form.passwordError
                    onTextChanged: form.password = text
                    onSubmitted: form.submit()
                }

                SettingsNote {
                    text: "После смены на новый адрес придёт письмо со ссылкой. Пока она не открыта, приложение и сайт закрыты — как после регистрации."
                }

                BusyButton {
                    objectName: "submitButton"
                    width: parent.width
                    label: "Сменить почту"
                    busy: form.busy
                    onClicked: form.submit()
                }
            }
        }
    }

    Component.onCompleted: emailField.text = form.email
}
