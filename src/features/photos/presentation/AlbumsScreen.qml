import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Photos

// One user's albums as cards, the whole gallery first; the owner makes new
// ones with the floating button and changes each from its card's menu.
Item {
    id: root

    property string username: ""

    objectName: "albumsScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AlbumsPage {
        id: page

        objectName: "albumsPage"
        username: root.username
    }

    AppHeader {
        id: header

        z: 1
        width: parent.width
        title: page.title
        backdrop: grid
    }

    GridView {
        id: grid

        readonly property int columns: page.columnsFor(Window.window ? Window.window.width : width)
        readonly property real cardWidth: Math.max(0, Math.floor((width - 24 - (columns - 1) * 12) / columns))
        // Cards are 0.85 as wide as they are high.
        readonly property real cardHeight: Math.round(cardWidth / 0.85)
        readonly property bool loading: page.state === PageState.loading
        readonly property bool failed: page.state === PageState.failed
        readonly property real restHeight: Math.max(280, height - topMargin - 12)

        objectName: "albumGrid"
        anchors.fill: parent
        anchors.topMargin: header.height
        model: page.state === PageState.ready ? page.cards : []
        clip: true
        activeFocusOnTab: false
        leftMargin: 12
        topMargin: 12
        bottomMargin: 80
        cellWidth: cardWidth + 12
        cellHeight: cardHeight + 12
        // Short lists and the empty state still pull down to refresh.
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        Accessible.role: Accessible.List
        Accessible.name: page.title

        // The header and the cards reach this file's ids: on this Qt a bound
        // component cannot be made by the grid view, so the linter's check of
        // unbound access is off here.
        // qmllint disable unqualified
        header: Column {
            width: grid.width - 24

            Flow {
                objectName: "albumPlaceholders"
                width: parent.width
                spacing: 12
                visible: grid.loading
                height: visible ? implicitHeight + 12 : 0

                Repeater {
                    model: grid.loading ? 4 : 0

                    delegate: Skeleton {
                        width: grid.cardWidth
                        height: grid.cardHeight
                        radius: 4
                    }
                }
            }

            EmptyState {
                objectName: "albumsClosed"
                width: parent.width
                height: visible ? Math.max(implicitHeight, grid.restHeight) : 0
                visible: page.closed
                icon: "lock"
                title: "Профиль закрыт"
                subtitle: "Альбомы видят только друзья."
            }

            ErrorState {
                objectName: "albumsError"
                width: parent.width
                height: visible ? Math.max(implicitHeight, grid.restHeight) : 0
                visible: grid.failed && !page.closed
                message: page.errorText
                canRetry: true
                onRetry: page.reload()
            }

            EmptyState {
                objectName: "albumsEmpty"
                width: parent.width
                height: visible ? 400 : 0
                visible: page.empty
                icon: "images"
                title: "Альбомов пока нет"
                subtitle: page.emptySubtitle
            }
        }

        delegate: Item {
            id: card

            required property var modelData

            objectName: card.modelData.gallery ? "galleryCard" : "albumCard:" + card.modelData.albumId
            width: grid.cardWidth
            height: grid.cardHeight

            PhotoTile {
                id: cover

                objectName: "albumCover"
                width: parent.width
                height: Math.max(0, parent.height - 6 - titleText.height - subtitleText.height)
                source: card.modelData.cover
                badge: card.modelData.badge
                label: card.modelData.label
                overlay: card.modelData.hasMenu ? menuButton : null
                onClicked: {
                    if (card.modelData.gallery)
                        page.openGallery()
                    else
                        page.openAlbum(card.modelData.albumId)
                }
            }

            AppIconButton {
                id: menuButton

                objectName: "albumMenuButton"
                x: parent ? parent.width - width - 6 : 0
                y: 6
                visible: card.modelData.hasMenu
                icon: "dots"
                tooltip: "Ещё"
                variant: "overlay"
                onClicked: page.openMenu(card.modelData.albumId, menuButton)
            }

            Text {
                id: titleText

                anchors.top: cover.bottom
                anchors.topMargin: 6
                width: parent.width
                text: card.modelData.title
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Text {
                id: subtitleText

                anchors.top: titleText.bottom
                width: parent.width
                text: card.modelData.subtitle
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        // qmllint enable unqualified

        PullToRefresh {
            objectName: "albumsPull"
            target: grid
            onRefresh: page.reload()
        }
    }

    PhotosFloatingButton {
        objectName: "newAlbumButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        visible: page.own
        iconName: "folder-plus"
        tooltip: "Новый альбом"
        onClicked: page.create()
    }
}
