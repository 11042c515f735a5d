import QtQuick
import Pelm.Theme
import Pelm.Core

// Switches between the light and the dark theme from the one shown now.
HeaderAction {
    objectName: "themeToggle"
    icon: Theme.isDark ? "sun" : "moon"
    tooltip: Theme.isDark ? "Светлая тема" : "Тёмная тема"
    onClicked: Theme.toggle()
}
