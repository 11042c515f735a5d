import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Reels

// The reels of one source as a grid of posters: with a header of its own as
// a user's clips page, or bare inside another screen (the bookmarks' tab).
Item {
    id: root

    property string sourceKind: "user"
    property string sourceKey: ""
    property string title: "Клипы"
    // Brings its own screen frame with a header.
    property bool ownPage: true
    property string emptyTitle: "Клипов пока нет"
    property string emptySubtitle: ""
    // Off: nothing is asked for until it turns on (a tab not yet chosen).
    property bool active: true

    objectName: "reelGridScreen"

    Rectangle {
        anchors.fill: parent
        visible: root.ownPage
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        objectName: "reelGridHeader"

        z: 2
        width: parent.width
        visible: root.ownPage
        height: visible ? implicitHeight : 0
        title: root.title
    }

    ReelGrid {
        anchors.fill: parent
        anchors.topMargin: header.height
        sourceKind: root.sourceKind
        sourceKey: root.sourceKey
        active: root.active
        emptyTitle: root.emptyTitle
        emptySubtitle: root.emptySubtitle
    }
}
