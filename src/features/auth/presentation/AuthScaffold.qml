pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core

// The frame of the account screens: the marketing background, a transparent
// header with the logo and the theme switch, and a frosted card in the middle
// holding the icon tile, the heading, the screen's form and an optional
// footer line.
Item {
    id: root

    property string title: ""
    property string subtitle: ""
    property string icon: "lock"
    property bool showBack: false
    property real maxWidth: 448
    property Item footer: null
    default property alias content: body.data
    readonly property real cardWidth: Math.min(maxWidth, width - 32)
    // The decoration (the background's rings and discs, the card's shadow
    // and glass) waits for the first frame.
    readonly property bool decorated: firstFrame.open

    signal back()

    objectName: "authScaffold"

    FrameGate {
        id: firstFrame
    }

    // The background: page tones, four faint rings and two soft discs.
    Item {
        id: background
        anchors.fill: parent
        clip: true

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.colors.background }
                GradientStop { position: 1; color: Theme.colors.surfaceMuted }
            }
        }

        // Made once the first frame has shown the form, as are the card's
        // shadow and glass: that frame draws only what the form needs.
        Loader {
            anchors.fill: parent
            active: root.decorated
            source: "AuthDecor.qml"
        }
    }

    // The header lies over the background, without a strip of its own. It
    // comes first in the tree, so that Tab reaches its buttons before the
    // card's, as they stand on screen; `z` keeps it drawn above the card.
    Item {
        id: header

        z: 1
        width: parent.width
        height: 64

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: root.showBack ? 8 : 16
            spacing: 4

            AppIconButton {
                objectName: "authBack"
                visible: root.showBack
                anchors.verticalCenter: parent.verticalCenter
                icon: "arrow-left"
                tooltip: "Назад"
                onClicked: root.back()
            }

            BrandLogo {
                anchors.verticalCenter: parent.verticalCenter
                size: 32
                withText: true
            }
        }

        ThemeToggleAction {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 12
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 80 + 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: card

            objectName: "authCard"
            width: root.cardWidth
            height: inner.height + 12
            x: (scroller.width - width) / 2
            y: Math.max(80, (scroller.height - height) / 2)

            BoxShadows {
                visible: root.decorated
                anchors.fill: parent
                anchors.margins: -extent
                radius: 22
                shadows: Theme.colors.floatingShadow
            }

            // Frosted: the background's rings and discs show through blurred.
            GlassBackdrop {
                objectName: "authCardGlass"
                visible: root.decorated
                anchors.fill: parent
                source: background
                radius: 22
                deviation: 16
                fill: Theme.colors.glassStrong
                borderColor: Theme.colors.border
                borderWidth: 1
            }

            Rectangle {
                id: inner

                x: 6
                y: 6
                width: parent.width - 12
                height: column.implicitHeight + 56
                radius: 18
                color: Theme.colors.surface
                clip: true

                Rectangle {
                    width: parent.width
                    height: 3
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Theme.ink.indigoDeep }
                        GradientStop { position: 0.5; color: Theme.ink.violet }
                        GradientStop { position: 1; color: Theme.ink.magenta }
                    }
                }

                Column {
                    id: column

                    x: 24
                    y: 28
                    width: parent.width - 48
                    spacing: 0

                    Rectangle {
                        width: 40
                        height: 40
                        radius: 12
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Theme.ink.indigo }
                            GradientStop { position: 1; color: Theme.ink.violet }
                        }

                        AppIcon {
                            anchors.centerIn: parent
                            name: root.icon
                            size: 20
                            color: Theme.ink.white
                        }
                    }

                    Item { width: 1; height: 16 }

                    Text {
                        objectName: "authTitle"
                        width: parent.width
                        text: root.title
                        textFormat: Text.PlainText
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 24
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }

                    Item { width: 1; height: 6 }

                    Text {
                        objectName: "authSubtitle"
                        width: parent.width
                        text: root.subtitle
                        textFormat: Text.PlainText
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }

                    Item { width: 1; height: 24 }

                    Column {
                        id: body

                        width: parent.width
                        spacing: 16
                    }

                    Item {
                        visible: root.footer !== null
                        width: parent.width
                        height: visible ? 24 : 0
                    }

                    Rectangle {
                        visible: root.footer !== null
                        width: parent.width
                        height: 1
                        color: Theme.colors.border
                    }

                    Item {
                        visible: root.footer !== null
                        width: parent.width
                        height: root.footer ? root.footer.implicitHeight + 16 : 0

                        Item {
                            y: 16
                            x: (parent.width - width) / 2
                            width: root.footer ? root.footer.implicitWidth : 0
                            height: root.footer ? root.footer.implicitHeight : 0
                            children: root.footer ? [root.footer] : []
                        }
                    }
                }
            }
        }
    }
}
