import QtQuick
import QtQuick.Layouts
import Pelm

// Every widget of the kit in its variants, for tests and screenshots.
Rectangle {
    id: root

    width: 1200
    height: Math.max(400, content.implicitHeight + 48)
    color: Theme.colors.background

    ColumnLayout {
        id: content

        x: 24
        y: 24
        width: root.width - 48
        spacing: 16

        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: ["primary", "secondary", "soft", "danger", "ghost"]
                delegate: AppButton {
                    required property string modelData
                    label: "Кнопка " + modelData
                    variant: modelData
                    icon: "plus"
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            AppButton { label: "Маленькая"; size: "sm" }
            AppButton { label: "Средняя"; size: "md" }
            AppButton { label: "Большая"; size: "lg" }
            AppButton { label: "Недоступна"; enabled: false }
            AppButton { label: "Занята"; busy: true }
        }
    }
}
