import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// The user's posts that wait for their time.
Item {
    id: root

    objectName: "scheduledScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "Отложенные записи"
        scrolledUnder: list.view.contentY > list.view.originY - list.view.topMargin
    }

    PostListView {
        id: list

        anchors.fill: parent
        anchors.topMargin: header.height
        kind: "scheduled"
        emptyIcon: "clock"
        emptyTitle: "Отложенных записей нет"
        emptySubtitle: "В композере нажмите на часы и выберите время — запись выйдет сама."
        emptyAction: AppButton {
            objectName: "writeButton"
            label: "Написать"
            icon: "edit"
            variant: "primary"
            size: "lg"
            width: Math.max(180, implicitWidth)
            onClicked: Navigation.push("/compose")
        }
    }
}
