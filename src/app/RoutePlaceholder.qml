import QtQuick
import Pelm.Theme

// The page shown for a route name that no module's screen file carries.
// Every route of the table has its screen; this stands in only for a name
// that is not one, rather than leaving the stack without a page.
Rectangle {
    id: page
    objectName: "routePlaceholder"
    // The route's screen, for tests; not shown.
    property string routeName: ""
    property string location: ""
    color: Theme.colors.background

    Column {
        anchors.centerIn: parent
        spacing: 12
        width: Math.min(parent.width - 48, 480)

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Этот раздел ещё не готов"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.text.titleLarge
            color: Theme.colors.textPrimary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.location
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
        }
    }
}
