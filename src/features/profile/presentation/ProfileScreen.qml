import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Profile

// The signed-in user's own page: the profile blocks above the wall, the
// editor's button in the header card, and the menu of the user's places.
FocusScope {
    id: root

    objectName: "profileScreen"

    // What the home shell's floating bar covers at the bottom.
    property real bottomInset: 0

    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool wideHeader: windowWidth >= 900

    ProfilePage {
        id: profile

        objectName: "profilePage"
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    TabHeader {
        id: header

        z: 3
        width: parent.width
        tabTitle: "Профиль"

        HeaderAction {
            objectName: "profileCompose"
            visible: root.wideHeader
            icon: "edit"
            tooltip: "Написать"
            onClicked: profile.compose()
        }

        HeaderAction {
            objectName: "profileSettings"
            visible: root.wideHeader
            icon: "settings"
            tooltip: "Настройки аккаунта"
            onClicked: profile.openSettings()
        }

        HeaderAction {
            id: menuButton

            objectName: "profileMenuButton"
            icon: "dots"
            tooltip: "Ещё"
            onClicked: profile.openMenu(menuButton, root.wideHeader)
        }
    }

    // The components' views reach this file's ids: on this Qt a bound
    // component (pragma ComponentBehavior) cannot be made by a loader.
    // qmllint disable unqualified
    Component {
        id: editButton

        AppButton {
            objectName: "profileEditButton"
            label: "Редактировать профиль"
            variant: "secondary"
            icon: "settings"
            onClicked: profile.editProfile()
        }
    }

    // Without a user name there is no wall: the blocks alone scroll.
    Flickable {
        objectName: "profileBlocksOnly"
        visible: profile.hasUser && profile.username === ""
        y: header.height
        width: parent.width
        height: parent.height - y
        contentHeight: onlyBlocks.height + 24 + root.bottomInset
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ContentAlign {
            x: 12
            y: 12
            width: parent.width - 24
            height: onlyBlocks.height
            maxWidth: 680

            ProfileBlocks {
                id: onlyBlocks

                width: parent.width
                blocks: profile.blocks
                actions: editButton
                compact: root.windowWidth < 560
                onAboutTapped: index => profile.tapAboutRow(index)
                onAboutHeld: index => profile.holdAboutRow(index)
                onMediaTapped: index => profile.openMedia(index)
            }
        }
    }

    Loader {
        objectName: "profileWall"
        active: profile.username !== ""
        y: header.height
        width: parent.width
        height: parent.height - y

        sourceComponent: PostListView {
            kind: "user"
            arg: profile.username
            bottomInset: root.bottomInset
            emptyIcon: "file-text"
            emptyTitle: "На стене пока пусто"
            emptySubtitle: "Напишите первую запись — она появится здесь и в ленте друзей."
            onRefreshRequested: profile.refreshUser()
            header: ProfileBlocks {
                blocks: profile.blocks
                actions: editButton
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
