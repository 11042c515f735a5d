import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// A new discussion of a community, or one being edited: its title and its
// text. Both "Открыть"/"Сохранить" send it.
Item {
    id: root

    property string slug: ""
    // Absent for a new discussion.
    property var discussionId: undefined

    // Field key to the message under that field.
    readonly property var errors: page.errors

    objectName: "discussionFormScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    DiscussionFormPage {
        id: page

        objectName: "discussionFormPage"
        slug: root.slug
        discussionId: root.discussionId
        onReleaseFocus: root.forceActiveFocus()
    }

    AppHeader {
        id: header

        objectName: "discussionFormHeader"
        width: parent.width
        title: page.headerTitle
        backdrop: form
        scrolledUnder: form.contentY > 0

        TextButton {
            objectName: "headerSaveButton"
            visible: page.state === PageState.ready
            label: page.isEdit ? "Сохранить" : "Открыть"
            enabled: !page.saving
            onClicked: page.save()
        }
    }

    SkeletonListTile {
        objectName: "formSkeleton"
        y: header.height + 8
        width: parent.width
        visible: page.state === PageState.loading
    }

    ErrorState {
        objectName: "formLoadError"
        anchors.fill: parent
        anchors.topMargin: header.height
        visible: page.state === PageState.failed
        message: page.loadError
    }

    Flickable {
        id: form

        objectName: "discussionForm"
        anchors.fill: parent
        anchors.topMargin: header.height
        visible: page.state === PageState.ready
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ContentAlign {
            x: 16
            y: 16
            width: form.width - 32
            height: column.implicitHeight

            Column {
                id: column

                width: parent.width
                spacing: 12

                ErrorBanner {
                    objectName: "formBanner"
                    width: parent.width
                    visible: page.showBanner
                    message: page.bannerText
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: message
                }

                SectionCard {
                    objectName: "topicSection"
                    width: parent.width
                    title: page.isEdit ? "Тема" : "О чём поговорим"

                    Column {
                        width: parent.width
                        spacing: 14

                        CommunityFormField {
                            objectName: "titleField"
                            width: parent.width
                            label: "Заголовок"
                            maximumLength: 150
                            showCounter: true
                            autofocus: !page.isEdit
                            errorText: root.errors.title ?? ""
                            text: page.title
                            onTextChanged: page.title = text
                        }

                        CommunityFormArea {
                            objectName: "bodyField"
                            width: parent.width
                            label: "Текст"
                            minimumLines: 4
                            maximumLines: 14
                            maximumLength: 5000
                            hint: "Вопрос, предложение, контекст — #теги и @упоминания работают"
                            errorText: root.errors.body ?? ""
                            text: page.body
                            onEdited: text => page.body = text
                        }
                    }
                }

                Item {
                    width: 1
                    height: 8
                }

                BusyButton {
                    objectName: "saveButton"
                    width: parent.width
                    label: page.isEdit ? "Сохранить" : "Открыть тему"
                    busy: page.saving
                    onClicked: page.save()
                }
            }
        }
    }
}
