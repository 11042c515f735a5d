pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// One root comment and its replies, on a card. Up to two replies show at
// once; more fold under "Показать N ответов" until opened.
Rectangle {
    id: root

    // A pelm::Comment, a root carrying its replies.
    property var comment: null
    property CommentsPanelModel panel: null
    property bool expanded: false

    readonly property var replies: comment ? comment.replies : []
    readonly property bool folds: replies.length > 2
    readonly property bool repliesShown: expanded || !folds

    objectName: comment ? "commentThread:" + comment.id : "commentThread"
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.border

    Column {
        id: column

        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        CommentTile {
            width: parent.width
            comment: root.comment
            panel: root.panel
            isReply: false
        }

        AppButton {
            objectName: "showReplies"
            x: 28
            visible: root.folds && !root.expanded
            variant: "ghost"
            size: "sm"
            icon: "corner-down-right"
            label: "Показать " + TextUtils.plural(root.replies.length, "ответ", "ответа", "ответов")
            onClicked: root.expanded = true
        }

        Repeater {
            model: root.repliesShown ? root.replies : []

            delegate: CommentTile {
                required property var modelData

                x: 28
                width: column.width - 28
                comment: modelData
                panel: root.panel
                isReply: true
            }
        }

        AppButton {
            objectName: "hideReplies"
            x: 28
            visible: root.folds && root.expanded
            variant: "ghost"
            size: "sm"
            label: "Скрыть ответы"
            onClicked: root.expanded = false
        }
    }
}
