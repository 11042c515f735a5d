pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Dialogs
import Pelm.Theme
import Pelm.Core
import Pelm.Articles

// Writing an article: cover, title, lead and the Markdown body with its
// tools and counter, or the body rendered; a draft is saved or published.
Item {
    id: root

    property string slug: ""

    objectName: "articleEditorScreen"

    // Applies a formatting tool to the body and selects what it asks for.
    function applyTool(key) {
        const selection = page.applyTool(key, bodyField.area.selectionStart, bodyField.area.selectionEnd)
        bodyField.area.forceActiveFocus()
        if (selection.length === 2)
            bodyField.area.select(selection[0], selection[1])
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    ArticleEditorPage {
        id: page

        objectName: "articleEditorPage"
        slug: root.slug
    }

    AppHeader {
        id: header

        width: parent.width
        title: page.headerTitle
        backdrop: form

        AppButton {
            objectName: "previewButton"
            visible: page.state === PageState.ready
            variant: "ghost"
            label: page.preview ? "Редактор" : "Просмотр"
            onClicked: page.preview = !page.preview
        }
    }

    Column {
        objectName: "editorSkeleton"
        x: 16
        y: header.height + 16
        width: parent.width - 32
        spacing: 12
        visible: page.state === PageState.loading

        Skeleton {
            width: parent.width
            height: 48
        }
        Skeleton {
            width: parent.width
            height: 48
        }
        Skeleton {
            width: parent.width
            height: 300
        }
    }

    ErrorState {
        objectName: "editorError"
        anchors.fill: parent
        anchors.topMargin: header.height
        visible: page.state === PageState.failed
        message: page.loadError
        canRetry: true
        onRetry: page.reload()
    }

    Flickable {
        id: form

        objectName: "editorForm"
        anchors.fill: parent
        anchors.topMargin: header.height
        visible: page.state === PageState.ready
        clip: true
        contentWidth: width
        contentHeight: content.height + 48

        ContentAlign {
            id: content

            x: 16
            y: 16
            width: form.width - 32
            height: column.implicitHeight

            Column {
                id: column

                width: parent.width
                spacing: 16

                Column {
                    width: parent.width
                    spacing: 4

                    Rectangle {
                        id: coverBox

                        objectName: "coverBox"
                        width: parent.width
                        height: 150
                        radius: 12
                        color: Theme.colors.surfaceMuted
                        border.width: 1
                        border.color: Theme.colors.border
                        clip: true

                        KitButton {
                            objectName: "coverPick"
                            anchors.fill: parent
                            enabled: !page.coverBusy && !page.busy
                            Accessible.name: "Обложка (необязательно)"
                            onClicked: picker.active = true
                            background: Item {}
                        }

                        RoundedImage {
                            objectName: "coverImage"
                            anchors.fill: parent
                            anchors.margins: 1
                            radius: 11
                            visible: page.hasCover
                            source: page.coverSource
                        }

                        Column {
                            anchors.centerIn: parent
                            spacing: 6
                            visible: !page.hasCover

                            AppIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: "image-plus"
                                size: 36
                                color: Theme.colors.textMuted
                            }

                            Text {
                                text: "Обложка (необязательно)"
                                color: Theme.colors.textMuted
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                            }
                        }

                        AppIconButton {
                            objectName: "coverRemove"
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: 6
                            visible: page.hasCover
                            enabled: !page.coverBusy
                            variant: "tonal"
                            size: "xs"
                            icon: "x"
                            tooltip: "Убрать обложку"
                            onClicked: page.removeCover()
                        }

                        KitSpinner {
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            visible: page.coverBusy
                            running: visible
                        }
                    }

                    Text {
                        objectName: "coverError"
                        width: parent.width
                        visible: page.coverError !== ""
                        text: page.coverError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.danger
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }

                ArticleField {
                    objectName: "titleField"
                    width: parent.width
                    label: "Заголовок"
                    hint: "О чём материал"
                    pixelSize: 20
                    bold: true
                    singleLine: true
                    maximumLength: 200
                    counter: page.title.length + " / 200"
                    errorText: page.titleError
                    text: page.title
                    onEdited: text => page.title = text
                }

                ArticleField {
                    objectName: "excerptField"
                    width: parent.width
                    label: "Лид"
                    hint: "Пара строк для списка материалов — необязательно"
                    maximumLines: 3
                    maximumLength: 500
                    counter: page.excerpt.length + " / 500"
                    errorText: page.excerptError
                    text: page.excerpt
                    onEdited: text => page.excerpt = text
                }

                Rectangle {
                    objectName: "previewBox"
                    width: parent.width
                    height: Math.max(120, previewText.implicitHeight + 32)
                    visible: page.preview
                    radius: 12
                    color: Theme.colors.surface
                    border.width: 1
                    border.color: Theme.colors.border

                    TextEdit {
                        id: previewText

                        objectName: "previewText"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        visible: !page.bodyEmpty
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.RichText
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        text: page.preview && !page.bodyEmpty
                              ? ArticleMarkdown.html(page.body, {
                                                         "text": Theme.colors.textPrimary,
                                                         "muted": Theme.colors.textMuted,
                                                         "link": Theme.colors.accent,
                                                         "subtle": Theme.colors.surfaceMuted
                                                     }, Theme.fontFamily, Math.min(width, 640), Screen.devicePixelRatio)
                              : ""
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Просмотр"
                        onLinkActivated: link => TextUtils.openExternal(link)
                    }

                    Text {
                        objectName: "previewEmpty"
                        x: 16
                        y: 16
                        visible: page.bodyEmpty
                        text: "Пока пусто"
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                    }
                }

                Flickable {
                    objectName: "toolbar"
                    width: parent.width
                    height: 40
                    visible: !page.preview
                    contentWidth: tools.width
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    Row {
                        id: tools

                        spacing: 4

                        Repeater {
                            model: page.tools

                            AppIconButton {
                                required property var modelData

                                objectName: "tool:" + modelData.key
                                icon: modelData.icon
                                iconSize: 22
                                tooltip: modelData.tooltip
                                onClicked: root.applyTool(modelData.key)
                            }
                        }
                    }
                }

                ArticleField {
                    id: bodyField

                    objectName: "bodyField"
                    width: parent.width
                    visible: !page.preview
                    hint: "## Подзаголовок\n\nОбычный абзац. **Жирный**, *курсив*, [ссылка](https://example.com).\n\n- список\n- по пунктам"
                    minimumLines: 14
                    lineHeight: 1.5
                    maximumLength: 100000
                    counter: page.counterText
                    errorText: page.bodyError
                    text: page.body
                    onEdited: text => page.body = text
                    accessibleName: "Текст материала"
                }

                Text {
                    objectName: "saveError"
                    width: parent.width
                    visible: page.showBanner
                    text: page.bannerText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.danger
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }

                Row {
                    id: buttons

                    width: parent.width
                    spacing: 12

                    AppButton {
                        objectName: "draftButton"
                        width: (buttons.width - 12) / 2
                        visible: page.draftable
                        variant: "secondary"
                        label: "Сохранить черновик"
                        busy: page.savingDraft
                        enabled: !page.busy
                        onClicked: page.save(false)
                    }

                    AppButton {
                        objectName: "publishButton"
                        width: page.draftable ? (buttons.width - 12) / 2 : buttons.width
                        label: page.primaryLabel
                        busy: page.publishing
                        enabled: !page.busy
                        onClicked: page.save(true)
                    }
                }

                Text {
                    objectName: "editorNote"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: page.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
    }

    // Made only while picking, so nothing of the system's dialog exists
    // before the user asks for it.
    Loader {
        id: picker

        active: false
        sourceComponent: FileDialog {
            title: "Обложка"
            nameFilters: ["Изображения (*.jpg *.jpeg *.png *.webp *.gif)"]
            Component.onCompleted: open()
            onAccepted: {
                page.pickCover(selectedFile)
                picker.active = false
            }
            onRejected: picker.active = false
        }
    }
}
