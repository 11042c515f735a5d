import QtQuick
import Pelm.Articles

// The article with its actions bar under it, as the reader lays it out in
// either layout.
Column {
    id: root

    property ArticlePage page: null

    signal outlineRequested()

    // The view of body section `index`, or null when it is not built.
    function sectionItem(index) {
        return body.sectionItem(index)
    }

    spacing: 8

    ArticleBody {
        id: body

        width: parent.width
        page: root.page
        onOutlineRequested: root.outlineRequested()
    }

    ArticleActionsBar {
        width: parent.width
        page: root.page
    }
}
