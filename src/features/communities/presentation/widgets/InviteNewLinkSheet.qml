import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core

// How long a new invite link works and how many may enter by it (0: no
// limit for either). It finishes once: with {days, uses} for "Создать", with
// nothing (undefined) when dismissed.
Popup {
    id: root

    objectName: "newLinkSheet"

    property int days: 7
    property int uses: 10
    property var result: undefined
    property bool done: false

    signal finished(var result)

    function create() {
        result = { "days": root.days, "uses": root.uses }
        close()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 12

    background: Rectangle {
        objectName: "sheetBackground"
        color: Theme.colors.surface
        radius: 16

        Rectangle {
            // Squares the bottom corners against the window's edge.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }

    Column {
        width: parent.width
        spacing: 12

        SheetTitle {
            width: parent.width
            title: "Новая ссылка"
        }

        AppSelectField {
            objectName: "linkDaysField"
            x: 20
            width: parent.width - 40
            label: "Срок"
            options: [{ "value": 1, "label": "1 день" }, { "value": 7, "label": "7 дней" },
                      { "value": 30, "label": "30 дней" }, { "value": 0, "label": "Бессрочно" }]
            value: root.days
            onChanged: value => root.days = value === undefined ? 7 : value
        }

        AppSelectField {
            objectName: "linkUsesField"
            x: 20
            width: parent.width - 40
            label: "Предел входов"
            options: [{ "value": 1, "label": "1 вход" }, { "value": 10, "label": "10 входов" },
                      { "value": 100, "label": "100 входов" }, { "value": 0, "label": "Без предела" }]
            value: root.uses
            onChanged: value => root.uses = value === undefined ? 10 : value
        }

        SheetActions {
            width: parent.width
            actionLabel: "Создать"
            onCancelled: root.close()
            onTriggered: root.create()
        }
    }

    onOpened: forceActiveFocus()

    // A dialog declared in a view may be opened again.
    onAboutToShow: {
        result = undefined
        done = false
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(result)
    }
}
