pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Window
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Photos

// One photo full-screen on black: pinch, the wheel with Ctrl, a double
// click or the keys + - 0 zoom, a drag moves a zoomed picture, a quick
// sideways drag, the arrows or the arrow keys step through the photo's
// sequence, a tap shows or hides everything over the picture, Escape closes.
Item {
    id: root

    property real photoId: 0

    objectName: "photoScreen"
    focus: true

    PhotoScreenPage {
        id: page

        objectName: "photoPage"
        photoId: root.photoId
        windowWidth: root.Window.width > 0 ? root.Window.width : root.width
        frameWidth: stage.width
        frameHeight: stage.height
        paintedWidth: picture.paintedWidth
        paintedHeight: picture.paintedHeight
    }

    Component.onCompleted: root.forceActiveFocus()

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Left:
            page.goPrevious()
            break
        case Qt.Key_Right:
            page.goNext()
            break
        case Qt.Key_Escape:
            page.close()
            break
        case Qt.Key_Plus:
        case Qt.Key_Equal:
            page.zoomBy(1.25, stage.width / 2, stage.height / 2)
            break
        case Qt.Key_Minus:
            page.zoomBy(0.8, stage.width / 2, stage.height / 2)
            break
        case Qt.Key_0:
            page.resetZoom()
            break
        default:
            return
        }
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.ink.black
    }

    // The picture, under the header: the whole page takes its gestures.
    Item {
        id: stage

        objectName: "photoStage"
        anchors.fill: parent
        visible: page.body === PhotoScreenPage.Shown
        clip: true
        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: page.zoomed ? "Фото, уменьшить" : "Фото, увеличить"
        Accessible.onPressAction: page.toggleZoom(width / 2, height / 2)
        Keys.onReturnPressed: page.toggleZoom(width / 2, height / 2)
        Keys.onEnterPressed: page.toggleZoom(width / 2, height / 2)
        Keys.onSpacePressed: page.toggleControls()

        ScreenImage {
            id: picture

            objectName: "photoPicture"
            width: stage.width
            height: stage.height
            detail: 2
            source: page.pictureUrl
            transform: [
                Scale { xScale: page.zoomScale; yScale: page.zoomScale },
                Translate { x: page.zoomX; y: page.zoomY }
            ]
        }

        KitSpinner {
            objectName: "pictureLoading"
            anchors.centerIn: parent
            width: 32
            height: 32
            color: Theme.ink.white
            visible: picture.status === Image.Loading
            running: visible
        }

        AppIcon {
            objectName: "pictureFailed"
            anchors.centerIn: parent
            visible: page.pictureUrl === "" || picture.status === Image.Error
            name: "image-off"
            size: 48
            color: Theme.alpha(Theme.ink.white, 0.54)
        }

        // A tap waits out the double tap's interval: a double tap zooms and
        // leaves the controls as they were.
        Timer {
            id: singleTap

            interval: page.doubleTapInterval
            onTriggered: page.toggleControls()
        }

        // Taps on the header and the panel stay with them.
        function onChrome(point) {
            return (header.visible && point.y < header.height)
                || (panel.visible && point.y > stage.height - panel.height)
        }

        TapHandler {
            onSingleTapped: eventPoint => {
                if (!stage.onChrome(eventPoint.position))
                    singleTap.restart()
            }
            onDoubleTapped: eventPoint => {
                singleTap.stop()
                if (!stage.onChrome(eventPoint.position))
                    page.toggleZoom(eventPoint.position.x, eventPoint.position.y)
            }
        }

        PinchHandler {
            property real startScale: 1

            target: null
            onActiveChanged: startScale = 1
            onActiveScaleChanged: {
                page.zoomBy(activeScale / startScale, centroid.position.x, centroid.position.y)
                startScale = activeScale
            }
        }

        WheelHandler {
            acceptedModifiers: Qt.ControlModifier
            onWheel: event => page.zoomBy(event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, event.x, event.y)
        }

        // A zoomed picture follows the drag.
        DragHandler {
            property real startX: 0
            property real startY: 0

            target: null
            enabled: page.zoomed
            onActiveChanged: {
                startX = page.zoomX
                startY = page.zoomY
            }
            onTranslationChanged: page.panTo(startX + translation.x, startY + translation.y)
        }

        // A picture at its size steps on a quick sideways drag.
        DragHandler {
            target: null
            enabled: !page.zoomed && page.canPage
            yAxis.enabled: false
            onTranslationChanged: page.dragTo(translation.x)
            onActiveChanged: {
                if (!active)
                    page.endDrag()
            }
        }
    }

    KitSpinner {
        objectName: "photoLoading"
        anchors.centerIn: parent
        width: 36
        height: 36
        color: Theme.ink.white
        visible: page.body === PhotoScreenPage.Loading
        running: visible
    }

    DarkNotice {
        objectName: "photoUnavailable"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        visible: page.body === PhotoScreenPage.Failed && !page.canRetry
        icon: page.errorIcon
        title: page.errorTitle
        subtitle: page.errorText
    }

    DarkNotice {
        objectName: "photoError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        visible: page.body === PhotoScreenPage.Failed && page.canRetry
        icon: "cloud-off"
        title: "Не удалось загрузить"
        subtitle: page.errorText
        canRetry: true
        onRetry: page.retry()
    }

    AppIconButton {
        objectName: "previousButton"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        visible: page.arrowsShown
        enabled: page.hasPrevious
        variant: "tonal"
        icon: "chevron-left"
        iconSize: 20
        tooltip: "Предыдущее фото"
        onClicked: page.goPrevious()
    }

    AppIconButton {
        objectName: "nextButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        visible: page.arrowsShown
        enabled: page.hasNext
        variant: "tonal"
        icon: "chevron-right"
        iconSize: 20
        tooltip: "Следующее фото"
        onClicked: page.goNext()
    }

    // The owner, the caption and the actions, over a shade that deepens
    // towards the bottom edge.
    Item {
        id: panel

        objectName: "photoPanel"
        anchors.bottom: parent.bottom
        width: parent.width
        height: panelColumn.implicitHeight + 32 + 4
        visible: page.body === PhotoScreenPage.Shown && page.controlsVisible

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.alpha(Theme.ink.black, 0) }
                GradientStop { position: 1; color: Theme.alpha(Theme.ink.black, 0.87) }
            }
        }

        Column {
            id: panelColumn

            x: 12
            y: 32
            width: parent.width - 24
            spacing: 8

            KitPressable {
                id: owner

                objectName: "photoOwner"
                width: Math.min(parent.width, ownerRow.implicitWidth + 8)
                height: 40
                visible: page.ownerShown
                interactive: page.ownerOpens
                label: page.ownerName
                description: page.ownerMeta
                role: Accessible.Link
                onClicked: page.openOwner()

                Row {
                    id: ownerRow

                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    AppAvatar {
                        anchors.verticalCenter: parent.verticalCenter
                        seed: page.ownerSeed
                        url: page.ownerAvatarUrl
                        radius: 16
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(Math.max(ownerName.implicitWidth, ownerMeta.implicitWidth),
                                        panelColumn.width - 50)

                        Text {
                            id: ownerName

                            width: parent.width
                            text: page.ownerName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.ink.white
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }

                        Text {
                            id: ownerMeta

                            objectName: "photoOwnerMeta"
                            width: parent.width
                            visible: text !== ""
                            text: page.ownerMeta
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.alpha(Theme.ink.white, 0.7)
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                }
            }

            KitPressable {
                objectName: "photoCaption"
                width: parent.width
                height: caption.implicitHeight + 8
                visible: page.captionShown
                interactive: page.canEdit
                label: page.captionMissing ? "Добавить подпись" : page.captionText
                onClicked: page.editCaption()

                Text {
                    id: caption

                    y: 4
                    width: parent.width
                    text: page.captionText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    color: page.captionMissing ? Theme.alpha(Theme.ink.white, 0.54) : Theme.ink.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.italic: page.captionMissing
                    lineHeight: 1.3
                }
            }

            Item {
                width: parent.width
                height: 40

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    ReactionButton {
                        id: reaction

                        objectName: "photoReaction"
                        anchors.verticalCenter: parent.verticalCenter
                        myReaction: page.myReaction
                        summary: page.reactionSummary
                        count: page.likesCount
                        onReactRequested: emoji => page.react(emoji, reaction)
                        onReactorsRequested: page.openReactors(reaction)

                        // The light-on-dark form. (A property named like a
                        // handler is set through a binding.)
                        Binding {
                            target: reaction
                            property: "onDark"
                            value: true
                        }
                    }

                    KitPressable {
                        id: comments

                        objectName: "commentsButton"
                        anchors.verticalCenter: parent.verticalCenter
                        width: commentsRow.implicitWidth + 16
                        height: 36
                        label: "Комментарии: " + page.commentsCount
                        onClicked: page.openComments(comments)

                        Row {
                            id: commentsRow

                            anchors.centerIn: parent
                            spacing: 6

                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "comment"
                                size: 22
                                color: Theme.ink.white
                            }

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: String(page.commentsCount)
                                textFormat: Text.PlainText
                                color: Theme.ink.white
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.Bold
                            }
                        }
                    }
                }

                AppIconButton {
                    id: bookmark

                    objectName: "bookmarkButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    icon: "bookmark"
                    iconSize: 24
                    filled: page.bookmarked
                    color: page.bookmarked ? Theme.ink.indigo : Theme.ink.white
                    tooltip: page.bookmarkTooltip
                    onClicked: page.toggleBookmark(bookmark)
                }
            }
        }
    }

    // The header over the picture: the album's title, the way out and the
    // menu, on a translucent black strip.
    Rectangle {
        id: header

        objectName: "photoHeader"
        width: parent.width
        height: 56
        visible: page.controlsVisible
        color: Theme.alpha(Theme.ink.black, 0.38)

        AppIconButton {
            objectName: "closeButton"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            variant: "overlay"
            icon: "x"
            iconSize: 22
            tooltip: "Закрыть"
            onClicked: page.close()
        }

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "photoTitle"
            anchors.left: parent.left
            anchors.leftMargin: 60
            anchors.right: parent.right
            anchors.rightMargin: 60
            anchors.verticalCenter: parent.verticalCenter
            text: page.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.ink.white
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }

        AppIconButton {
            id: menuButton

            objectName: "menuButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            visible: page.hasPhoto
            variant: "overlay"
            icon: "dots"
            iconSize: 22
            tooltip: "Ещё"
            onClicked: page.openMenu(menuButton)
        }
    }

    // What the empty and error states show, drawn for the black page in
    // either theme: light text, the dark theme's soft rings.
    component DarkNotice: Item {
        id: notice

        property string icon: ""
        property string title: ""
        property string subtitle: ""
        property bool canRetry: false
        // The error state's message, as the kit's error view names it.
        readonly property string message: subtitle

        signal retry()

        implicitHeight: noticeColumn.implicitHeight + 48
        height: implicitHeight

        Column {
            id: noticeColumn

            anchors.centerIn: parent
            width: parent.width
            spacing: 0

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 112
                height: 112

                Rectangle {
                    anchors.centerIn: parent
                    width: 112
                    height: 112
                    radius: 56
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.alpha(Theme.ink.white, 0.05)
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 80
                    height: 80
                    radius: 40
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.alpha(Theme.ink.white, 0.1)
                }
                GradientBox {
                    anchors.centerIn: parent
                    width: 56
                    height: 56
                    radius: 28
                    colors: [Theme.alpha(Theme.ink.indigo, 0.15), Theme.alpha(Theme.ink.violetLight, 0.1)]
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: notice.icon
                    size: 28
                    color: Theme.ink.indigoLight
                }
            }

            Item { width: 1; height: 8 }

            Text {
                objectName: "noticeTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, noticeColumn.width)
                text: notice.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.ink.white
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                lineHeight: 1.5
            }

            Item { width: 1; height: 6; visible: notice.subtitle !== "" }

            Text {
                objectName: "noticeText"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: notice.subtitle !== ""
                width: Math.min(implicitWidth, noticeColumn.width, 384)
                text: notice.subtitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.alpha(Theme.ink.white, 0.7)
                font: Theme.text.bodyMedium
                lineHeight: 1.6
            }

            Item { width: 1; height: 20; visible: notice.canRetry }

            AppButton {
                objectName: notice.canRetry ? "retryButton" : ""
                anchors.horizontalCenter: parent.horizontalCenter
                visible: notice.canRetry
                label: "Повторить"
                variant: "secondary"
                size: "md"
                icon: "refresh"
                onClicked: notice.retry()
            }
        }
    }
}
