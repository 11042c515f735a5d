import QtQuick
import QtMultimedia
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Reels

// One reel filling the player's page: its poster, the video over it while
// this page holds a player (the current page and the next one only), what
// stands in the centre while the video loads or cannot be played, the
// author and caption at the lower left and the rail of actions at the
// lower right. A tap pauses or resumes.
Item {
    id: root

    // The reel shown (a pelm::Reel).
    property var reel: null
    property ReelsPage screen: null
    readonly property ReelPlayback playback: screen ? screen.playback : null
    readonly property real reelId: reel ? reel.id : 0
    // Where its player stands: held while this page is made, let go with it.
    readonly property ReelPageState pageState: playback && reelId !== 0 ? playback.pageOf(reelId, root) : null
    readonly property bool active: pageState !== null && pageState.active
    readonly property bool unavailable: pageState !== null && pageState.unavailable
    readonly property bool processing: pageState !== null && pageState.processing
    readonly property bool ready: pageState !== null && pageState.ready
    readonly property bool paused: pageState !== null && pageState.paused
    readonly property bool holdsPlayer: pageState !== null && pageState.holdsPlayer

    // A player the page lets go is paused and kept a moment before it goes:
    // a pipeline taken down while a seek or its stream is still in flight
    // can hang the media backend for good, and paging fast does just that.
    onHoldsPlayerChanged: {
        if (holdsPlayer)
            playerGrace.stop()
        else if (player.item !== null)
            playerGrace.restart()
    }

    Timer {
        id: playerGrace

        interval: 1000
    }

    objectName: "reelSlide:" + reelId
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.ink.black
    }

    ScreenImage {
        objectName: "reelPoster"
        anchors.fill: parent
        visible: root.reel !== null && root.reel.posterUrl !== ""
        source: root.reel ? root.reel.posterUrl : ""
        fillMode: Image.PreserveAspectCrop
    }

    // The video, made only while this page holds a player; the poster
    // stays under it until the first frames come.
    Loader {
        id: player

        objectName: "reelPlayerSlot"
        anchors.fill: parent
        active: root.holdsPlayer || playerGrace.running
        sourceComponent: videoComponent
    }

    // The player's component reaches this file's ids: on this Qt a bound
    // component (pragma ComponentBehavior) cannot be made by a Loader, so
    // the linter's check of unbound access is off here.
    // qmllint disable unqualified
    Component {
        id: videoComponent

        Item {
            id: stage

            readonly property bool shouldPlay: root.pageState !== null && root.pageState.playing

            function follow() {
                if (shouldPlay)
                    media.play()
                else
                    media.pause()
            }

            onShouldPlayChanged: follow()

            MediaPlayer {
                id: media

                objectName: "reelPlayer"
                source: root.reel ? root.reel.videoUrl : ""
                loops: MediaPlayer.Infinite
                videoOutput: output
                audioOutput: AudioOutput {
                    volume: root.playback !== null && root.playback.muted ? 0 : 1
                }
                onMediaStatusChanged: {
                    if (mediaStatus === MediaPlayer.LoadedMedia)
                        root.playback.playerReady(root.reelId)
                    else if (mediaStatus === MediaPlayer.InvalidMedia)
                        root.playback.playerFailed(root.reelId)
                }
                onErrorOccurred: root.playback.playerFailed(root.reelId)
            }

            // The whole picture, upright in a wide window, over the poster
            // dimmed to a backdrop. The software scene graph draws no video:
            // there the poster stays as it is.
            Rectangle {
                anchors.fill: parent
                visible: output.visible
                color: Theme.alpha(Theme.ink.black, 0.6)
            }

            VideoOutput {
                id: output

                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectFit
                visible: media.playbackState !== MediaPlayer.StoppedState && GraphicsInfo.api !== GraphicsInfo.Software
            }

            Connections {
                target: root.pageState

                // Leaving a reel takes it back to its start. A player about
                // to go is not sought: taken down with its seek still
                // flushing, the media backend can hang for good.
                function onRewind() {
                    media.pause()
                    if (root.pageState.holdsPlayer)
                        media.setPosition(0)
                }
            }

            // Taken back within its grace, the player is the page's again:
            // from the start, and ready as soon as it was.
            Connections {
                target: root

                function onHoldsPlayerChanged() {
                    if (!root.holdsPlayer)
                        return
                    media.setPosition(0)
                    if (media.mediaStatus === MediaPlayer.LoadedMedia || media.mediaStatus === MediaPlayer.BufferedMedia
                            || media.mediaStatus === MediaPlayer.BufferingMedia || media.mediaStatus === MediaPlayer.EndOfMedia)
                        root.playback.playerReady(root.reelId)
                    else if (media.mediaStatus === MediaPlayer.InvalidMedia)
                        root.playback.playerFailed(root.reelId)
                    stage.follow()
                }
            }
        }
    }
    // qmllint enable unqualified

    // A shade under the texts, deepening towards the bottom edge.
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.min(parent.height, 280)
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.alpha(Theme.ink.black, 0) }
            GradientStop { position: 1; color: Theme.alpha(Theme.ink.black, 0.6) }
        }
    }

    KitSpinner {
        objectName: "reelLoading"
        anchors.centerIn: parent
        width: 36
        height: 36
        color: Theme.ink.white
        visible: root.reel !== null && !root.unavailable && !root.ready
        running: visible
    }

    Column {
        objectName: "reelUnavailable"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 320)
        visible: root.unavailable
        spacing: 12

        AppIcon {
            objectName: "reelUnavailableIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.processing ? "hourglass" : "video-off"
            size: 48
            color: Theme.alpha(Theme.ink.white, 0.7)
        }

        Text {
            objectName: "reelUnavailableText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.processing ? "Клип обрабатывается" : "Видео здесь не воспроизвести"
            textFormat: Text.PlainText
            color: Theme.ink.white
            style: Text.Raised
            styleColor: Theme.alpha(Theme.ink.black, 0.5)
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }

        AppButton {
            objectName: "reelOpenInBrowser"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !root.processing && root.reel !== null && root.reel.videoUrl !== ""
            label: "Открыть в браузере"
            variant: "secondary"
            size: "md"
            icon: "external-link"
            onClicked: root.screen.openInBrowser(root.reelId)
        }
    }

    // Taps anywhere but on the rail and the texts pause or resume.
    MouseArea {
        objectName: "reelTapArea"
        anchors.fill: parent
        z: -1
        enabled: root.ready
        onClicked: root.playback.togglePause(root.reelId)
        Accessible.role: Accessible.Button
        Accessible.name: root.paused ? "Смотреть" : "Пауза"
        Accessible.onPressAction: root.playback.togglePause(root.reelId)
    }

    AppIcon {
        objectName: "reelPausedMark"
        anchors.centerIn: parent
        visible: root.paused
        name: "play"
        size: 88
        filled: true
        color: Theme.alpha(Theme.ink.white, 0.85)
    }

    Column {
        id: rail

        objectName: "reelRail"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 10
        visible: root.reel !== null

        ReactionButton {
            id: reaction

            objectName: "reelReaction"
            anchors.horizontalCenter: parent.horizontalCenter
            vertical: true
            myReaction: root.reel ? root.reel.myReaction : ""
            summary: root.reel ? root.reel.reactionSummary : []
            count: root.reel ? root.reel.likesCount : 0
            onReactRequested: emoji => root.screen.react(root.reelId, emoji, reaction)
            onReactorsRequested: root.screen.openReactors(root.reelId, reaction)

            // The light-on-dark form. (A property named like a handler is
            // set through a binding.)
            Binding {
                target: reaction
                property: "onDark"
                value: true
            }
        }

        ReelRailButton {
            id: comments

            objectName: "reelComments"
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "comment"
            text: root.reel ? String(root.reel.commentsCount) : "0"
            label: "Комментарии: " + text
            onClicked: root.screen.openComments(root.reelId, comments)
        }

        ReelRailButton {
            id: bookmark

            objectName: "reelBookmark"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property bool marked: root.reel !== null && root.reel.isBookmarked
            icon: "bookmark"
            filled: marked
            iconColor: marked ? Theme.ink.indigo : Theme.ink.white
            text: marked ? "Есть" : "Сохранить"
            label: marked ? "Убрать из сохранённого" : "Сохранить"
            onClicked: root.screen.toggleBookmark(root.reelId, bookmark)
        }

        ReelRailButton {
            objectName: "reelShare"
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "share"
            text: "Поделиться"
            onClicked: root.screen.share(root.reelId)
        }

        ReelRailButton {
            objectName: "reelSound"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property bool muted: root.playback !== null && root.playback.muted
            icon: muted ? "volume-x" : "volume-2"
            text: muted ? "Без звука" : "Звук"
            label: muted ? "Включить звук" : "Выключить звук"
            onClicked: root.playback.toggleMute()
        }

        AppIconButton {
            id: menuButton

            objectName: "reelMenu"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            variant: "overlay"
            icon: "dots"
            iconSize: 26
            tooltip: "Ещё"
            onClicked: root.screen.openMenu(root.reelId, menuButton)
        }
    }

    Column {
        id: about

        objectName: "reelAbout"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: rail.left
        anchors.rightMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 10
        visible: root.reel !== null

        KitPressable {
            id: author

            objectName: "reelAuthor"
            width: Math.min(parent.width, authorRow.implicitWidth + 8)
            height: 44
            visible: root.reel !== null && root.reel.hasUser
            interactive: root.reel !== null && root.screen !== null && root.screen.authorOpens(root.reel)
            label: root.reel && root.reel.hasUser ? root.reel.user.name : ""
            description: authorMeta.text
            role: Accessible.Link
            onClicked: root.screen.openAuthor(root.reelId)

            Row {
                id: authorRow

                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                AppAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    seed: root.reel && root.reel.hasUser ? root.reel.user.id : 0
                    url: root.reel && root.reel.hasUser ? root.reel.user.avatarUrl : ""
                    radius: 18
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(Math.max(authorName.implicitWidth, authorMeta.implicitWidth), about.width - 56)

                    Text {
                        id: authorName

                        objectName: "reelAuthorName"
                        width: parent.width
                        text: author.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.ink.white
                        style: Text.Raised
                        styleColor: Theme.alpha(Theme.ink.black, 0.5)
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }

                    Text {
                        id: authorMeta

                        objectName: "reelAuthorMeta"
                        width: parent.width
                        text: root.reel && root.screen ? root.screen.authorMeta(root.reel) : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.alpha(Theme.ink.white, 0.8)
                        style: Text.Raised
                        styleColor: Theme.alpha(Theme.ink.black, 0.5)
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }

        Text {
            objectName: "reelCaption"
            width: parent.width
            visible: root.reel !== null && root.screen !== null && root.screen.hasCaption(root.reel)
            text: root.reel ? root.reel.caption.trim() : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: Theme.ink.white
            style: Text.Raised
            styleColor: Theme.alpha(Theme.ink.black, 0.5)
            font.family: Theme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
