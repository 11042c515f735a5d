import QtQuick
import Pelm.Theme

// One rounded block of the settings loading placeholder.
Rectangle {
    implicitWidth: 44
    implicitHeight: 24
    radius: 6
    color: Theme.colors.surface
}
