pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// Picks a day of a month calendar and a time of day in a bottom sheet. It
// finishes once: with the chosen local time as "yyyy-MM-ddTHH:mm" when
// confirmed, with nothing (undefined) when cancelled, tapped outside or
// closed with Escape.
Popup {
    id: root
    objectName: "dateTimeSheet"

    property string title: ""
    property var initial: undefined
    // "yyyy-MM-dd"; empty for an open end.
    property string firstDay: ""
    property string lastDay: ""
    property string action: "Готово"
    // Off for a day alone (a birthday): the time fields are not shown.
    property bool withTime: true
    // The month's title opens the years, to reach a far one at once (a
    // birthday decades back).
    property bool yearChoice: false

    property var result: undefined
    property bool done: false

    signal finished(var result)

    function submit() {
        if (picker.result === "")
            return
        result = picker.result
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

    DateTimePicker {
        id: picker

        initial: root.initial
        firstDay: root.firstDay
        lastDay: root.lastDay
    }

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
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 0

            SheetTitle {
                Layout.fillWidth: true
                visible: root.title !== ""
                title: root.title
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                // The month's arrows stand beside the days, not at the
                // sheet's edges.
                Layout.fillWidth: false
                Layout.preferredWidth: 7 * 44
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    AppIconButton {
                        objectName: "previousMonth"
                        icon: "chevron-left"
                        tooltip: "Предыдущий месяц"
                        enabled: picker.canShowPrevious && !picker.choosingYear
                        onClicked: picker.showPrevious()
                    }

                    KitPressable {
                        id: yearToggle

                        objectName: "yearToggle"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 36
                        interactive: root.yearChoice
                        label: root.yearChoice ? picker.monthTitle + ", выбрать год" : picker.monthTitle
                        checkable: root.yearChoice
                        checked: picker.choosingYear
                        onClicked: picker.toggleYears()

                        Row {
                            anchors.centerIn: parent
                            spacing: 4

                            Text {
                                objectName: "monthTitle"
                                anchors.verticalCenter: parent.verticalCenter
                                text: picker.monthTitle
                                textFormat: Text.PlainText
                                color: Theme.colors.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }

                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.yearChoice
                                name: "chevron-down"
                                size: 16
                                color: Theme.colors.textMuted
                                rotation: picker.choosingYear ? 180 : 0
                            }
                        }
                    }

                    AppIconButton {
                        objectName: "nextMonth"
                        icon: "chevron-right"
                        tooltip: "Следующий месяц"
                        enabled: picker.canShowNext && !picker.choosingYear
                        onClicked: picker.showNext()
                    }
                }

                GridView {
                    id: yearGrid

                    objectName: "yearGrid"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 7 * 44
                    // As high as the days it stands in for.
                    Layout.preferredHeight: 28 + 6 * 40
                    // Sized before it first shows (the layout skips it while
                    // hidden): the years are placed as their model comes.
                    width: 7 * 44
                    height: 28 + 6 * 40
                    visible: picker.choosingYear
                    clip: true
                    cellWidth: width / 4
                    cellHeight: 44
                    model: picker.choosingYear ? picker.years : []
                    boundsBehavior: Flickable.StopAtBounds
                    // Opens on the shown year; a keyboard that opened the
                    // years goes on to it.
                    onCountChanged: {
                        const index = picker.years.findIndex(entry => entry.selected)
                        if (count === 0 || index < 0)
                            return
                        forceLayout()
                        positionViewAtIndex(index, GridView.Center)
                        const cell = itemAtIndex(index)
                        if (cell && yearToggle.activeFocus)
                            cell.children[0].forceActiveFocus(Qt.TabFocusReason)
                    }

                    delegate: Item {
                        id: yearCell

                        required property var modelData

                        width: yearGrid.cellWidth
                        height: yearGrid.cellHeight

                        KitPressable {
                            objectName: "year_" + yearCell.modelData.year
                            anchors.centerIn: parent
                            width: 64
                            height: 36
                            label: String(yearCell.modelData.year)
                            checkable: true
                            checked: yearCell.modelData.selected
                            selected: checked
                            focusRadius: 18
                            onClicked: {
                                const keyboard = activeFocus
                                picker.chooseYear(yearCell.modelData.year)
                                if (keyboard)
                                    yearToggle.forceActiveFocus(Qt.TabFocusReason)
                            }

                            Rectangle {
                                anchors.fill: parent
                                radius: height / 2
                                color: parent.checked ? Theme.primary
                                                      : parent.hovered ? Theme.colors.hover : "transparent"
                            }

                            Text {
                                anchors.centerIn: parent
                                text: yearCell.modelData.year
                                textFormat: Text.PlainText
                                color: parent.checked ? Theme.ink.white : Theme.colors.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                            }
                        }
                    }
                }

                Grid {
                    Layout.alignment: Qt.AlignHCenter
                    visible: !picker.choosingYear
                    columns: 7

                    Repeater {
                        model: picker.weekdays

                        delegate: Text {
                            required property string modelData

                            width: 44
                            height: 28
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: modelData
                            textFormat: Text.PlainText
                            color: Theme.colors.textMuted
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.Medium
                        }
                    }

                    Repeater {
                        model: picker.days

                        delegate: Item {
                            id: cell

                            required property var modelData
                            required property int index

                            readonly property bool shown: modelData.day > 0

                            width: 44
                            height: 40

                            KitPressable {
                                objectName: cell.shown ? "day_" + cell.modelData.day : ""
                                anchors.centerIn: parent
                                width: 36
                                height: 36
                                visible: cell.shown
                                enabled: cell.shown && cell.modelData.enabled
                                label: cell.shown ? cell.modelData.label : ""
                                checkable: true
                                checked: cell.shown && cell.modelData.selected
                                selected: checked
                                focusRadius: 18
                                onClicked: picker.selectCell(cell.index)

                                Rectangle {
                                    anchors.fill: parent
                                    radius: width / 2
                                    color: parent.checked ? Theme.primary
                                                          : parent.hovered && parent.enabled ? Theme.colors.hover
                                                                                             : "transparent"
                                    border.width: cell.shown && cell.modelData.today && !parent.checked ? 1 : 0
                                    border.color: Theme.focus
                                }

                                Text {
                                    anchors.centerIn: parent
                                    text: cell.shown ? cell.modelData.day : ""
                                    textFormat: Text.PlainText
                                    color: parent.checked ? Theme.ink.white : Theme.colors.textPrimary
                                    opacity: parent.enabled ? 1 : 0.35
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 14
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    visible: root.withTime
                    spacing: 8

                    Text {
                        text: "Время"
                        color: Theme.colors.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }

                    TimeField {
                        id: hourField
                        objectName: "hourField"
                        fieldName: "Часы"
                        highest: 23
                        onTyped: text => picker.setHourText(text)
                        onLeftField: text = picker.hourText
                        onAccepted: root.submit()
                    }

                    Text {
                        text: ":"
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                    }

                    TimeField {
                        id: minuteField
                        objectName: "minuteField"
                        fieldName: "Минуты"
                        highest: 59
                        onTyped: text => picker.setMinuteText(text)
                        onLeftField: text = picker.minuteText
                        onAccepted: root.submit()
                    }
                }
            }

            SheetActions {
                Layout.fillWidth: true
                actionLabel: root.action
                actionEnabled: picker.result !== ""
                onCancelled: root.close()
                onTriggered: root.submit()
            }
        }
    }

    component TimeField: TextField {
        id: field

        property string fieldName: ""
        property int highest: 59

        signal typed(string text)
        signal leftField()

        implicitWidth: 52
        horizontalAlignment: TextInput.AlignHCenter
        maximumLength: 2
        inputMethodHints: Qt.ImhDigitsOnly
        validator: IntValidator { bottom: 0; top: field.highest }
        selectByMouse: true
        Accessible.name: fieldName
        color: Theme.colors.textPrimary
        selectionColor: Theme.focus
        font.family: Theme.fontFamily
        font.pixelSize: 16
        topPadding: 8
        bottomPadding: 8
        onTextEdited: typed(text)
        onEditingFinished: leftField()
        background: Rectangle {
            radius: 10
            color: Theme.colors.inputFill
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Theme.focus : Theme.colors.inputBorder
        }
    }

    Component.onCompleted: {
        hourField.text = picker.hourText
        minuteField.text = picker.minuteText
    }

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
