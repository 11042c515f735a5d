import QtQuick
import QtQuick.Dialogs
import Pelm.Theme
import Pelm.Core
import Pelm.Profile

// Editing the own profile: the pictures, changed at once; the name and
// contacts, the about texts, the personal details, the interests and the
// favourites, saved together with either "Сохранить".
Item {
    id: root

    objectName: "profileEditScreen"

    // Keeps the control the keyboard moved to in sight.
    function reveal(item) {
        let inside = item
        while (inside && inside !== column)
            inside = inside.parent
        if (!inside || item === column)
            return
        const top = item.mapToItem(form.contentItem, 0, 0).y
        const bottom = top + item.height
        if (top < form.contentY)
            form.contentY = Math.max(0, top - 16)
        else if (bottom > form.contentY + form.height)
            form.contentY = Math.min(Math.max(0, form.contentHeight - form.height), bottom - form.height + 16)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    ProfileEditPage {
        id: page

        objectName: "profileEditPage"
        onReleaseFocus: root.forceActiveFocus()
        onPickRequested: kind => {
            if (kind === "avatar")
                avatarDialog.open()
            else
                coverDialog.open()
        }
    }

    // First in the tree, so that Tab reaches the way back and "Сохранить"
    // before the form, as they stand on screen; the header draws above.
    AppHeader {
        id: header

        objectName: "profileEditHeader"
        width: parent.width
        title: "Редактировать профиль"
        backdrop: form
        scrolledUnder: form.contentY > 0

        TextButton {
            objectName: "headerSaveButton"
            label: "Сохранить"
            enabled: !page.busy
            onClicked: page.save()
        }
    }

    Flickable {
        id: form

        objectName: "profileEditForm"
        anchors.fill: parent
        anchors.topMargin: header.height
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
                    objectName: "profileEditBanner"
                    width: parent.width
                    visible: page.showBanner
                    message: page.bannerText
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: message
                }

                ProfileEditMediaCard {
                    objectName: "mediaCard"
                    width: parent.width
                    page: page
                }

                SectionCard {
                    objectName: "contactsSection"
                    width: parent.width
                    title: "Имя и контакты"

                    Column {
                        width: parent.width
                        spacing: 14

                        ProfileEditField {
                            objectName: "firstNameField"
                            page: page
                            key: "first_name"
                            label: "Имя"
                        }

                        ProfileEditField {
                            objectName: "lastNameField"
                            page: page
                            key: "last_name"
                            label: "Фамилия"
                        }

                        ProfileEditField {
                            objectName: "usernameField"
                            page: page
                            key: "username"
                            label: "Имя пользователя"
                            helperText: page.usernameHelper
                            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        }

                        ProfileEditField {
                            objectName: "phoneField"
                            page: page
                            key: "phone"
                            label: "Телефон — необязательно"
                            hint: "+7 900 123-45-67"
                            helperText: "Виден только вам"
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                        }
                    }
                }

                SectionCard {
                    objectName: "aboutSection"
                    width: parent.width
                    title: "О себе"

                    Column {
                        width: parent.width
                        spacing: 14

                        ProfileEditField {
                            objectName: "statusField"
                            page: page
                            key: "status"
                            label: "Статус"
                            hint: "Короткая фраза о себе"
                        }

                        ProfileEditArea {
                            objectName: "bioField"
                            page: page
                            key: "bio"
                            label: "Подробнее о себе"
                            lines: 4
                        }

                        ProfileEditField {
                            objectName: "occupationField"
                            page: page
                            key: "occupation"
                            label: "Деятельность"
                            hint: "Кем работаете / чем занимаетесь"
                        }

                        ProfileEditField {
                            objectName: "websiteField"
                            page: page
                            key: "website"
                            label: "Сайт"
                            hint: "https://"
                            inputMethodHints: Qt.ImhUrlCharactersOnly
                        }
                    }
                }

                SectionCard {
                    objectName: "personalSection"
                    width: parent.width
                    title: "Личная информация"

                    Column {
                        width: parent.width
                        spacing: 14

                        AppSelectField {
                            objectName: "genderField"
                            width: parent.width
                            label: "Пол"
                            options: page.genderOptions
                            emptyLabel: "Не указан"
                            value: page.gender
                            errorText: page.genderError
                            onChanged: value => page.setGender(value)
                        }

                        AppSelectField {
                            objectName: "relationshipField"
                            width: parent.width
                            label: "Семейное положение"
                            options: page.relationshipOptions
                            emptyLabel: "Не указано"
                            value: page.relationshipStatus
                            errorText: page.relationshipError
                            onChanged: value => page.setRelationshipStatus(value)
                        }

                        ProfileEditField {
                            objectName: "cityField"
                            page: page
                            key: "city"
                            label: "Город"
                        }

                        ProfileEditField {
                            objectName: "hometownField"
                            page: page
                            key: "hometown"
                            label: "Родной город"
                        }

                        ProfileEditBirthday {
                            objectName: "birthdayField"
                            page: page
                        }
                    }
                }

                SectionCard {
                    objectName: "interestsSection"
                    width: parent.width
                    title: "Интересы"
                    subtitle: page.interestsSubtitle

                    ProfileEditInterests {
                        objectName: "interestsPicker"
                        page: page
                    }
                }

                SectionCard {
                    objectName: "favoritesSection"
                    width: parent.width
                    title: "Любимое"

                    Column {
                        width: parent.width
                        spacing: 14

                        ProfileEditArea {
                            objectName: "musicField"
                            page: page
                            key: "favorite_music"
                            label: "Музыка"
                            hint: "Любимые исполнители и группы"
                        }

                        ProfileEditArea {
                            objectName: "moviesField"
                            page: page
                            key: "favorite_movies"
                            label: "Фильмы"
                            hint: "Фильмы и сериалы, которые советуете"
                        }

                        ProfileEditArea {
                            objectName: "booksField"
                            page: page
                            key: "favorite_books"
                            label: "Книги"
                            hint: "Что перечитываете"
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
                    label: "Сохранить"
                    busy: page.saving
                    enabled: !page.busy
                    onClicked: page.save()
                }
            }
        }
    }

    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            if (item)
                root.reveal(item)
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
