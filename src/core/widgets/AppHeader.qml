import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// The page header: 64 px over a frosted glass strip with a bottom
// hairline, a leading slot (the back button on pushed pages), the title and
// the actions, and an optional view under the bar.
Item {
    id: root

    property string title: ""
    // A view in place of the title text (the brand logo of the tab headers).
    property Item titleItem: null
    // Negative: 4 with a leading view or a way back, else 16.
    property real titleSpacing: -1
    default property alias actions: actionRow.data
    property Item leading: null
    property Item bottomItem: null
    property bool showBack: true
    // Set while page content scrolls under the header: it then casts a shadow.
    property bool scrolledUnder: false
    // Whether there is a page to go back to.
    property bool canGoBack: Navigation.canPop
    // What scrolls under the header, blurred behind its glass: a view beside
    // the header, never one that holds it. Without one the glass is only the
    // translucent fill.
    property Item backdrop: null

    readonly property bool hasLeading: leading !== null || (showBack && canGoBack)
    readonly property real effectiveTitleSpacing: titleSpacing >= 0 ? titleSpacing
                                                  : (leading !== null || canGoBack) ? 4 : 16
    readonly property real preferredHeight: 64 + (bottomItem ? bottomItem.implicitHeight : 0)

    implicitWidth: 400
    implicitHeight: preferredHeight
    z: 10

    BoxShadows {
        anchors.fill: parent
        anchors.margins: -extent
        visible: root.scrolledUnder
        shadows: [{ "color": Theme.isDark ? Theme.alpha(Theme.ink.black, 0.8) : Theme.alpha(Theme.ink.slate900, 0.45), "x": 0, "y": 4, "blur": 10, "spread": -4 }]
    }

    // Frosted: the page content under the bar blurred and a little more
    // saturated, under the translucent fill.
    GlassBackdrop {
        objectName: "headerGlass"
        anchors.fill: parent
        source: root.backdrop
        deviation: 12
        saturation: 0.35
        fill: Theme.colors.glass
    }

    Rectangle {
        // The glint along the top edge.
        width: parent.width
        height: 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Theme.isDark ? Theme.alpha(Theme.ink.white, 0.1) : Theme.alpha(Theme.ink.white, 0.7) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.colors.border
    }

    RowLayout {
        id: bar

        width: parent.width
        height: 64
        spacing: 0

        Item {
            visible: root.hasLeading
            Layout.preferredWidth: 56
            Layout.fillHeight: true

            Item {
                anchors.centerIn: parent
                width: root.leading ? root.leading.implicitWidth : 0
                height: root.leading ? root.leading.implicitHeight : 0
                children: root.leading ? [root.leading] : []
            }

            AppBackButton {
                objectName: "headerBack"
                anchors.centerIn: parent
                visible: root.leading === null && root.showBack && root.canGoBack
            }
        }

        Item {
            Layout.preferredWidth: root.effectiveTitleSpacing
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: root.titleItem ? Math.min(root.titleItem.implicitWidth, parent.width) : 0
                height: root.titleItem ? root.titleItem.implicitHeight : 0
                children: root.titleItem ? [root.titleItem] : []
            }

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: root.titleItem === null
                text: root.title
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }

        Row {
            id: actionRow

            Layout.alignment: Qt.AlignVCenter
            spacing: 0
        }

        Item {
            visible: actionRow.children.length > 0
            Layout.preferredWidth: 8
        }
    }

    Item {
        y: 64
        width: parent.width
        height: root.bottomItem ? root.bottomItem.implicitHeight : 0
        children: root.bottomItem ? [root.bottomItem] : []
    }
}
