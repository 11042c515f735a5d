import QtQuick
import QtQuick.Dialogs
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// A new community, or the settings of one: the pictures, the name, address
// and description, who sees it and who posts, and for its owner the way to
// dissolve it. Both "Создать"/"Сохранить" send the form.
Item {
    id: root

    // Absent for a new community.
    property string slug: ""

    // Field key to the message under that field.
    readonly property var errors: page.errors

    objectName: "communityFormScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    CommunityFormPage {
        id: page

        objectName: "communityFormPage"
        slug: root.slug
        onReleaseFocus: root.forceActiveFocus()
        onPickRequested: kind => {
            if (kind === "avatar")
                avatarDialog.open()
            else
                coverDialog.open()
        }
    }

    AppHeader {
        id: header

        objectName: "communityFormHeader"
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

        objectName: "communityForm"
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
                    objectName: "photoSection"
                    width: parent.width
                    title: "Фото"
                    subtitle: page.photoSubtitle

                    CommunityFormMedia {
                        objectName: "formMedia"
                        page: page
                    }
                }

                SectionCard {
                    objectName: "mainSection"
                    width: parent.width
                    title: "Основное"

                    Column {
                        width: parent.width
                        spacing: 14

                        CommunityFormField {
                            objectName: "nameField"
                            width: parent.width
                            label: "Название"
                            maximumLength: 100
                            showCounter: true
                            errorText: root.errors.name ?? ""
                            text: page.name
                            onTextChanged: page.name = text
                        }

                        CommunityFormField {
                            objectName: "slugField"
                            width: parent.width
                            visible: page.isEdit
                            label: "Адрес"
                            prefix: page.slugPrefix
                            maximumLength: 60
                            helperText: "Строчные латинские буквы и цифры, слова через дефис. Старый адрес перестанет работать."
                            errorText: root.errors.slug ?? ""
                            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
                            text: page.slugText
                            onTextChanged: page.slugText = text
                        }

                        CommunityFormArea {
                            objectName: "descriptionField"
                            width: parent.width
                            label: "Описание"
                            minimumLines: 3
                            maximumLines: 8
                            maximumLength: 1000
                            errorText: root.errors.description ?? ""
                            text: page.description
                            onEdited: text => page.description = text
                        }
                    }
                }

                SectionCard {
                    objectName: "rulesSection"
                    width: parent.width
                    title: "Правила"

                    Column {
                        width: parent.width
                        spacing: 14

                        AppSelectField {
                            objectName: "privacyField"
                            width: parent.width
                            label: "Кто видит и как вступают"
                            options: page.privacyOptions
                            value: page.privacy
                            errorText: root.errors.privacy ?? ""
                            helperText: page.privacyHint
                            onChanged: value => page.setPrivacy(value)
                        }

                        AppSelectField {
                            objectName: "postPolicyField"
                            width: parent.width
                            label: "Кто публикует записи"
                            options: page.postPolicyOptions
                            value: page.postPolicy
                            errorText: root.errors.post_policy ?? ""
                            helperText: page.postPolicyHint
                            onChanged: value => page.setPostPolicy(value)
                        }
                    }
                }

                // 20 above the button: the column's 12 and these 8.
                Item {
                    width: 1
                    height: 8
                }

                BusyButton {
                    objectName: "saveButton"
                    width: parent.width
                    label: page.isEdit ? "Сохранить" : "Создать сообщество"
                    busy: page.saving
                    onClicked: page.save()
                }

                SectionCard {
                    objectName: "dangerSection"
                    width: parent.width
                    visible: page.canDelete
                    title: "Опасная зона"
                    subtitle: "Только владелец"

                    Column {
                        width: parent.width
                        spacing: 12

                        Text {
                            width: parent.width
                            text: "Роспуск удаляет записи на стене, галерею и само сообщество. Отменить нельзя."
                            color: Theme.colors.textMuted
                            font: Theme.text.bodySmall
                            wrapMode: Text.Wrap
                        }

                        BusyButton {
                            objectName: "deleteButton"
                            width: parent.width
                            destructive: true
                            label: "Распустить сообщество"
                            onClicked: page.deleteCommunity()
                        }
                    }
                }
            }
        }
    }

    // The platform's own open dialogs; the page fits what they hand over.
    FileDialog {
        id: avatarDialog

        objectName: "avatarDialog"
        title: "Аватар"
        fileMode: FileDialog.OpenFile
        nameFilters: page.pictureFilters
        onAccepted: page.takePicture("avatar", avatarDialog.selectedFile)
    }

    FileDialog {
        id: coverDialog

        objectName: "coverDialog"
        title: "Обложка"
        fileMode: FileDialog.OpenFile
        nameFilters: page.pictureFilters
        onAccepted: page.takePicture("cover", coverDialog.selectedFile)
    }
}
