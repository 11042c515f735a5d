import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// A new event of a community, or one being edited: what and where, and when
// it starts and ends by the device's clock. Both "Создать"/"Сохранить" send
// it.
Item {
    id: root

    property string slug: ""
    // Absent for a new event.
    property var eventId: undefined

    // Field key to the message under that field.
    readonly property var errors: page.errors

    objectName: "eventFormScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    EventFormPage {
        id: page

        objectName: "eventFormPage"
        slug: root.slug
        eventId: root.eventId
        onReleaseFocus: root.forceActiveFocus()
    }

    AppHeader {
        id: header

        objectName: "eventFormHeader"
        width: parent.width
        title: page.headerTitle
        backdrop: form
        scrolledUnder: form.contentY > 0

        TextButton {
            objectName: "headerSaveButton"
            visible: page.state === PageState.ready
            label: page.isEdit ? "Сохранить" : "Создать"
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

        objectName: "eventForm"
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
                    objectName: "whatSection"
                    width: parent.width
                    title: "Что и где"

                    Column {
                        width: parent.width
                        spacing: 14

                        CommunityFormField {
                            objectName: "titleField"
                            width: parent.width
                            label: "Название"
                            maximumLength: 150
                            showCounter: true
                            errorText: root.errors.title ?? ""
                            text: page.title
                            onTextChanged: page.title = text
                        }

                        CommunityFormField {
                            objectName: "locationField"
                            width: parent.width
                            label: "Место"
                            hint: "Адрес, площадка или ссылка на встречу"
                            maximumLength: 255
                            errorText: root.errors.location ?? ""
                            text: page.location
                            onTextChanged: page.location = text
                        }

                        CommunityFormArea {
                            objectName: "descriptionField"
                            width: parent.width
                            label: "Описание"
                            minimumLines: 3
                            maximumLines: 10
                            maximumLength: 5000
                            errorText: root.errors.description ?? ""
                            text: page.description
                            onEdited: text => page.description = text
                        }
                    }
                }

                SectionCard {
                    objectName: "whenSection"
                    width: parent.width
                    title: "Когда"
                    subtitle: "Время — по часам вашего устройства"
                    contentPadding: 8

                    Column {
                        width: parent.width

                        EventFormWhenRow {
                            objectName: "startRow"
                            label: "Начало"
                            icon: "play-circle"
                            value: page.startText
                            hasValue: page.hasStart
                            errorText: root.errors.starts_at ?? ""
                            onPicked: page.pickStart()
                        }

                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.colors.border
                        }

                        EventFormWhenRow {
                            objectName: "endRow"
                            label: "Конец"
                            icon: "stop-circle"
                            value: page.endText
                            hasValue: page.hasEnd
                            clearable: true
                            errorText: root.errors.ends_at ?? ""
                            onPicked: page.pickEnd()
                            onCleared: page.clearEnd()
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
                    label: page.isEdit ? "Сохранить" : "Создать событие"
                    busy: page.saving
                    onClicked: page.save()
                }
            }
        }
    }
}
