import QtQuick
import Pelm.Theme
import Pelm.Core

// One notification as a slice of the notifications card: the day's heading
// above it when its day differs from the row before, then the row itself —
// the actor's avatar with the kind's badge (the warning sign for a notice of
// the moderators), the name and the text, the time, and for an unread one a
// tinted background and a dot. The last slice closes the card, below two
// placeholder rows while the next page loads.
Item {
    id: root

    // A pelm::NotificationRow.
    property var notification: null
    // The day's heading ("Сегодня"), shown when `showsHeading`.
    property string heading: ""
    property bool showsHeading: false
    property bool last: false
    property bool loadingMore: false

    readonly property bool unread: notification !== null && notification.unread

    signal clicked()

    implicitWidth: 480
    implicitHeight: segment.implicitHeight

    CardSegment {
        id: segment

        width: root.width
        height: column.height
        first: false
        last: root.last && !root.loadingMore

        Column {
            id: column

            width: parent.width

            Rectangle {
                objectName: "notificationDay"
                width: parent.width
                height: 30
                visible: root.showsHeading
                color: Theme.colors.surfaceMuted
                Accessible.role: Accessible.Heading
                Accessible.name: root.heading

                Text {
                    x: 16
                    width: parent.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.heading
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.8
                    font.capitalization: Font.AllUppercase
                }
            }

            KitPressable {
                id: body

                objectName: root.notification ? "notification:" + root.notification.id : "notification"
                width: parent.width
                height: Math.max(72, texts.implicitHeight + 24)
                label: root.notification ? root.notification.accessibleName : ""
                focusRadius: 0
                onClicked: root.clicked()

                Rectangle {
                    objectName: "notificationBackground"
                    anchors.fill: parent
                    color: body.pressed ? Theme.colors.surfaceMuted
                         : body.hovered ? Theme.colors.hover
                         : root.unread ? Theme.alpha(Theme.colors.accent, 0.06) : "transparent"
                }

                Item {
                    id: picture

                    x: 16
                    y: 14
                    width: 44
                    height: 44

                    GradientBox {
                        objectName: "notificationModeration"
                        width: 40
                        height: 40
                        radius: 20
                        visible: root.notification !== null && root.notification.moderation
                        colors: [Theme.alpha(Theme.colors.accent, 0.22), Theme.alpha(Theme.colors.accent, 0.06)]

                        AppIcon {
                            anchors.centerIn: parent
                            name: "warning"
                            size: 20
                            color: Theme.colors.accent
                        }
                    }

                    AppAvatar {
                        objectName: "notificationAvatar"
                        visible: root.notification !== null && !root.notification.moderation
                        radius: 20
                        seed: root.notification ? root.notification.avatarSeed : 0
                        url: root.notification ? root.notification.avatarUrl : ""
                    }

                    Rectangle {
                        objectName: "notificationBadge"
                        x: 24
                        y: 24
                        width: 20
                        height: 20
                        radius: 10
                        visible: root.notification !== null && !root.notification.moderation && root.notification.badgeIcon !== ""
                        color: visible ? Theme.ink[root.notification.badgeInk] : "transparent"
                        border.width: 2
                        border.color: Theme.colors.surface

                        AppIcon {
                            anchors.centerIn: parent
                            name: root.notification ? root.notification.badgeIcon : ""
                            size: 11
                            color: Theme.ink.white
                        }
                    }
                }

                Column {
                    id: texts

                    anchors.left: picture.right
                    anchors.leftMargin: 12
                    anchors.right: dot.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    Text {
                        objectName: "notificationText"
                        width: parent.width
                        text: root.notification ? root.notification.richText : ""
                        // Built from escaped texts: nothing of the service's
                        // is read as markup.
                        textFormat: Text.RichText
                        wrapMode: Text.Wrap
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        lineHeight: 1.3
                    }

                    Text {
                        objectName: "notificationTime"
                        visible: text !== ""
                        text: root.notification ? root.notification.time : ""
                        textFormat: Text.PlainText
                        color: root.unread ? Theme.colors.accent : Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: root.unread ? Font.Medium : Font.Normal
                    }
                }

                Rectangle {
                    id: dot

                    objectName: "notificationDot"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: root.unread ? 8 : 0
                    height: 8
                    radius: 4
                    visible: root.unread
                    color: Theme.colors.accent
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    visible: !segment.last
                    color: Theme.colors.border
                }
            }

            SkeletonList {
                objectName: "notificationsMore"
                width: parent.width
                visible: root.loadingMore
                variant: "person"
                count: 2
                horizontalPadding: 16
                verticalPadding: 16
            }
        }
    }
}
