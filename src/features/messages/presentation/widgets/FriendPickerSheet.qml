import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// One friend, picked over the whole window: it finishes once, with the
// pelm::User tapped, or with nothing when closed by the way back or Escape.
ResultPopup {
    id: root

    objectName: "friendPickerSheet"

    // Ids (numbers) of people not offered.
    property var excludedIds: []

    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    padding: 0

    background: Rectangle {
        color: Theme.colors.background
    }

    NewConversationBody {
        id: body

        property Item backButton: AppIconButton {
            objectName: "pickerBack"
            icon: "arrow-left"
            iconSize: 22
            tooltip: "Назад"
            onClicked: root.close()
        }

        anchors.fill: parent
        focus: true
        excludedIds: root.excludedIds
        pickOne: true
        leading: backButton
        onPicked: (user) => root.finish(user)
    }
}
