import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Photos

// All photos of one user, newest first, with the way to the user's albums.
Item {
    id: root

    property string username: ""

    objectName: "userPhotosScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    UserPhotosPage {
        id: page

        objectName: "userPhotosPage"
        username: root.username
    }

    AppHeader {
        id: header

        z: 1
        width: parent.width
        title: "Все фото"
        backdrop: grid

        TextButton {
            objectName: "albumsAction"
            label: "Альбомы"
            onClicked: page.openAlbums()
        }
    }

    PhotoGrid {
        id: grid

        anchors.fill: parent
        anchors.topMargin: header.height
        kind: "user"
        sourceId: root.username
        emptyIcon: "images"
        emptyTitle: "Фотографий пока нет"
        replacement: page.closed ? closedNotice : null
    }

    EmptyState {
        id: closedNotice

        objectName: "photosClosed"
        // The grid sets the width of what stands in for its states.
        height: Math.max(implicitHeight, grid.restHeight)
        visible: page.closed
        icon: "lock"
        title: "Профиль закрыт"
        subtitle: "Фотографии видят только друзья."
    }
}
