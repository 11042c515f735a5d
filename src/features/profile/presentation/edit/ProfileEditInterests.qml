pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Profile

// The interests of the profile editor: chip placeholders while the
// catalogue loads, its failure with a retry, else one chip per interest,
// selected when the working copy has it; the service's word on the
// interests under them.
Column {
    id: root

    property ProfileEditPage page: null
    readonly property string errorText: page ? page.interestsError : ""
    readonly property int state: page ? page.interestsState : PageState.loading

    width: parent ? parent.width : implicitWidth
    spacing: 8

    Flow {
        objectName: "interestsLoading"
        width: root.width
        spacing: 8
        visible: root.state === PageState.loading

        Repeater {
            model: [90, 70, 110, 80]

            Skeleton {
                required property int modelData

                width: modelData
                height: 32
                radius: 16
            }
        }
    }

    Column {
        width: root.width
        spacing: 4
        visible: root.state === PageState.failed

        Text {
            objectName: "interestsFailure"
            width: parent.width
            text: root.page ? root.page.interestsFailure : ""
            textFormat: Text.PlainText
            color: Theme.colors.textSecondary
            font: Theme.text.bodyMedium
            wrapMode: Text.Wrap
        }

        TextButton {
            objectName: "interestsRetry"
            label: "Повторить"
            onClicked: {
                if (root.page)
                    root.page.retryInterests()
            }
        }
    }

    Flow {
        objectName: "interestChips"
        width: root.width
        spacing: 8
        visible: root.state === PageState.ready

        Repeater {
            model: root.page ? root.page.interests : []

            AppChip {
                required property var modelData

                objectName: "interest:" + modelData.id
                label: modelData.name
                selected: modelData.selected
                onClicked: {
                    if (root.page)
                        root.page.toggleInterest(modelData.id)
                }
            }
        }
    }

    Text {
        objectName: "interestsError"
        width: root.width
        visible: root.errorText !== ""
        text: root.errorText
        textFormat: Text.PlainText
        color: Theme.colors.danger
        font.family: Theme.fontFamily
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
