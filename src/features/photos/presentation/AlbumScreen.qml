import QtQuick
import QtQuick.Dialogs
import Pelm.Theme
import Pelm.Core
import Pelm.Photos

// One album: what is known of it above its photos, and for the owner the
// upload button and the menu to rename or delete it.
Item {
    id: root

    property real albumId: 0

    objectName: "albumScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AlbumPhotosPage {
        id: page

        objectName: "albumPage"
        albumId: root.albumId
    }

    AppHeader {
        id: header

        z: 1
        width: parent.width
        title: page.title
        backdrop: grid

        HeaderAction {
            id: menuAction

            objectName: "albumMenuButton"
            visible: page.hasMenu
            icon: "dots"
            tooltip: "Ещё"
            onClicked: page.openMenu(menuAction)
        }
    }

    // The upload's progress under the header; it runs without a value
    // until the first report.
    Item {
        id: progressBar

        objectName: "uploadProgress"
        z: 1
        y: header.height
        width: parent.width
        height: 3
        visible: page.uploading
        clip: true
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Загрузка фото"

        Rectangle {
            anchors.fill: parent
            color: Theme.colors.accentSoft
        }

        Rectangle {
            objectName: "uploadProgressValue"
            visible: page.progress > 0
            width: parent.width * page.progress
            height: parent.height
            color: Theme.primary
        }

        Rectangle {
            id: runner

            visible: page.progress <= 0
            width: parent.width / 3
            height: parent.height
            color: Theme.primary

            NumberAnimation on x {
                running: progressBar.visible && runner.visible
                from: -runner.width
                to: progressBar.width
                duration: 1200
                loops: Animation.Infinite
            }
        }
    }

    PhotoGrid {
        id: grid

        anchors.fill: parent
        anchors.topMargin: header.height
        kind: "album"
        sourceId: page.sourceId
        above: page.known ? info : null
        emptyIcon: "images"
        emptyTitle: "В альбоме пусто"
        emptySubtitle: page.emptySubtitle
        replacement: page.closed ? closedNotice : null
    }

    AppCard {
        id: info

        objectName: "albumInfo"
        visible: page.known
        Accessible.name: page.title
        height: implicitHeight
        padding: 12
        clipsContent: false

        Item {
            width: info.width - 2 * info.padding
            height: Math.max(infoText.implicitHeight, allAlbums.implicitHeight)

            Column {
                id: infoText

                anchors.left: parent.left
                anchors.right: allAlbums.visible ? allAlbums.left : parent.right
                anchors.rightMargin: allAlbums.visible ? 8 : 0
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Text {
                    objectName: "albumInfoTitle"
                    width: parent.width
                    text: page.title
                    textFormat: Text.PlainText
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "albumInfoCount"
                    width: parent.width
                    text: page.countLine
                    textFormat: Text.PlainText
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            TextButton {
                id: allAlbums

                objectName: "allAlbumsButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: page.hasOwnerAlbums
                label: "Все альбомы"
                onClicked: page.openOwnerAlbums()
            }
        }
    }

    EmptyState {
        id: closedNotice

        objectName: "albumClosed"
        // The grid sets the width of what stands in for its states.
        height: Math.max(implicitHeight, grid.restHeight)
        visible: page.closed
        icon: "lock"
        title: "Профиль закрыт"
        subtitle: "Альбомы видят только друзья."
    }

    PhotosFloatingButton {
        objectName: "uploadButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        visible: page.canUpload
        iconName: "image-plus"
        tooltip: "Загрузить фото"
        busy: page.uploading
        onClicked: page.pickImages()
    }

    // The platform's own open dialog; the model checks what it hands over.
    FileDialog {
        id: imageDialog

        title: "Загрузить фото"
        fileMode: FileDialog.OpenFiles
        nameFilters: page.imageFilters
        currentFolder: page.picturesFolder
        onAccepted: page.upload(selectedFiles)
    }

    Connections {
        target: page

        function onPickRequested() {
            imageDialog.open()
        }
    }
}
