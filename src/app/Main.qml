import QtQuick

// The root view until the routed application replaces it.
Rectangle {
    id: root
    objectName: "rootView"
    color: "#F5F6FA"

    Text {
        anchors.centerIn: parent
        text: "Пелм"
        font.family: "Manrope"
        font.pixelSize: 40
        font.weight: Font.ExtraBold
        color: "#4F46E5"
    }
}
