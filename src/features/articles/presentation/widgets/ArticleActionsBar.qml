import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Articles

// Under the article: the reaction with its count, the comment count, share
// and the bookmark.
AppCard {
    id: root

    property ArticlePage page: null
    readonly property var article: page && page.hasArticle ? page.article : null

    objectName: "articleActions"
    padding: 0
    implicitHeight: 56

    RowLayout {
        x: 12
        width: root.width - 24
        height: root.height
        spacing: 8

        ReactionButton {
            id: reaction

            myReaction: root.article ? root.article.myReaction : ""
            summary: root.article ? root.article.reactionSummary : []
            count: root.article ? root.article.likesCount : 0
            onReactRequested: emoji => root.page.react(emoji, reaction)
            onReactorsRequested: root.page.openReactors(reaction)
        }

        AppIcon {
            Layout.leftMargin: 8
            name: "comment"
            size: 20
            color: Theme.colors.textMuted
        }

        Text {
            objectName: "commentsCount"
            text: root.article ? root.article.commentsCount : 0
            textFormat: Text.PlainText
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            Accessible.role: Accessible.StaticText
            Accessible.name: TextUtils.plural(root.article ? root.article.commentsCount : 0, "комментарий", "комментария", "комментариев")
        }

        Item {
            Layout.fillWidth: true
        }

        AppIconButton {
            objectName: "shareButton"
            visible: root.page !== null && root.page.canShare
            icon: "share"
            iconSize: 20
            tooltip: "Поделиться"
            onClicked: root.page.share()
        }

        AppIconButton {
            id: bookmark

            objectName: "bookmarkButton"
            readonly property bool marked: root.article !== null && root.article.isBookmarked

            icon: "bookmark"
            iconSize: 20
            filled: marked
            color: marked ? Theme.ink.indigo : Theme.colors.textMuted
            tooltip: marked ? "Убрать из сохранённого" : "Сохранить"
            onClicked: root.page.toggleBookmark(bookmark)
        }
    }
}
