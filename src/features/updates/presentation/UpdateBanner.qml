import QtQuick
import QtQuick.Layouts
import Pelm

// The strip above the sections that offers a newer release: nothing at all
// while there is none.
Item {
    id: root
    objectName: "updateBanner"

    readonly property bool shown: Shell.updateAvailable

    implicitHeight: shown ? 48 : 0
    height: implicitHeight
    visible: shown
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 0

        AppIcon {
            name: "download"
            size: 20
            color: Theme.primary
        }
        Text {
            objectName: "updateBannerText"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            text: Shell.updateTitle
            elide: Text.ElideRight
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        AppButton {
            objectName: "updateDownload"
            label: "Скачать"
            variant: "ghost"
            size: "sm"
            onClicked: Shell.downloadUpdate(root)
        }
        AppIconButton {
            objectName: "updateLater"
            icon: "x"
            tooltip: "Позже"
            onClicked: Shell.dismissUpdate()
        }
    }
}
