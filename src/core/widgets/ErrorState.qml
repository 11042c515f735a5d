import QtQuick
import Pelm.Core

// A failed load: the cloud icon, "Не удалось загрузить", the message and,
// when the screen can retry, the button "Повторить".
EmptyState {
    id: root

    property string message: ""
    property bool canRetry: false

    signal retry()

    icon: "cloud-off"
    title: "Не удалось загрузить"
    subtitle: message
    horizontalPadding: 16
    verticalPadding: 40
    action: canRetry ? retryButton : null

    AppButton {
        id: retryButton

        objectName: "retryButton"
        visible: root.canRetry
        label: "Повторить"
        variant: "secondary"
        size: "md"
        icon: "refresh"
        onClicked: root.retry()
    }
}
