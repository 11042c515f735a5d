pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Feed

// The poll of a new post: its question, 2 to 10 answers, whether several
// answers and anonymous votes are allowed, its background and when it
// closes. Everything it shows and changes lives in the composer's model.
AppCard {
    id: root

    property ComposerPage composer: null
    readonly property PollDraftModel poll: composer ? composer.poll : null

    padding: 20

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                text: "Опрос"
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
            }

            AppIconButton {
                objectName: "closePollButton"
                size: "xs"
                icon: "x"
                tooltip: "Убрать опрос"
                onClicked: root.poll.toggle()
            }
        }

        AppInput {
            id: questionField

            objectName: "questionField"
            Layout.fillWidth: true
            label: "Вопрос"
            text: root.poll ? root.poll.question : ""
            errorText: root.composer ? root.composer.questionError : ""
            field.maximumLength: root.poll ? root.poll.maxQuestionLength : 255
            onTextChanged: if (root.poll) root.poll.question = text
        }

        Repeater {
            model: root.poll ? root.poll.optionCount : 0

            delegate: RowLayout {
                id: optionRow

                required property int index

                Layout.fillWidth: true
                spacing: 4

                KitTextField {
                    objectName: "option_" + optionRow.index
                    Layout.fillWidth: true
                    hint: "Вариант " + (optionRow.index + 1)
                    text: root.poll.options[optionRow.index] ?? ""
                    field.maximumLength: root.poll.maxOptionLength
                    onTextChanged: root.poll.setOption(optionRow.index, text)
                }

                AppIconButton {
                    objectName: "removeOption_" + optionRow.index
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 4
                    visible: root.poll.canRemoveOption
                    icon: "minus-circle"
                    tooltip: "Убрать вариант"
                    onClicked: root.poll.removeOption(optionRow.index)
                }
            }
        }

        AppButton {
            objectName: "addOptionButton"
            visible: root.poll ? root.poll.canAddOption : false
            variant: "ghost"
            size: "sm"
            icon: "plus"
            label: "Добавить вариант"
            onClicked: root.poll.addOption()
        }

        // The two switches stand close together, as one group.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Item {
                // The row's hover reaches out to the card's padding.
                Layout.fillWidth: true
                implicitHeight: multipleSwitch.implicitHeight

                SettingsSwitchTile {
                    id: multipleSwitch

                    objectName: "multipleSwitch"
                    x: -16
                    width: parent.width + 32
                    title: "Несколько ответов"
                    checked: root.poll ? root.poll.multiple : false
                    onToggled: value => root.poll.multiple = value
                }
            }

            Item {
                // The row's hover reaches out to the card's padding.
                Layout.fillWidth: true
                implicitHeight: anonymousSwitch.implicitHeight

                SettingsSwitchTile {
                    id: anonymousSwitch

                    objectName: "anonymousSwitch"
                    x: -16
                    width: parent.width + 32
                    title: "Анонимный опрос"
                    checked: root.poll ? root.poll.anonymous : false
                    onToggled: value => root.poll.anonymous = value
                }
            }
        }

        Text {
            text: "Фон"
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8

            PollSwatch {
                objectName: "swatch_none"
                label: "Без фона"
                colors: [Theme.colors.surfaceMuted, Theme.colors.surfaceMuted]
                chosen: root.poll ? root.poll.background === "" : true
                onClicked: root.poll.background = ""
            }

            Repeater {
                model: root.poll ? root.poll.backgrounds : []

                delegate: PollSwatch {
                    required property var modelData

                    objectName: "swatch_" + modelData.key
                    label: modelData.label
                    colors: Theme.isDark ? modelData.darkColors : modelData.lightColors
                    chosen: root.poll.background === modelData.key
                    onClicked: root.poll.background = modelData.key
                }
            }
        }

        RowLayout {
            spacing: 4

            AppButton {
                objectName: "closesButton"
                variant: "ghost"
                size: "sm"
                icon: "calendar"
                label: root.poll ? root.poll.closesLabel : ""
                onClicked: root.composer.pickClosesAt()
            }

            AppIconButton {
                objectName: "clearClosesButton"
                visible: root.poll ? root.poll.hasClosesAt : false
                size: "xs"
                icon: "x"
                tooltip: "Без даты закрытия"
                onClicked: root.poll.clearClosesAt()
            }
        }
    }
}
