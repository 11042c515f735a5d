import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// Who reacted, with their emoji, page by page. The sheet opens at 55 % of
// the window's height and its handle drags it between 30 % and 90 %. A tap
// on a person with a user name closes it and opens their page.
Popup {
    id: root

    objectName: "reactorsSheet"

    property ReactorList list: null
    property real share: 0.55

    property bool done: false

    signal finished(var result)

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? Math.round(parent.height * share) : 440
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    padding: 0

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

    Item {
        anchors.fill: parent

        Item {
            id: handle

            width: parent.width
            height: 20
            Accessible.ignored: true

            Rectangle {
                anchors.centerIn: parent
                width: 36
                height: 4
                radius: 2
                color: Theme.colors.borderStrong
            }

            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                property real startShare: root.share
                onActiveChanged: startShare = root.share
                onTranslationChanged: {
                    if (active && root.parent)
                        root.share = Math.max(0.3, Math.min(0.9, startShare - translation.y / root.parent.height))
                }
            }
        }

        Row {
            id: titleRow

            anchors.top: handle.bottom
            x: 20
            height: 36
            spacing: 8

            Text {
                objectName: "reactorsTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: "Реакции"
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                objectName: "reactorsTotal"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.list !== null && root.list.totalShown
                text: root.list ? String(root.list.total) : ""
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }

        Rectangle {
            id: divider

            anchors.top: titleRow.bottom
            anchors.topMargin: 4
            width: parent.width
            height: 1
            color: Theme.colors.border
        }

        PagedListView {
            id: people

            objectName: "reactorsList"
            anchors.top: divider.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            pages: root.list ? root.list.model : null
            limitsWidth: false
            refreshable: false
            boundsBehavior: Flickable.StopAtBounds
            skeletonVariant: "person"
            skeletonCount: 3
            stateHeight: 0
            emptyIcon: "heart"
            emptyTitle: "Реакций пока нет"
            emptySubtitle: "Будьте первым — нажмите на сердечко."
            failureToasted: true

            // The rows reach this file's ids: on this Qt a bound component
            // (pragma ComponentBehavior) cannot be made by the list view, so
            // the linter's check of unbound access is off here.
            // qmllint disable unqualified
            delegate: Item {
                id: row

                required property var model
                required property var item

                readonly property real rowId: model.id
                readonly property bool linked: item.user.username !== ""

                function open() {
                    if (root.list && root.list.open(row.rowId))
                        root.close()
                }

                objectName: "reactor:" + rowId
                width: people.width
                height: 60
                activeFocusOnTab: linked
                Accessible.role: linked ? Accessible.Button : Accessible.StaticText
                Accessible.name: item.user.name + " " + item.emoji
                Accessible.onPressAction: row.open()
                Keys.onReturnPressed: row.open()
                Keys.onSpacePressed: row.open()

                Rectangle {
                    anchors.fill: parent
                    color: row.linked && hover.hovered ? Theme.colors.hover : "transparent"
                }

                FocusRing {
                    visible: row.activeFocus
                    radius: 0
                }

                AppAvatar {
                    id: avatar

                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 20
                    seed: row.item.user.id
                    url: row.item.user.avatarUrl
                }

                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: 12
                    anchors.right: emoji.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter

                    Text {
                        objectName: "reactorName"
                        width: parent.width
                        text: row.item.user.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }

                    Text {
                        objectName: "reactorHandle"
                        width: parent.width
                        visible: row.linked
                        text: row.item.user.handle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }

                Text {
                    id: emoji

                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.item.emoji
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                }

                HoverHandler {
                    id: hover

                    enabled: row.linked
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    enabled: row.linked
                    onTapped: row.open()
                }
            }
            // qmllint enable unqualified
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
