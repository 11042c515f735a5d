pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Articles
import Pelm.Photos
import Pelm.Reels

// What the user saved, by kind: posts, photos, clips and articles, one tab
// each.
Item {
    id: root

    objectName: "bookmarksScreen"

    // The tab shown first.
    property int tab: 0

    readonly property var tabs: ["Записи", "Фото", "Клипы", "Материалы"]
    property int current: Math.max(0, Math.min(tab, tabs.length - 1))

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        z: 2
        width: parent.width
        title: "Сохранённое"
        bottomItem: Flickable {
            objectName: "bookmarkTabs"
            implicitHeight: tabRow.implicitHeight
            width: header.width
            contentWidth: tabRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: tabRow

                leftPadding: 8
                rightPadding: 8
                bottomPadding: 8

                Repeater {
                    model: root.tabs

                    delegate: AppTab {
                        required property string modelData
                        required property int index

                        objectName: "bookmarkTab:" + index
                        label: modelData
                        selected: index === root.current
                        onClicked: root.current = index
                    }
                }
            }
        }
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: header.height

        PostListView {
            anchors.fill: parent
            visible: root.current === 0
            kind: "bookmarks"
            emptyIcon: "bookmark"
            emptyTitle: "Сохранённых записей нет"
            emptySubtitle: "Нажмите на закладку под записью — она появится здесь."
        }

        ArticleListView {
            id: articles

            objectName: "bookmarkedArticles"
            anchors.fill: parent
            visible: root.current === 3
            // Asked for the first time its tab is chosen, then kept, like
            // the posts.
            kind: visible || articles.holder.model !== null ? "bookmarks" : ""
            emptyTitle: "Сохранённых материалов нет"
            emptySubtitle: "Закладка под материалом — и он здесь."
            bottomSpace: 0
        }

        PhotoGrid {
            objectName: "bookmarkedPhotos"
            anchors.fill: parent
            visible: root.current === 1
            // Asked for the first time its tab is chosen, then kept.
            active: visible
            kind: "bookmarks"
            sourceId: ""
            emptyIcon: "bookmark"
            emptyTitle: "Сохранённых фото нет"
            emptySubtitle: "Закладка в просмотрщике — и снимок здесь."
        }

        ReelGridScreen {
            objectName: "bookmarkedReels"
            anchors.fill: parent
            visible: root.current === 2
            // Asked for the first time its tab is chosen, then kept.
            active: visible
            sourceKind: "bookmarks"
            sourceKey: ""
            title: "Клипы"
            ownPage: false
            emptyTitle: "Сохранённых клипов нет"
            emptySubtitle: "Закладка на рельсе клипа — и он здесь."
        }
    }
}
