pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Pelm.Theme
import Pelm.Core
import Pelm.Feed

// Writes a new post, on the user's wall or a community's, or edits one.
FocusScope {
    id: root

    // From the route: the post to edit, or the community whose wall gets
    // the new post, and its name.
    property var editId: undefined
    property var community: undefined
    property string name: ""

    objectName: "composerScreen"

    ComposerPage {
        id: page

        objectName: "composerPage"
        editId: root.editId
        community: root.community
        communityName: root.name
        onReleaseFocus: root.forceActiveFocus()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    // First in the tree, so that Tab reaches the way back and the action
    // before the form, as they stand on screen.
    AppHeader {
        id: header

        objectName: "composerHeader"
        width: parent.width
        title: page.title
        scrolledUnder: scroller.contentY > 0
        backdrop: scroller

        AppButton {
            objectName: "submitButton"
            label: page.actionLabel
            busy: page.busy
            spinnerSize: 18
            enabled: page.canSubmit
            onClicked: page.submit()
        }
    }

    Flickable {
        id: scroller

        objectName: "composerScroller"
        anchors.fill: parent
        anchors.topMargin: header.height
        anchors.bottomMargin: toolbar.visible ? toolbar.height : 0
        contentWidth: width
        contentHeight: 16 + form.height + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ContentAlign {
            x: 16
            y: 16
            width: scroller.width - 32
            height: form.height
            maxWidth: 680

            Column {
                id: form

                width: parent.width
                spacing: 12

                ErrorBanner {
                    objectName: "composerBanner"
                    width: parent.width
                    visible: page.showBanner
                    message: page.bannerText
                }

                Text {
                    objectName: "wallNote"
                    width: parent.width
                    visible: page.wallNote !== ""
                    text: page.wallNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }

                ScrollView {
                    id: bodyScroll

                    readonly property real lineHeight: bodyMetrics.height

                    width: parent.width
                    height: Math.max(4 * lineHeight, Math.min(bodyField.contentHeight, 14 * lineHeight))
                            + bodyField.topPadding + bodyField.bottomPadding
                    contentWidth: availableWidth

                    TextArea {
                        id: bodyField

                        objectName: "bodyField"
                        enabled: page.ready
                        text: page.body
                        placeholderText: "Что нового?"
                        placeholderTextColor: Theme.colors.textFaint
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                        color: Theme.colors.textPrimary
                        selectionColor: Theme.alpha(Theme.ink.indigo, 0.35)
                        selectedTextColor: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        leftPadding: 0
                        rightPadding: 0
                        topPadding: 4
                        bottomPadding: 4
                        background: null
                        Accessible.name: "Текст записи"
                        // Tab leaves the text for the next control rather
                        // than typing a tab.
                        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    }
                }

                TextLimit {
                    target: bodyField
                    maximumLength: page.maxBodyLength
                    onTaken: text => page.body = text
                }

                FontMetrics {
                    id: bodyMetrics

                    font: bodyField.font
                }

                Flow {
                    objectName: "existingImages"
                    width: parent.width
                    visible: page.media.existingImages.length > 0
                    spacing: 8

                    Repeater {
                        model: page.media.existingImages

                        delegate: ComposerThumb {
                            required property var modelData

                            objectName: "existing_" + modelData.id
                            source: modelData.url
                            removed: modelData.removed
                            onTapped: page.media.toggleExisting(modelData.id)
                        }
                    }
                }

                Flow {
                    objectName: "pickedImages"
                    width: parent.width
                    visible: page.media.images.length > 0
                    spacing: 8

                    Repeater {
                        model: page.media.images

                        delegate: ComposerThumb {
                            required property var modelData
                            required property int index

                            objectName: "picked_" + index
                            source: modelData.url
                            onTapped: page.media.removeImage(index)
                        }
                    }
                }

                ComposerChip {
                    objectName: "videoChip"
                    visible: page.media.hasVideo
                    width: Math.min(implicitWidth, parent.width)
                    icon: "video"
                    label: page.media.videoName
                    removeTooltip: "Убрать видео"
                    onRemoved: page.media.removeVideo()
                }

                ComposerPollEditor {
                    objectName: "pollEditor"
                    visible: page.poll.open
                    width: parent.width
                    composer: page
                }

                ComposerChip {
                    objectName: "scheduleChip"
                    visible: page.audience.scheduled
                    width: Math.min(implicitWidth, parent.width)
                    icon: "clock"
                    label: page.audience.scheduleLabel
                    removeTooltip: "Публиковать сразу"
                    onRemoved: page.audience.clearSchedule()
                }

                ComposerChip {
                    objectName: "friendListChip"
                    visible: page.audience.showFriendListChip
                    width: Math.min(implicitWidth, parent.width)
                    icon: "friends"
                    label: page.audience.friendListLabel
                    clickable: true
                    onClicked: page.openFriendLists()
                }
            }
        }
    }

    ComposerToolbar {
        id: toolbar

        objectName: "composerToolbar"
        visible: page.ready
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        editing: page.editing
        imageSlots: page.media.freeImageSlots
        hasVideo: page.media.hasVideo
        hasPoll: page.poll.open
        hasSchedule: page.audience.scheduled
        visibilityLabel: page.audience.visibilityLabel
        visibilityIcon: page.audience.visibilityIcon
        onPickImages: if (page.media.beginPickImages()) imageDialog.open()
        onPickVideo: videoDialog.open()
        onTogglePoll: page.poll.toggle()
        onPickSchedule: page.pickSchedule()
        onChooseVisibility: page.openVisibilityMenu()
    }

    // The platform's own open dialogs; the model trims and checks what they
    // hand over.
    FileDialog {
        id: imageDialog

        title: "Фото для записи"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Изображения (*.jpg *.jpeg *.png *.gif *.webp *.bmp *.heic)"]
        onAccepted: page.media.addImages(selectedFiles)
    }

    FileDialog {
        id: videoDialog

        title: "Видео для записи"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Видео (*.mp4 *.mov *.webm *.mkv *.avi *.m4v)"]
        onAccepted: page.media.setVideoFile(selectedFile)
    }

    Component.onCompleted: {
        if (!page.editing)
            bodyField.forceActiveFocus()
    }
}
