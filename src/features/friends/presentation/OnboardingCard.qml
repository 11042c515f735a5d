pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Friends

// "С чего начать": a new user's first steps, how far they got and, per
// step, the way to the page where it is done. It takes no room while there
// is no checklist to show.
Item {
    id: root

    objectName: "onboardingCard"

    implicitWidth: 480
    implicitHeight: card.shown ? body.implicitHeight : 0
    height: implicitHeight
    visible: card.shown

    OnboardingCardModel {
        id: card

        objectName: "onboardingCardModel"
    }

    AppCard {
        id: body

        width: root.width
        clipsContent: false
        Accessible.name: "С чего начать"

        Column {
            width: body.width - 2 * body.padding
            spacing: 12

            RowLayout {
                width: parent.width
                spacing: 8

                Column {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        width: parent.width
                        text: "С чего начать"
                        textFormat: Text.PlainText
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    Text {
                        objectName: "onboardingSummary"
                        width: parent.width
                        text: card.summary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }

                AppIconButton {
                    objectName: "onboardingDismiss"
                    Layout.alignment: Qt.AlignTop
                    icon: "x"
                    tooltip: "Скрыть список"
                    variant: "ghost"
                    size: "xs"
                    onClicked: card.dismiss()
                }
            }

            Rectangle {
                objectName: "onboardingProgress"
                width: parent.width
                height: 6
                radius: 3
                color: Theme.colors.surfaceMuted
                Accessible.role: Accessible.ProgressBar
                Accessible.name: card.summary

                Rectangle {
                    width: parent.width * card.progress
                    height: parent.height
                    radius: 3
                    visible: card.progress > 0
                    color: Theme.ink.emerald
                }
            }

            Column {
                width: parent.width
                spacing: 0

                Repeater {
                    model: card.steps

                    delegate: KitPressable {
                        id: step

                        required property var modelData
                        required property int index

                        objectName: "onboardingStep:" + modelData.key
                        width: parent ? parent.width : 0
                        height: stepTexts.implicitHeight + 16
                        label: modelData.title
                        description: modelData.hint
                        checkable: false
                        onClicked: card.openStep(step.index)

                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: step.pressed ? Theme.colors.surfaceMuted : step.hovered ? Theme.colors.hover : "transparent"
                        }

                        Rectangle {
                            id: mark

                            x: 4
                            y: 8
                            width: 20
                            height: 20
                            radius: 10
                            color: step.modelData.done ? Theme.ink.emerald : "transparent"
                            border.width: step.modelData.done ? 0 : 2
                            border.color: Theme.colors.borderStrong

                            AppIcon {
                                anchors.centerIn: parent
                                visible: step.modelData.done
                                name: "check"
                                size: 12
                                color: Theme.ink.white
                            }
                        }

                        Column {
                            id: stepTexts

                            anchors.left: mark.right
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            y: 8
                            spacing: 2

                            Text {
                                objectName: "onboardingStepTitle"
                                width: parent.width
                                text: step.modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: step.modelData.done ? Theme.colors.textMuted : Theme.colors.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                font.strikeout: step.modelData.done
                            }

                            Text {
                                objectName: "onboardingStepHint"
                                width: parent.width
                                visible: step.modelData.hint !== ""
                                text: step.modelData.hint
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.colors.textMuted
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }
        }
    }
}
