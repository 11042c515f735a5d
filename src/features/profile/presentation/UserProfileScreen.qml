import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Profile

// Another user's page by user name: the profile blocks above the wall with
// the relationship buttons, the person menu, and the views for a profile the
// service refuses (blocked either way, closed) or could not load.
FocusScope {
    id: root

    objectName: "userProfileScreen"

    property string username: ""

    readonly property real windowWidth: Window.window ? Window.window.width : width

    UserProfilePage {
        id: profile

        objectName: "userProfilePage"
        username: root.username
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        objectName: "userProfileHeader"
        z: 3
        width: parent.width
        title: profile.title

        HeaderAction {
            id: menuButton

            objectName: "userProfileMenuButton"
            visible: profile.showsMenu
            icon: "dots"
            tooltip: "Ещё"
            onClicked: profile.openMenu(menuButton)
        }
    }

    // The components' views reach this file's ids: on this Qt a bound
    // component (pragma ComponentBehavior) cannot be made by a loader.
    // qmllint disable unqualified
    Component {
        id: actionButtons

        Flow {
            objectName: "relationshipButtons"
            spacing: 8

            AppButton {
                objectName: "profileEditButton"
                visible: profile.isOwn
                label: "Редактировать профиль"
                variant: "secondary"
                icon: "settings"
                onClicked: profile.editProfile()
            }

            Repeater {
                model: profile.buttons

                delegate: AppButton {
                    id: relationButton

                    required property var modelData

                    objectName: "relationship:" + modelData.key
                    label: modelData.label
                    variant: modelData.style
                    icon: modelData.icon
                    enabled: modelData.enabled
                    onClicked: profile.tapButton(relationButton.modelData.key, relationButton)

                    KitToolTip {
                        visible: relationButton.modelData.tooltip !== "" && hover.hovered
                        text: relationButton.modelData.tooltip
                    }

                    HoverHandler {
                        id: hover
                    }
                }
            }
        }
    }

    Column {
        objectName: "userProfileLoading"
        visible: profile.body === UserProfilePage.Loading
        x: 12
        y: header.height + 12
        width: parent.width - 24
        spacing: 12

        PostCardSkeleton { width: parent.width }
        PostCardSkeleton { width: parent.width }
    }

    ErrorState {
        objectName: "userProfileError"
        visible: profile.body === UserProfilePage.Failed
        y: header.height
        width: parent.width
        height: parent.height - y
        message: profile.errorMessage
        canRetry: true
        onRetry: profile.retry()
    }

    Flickable {
        objectName: "userProfileRefused"
        visible: profile.body === UserProfilePage.Refused
        y: header.height
        width: parent.width
        height: parent.height - y
        contentHeight: refusedColumn.height + 48
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: refusedColumn

            x: 24
            y: 24
            width: parent.width - 48
            spacing: 8

            AppAvatar {
                objectName: "refusedAvatar"
                visible: profile.refusal.hasUser || false
                anchors.horizontalCenter: parent.horizontalCenter
                radius: 40
                seed: profile.refusal.userId || 0
                url: profile.refusal.avatarUrl || ""
            }

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "refusedName"
                visible: profile.refusal.hasUser || false
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: profile.refusal.name || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.Bold
            }

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: (profile.refusal.hasUser || false) && text !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: profile.refusal.handle || ""
                textFormat: Text.PlainText
                color: Theme.colors.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            EmptyState {
                objectName: "refusedState"
                width: parent.width
                icon: profile.refusal.icon || "lock"
                title: profile.refusal.title || ""
                subtitle: profile.refusal.subtitle || ""
                action: (profile.refusal.action || "") !== "" ? unblockButton : null
            }
        }
    }

    AppButton {
        id: unblockButton

        objectName: "unblockButton"
        // Shown only inside the blocked view, which takes it in.
        visible: profile.body === UserProfilePage.Refused && (profile.refusal.action || "") !== ""
        label: "Разблокировать"
        icon: "lock-open"
        onClicked: profile.unblock(unblockButton)
    }

    Loader {
        objectName: "userProfileWall"
        active: profile.body === UserProfilePage.Profile
        y: header.height
        width: parent.width
        height: parent.height - y

        sourceComponent: PostListView {
            kind: "user"
            arg: root.username
            emptyIcon: "file-text"
            emptyTitle: "На стене пока пусто"
            emptySubtitle: profile.wallEmptySubtitle
            onRefreshRequested: profile.refresh()
            header: ProfileBlocks {
                blocks: profile.blocks
                actions: actionButtons
                compact: root.windowWidth < 560
                onCounterTapped: key => profile.openCounter(key)
                onAboutTapped: index => profile.tapAboutRow(index)
                onAboutHeld: index => profile.holdAboutRow(index)
                onMediaTapped: index => profile.openMedia(index)
            }
        }
    }
    // qmllint enable unqualified
}
