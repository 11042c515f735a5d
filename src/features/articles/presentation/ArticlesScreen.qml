import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Articles

// The articles: every published one with a search, the viewer's own with
// the drafts filter, or one user's.
Item {
    id: root

    property string username: ""
    property bool mine: false

    objectName: "articlesScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    ArticlesPage {
        id: page

        objectName: "articlesPage"
        username: root.username
        mine: root.mine
    }

    AppHeader {
        id: header

        width: parent.width
        title: page.searching ? "" : page.title
        titleItem: page.searching ? searchBox : null
        backdrop: listView

        HeaderAction {
            objectName: "searchButton"
            visible: page.general
            icon: page.searching ? "x" : "search"
            tooltip: page.searching ? "Закрыть поиск" : "Поиск"
            onClicked: page.toggleSearch()
        }

        HeaderAction {
            objectName: "mineButton"
            visible: page.general
            icon: "edit"
            tooltip: "Мои материалы"
            onClicked: page.openMine()
        }
    }

    Item {
        id: searchBox

        // As wide as the header lets it be.
        implicitWidth: 100000
        implicitHeight: searchField.implicitHeight
        visible: page.searching

        KitTextField {
            id: searchField

            objectName: "searchField"
            width: parent.width
            hint: "Поиск по заголовку и лиду"
            text: page.searchText
            onTextChanged: page.searchText = text
            onVisibleChanged: if (visible) field.forceActiveFocus()
        }
    }

    Row {
        id: chips

        objectName: "draftChips"
        visible: page.mine && page.username === ""
        // The list's own spacing puts the 12 px under the row.
        spacing: 8

        AppChip {
            objectName: "allChip"
            label: "Все"
            selected: !page.drafts
            onClicked: page.drafts = false
        }

        AppChip {
            objectName: "draftsChip"
            label: "Черновики"
            selected: page.drafts
            onClicked: page.drafts = true
        }
    }

    ArticleListView {
        id: listView

        anchors.fill: parent
        anchors.topMargin: header.height
        kind: page.kind
        arg: page.arg
        header: chips.visible ? chips : null
        emptyTitle: page.emptyTitle
        emptySubtitle: page.emptySubtitle
    }

    ArticlesWriteButton {
        objectName: "writeButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        visible: page.canWrite
        iconName: "edit"
        tooltip: "Написать"
        onClicked: page.write()
    }
}
