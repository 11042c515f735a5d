pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Articles

// One article: beside its comments on wide windows, above them on narrow
// ones. The outline scrolls to a section of the body.
Item {
    id: root

    property string slug: ""

    readonly property bool wide: Breakpoints.isWide(width)
    readonly property var article: page.hasArticle ? page.article : null
    readonly property ArticlePage reader: page

    objectName: "articleScreen"

    // Scrolls the list that holds section `index` so that its top stands 5 %
    // below the top of the list, if the section's view exists.
    function scrollToSection(index) {
        const target = column.sectionItem(index)
        let flick = target ? target.parent : null
        while (flick && !(flick instanceof Flickable))
            flick = flick.parent
        if (!flick)
            return
        const y = target.mapToItem(flick.contentItem, 0, 0).y
        const top = flick.originY
        const bottom = Math.max(top, top + flick.contentHeight - flick.height)
        scroller.target = flick
        scroller.to = Math.max(top, Math.min(bottom, y - 0.05 * flick.height))
        scroller.restart()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    ArticlePage {
        id: page

        objectName: "articlePage"
        slug: root.slug
        onScrollToSection: section => root.scrollToSection(section)
    }

    NumberAnimation {
        id: scroller

        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
    }

    AppHeader {
        id: header

        width: parent.width
        title: page.title

        HeaderAction {
            objectName: "outlineButton"
            visible: page.hasOutline
            icon: "list"
            tooltip: "Оглавление"
            onClicked: outline.open()
        }

        HeaderAction {
            id: menuButton

            objectName: "menuButton"
            visible: page.hasArticle
            icon: "dots"
            tooltip: "Ещё"
            onClicked: page.openMenu(menuButton)
        }
    }

    Item {
        id: area

        anchors.fill: parent
        anchors.topMargin: header.height

        Column {
            objectName: "readerSkeleton"
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            visible: page.state === PageState.loading

            Skeleton {
                width: parent.width
                height: 180
            }
            Skeleton {
                width: parent.width * 0.7
                height: 28
            }
            Skeleton {
                width: parent.width
                height: 14
            }
            Skeleton {
                width: parent.width
                height: 14
            }
            Skeleton {
                width: 200
                height: 14
            }
        }

        EmptyState {
            objectName: "readerUnavailable"
            anchors.fill: parent
            visible: page.state === PageState.failed && !page.canRetry
            icon: page.errorIcon
            title: page.errorTitle
            subtitle: page.errorText
        }

        ErrorState {
            objectName: "readerError"
            anchors.fill: parent
            visible: page.state === PageState.failed && page.canRetry
            message: page.errorText
            canRetry: true
            onRetry: page.reload()
        }

        // One article column and one comments panel for both layouts, so
        // that crossing 900 pixels reloads nothing: the column stands in
        // its own list beside the panel, or heads the panel's list.
        Item {
            id: ready

            anchors.fill: parent
            visible: page.hasArticle && page.state === PageState.ready

            Flickable {
                id: wideList

                objectName: "readerList"
                width: parent.width - 400 - 1
                height: parent.height
                visible: root.wide
                clip: true
                contentWidth: width
                contentHeight: Math.max(height + 1, wideContent.height + 32)

                ContentAlign {
                    id: wideContent

                    x: 16
                    y: 16
                    width: wideList.width - 32
                    height: wideSlot.height

                    Item {
                        id: wideSlot

                        width: parent.width
                        height: root.wide ? column.implicitHeight : 0
                    }
                }

                PullToRefresh {
                    target: root.wide ? wideList : null
                    refreshing: page.refreshing
                    onRefresh: page.reload()
                }
            }

            Rectangle {
                x: wideList.width
                width: 1
                height: parent.height
                visible: root.wide
                color: Theme.colors.border
            }

            Item {
                id: narrowHeader

                height: root.wide ? 0 : column.implicitHeight
            }

            ArticleColumn {
                id: column

                parent: root.wide ? wideSlot : narrowHeader
                width: parent ? parent.width : 0
                page: root.reader
                onOutlineRequested: outline.open()
            }

            CommentsPanel {
                objectName: "articleComments"
                x: root.wide ? wideList.width + 1 : 0
                width: root.wide ? 400 : parent.width
                height: parent.height
                sourceKind: "article"
                sourceSlug: root.slug
                header: root.wide ? null : narrowHeader
                canWrite: root.article !== null && !root.article.isDraft
                readOnlyNote: !root.wide && root.article !== null && root.article.isDraft
                              ? "Комментарии появятся после публикации." : ""
                pluralForms: ["комментарий", "комментария", "комментариев"]
                refreshable: !root.wide
                refreshing: page.refreshing
                onRefresh: page.reload()
            }
        }
    }

    ArticleOutlineSheet {
        id: outline

        entries: page.outline
        onChosen: entry => page.chooseOutlineEntry(entry)
    }
}
