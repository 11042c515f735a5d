import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// The strip above the sections that offers a newer release: nothing at all
// while there is none. It wears the colour scheme's primary, which is lighter
// in the dark theme. Whoever places it tells it the offer and acts on it.
Item {
    id: root
    objectName: "updateBanner"

    property bool available: false
    property string title: ""
    readonly property bool shown: available

    signal download()
    signal dismiss()

    implicitHeight: shown ? 48 : 0
    height: implicitHeight
    visible: shown
    clip: true

    Rectangle {
        anchors.fill: parent
        objectName: "updateBannerTint"
        color: Theme.alpha(Theme.schemePrimary, 0.10)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 0

        AppIcon {
            objectName: "updateBannerIcon"
            name: "download"
            size: 20
            color: Theme.schemePrimary
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "updateBannerText"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colors.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        TextButton {
            objectName: "updateDownload"
            label: "Скачать"
            onClicked: root.download()
        }
        AppIconButton {
            objectName: "updateLater"
            icon: "x"
            iconSize: 18
            tooltip: "Позже"
            onClicked: root.dismiss()
        }
    }
}
