import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Auth

// Sign-in with e-mail and password. The session controller does the work;
// the route table leaves this screen once the session is signed in.
Item {
    id: root

    // Kept out of the tree until the banner asks for it.
    property Item resendButton: AppButton {
        objectName: "resendButton"
        variant: "ghost"
        size: "sm"
        label: form.resendLabel
        enabled: !form.resending
        onClicked: form.resend()
    }

    objectName: "loginScreen"

    LoginForm {
        id: form

        onReleaseFocus: root.forceActiveFocus()
    }

    AuthScaffold {
        anchors.fill: parent
        title: "С возвращением"
        subtitle: "Войдите, чтобы вернуться к друзьям и лентам."
        icon: "lock"
        showBack: false
        maxWidth: 448
        footer: Row {
            spacing: 4

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Нет аккаунта?"
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            AuthLink {
                objectName: "registerLink"
                anchors.verticalCenter: parent.verticalCenter
                label: "Зарегистрироваться"
                strong: true
                onClicked: form.openRegister()
            }
        }

        ErrorBanner {
            objectName: "loginBanner"
            width: parent.width
            visible: form.showBanner
            message: form.bannerText
            action: form.showResend ? root.resendButton : null
        }

        AppInput {
            id: emailField

            objectName: "emailField"
            width: parent.width
            label: "E-mail"
            hint: "name@example.ru"
            icon: "mail"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            autofillHints: ["email"]
            autofocus: true
            errorText: form.emailError
            onTextChanged: form.email = text
            onSubmitted: passwordField.field.forceActiveFocus()
        }

        AppPasswordField {
            id: passwordField

            objectName: "passwordField"
            width: parent.width
            label: "Пароль"
            hint: "••••••••"
            autofillHints: ["password"]
            errorText: form.passwordError
            onTextChanged: form.password = text
            onSubmitted: form.submit()
            trailing: AuthLink {
                objectName: "forgotLink"
                label: "Забыли пароль?"
                onClicked: form.openForgotPassword()
            }
        }

        // The box and its words are one check box.
        KitPressable {
            objectName: "rememberRow"
            role: Accessible.CheckBox
            checkable: true
            checked: form.remember
            label: "Запомнить меня"
            // Around the box and the words, not over them.
            focusRing.outset: 4
            focusRadius: 10
            implicitWidth: rememberContent.implicitWidth
            implicitHeight: rememberContent.implicitHeight
            onClicked: form.remember = !form.remember

            Row {
                id: rememberContent

                spacing: 10

                AuthCheckBox {
                    objectName: "rememberBox"
                    anchors.verticalCenter: parent.verticalCenter
                    interactive: false
                    checked: form.remember
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Запомнить меня"
                    color: Theme.colors.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
        }

        BusyButton {
            objectName: "submitButton"
            width: parent.width
            label: form.submitLabel
            busy: form.busy
            onClicked: form.submit()
        }

        Text {
            objectName: "buildLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: form.buildLabel
            textFormat: Text.PlainText
            color: Theme.colors.textFaint
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }
}
