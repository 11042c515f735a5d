import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Friends

// The friend lists of one person: each list ticked when it holds them, a
// tick putting them in or taking them out at once; below, a new list made
// for them and the way to the management page. It finishes with nothing
// when closed (a tap outside, Escape, or the way to the management page).
Popup {
    id: root

    objectName: "listsSheet"

    // The pelm::User whose lists these are.
    property var user: ({})

    property bool done: false

    signal finished(var result)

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

    Flickable {
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 0

            ListsSheetModel {
                id: sheet

                objectName: "listsSheetModel"
                user: root.user
            }

            Item {
                objectName: "listsSheetHeader"
                Layout.fillWidth: true
                implicitHeight: titles.implicitHeight + 12
                Accessible.role: Accessible.Heading
                Accessible.name: "В списках, " + sheet.personName

                Column {
                    id: titles

                    x: 20
                    width: parent.width - 40
                    spacing: 2

                    Text {
                        objectName: "sheetTitle"
                        width: parent.width
                        text: "В списках"
                        textFormat: Text.PlainText
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.Bold
                    }

                    Text {
                        objectName: "listsSheetPerson"
                        width: parent.width
                        text: sheet.personName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
            }

            Column {
                objectName: "listsLoading"
                Layout.fillWidth: true
                visible: sheet.view === ListsSheetModel.Loading
                Accessible.ignored: true

                Repeater {
                    model: 2

                    SkeletonListTile {
                        width: parent.width
                    }
                }
            }

            ErrorState {
                objectName: "listsError"
                Layout.fillWidth: true
                Layout.preferredHeight: 220
                visible: sheet.view === ListsSheetModel.Failed
                message: sheet.errorMessage
                canRetry: true
                verticalPadding: 8
                onRetry: sheet.retry()
            }

            Text {
                objectName: "listsEmpty"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 8
                Layout.bottomMargin: 12
                visible: sheet.view === ListsSheetModel.Empty
                text: "Списков пока нет. Список сужает аудиторию записи: «только друзья» → «только близкие»."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 13
                lineHeight: 1.4
            }

            Column {
                objectName: "listsRows"
                Layout.fillWidth: true
                visible: sheet.view === ListsSheetModel.Rows

                Repeater {
                    model: sheet.lists

                    ListCheckRow {
                        id: row

                        required property var item

                        objectName: "list:" + item.id
                        title: item.name
                        subtitle: item.subtitle
                        checked: item.checked
                        busy: item.busy
                        onToggled: wanted => sheet.toggle(row.item.id, wanted)
                    }
                }
            }

            AppMenuDivider {
                Layout.fillWidth: true
                Layout.topMargin: 4
            }

            AppMenuItem {
                Layout.fillWidth: true
                label: "Новый список"
                icon: "plus"
                actionKey: "newList"
                onTriggered: sheet.create()
            }

            AppMenuItem {
                Layout.fillWidth: true
                label: "Управление списками"
                icon: "sliders"
                actionKey: "manageLists"
                onTriggered: {
                    sheet.manage()
                    root.close()
                }
            }

            Item {
                implicitHeight: 8
            }
        }
    }

    onAboutToShow: done = false

    onClosed: {
        if (done)
            return
        done = true
        finished(undefined)
    }
}
