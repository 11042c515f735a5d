pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// Every widget of the kit in its variants, for tests and screenshots.
Rectangle {
    id: root

    width: 1200
    height: Math.max(400, content.implicitHeight + 48)
    color: Theme.colors.background

    component Caption: Text {
        textFormat: Text.PlainText
        color: Theme.colors.textMuted
        font: Theme.text.labelMedium
    }

    ColumnLayout {
        id: content

        x: 24
        y: 24
        width: root.width - 48
        spacing: 14

        AppHeader {
            Layout.fillWidth: true
            title: "Заголовок страницы"
            HeaderAction { icon: "search"; tooltip: "Поиск" }
            HeaderAction { icon: "bell"; tooltip: "Уведомления"; count: 3 }
            HeaderAction { icon: "messages"; tooltip: "Сообщения"; count: 12 }
            ThemeToggleAction {}
        }

        AppHeader {
            Layout.fillWidth: true
            titleItem: BrandLogo { size: 32; withText: true }
            showBack: false
            leading: AppBackButton {}
            bottomItem: Item {
                implicitHeight: 44
                implicitWidth: 400
                Row {
                x: 16
                spacing: 4
                AppTab { label: "Все"; selected: true; count: 12 }
                AppTab { label: "Онлайн"; count: 0 }
                AppTab { label: "Заявки" }
                }
            }
        }

        Caption { text: "Кнопки" }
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
            AppButton { label: "Средняя"; size: "md"; variant: "secondary" }
            AppButton { label: "Большая"; size: "lg"; variant: "soft" }
            AppButton { label: "Недоступна"; enabled: false }
            AppButton { label: "Занята"; busy: true }
            AppButton { label: "Очень длинная подпись кнопки, которая не помещается"; width: 180 }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            BusyButton { Layout.preferredWidth: 260; label: "Войти" }
            BusyButton { Layout.preferredWidth: 260; label: "Удалить аккаунт"; destructive: true }
            BusyButton { Layout.preferredWidth: 260; label: "Войти"; busy: true }
        }

        Caption { text: "Иконки, вкладки, фильтры, счётчики" }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            AppIconButton { icon: "dots"; tooltip: "Действия" }
            AppIconButton { icon: "paperclip"; tooltip: "Прикрепить"; size: "xs" }
            AppIconButton { icon: "arrow-up"; tooltip: "Отправить"; variant: "primary" }
            AppIconButton { icon: "x"; tooltip: "Закрыть"; variant: "overlay" }
            AppIconButton { icon: "trash"; tooltip: "Удалить"; color: Theme.colors.danger }
            AppIconButton { icon: "edit"; tooltip: "Изменить"; enabled: false }
            Item { width: 16; height: 1 }
            AppChip { label: "Все"; selected: true }
            AppChip { label: "Мои" }
            AppChip { label: "Управляю" }
            Item { width: 16; height: 1 }
            CountBadge { count: 5 }
            CountBadge { count: 100; alert: true }
            CountBadge { count: 10; max: 9; alert: true }
            CountBadge { count: 3; muted: true }
            CountBadge { count: 0 }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: ["alert-circle", "archive", "arrow-left", "arrow-up", "at", "ban", "bell", "bell-off", "bookmark",
                    "briefcase", "cake", "calendar", "calendar-check", "calendar-x", "camera", "check", "check-check",
                    "check-circle", "check-square", "chevron-down", "chevron-left", "chevron-right", "circle", "clock",
                    "cloud-off", "code", "comment", "copy", "corner-down-right", "dots", "download", "edit",
                    "external-link", "eye", "eye-off", "file", "file-text", "film", "flag", "folder-plus", "forward",
                    "friends", "globe", "hash", "heart", "hourglass", "image-off", "image-plus", "images", "inbox", "info",
                    "layers", "link", "link-off", "list", "location", "lock", "lock-open", "logout", "mail", "mail-check",
                    "message-plus", "messages", "minus-circle", "monitor", "moon", "music", "news", "pause", "phone",
                    "photo", "pin", "play", "play-circle", "plus", "plus-circle", "poll", "profile", "refresh", "reply",
                    "rss", "search", "search-off", "send", "settings", "share", "shield", "sliders", "smartphone",
                    "square", "stop-circle", "sun", "trash", "unarchive", "undo", "user-check", "user-minus", "user-plus",
                    "user-search", "user-solid", "users", "users-group", "video", "video-off", "video-plus", "warning",
                    "x", "x-circle", "bold", "italic", "title", "text-fields", "list-bulleted", "list-numbered", "quote"]
                delegate: AppIcon {
                    required property string modelData
                    name: modelData
                    size: 24
                }
            }
            AppIcon { name: "heart"; filled: true; color: Theme.badgeRed }
            AppIcon { name: "bookmark"; filled: true; color: Theme.colors.accent }
        }

        Caption { text: "Аватары и логотип" }
        Row {
            spacing: 12
            Repeater {
                model: 8
                delegate: AppAvatar {
                    required property int index
                    seed: index - 3
                    radius: 20
                    online: index % 3 === 0
                }
            }
            AppAvatar { seed: 2; radius: 40; ringColor: Theme.focus }
            GroupAvatar { title: "Команда"; seed: 1 }
            GroupAvatar { title: "  "; seed: 4 }
            GroupAvatar { title: "ёжики"; seed: 5 }
            SquareAvatar { name: "Клуб любителей книг"; size: 48 }
            SquareAvatar { name: "Горы"; size: 64 }
            SquareAvatar { name: ""; size: 40 }
            BrandLogo { size: 48 }
            BrandLogo { size: 32; withText: true }
        }

        Caption { text: "Поля ввода" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            AppInput {
                Layout.preferredWidth: 300
                label: "E-mail"
                hint: "name@example.ru"
                icon: "mail"
            }
            AppInput {
                Layout.preferredWidth: 300
                label: "Имя пользователя"
                icon: "at"
                text: "ivan"
                errorText: "Это имя уже занято"
            }
            AppPasswordField {
                Layout.preferredWidth: 300
                label: "Пароль"
                hint: "Не меньше 8 символов"
                text: "secret"
                trailing: Text {
                    text: "Забыли пароль?"
                    color: Theme.colors.accent
                    font: Theme.text.labelLarge
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            AppSelectField {
                Layout.preferredWidth: 300
                label: "Кто видит профиль"
                options: [{ "value": "everyone", "label": "Все" }, { "value": "friends", "label": "Только друзья" }]
                value: "friends"
                helperText: "Можно изменить в любой момент"
            }
            AppSelectField {
                Layout.preferredWidth: 300
                label: "Пол"
                options: [{ "value": "male", "label": "Мужской" }, { "value": "female", "label": "Женский" }]
                emptyLabel: "Не указан"
                value: "unknown"
            }
            AppSelectField {
                Layout.preferredWidth: 300
                label: "Семейное положение"
                options: [{ "value": "single", "label": "Не женат / не замужем" }]
                errorText: "Выберите значение"
            }
        }

        Caption { text: "Карточки" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            AppCard {
                Layout.preferredWidth: 260
                Layout.alignment: Qt.AlignTop
                Text {
                    width: parent.width
                    text: "Карточка с отступом 16 и радиусом 12"
                    color: Theme.colors.textPrimary
                    font: Theme.text.bodyMedium
                    wrapMode: Text.Wrap
                }
            }
            SectionCard {
                Layout.preferredWidth: 360
                Layout.alignment: Qt.AlignTop
                title: "Приватность"
                subtitle: "Кто видит ваш профиль"
                action: AppButton { label: "Изменить"; size: "sm"; variant: "soft" }
                Text {
                    width: parent.width
                    text: "Содержимое раздела"
                    color: Theme.colors.textSecondary
                    font: Theme.text.bodyMedium
                }
            }
            TileGroup {
                Layout.preferredWidth: 300
                Layout.alignment: Qt.AlignTop
                Repeater {
                    model: ["Уведомления", "Приватность", "Сеансы"]
                    delegate: Item {
                        required property string modelData
                        width: 300
                        height: 44
                        Text {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.modelData
                            textFormat: Text.PlainText
                            color: Theme.colors.textPrimary
                            font: Theme.text.labelLarge
                        }
                    }
                }
            }
        }

        Caption { text: "Ширина содержимого" }
        ContentAlign {
            Layout.fillWidth: true
            maxWidth: 420
            Rectangle { width: parent.width; height: 8; radius: 4; color: Theme.colors.accentSoft }
        }
        RailLayout {
            Layout.fillWidth: true
            implicitHeight: 8
            ContentAlign {
                width: parent.width
                maxWidth: 420
                Rectangle { width: parent.width; height: 8; radius: 4; color: Theme.colors.accentSoft }
            }
        }

        Caption { text: "Пустые, ошибочные и загрузочные состояния" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            AppCard {
                Layout.preferredWidth: 360
                Layout.alignment: Qt.AlignTop
                padding: 0
                EmptyState {
                    width: parent.width
                    icon: "news"
                    title: "В ленте пока пусто"
                    subtitle: "Лента наполняется записями друзей, подписок и сообществ."
                    action: AppButton { label: "Найти друзей"; variant: "soft"; icon: "user-plus" }
                }
            }
            AppCard {
                Layout.preferredWidth: 360
                Layout.alignment: Qt.AlignTop
                padding: 0
                Column {
                    width: parent.width
                    EmptyState { width: parent.width; icon: "inbox"; title: "Ничего не найдено" }
                    ErrorState { width: parent.width; message: "Нет соединения с сервером"; canRetry: true }
                }
            }
            Column {
                Layout.preferredWidth: 380
                Layout.alignment: Qt.AlignTop
                spacing: 12
                ErrorBanner { width: parent.width; message: "Неверный e-mail или пароль" }
                ErrorBanner {
                    width: parent.width
                    message: "Не удалось отправить письмо. Попробуйте ещё раз."
                    action: AppButton { label: "Повторить"; size: "sm"; variant: "danger" }
                }
                ErrorState { width: parent.width; message: "" }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            SkeletonList { Layout.preferredWidth: 480; Layout.alignment: Qt.AlignTop; variant: "post"; count: 2 }
            AppCard {
                Layout.preferredWidth: 360
                Layout.alignment: Qt.AlignTop
                padding: 0
                SkeletonList { width: parent.width; variant: "person"; count: 3; verticalPadding: 8 }
            }
            Column {
                Layout.alignment: Qt.AlignTop
                spacing: 8
                Skeleton { width: 200; height: 14 }
                Skeleton { circle: true; width: 40; height: 40 }
                Skeleton { width: 120; height: 40; radius: 12 }
            }
        }
    }
}
