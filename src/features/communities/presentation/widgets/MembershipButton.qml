import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// The viewer's membership of a community and its one action: a plate for a
// state that takes no action here, a button that joins, applies, accepts or
// withdraws, and for a member who may leave the "Ещё" menu with "Выйти".
// `compact` is the list tile's form: small, short labels, the full width;
// otherwise the control keeps its own width at the right edge.
Item {
    id: root

    // A pelm::Community.
    property var community: null
    property bool compact: false
    // A join or leave of this community runs: nothing reacts meanwhile.
    property bool busy: false

    signal join()
    signal leave()

    readonly property var view: CommunityViews.membershipButton(root.community, root.compact)
    readonly property string kind: view.kind
    readonly property int boxHeight: compact ? 28 : 36
    readonly property bool hasPlate: kind === "plate" || kind === "softPlate" || kind === "memberMenu"
    readonly property real menuWidth: kind === "memberMenu" ? menuButton.width + 8 : 0

    objectName: "membershipButton"
    implicitWidth: kind === "button" ? button.implicitWidth : hasPlate ? plate.implicitWidth + menuWidth : 0
    implicitHeight: kind === "none" ? 0 : boxHeight

    function act() {
        if (root.view.action === "join")
            root.join()
        else if (root.view.action === "leave")
            root.leave()
    }

    function openMenu() {
        Dialogs.showAppMenu(menuButton, [{ "label": "Выйти", "icon": "logout", "key": "leave", "tone": MenuTone.danger }],
                            function (key) {
                                if (key === "leave")
                                    root.leave()
                            })
    }

    Rectangle {
        id: plate

        readonly property bool soft: root.kind === "softPlate" || root.kind === "memberMenu"

        objectName: "membershipPlate"
        visible: root.hasPlate
        x: root.compact ? 0 : root.width - root.menuWidth - width
        width: root.compact ? root.width - root.menuWidth : Math.min(implicitWidth, root.width - root.menuWidth)
        height: root.boxHeight
        implicitWidth: plateRow.implicitWidth + 24
        radius: 8
        color: soft ? Theme.colors.accentSoft : Theme.colors.surfaceMuted
        Accessible.role: Accessible.StaticText
        Accessible.name: plateLabel.text

        Row {
            id: plateRow

            anchors.centerIn: parent
            spacing: 6

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: plate.soft
                name: "check"
                size: 16
                color: Theme.colors.onAccentSoft
            }

            Text {
                id: plateLabel

                objectName: "membershipPlateLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.view.label
                textFormat: Text.PlainText
                color: plate.soft ? Theme.colors.onAccentSoft : Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: root.compact ? 12 : 14
                font.weight: Font.DemiBold
            }
        }
    }

    AppIconButton {
        id: menuButton

        objectName: "membershipMenuButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.kind === "memberMenu"
        enabled: !root.busy
        icon: "dots"
        tooltip: "Ещё"
        size: root.compact ? "xs" : "sm"
        onClicked: root.openMenu()
    }

    AppButton {
        id: button

        objectName: "membershipAction"
        visible: root.kind === "button"
        x: root.compact ? 0 : root.width - width
        width: root.compact ? root.width : Math.min(implicitWidth, root.width)
        label: root.view.label
        variant: root.view.variant === "" ? "soft" : root.view.variant
        size: root.compact ? "sm" : "md"
        busy: root.busy
        onClicked: root.act()
    }
}
