import QtQuick
import Pelm.Photos

// The photos of the community's wall in the shared grid.
PhotoGrid {
    id: root

    // A pelm::Community.
    property var community: null

    kind: "community"
    sourceId: root.community ? root.community.slug : ""
    emptyIcon: "images"
    emptyTitle: "Фотографий пока нет"
    emptySubtitle: "Снимки из записей на стене появятся здесь."
}
