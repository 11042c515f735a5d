import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Feed

// The posts of one hashtag, titled as the service spells the tag.
Item {
    id: root

    objectName: "tagScreen"

    // Without "#".
    property string name: ""

    TagPage {
        id: page

        objectName: "tagPage"
        name: root.name
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "#" + page.tag
        scrolledUnder: list.view.contentY > list.view.originY - list.view.topMargin
    }

    PostListView {
        id: list

        anchors.fill: parent
        anchors.topMargin: header.height
        kind: "tag"
        arg: root.name
        emptyIcon: "hash"
        emptyTitle: page.emptyTitle
        emptySubtitle: page.emptySubtitle
    }
}
