import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// A password field with a show/hide switch; the text stays hidden until the
// eye is tapped, for the life of the field.
Column {
    id: root

    property string label: ""
    property alias text: input.text
    property alias hint: input.hint
    property alias errorText: input.errorText
    // A view at the end of the label row (the sign-in screen's link).
    property Item trailing: null
    property var autofillHints: []
    property bool obscured: true
    readonly property alias field: input.field

    signal submitted(string text)

    spacing: 0

    RowLayout {
        width: root.width
        spacing: 8

        AppLabel {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            text: root.label
        }

        Item {
            Layout.alignment: Qt.AlignBottom
            implicitWidth: root.trailing ? root.trailing.implicitWidth : 0
            implicitHeight: root.trailing ? root.trailing.implicitHeight + 6 : 0
            children: root.trailing ? [root.trailing] : []
        }
    }

    KitTextField {
        id: input

        width: root.width
        label: root.label
        icon: "lock"
        obscured: root.obscured
        onSubmitted: text => root.submitted(text)
        trailing: AppIconButton {
            objectName: "passwordEye"
            anchors.centerIn: parent
            icon: root.obscured ? "eye" : "eye-off"
            tooltip: root.obscured ? "Показать пароль" : "Скрыть пароль"
            color: Theme.colors.textFaint
            onClicked: root.obscured = !root.obscured
        }
    }
}
