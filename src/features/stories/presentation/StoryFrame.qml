import QtQuick
import QtMultimedia
import Pelm.Theme
import Pelm.Core
import Pelm.Stories

// One story, filling the space it is given: its base (the picture, the text
// on its background, or the video) and over it the story's overlays in list
// order, later ones on top. The frame takes every press on its area that no
// overlay takes; the viewer decides what a press means.
Item {
    id: root

    objectName: "storyFrame"

    property var story: null
    // The signed-in user's own story: its poll shows results and takes no
    // vote.
    property bool isOwn: false
    // Someone else's story: poll options take a vote.
    property bool canVote: false
    // The player's state for the story shown by the viewer (a
    // StoryViewerModel video state); -1 on a page that plays nothing, where a
    // video story shows its preview.
    property int videoState: -1
    property bool videoPlaying: false
    // Counts the viewer's starts of stories: each start gets its own player.
    property int startCount: 0

    readonly property string type: story ? story.type : ""
    readonly property string url: story ? story.url : ""
    readonly property bool isVideo: type === "video"
    readonly property bool isImage: type === "image"
    readonly property bool playsHere: isVideo && url !== "" && videoState !== -1
                                      && videoState !== StoryViewerModel.VideoFailed
    // Which start of which story the player plays: the player is made anew
    // exactly when this changes.
    readonly property string playKey: playsHere && story ? story.id + "/" + startCount : ""

    signal voted(int option)
    signal linkOpened(string url)
    signal mentionOpened(string username)
    signal videoReady(real id)
    signal videoFailed(real id)
    // The pointer on the story: where it is in the frame, and when (ms).
    signal pointerPressed(real x, real y, real ms)
    signal pointerMoved(real x, real y, real ms)
    signal pressHeld()
    signal released(real x, real y, real ms)
    signal cancelled()

    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: root.isVideo ? "Видео" : root.isImage ? "Фото" : (story ? story.text : "")

    Rectangle {
        anchors.fill: parent
        color: Theme.ink.black
    }

    // A text story, and the preview of a video until its picture moves: the
    // story's gradient with its text.
    GradientBox {
        objectName: "storyBackground"
        anchors.fill: parent
        visible: !root.isImage && !(root.isVideo && root.videoState === StoryViewerModel.VideoReady)
                 && !(root.isVideo && root.videoState === StoryViewerModel.VideoFailed)
        colors: root.story ? root.story.backgroundColors : []

        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "storyText"
            anchors.centerIn: parent
            width: parent.width - 48
            text: root.story ? root.story.text : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.ink.white
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.weight: Font.Bold
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.3
            style: Text.Raised
            styleColor: Theme.alpha(Theme.ink.black, 0.35)
        }
    }

    // The picture: whole in front, and behind it the same picture drawn from
    // a tiny copy stretched over the frame, which blurs it on every scene
    // graph. The copy is taken of the picture in front (its middle, in the
    // frame's proportions), so the picture is read once.
    Item {
        anchors.fill: parent
        visible: root.isImage && root.url !== ""

        ShaderEffectSource {
            readonly property real shownWidth: picture.paintedWidth
            readonly property real shownHeight: picture.paintedHeight
            readonly property real cropWidth: Math.min(shownWidth, shownHeight * root.width / Math.max(1, root.height))
            readonly property real cropHeight: Math.min(shownHeight, shownWidth * root.height / Math.max(1, root.width))

            anchors.fill: parent
            visible: picture.status === Image.Ready && shownWidth > 0 && shownHeight > 0
            sourceItem: picture
            sourceRect: Qt.rect((picture.width - cropWidth) / 2, (picture.height - cropHeight) / 2, cropWidth, cropHeight)
            textureSize: Qt.size(12, 20) // qmllint disable type
            smooth: true
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.alpha(Theme.ink.black, 0.25)
        }

        ScreenImage {
            id: picture

            objectName: "storyPicture"
            anchors.fill: parent
            source: parent.visible ? root.url : ""
        }

        KitSpinner {
            anchors.centerIn: parent
            width: 32
            height: 32
            color: Theme.ink.white
            running: picture.status === Image.Loading
            visible: running
        }

        AppIcon {
            objectName: "storyPictureFailed"
            anchors.centerIn: parent
            visible: picture.status === Image.Error
            name: "image-off"
            size: 48
            color: Theme.alpha(Theme.ink.white, 0.54)
        }
    }

    // The video's player, made afresh for every story it plays; it tells
    // which story it played, so a late word about an earlier one is let be.
    // The delegates reach this file's ids: on this Qt a bound component
    // (pragma ComponentBehavior) cannot be made by every view, so the
    // linter's check of unbound access is off here.
    // qmllint disable unqualified
    Repeater {
        model: root.playKey !== "" ? [root.playKey] : []

        Item {
            id: stage

            required property string modelData
            // The story this player was made for.
            readonly property real storyId: Number(modelData.split("/")[0])

            width: root.width
            height: root.height

            // The pipeline is taken down before its output goes: a player
            // dropped while it still delivers frames races the render thread.
            Component.onDestruction: {
                media.stop()
                media.source = ""
            }

            MediaPlayer {
                id: media

                source: root.url
                videoOutput: output
                audioOutput: AudioOutput {}
                onMediaStatusChanged: {
                    if (mediaStatus === MediaPlayer.LoadedMedia || mediaStatus === MediaPlayer.BufferedMedia)
                        root.videoReady(stage.storyId)
                    else if (mediaStatus === MediaPlayer.InvalidMedia)
                        root.videoFailed(stage.storyId)
                }
                onErrorOccurred: root.videoFailed(stage.storyId)
            }

            Connections {
                target: root

                function onVideoPlayingChanged() {
                    if (root.videoPlaying)
                        media.play()
                    else
                        media.pause()
                }
            }

            VideoOutput {
                id: output

                objectName: "storyVideo"
                anchors.fill: parent
                visible: root.videoState === StoryViewerModel.VideoReady
                fillMode: VideoOutput.PreserveAspectFit
            }
        }
    }
    // qmllint enable unqualified

    KitSpinner {
        objectName: "storyVideoLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        // Below the story's own text, which shows meanwhile.
        y: (root.story && root.story.text !== "" ? 0.7 : 0.5) * parent.height - height / 2
        width: 32
        height: 32
        color: Theme.ink.white
        running: root.isVideo && root.videoState === StoryViewerModel.VideoLoading
        visible: running
    }

    Column {
        objectName: "storyVideoFallback"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: root.isVideo && root.videoState === StoryViewerModel.VideoFailed
        spacing: 12

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "video-off"
            size: 48
            color: Theme.alpha(Theme.ink.white, 0.54)
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Видео здесь не воспроизвести"
            textFormat: Text.PlainText
            color: Theme.alpha(Theme.ink.white, 0.8)
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }

        KitPressable {
            id: browser

            objectName: "storyOpenInBrowser"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.url !== ""
            width: browserText.implicitWidth + 32
            height: 40
            label: "Открыть в браузере"
            onClicked: root.linkOpened(root.url)

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: browser.hovered ? Theme.alpha(Theme.ink.white, 0.12) : "transparent"
                border.width: 1
                border.color: Theme.alpha(Theme.ink.white, 0.4)
            }

            Text {
                id: browserText

                anchors.centerIn: parent
                text: browser.label
                textFormat: Text.PlainText
                color: Theme.ink.white
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }
    }

    // Every press on the story that no overlay takes.
    MouseArea {
        id: presses

        objectName: "storyPresses"

        anchors.fill: parent
        pressAndHoldInterval: 400
        onPressed: function(mouse) { root.pointerPressed(mouse.x, mouse.y, Date.now()) }
        onPositionChanged: function(mouse) { root.pointerMoved(mouse.x, mouse.y, Date.now()) }
        onPressAndHold: root.pressHeld()
        onReleased: function(mouse) { root.released(mouse.x, mouse.y, Date.now()) }
        onCanceled: root.cancelled()
    }

    // qmllint disable unqualified
    Repeater {
        model: root.story ? root.story.overlays : []

        StoryOverlayView {
            id: overlayView

            required property var modelData
            required property int index

            readonly property point centre: StoryKit.overlayCentre(modelData, root.width, root.height)

            objectName: "storyOverlay:" + index
            overlay: modelData
            story: root.story
            isOwn: root.isOwn
            canVote: root.canVote
            maxWidth: StoryKit.overlayMaxWidth(root.width)
            x: centre.x - width / 2
            y: centre.y - height / 2
            rotation: modelData.rotate
            onVoted: function(option) { root.voted(option) }
            onLinkOpened: function(url) { root.linkOpened(url) }
            onMentionOpened: function(username) { root.mentionOpened(username) }
        }
    }
    // qmllint enable unqualified
}
