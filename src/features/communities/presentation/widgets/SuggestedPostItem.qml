import QtQuick
import Pelm.Core
import Pelm.Posts

// One post of the suggestions queue: the post in full and, under it, the
// buttons that publish it or reject it. Without its post (rejected, deleted)
// it shows nothing.
Item {
    id: root

    property real postId: 0
    // The row's pelm::Post; undefined once the post is gone.
    property var post
    property bool busy: false
    // Where the card's own actions tell their outcome.
    property PostPlace place: null

    signal approve(Item control)
    signal reject(Item control)

    readonly property bool present: post !== undefined && post !== null

    objectName: "suggested-" + postId
    implicitWidth: 480
    implicitHeight: present ? column.implicitHeight : 0
    visible: present

    Column {
        id: column

        width: root.width
        spacing: 10

        PostCard {
            width: parent.width
            postId: root.postId
            expanded: true
            place: root.place
        }

        Row {
            width: parent.width
            spacing: 10

            AppButton {
                id: approveButton

                objectName: "approveButton"
                width: (parent.width - parent.spacing) / 2
                height: 40
                label: "Опубликовать"
                icon: "check"
                variant: "primary"
                enabled: !root.busy && root.present && root.post.can.approve
                onClicked: root.approve(approveButton)
            }

            AppButton {
                id: rejectButton

                objectName: "rejectButton"
                width: (parent.width - parent.spacing) / 2
                height: 40
                label: "Отклонить"
                icon: "x"
                variant: "secondary"
                enabled: !root.busy && root.present && root.post.can.delete
                onClicked: root.reject(rejectButton)
            }
        }
    }
}
