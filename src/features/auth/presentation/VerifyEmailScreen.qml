import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Auth

// Waits for the address to be confirmed by the link in the e-mail.
Item {
    id: root

    objectName: "verifyEmailScreen"

    VerifyEmailForm {
        id: form
    }

    AuthScaffold {
        anchors.fill: parent
        title: "Подтвердите почту"
        subtitle: "Остался один шаг — письмо уже в пути."
        icon: "mail"
        showBack: false
        maxWidth: 448

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "mail"
            size: 48
            color: Theme.colors.textMuted
            opacity: 0.7
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Подтвердите e-mail"
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
        }

        Text {
            objectName: "verifyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            lineHeight: 1.45
            color: Theme.colors.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            text: form.bodyHtml
        }

        ErrorBanner {
            objectName: "verifyBanner"
            width: parent.width
            visible: form.showBanner
            message: form.bannerText
        }

        BusyButton {
            objectName: "checkButton"
            width: parent.width
            label: "Я подтвердил"
            busy: form.busy
            onClicked: form.check()
        }

        AppButton {
            objectName: "resendButton"
            width: parent.width
            expanded: true
            variant: "secondary"
            label: form.resendLabel
            enabled: form.canResend
            onClicked: form.resend()
        }

        AppButton {
            objectName: "logoutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "ghost"
            label: "Выйти"
            onClicked: form.logout()
        }
    }

    // The page's own message bar at the bottom of the window.
    Rectangle {
        objectName: "messageBar"
        visible: form.barMessage !== ""
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 560)
        height: barText.implicitHeight + 28
        radius: 10
        color: Theme.isDark ? Theme.ink.gray200 : Theme.ink.gray800

        Text {
            id: barText

            objectName: "messageBarText"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            text: form.barMessage
            textFormat: Text.PlainText
            color: Theme.isDark ? Theme.ink.gray900 : Theme.ink.white
            font.family: Theme.fontFamily
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }

        Timer {
            running: form.barMessage !== ""
            interval: 4000
            onTriggered: form.dismissBar()
        }
    }
}
