import QtQuick
import QtQuick.Controls.Basic
import Pelm.Theme
import Pelm.Core
import Pelm.Stories

// The story player over the whole window, on black: one page per author,
// swiped sideways; the author's stories run one after another under a row
// of progress bars. A tap on the left part of the story steps back, one
// elsewhere steps on (so do the arrow keys), a long press holds the story,
// a fast swipe downwards, Escape or "Закрыть" closes the viewer.
Popup {
    id: root

    objectName: "storyViewer"

    // StoryGroup values, in the order of the tray.
    property var groups: []
    property int startGroup: 0

    property bool done: false

    signal finished(var result)

    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    padding: 0

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
    }

    background: Rectangle {
        color: Theme.ink.black
    }

    Item {
        id: stage

        readonly property real columnWidth: Math.min(520, width)
        readonly property real columnX: Math.round((width - columnWidth) / 2)

        anchors.fill: parent
        focus: true
        Keys.onLeftPressed: viewer.previous()
        Keys.onRightPressed: viewer.next()
        Keys.onEscapePressed: viewer.close()

        StoryViewerModel {
            id: viewer

            groups: root.groups
            startGroup: root.startGroup
            onCloseRequested: root.close()
            onReplyDismissed: stage.forceActiveFocus()
            onChanged: {
                if (pager.currentIndex !== currentGroup && currentGroup < groupCount)
                    pager.currentIndex = currentGroup
            }
        }

        ListView {
            id: pager

            objectName: "storyPages"
            anchors.fill: parent
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 250
            boundsBehavior: Flickable.StopAtBounds
            // The page shown and the one being swiped to; nothing further.
            cacheBuffer: 0
            clip: true
            model: viewer.groupCount
            Component.onCompleted: {
                currentIndex = viewer.currentGroup
                positionViewAtIndex(viewer.currentGroup, ListView.Beginning)
            }
            // Only a swipe chooses a group here: the list itself moves its
            // current index when its model is set, and the viewer's own moves
            // come back through its change signal.
            onMovementEnded: viewer.showGroup(currentIndex)

            // The delegates reach this file's ids: on this Qt a bound
            // component (pragma ComponentBehavior) cannot be made by the list
            // view, so the linter's check of unbound access is off here.
            // qmllint disable unqualified
            delegate: Item {
                id: page

                required property int index
                readonly property bool current: index === viewer.currentGroup

                width: pager.width
                height: pager.height

                StoryFrame {
                    objectName: page.current ? "storyFrame" : "storyFrame:" + page.index
                    x: stage.columnX
                    width: stage.columnWidth
                    height: page.height
                    story: viewer.pageStories[page.index] ?? null
                    isOwn: page.current && viewer.isOwn
                    canVote: page.current && !viewer.isOwn
                    videoState: page.current ? viewer.videoState : -1
                    videoPlaying: page.current && viewer.videoPlaying
                    startCount: page.current ? viewer.startCount : 0
                    onVoted: function(option) { viewer.vote(option) }
                    onLinkOpened: function(url) { viewer.openLink(url) }
                    onMentionOpened: function(username) { viewer.openMention(username) }
                    onVideoReady: function(id) { viewer.videoReady(id) }
                    onVideoFailed: function(id) { viewer.videoFailed(id) }
                    onPointerPressed: function(x, y, ms) { viewer.pointerPressed(x, y, ms) }
                    onPointerMoved: function(x, y, ms) { viewer.pointerMoved(x, y, ms) }
                    onPressHeld: viewer.pressHeld()
                    onReleased: function(x, y, ms) { viewer.pointerReleased(x, y, ms, width) }
                    onCancelled: viewer.pointerCancelled()
                }
            }
            // qmllint enable unqualified
        }

        // What stands above the story: its progress, its author and the
        // buttons.
        Rectangle {
            x: stage.columnX
            width: stage.columnWidth
            height: 96
            visible: viewer.hasStory
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.alpha(Theme.ink.black, 0.45) }
                GradientStop { position: 1; color: "transparent" }
            }
        }

        Row {
            id: bars

            objectName: "storyBars"
            x: stage.columnX + 12
            y: 10
            width: stage.columnWidth - 24
            spacing: 4
            visible: viewer.hasStory

            // qmllint disable unqualified
            Repeater {
                model: viewer.storyCount

                Rectangle {
                    id: bar

                    required property int index
                    readonly property real fill: index < viewer.storyIndex ? 1
                                               : index > viewer.storyIndex ? 0 : viewer.progress

                    objectName: "storyBar:" + index
                    width: (bars.width - bars.spacing * (viewer.storyCount - 1)) / Math.max(1, viewer.storyCount)
                    height: 3
                    radius: 1.5
                    color: Theme.alpha(Theme.ink.white, 0.35)

                    Rectangle {
                        width: parent.width * bar.fill
                        height: parent.height
                        radius: parent.radius
                        color: Theme.ink.white
                    }
                }
            }
            // qmllint enable unqualified
        }

        KitPressable {
            id: authorBlock

            objectName: "storyAuthor"
            x: stage.columnX + 12
            y: 22
            // The widest the author's block may be, beside the buttons.
            readonly property real room: stage.columnWidth - 24 - actions.width - 8

            width: Math.min(authorRow.implicitWidth, room)
            height: 40
            visible: viewer.hasStory
            interactive: viewer.authorOpens
            role: Accessible.Link
            label: viewer.authorName
            description: viewer.timeText
            onClicked: viewer.openAuthor()

            Row {
                id: authorRow

                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                AppAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 18
                    seed: viewer.authorSeed
                    url: viewer.authorAvatar
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter

                    Text {
                        objectName: "storyAuthorName"
                        width: Math.min(implicitWidth, authorBlock.room - 46)
                        text: viewer.authorName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.ink.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }

                    Text {
                        objectName: "storyTime"
                        visible: text !== ""
                        text: viewer.timeText
                        textFormat: Text.PlainText
                        color: Theme.alpha(Theme.ink.white, 0.75)
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }

        Row {
            id: actions

            x: stage.columnX + stage.columnWidth - width - 8
            y: 26
            spacing: 4

            AppIconButton {
                objectName: "storyDelete"
                visible: viewer.canDelete
                icon: "trash"
                tooltip: "Удалить историю"
                color: Theme.ink.white
                onClicked: viewer.remove()
            }

            AppIconButton {
                objectName: "storyClose"
                icon: "x"
                tooltip: "Закрыть"
                color: Theme.ink.white
                onClicked: viewer.close()
            }
        }

        // Under the story: the views of an own story, or the reactions and
        // the reply to someone else's that takes replies.
        Item {
            id: bottom

            x: stage.columnX
            y: stage.height - height
            width: stage.columnWidth
            height: viewer.isOwn ? 64 : viewer.canReply ? replyColumn.implicitHeight + 24 : 0
            visible: viewer.hasStory && (viewer.isOwn || viewer.canReply)

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: Theme.alpha(Theme.ink.black, 0.5) }
                }
            }

            KitPressable {
                id: views

                objectName: "storyViews"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                visible: viewer.isOwn
                width: viewsRow.implicitWidth + 24
                height: 40
                label: viewer.viewsLabel
                onClicked: viewer.showViewers()

                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: Theme.alpha(Theme.ink.white, views.pressed ? 0.2 : views.hovered ? 0.12 : 0)
                }

                Row {
                    id: viewsRow

                    anchors.centerIn: parent
                    spacing: 8

                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "eye"
                        size: 18
                        color: Theme.ink.white
                    }

                    Text {
                        objectName: "storyViewsLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewer.viewsLabel
                        textFormat: Text.PlainText
                        color: Theme.ink.white
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                }
            }

            Column {
                id: replyColumn

                x: 12
                y: 12
                width: parent.width - 24
                visible: viewer.canReply
                spacing: 8

                Row {
                    objectName: "storyReactions"
                    width: parent.width
                    visible: !viewer.replyFocused

                    // qmllint disable unqualified
                    Repeater {
                        model: viewer.reactions

                        KitPressable {
                            id: reaction

                            required property string modelData
                            required property int index

                            objectName: "storyReaction:" + index
                            width: parent.width / 6
                            height: 48
                            label: modelData
                            onClicked: viewer.react(modelData)

                            Text {
                                anchors.centerIn: parent
                                text: reaction.modelData
                                textFormat: Text.PlainText
                                // Drawn white where the font has no colour
                                // pictures, as everything on the story.
                                color: Theme.ink.white
                                font.pixelSize: reaction.pressed ? 26 : 30
                            }
                        }
                    }
                    // qmllint enable unqualified
                }

                Item {
                    width: parent.width
                    height: 44

                    TextField {
                        id: replyField

                        objectName: "storyReplyField"
                        anchors.left: parent.left
                        anchors.right: send.left
                        anchors.rightMargin: 8
                        height: parent.height
                        text: viewer.replyText
                        maximumLength: 1000
                        color: Theme.ink.white
                        selectionColor: Theme.alpha(Theme.ink.white, 0.3)
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        leftPadding: 16
                        rightPadding: 16
                        Accessible.name: viewer.replyHint
                        background: Rectangle {
                            radius: 22
                            color: Theme.alpha(Theme.ink.white, 0.12)
                            border.width: 1
                            border.color: Theme.alpha(Theme.ink.white, replyField.activeFocus ? 0.6 : 0.3)
                        }
                        onTextEdited: viewer.replyText = text
                        onActiveFocusChanged: viewer.replyFocused = activeFocus

                        // The hint names the story's author, so it is drawn
                        // here as plain text: the field's own placeholder
                        // would read a name that looks like markup as markup.
                        Text {
                            objectName: "storyReplyHint"
                            x: replyField.leftPadding
                            y: replyField.topPadding
                            width: replyField.width - replyField.leftPadding - replyField.rightPadding
                            height: replyField.height - replyField.topPadding - replyField.bottomPadding
                            visible: !replyField.length && !replyField.preeditText
                            text: viewer.replyHint
                            textFormat: Text.PlainText
                            font: replyField.font
                            color: Theme.alpha(Theme.ink.white, 0.6)
                            verticalAlignment: replyField.verticalAlignment
                            elide: Text.ElideRight
                        }
                        onAccepted: viewer.sendReply()
                        Keys.onEscapePressed: stage.forceActiveFocus()
                    }

                    Item {
                        id: send

                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36

                        AppIconButton {
                            objectName: "storyReplySend"
                            anchors.centerIn: parent
                            visible: !viewer.sending
                            enabled: !viewer.sending
                            icon: "send"
                            tooltip: "Отправить"
                            color: Theme.ink.white
                            onClicked: viewer.sendReply()
                        }

                        KitSpinner {
                            objectName: "storyReplySending"
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            color: Theme.ink.white
                            running: viewer.sending
                            visible: running
                        }
                    }
                }
            }
        }
    }

    onAboutToShow: done = false

    onClosed: {
        viewer.close()
        if (done)
            return
        done = true
        finished(undefined)
    }
}
