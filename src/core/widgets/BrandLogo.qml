import QtQuick
import Pelm.Theme
import Pelm.Core

// The application's mark, with the product name beside it on request.
Row {
    id: root

    property real size: 32
    property bool withText: false

    spacing: 8

    BrandMark {
        width: root.size
        height: root.size
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.withText
        text: "Пелм"
        color: Theme.colors.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(1, root.size * 0.625)
        font.weight: Font.Bold
        font.letterSpacing: -0.4
        lineHeight: 1
    }
}
