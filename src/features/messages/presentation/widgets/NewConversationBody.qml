import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// The friend picker under both the new-conversation page and the picker
// sheet: the header, the group's name (unless one friend is picked), the
// search among friends, the list and the create button.
FocusScope {
    id: root

    property var excludedIds: []
    property bool pickOne: false
    // The header's leading view: a sheet's way back; the page's own back
    // button without one.
    property Item leading: null

    signal picked(var user)

    NewConversationPage {
        id: page

        objectName: "newConversationPage"
        excludedIds: root.excludedIds
        pickOne: root.pickOne
        onPicked: (user) => root.picked(user)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        objectName: "newConversationHeader"
        width: parent.width
        title: page.headerTitle
        leading: root.leading
        scrolledUnder: list.visible && list.contentY > list.originY
    }

    ContentAlign {
        anchors.fill: parent
        anchors.topMargin: header.height

        ColumnLayout {
            width: parent.width
            height: parent.height
            spacing: 0

            KitTextField {
                id: titleField

                objectName: "titleField"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                visible: !page.pickOne
                label: "Название (необязательно)"
                hint: "Название (необязательно)"
                text: page.title
                field.maximumLength: page.titleMaxLength
                onTextChanged: page.title = text
            }

            KitTextField {
                id: searchField

                objectName: "friendSearchField"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 12
                Layout.bottomMargin: 8
                hint: "Поиск среди друзей"
                icon: "search"
                text: page.query
                onTextChanged: page.query = text
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Column {
                    objectName: "friendsLoading"
                    width: parent.width
                    visible: page.view === NewConversationPage.Loading

                    Repeater {
                        model: 6

                        SkeletonListTile {
                            width: parent.width
                        }
                    }
                }

                ErrorState {
                    objectName: "friendsError"
                    anchors.fill: parent
                    visible: page.view === NewConversationPage.Failed
                    message: page.errorMessage
                    canRetry: page.canRetry
                    onRetry: page.retry()
                }

                EmptyState {
                    objectName: "friendsEmpty"
                    anchors.fill: parent
                    visible: page.view === NewConversationPage.Empty
                    icon: "friends"
                    title: "Некого позвать"
                    subtitle: "В беседу можно звать только друзей."
                }

                ListView {
                    id: list

                    objectName: "friendsList"
                    anchors.fill: parent
                    visible: page.view === NewConversationPage.Rows
                    model: page.friends
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    // The rows reach this file's ids: on this Qt a bound
                    // component (pragma ComponentBehavior) cannot be made by
                    // the list view, so the linter's check of unbound access
                    // is off here.
                    // qmllint disable unqualified
                    delegate: PersonRow {
                        id: row

                        required property var item
                        required property string personLine
                        required property bool ticked

                        objectName: "friend:" + item.id
                        width: ListView.view.width
                        seed: item.id
                        avatarUrl: item.avatarUrl
                        online: item.isOnline
                        name: item.name
                        line: personLine
                        role: page.pickOne ? Accessible.Button : Accessible.CheckBox
                        checkable: !page.pickOne
                        checked: ticked
                        trailing: page.pickOne ? null : tick
                        trailingMargin: 16
                        onClicked: {
                            if (page.pickOne)
                                page.pick(item.id)
                            else
                                page.toggle(item.id)
                        }

                        property Item tick: AuthCheckBox {
                            objectName: "friendTick"
                            interactive: false
                            checked: row.ticked
                            label: row.name
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            BusyButton {
                objectName: "createButton"
                Layout.fillWidth: true
                Layout.margins: 16
                visible: !page.pickOne
                label: page.createLabel
                busy: page.busy
                onClicked: page.create()
            }
        }
    }
}
