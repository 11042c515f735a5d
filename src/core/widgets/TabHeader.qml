import QtQuick
import Pelm.Core

// The header of the five section screens. Wide windows: the title, then the
// screen's own actions and the theme switch. Narrow ones: the brand, then the
// screen's actions, search, the theme switch and the bell with the unread
// count. Children of a TabHeader are the screen's actions.
AppHeader {
    id: root
    objectName: "tabHeader"

    property string tabTitle: ""
    default property alias screenActions: screenRow.data
    readonly property bool wide: Breakpoints.isWide(Window.window ? Window.window.width : width)

    title: wide ? tabTitle : ""
    showBack: wide
    titleSpacing: wide ? -1 : 16
    titleItem: wide ? null : brand

    property Item brand: BrandLogo {
        size: 32
        withText: true
    }

    Row {
        id: screenRow
        objectName: "tabHeaderScreenActions"
        spacing: 0
    }
    HeaderAction {
        objectName: "tabHeaderSearch"
        visible: !root.wide
        icon: "search"
        tooltip: "Поиск"
        onClicked: Navigation.push("/search")
    }
    ThemeToggleAction {}
    HeaderAction {
        objectName: "tabHeaderBell"
        visible: !root.wide
        icon: "bell"
        tooltip: "Уведомления"
        count: Unread.notifications
        onClicked: Navigation.go("/notifications")
    }
}
