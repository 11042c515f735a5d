import QtQuick
import Pelm

// The header of the five section screens: the title and the theme switch on
// wide windows; the brand, search, theme switch and the bell on narrow ones.
AppHeader {
    id: root
    objectName: "tabHeader"

    property string tabTitle: ""
    property int unreadNotifications: 0
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 900

    title: wide ? tabTitle : ""
    showBack: wide
    titleSpacing: wide ? -1 : 16
    titleItem: wide ? null : brand

    property Item brand: BrandLogo {
        size: 32
        withText: true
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
        count: root.unreadNotifications
        onClicked: Navigation.go("/notifications")
    }
}
