import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Messages

// The search among one conversation's messages over the whole window, the
// field in the header. It finishes once: with the id (a number) of the
// message tapped, or with nothing when closed.
ResultPopup {
    id: root

    objectName: "conversationSearchScreen"

    property real conversationId: 0

    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    padding: 0

    background: Rectangle {
        color: Theme.colors.background
    }

    Item {
        anchors.fill: parent

        ConversationSearchPage {
            id: page

            objectName: "conversationSearchPage"
            conversationId: root.conversationId
        }

        AppHeader {
            id: header

            property Item backButton: AppIconButton {
                objectName: "searchBack"
                icon: "arrow-left"
                iconSize: 22
                tooltip: "Назад"
                onClicked: root.close()
            }

            // As wide as the header lets it be.
            property Item searchBox: TextField {
                id: searchField

                objectName: "conversationSearchField"
                width: parent ? parent.width - 16 : 0
                implicitWidth: 100000
                placeholderText: "Поиск в беседе"
                placeholderTextColor: Theme.colors.textFaint
                color: Theme.colors.textPrimary
                selectionColor: Theme.alpha(Theme.ink.indigo, 0.35)
                selectedTextColor: Theme.colors.textPrimary
                selectByMouse: true
                font: Theme.text.bodyMedium
                background: null
                Accessible.role: Accessible.EditableText
                Accessible.name: placeholderText
                text: page.text
                onTextChanged: page.text = text
            }

            objectName: "conversationSearchHeader"
            width: parent.width
            leading: backButton
            titleItem: searchBox
            scrolledUnder: results.visible && results.contentY > 0
        }

        ContentAlign {
            anchors.fill: parent
            anchors.topMargin: header.height

            EmptyState {
                objectName: "searchPrompt"
                anchors.fill: parent
                visible: page.view === ConversationSearchPage.Prompt
                icon: "search"
                title: "Введите слово"
                subtitle: "От двух символов."
            }

            Column {
                objectName: "searchLoading"
                width: parent.width
                topPadding: 8
                visible: page.view === ConversationSearchPage.Loading

                Repeater {
                    model: 4

                    SkeletonListTile {
                        width: parent.width
                    }
                }
            }

            ErrorState {
                objectName: "searchError"
                anchors.fill: parent
                visible: page.view === ConversationSearchPage.Failed
                message: page.errorMessage
                canRetry: true
                onRetry: page.retry()
            }

            EmptyState {
                objectName: "searchEmpty"
                anchors.fill: parent
                visible: page.view === ConversationSearchPage.Empty
                icon: "search-off"
                title: "Ничего не найдено"
            }

            ListView {
                id: results

                objectName: "searchResults"
                anchors.fill: parent
                visible: page.view === ConversationSearchPage.Results
                model: page.results
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                // The rows reach this file's ids: on this Qt a bound component
                // (pragma ComponentBehavior) cannot be made by the list view,
                // so the linter's check of unbound access is off here.
                // qmllint disable unqualified
                delegate: KitPressable {
                    id: hit

                    required property var modelData

                    objectName: "searchHit:" + modelData.id
                    width: ListView.view.width
                    implicitHeight: Math.max(64, texts.implicitHeight + 20)
                    label: modelData.title
                    description: modelData.preview
                    focusRadius: 0
                    onClicked: root.finish(modelData.id)

                    Rectangle {
                        anchors.fill: parent
                        color: hit.pressed ? Theme.colors.surfaceMuted : hit.hovered ? Theme.colors.hover : "transparent"
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        spacing: 12

                        AppAvatar {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 10
                            seed: hit.modelData.senderId
                            url: hit.modelData.avatarUrl
                            radius: 20
                        }

                        Column {
                            id: texts

                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 2

                            RowLayout {
                                width: parent.width
                                spacing: 8

                                Text {
                                    objectName: "hitTitle"
                                    Layout.fillWidth: true
                                    text: hit.modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.colors.textPrimary
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    font.weight: Font.Medium
                                }

                                Text {
                                    objectName: "hitTime"
                                    text: hit.modelData.time
                                    textFormat: Text.PlainText
                                    color: Theme.colors.textMuted
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                }
                            }

                            Text {
                                objectName: "hitPreview"
                                width: parent.width
                                text: hit.modelData.preview
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: Theme.colors.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    onOpened: searchField.forceActiveFocus()
}
