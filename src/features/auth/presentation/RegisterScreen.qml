import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Auth

// Creates an account. After a success the session waits for the address to
// be confirmed and the route table moves on to the verification screen.
Item {
    id: root

    objectName: "registerScreen"

    RegisterForm {
        id: form

        onReleaseFocus: root.forceActiveFocus()
    }

    AuthScaffold {
        anchors.fill: parent
        title: "Создать аккаунт"
        subtitle: "Пара минут — и вы в «Пелме». Всё бесплатно и без рекламы."
        icon: "users-group"
        showBack: true
        maxWidth: 560
        onBack: form.close()
        footer: Row {
            spacing: 4

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Уже есть аккаунт?"
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            AuthLink {
                objectName: "loginLink"
                anchors.verticalCenter: parent.verticalCenter
                label: "Войти"
                strong: true
                onClicked: form.close()
            }
        }

        ErrorBanner {
            objectName: "registerBanner"
            width: parent.width
            visible: form.showBanner
            message: form.bannerText
        }

        AuthFieldPair {
            id: pair1

            width: parent.width

            AppInput {
                id: firstNameField

                objectName: "firstNameField"
                width: pair1.cellWidth
                label: "Имя"
                hint: "Иван"
                icon: "profile"
                autofillHints: ["givenName"]
                autofocus: true
                errorText: form.firstNameError
                onTextChanged: form.firstName = text
                onSubmitted: lastNameField.field.forceActiveFocus()
            }

            AppInput {
                id: lastNameField

                objectName: "lastNameField"
                width: pair1.cellWidth
                label: "Фамилия"
                hint: "Петров"
                icon: "profile"
                autofillHints: ["familyName"]
                errorText: form.lastNameError
                onTextChanged: form.lastName = text
                onSubmitted: emailField.field.forceActiveFocus()
            }
        }

        AuthFieldPair {
            id: pair2

            width: parent.width

            AppInput {
                id: emailField

                objectName: "emailField"
                width: pair2.cellWidth
                label: "E-mail"
                hint: "name@example.ru"
                icon: "at"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                autofillHints: ["email"]
                errorText: form.emailError
                onTextChanged: form.email = text
                onSubmitted: phoneField.field.forceActiveFocus()
            }

            AppInput {
                id: phoneField

                objectName: "phoneField"
                width: pair2.cellWidth
                label: "Телефон — необязательно"
                hint: "+7 900 123 45 67"
                icon: "phone"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                autofillHints: ["telephoneNumber"]
                errorText: form.phoneError
                onTextChanged: form.phone = text
                onSubmitted: usernameField.field.forceActiveFocus()
            }
        }

        AppInput {
            id: usernameField

            objectName: "usernameField"
            width: parent.width
            label: "Имя пользователя"
            hint: "ivan_petrov"
            icon: "at"
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            autofillHints: ["newUsername"]
            errorText: form.usernameError
            helperText: form.usernameNote
            onTextChanged: form.username = text
            onSubmitted: passwordField.field.forceActiveFocus()
        }

        AuthFieldPair {
            id: pair3

            width: parent.width

            AppPasswordField {
                id: passwordField

                objectName: "passwordField"
                width: pair3.cellWidth
                label: "Пароль"
                hint: "От 8 знаков"
                autofillHints: ["newPassword"]
                errorText: form.passwordError
                onTextChanged: form.password = text
                onSubmitted: confirmationField.field.forceActiveFocus()
            }

            AppPasswordField {
                id: confirmationField

                objectName: "confirmationField"
                width: pair3.cellWidth
                label: "Повторите пароль"
                hint: "••••••••"
                autofillHints: ["newPassword"]
                errorText: form.passwordConfirmationError
                onTextChanged: form.passwordConfirmation = text
                onSubmitted: form.submit()
            }
        }

        Rectangle {
            width: parent.width
            height: consents.implicitHeight + 28
            radius: 14
            color: Theme.colors.surfaceMuted

            Column {
                id: consents

                x: 14
                y: 14
                width: parent.width - 28
                spacing: 10

                ConsentTile {
                    objectName: "termsConsent"
                    width: parent.width
                    checked: form.acceptTerms
                    errorText: form.acceptTermsError
                    text: form.termsText
                    onToggled: form.acceptTerms = !form.acceptTerms
                    onLinkActivated: link => form.openLink(link)
                }

                ConsentTile {
                    objectName: "distributionConsent"
                    width: parent.width
                    checked: form.acceptDistribution
                    errorText: form.acceptDistributionError
                    text: form.distributionText
                    onToggled: form.acceptDistribution = !form.acceptDistribution
                    onLinkActivated: link => form.openLink(link)
                }
            }
        }

        BusyButton {
            objectName: "submitButton"
            width: parent.width
            label: "Зарегистрироваться"
            busy: form.busy
            onClicked: form.submit()
        }

        AppButton {
            objectName: "toLoginButton"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "ghost"
            label: "Уже есть аккаунт? Войти"
            onClicked: form.close()
        }
    }
}
