import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core

// One article of a list: the cover, a draft's label, the title, the lead,
// the author and the numbers. A tap opens the reader, or the editor for a
// draft.
AppCard {
    id: root

    // A pelm::Article.
    property var article: null
    property string meta: ""

    objectName: "articleCard:" + (article ? article.id : 0)
    clickable: true
    padding: 0
    implicitHeight: column.implicitHeight
    Accessible.name: article ? article.title : ""

    Column {
        id: column

        width: root.width

        Rectangle {
            objectName: "articleCover"
            width: parent.width
            height: width / 2
            visible: root.article !== null && root.article.coverUrl !== ""
            color: Theme.colors.surfaceMuted

            RoundedImage {
                anchors.fill: parent
                source: root.article ? root.article.coverUrl : ""
            }
        }

        Column {
            x: 16
            width: parent.width - 32
            topPadding: 14
            bottomPadding: 14
            spacing: 8

            Rectangle {
                objectName: "draftLabel"
                visible: root.article !== null && root.article.isDraft
                width: draftText.implicitWidth + 16
                height: draftText.implicitHeight + 6
                radius: 8
                color: Theme.colors.surfaceMuted

                Text {
                    id: draftText

                    anchors.centerIn: parent
                    text: "Черновик"
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }

            Text {
                objectName: "articleTitle"
                width: parent.width
                text: root.article ? root.article.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.25
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.Bold
            }

            Text {
                objectName: "articleLead"
                width: parent.width
                visible: root.article !== null && root.article.hasExcerpt
                text: root.article ? root.article.excerpt : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeight: 1.4
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            RowLayout {
                width: parent.width
                spacing: 8

                AppAvatar {
                    visible: root.article !== null && root.article.hasAuthor
                    radius: 12
                    seed: root.article ? root.article.author.id : 0
                    url: root.article ? root.article.author.avatarUrl : ""
                }

                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: root.article !== null && root.article.hasAuthor
                    Layout.maximumWidth: parent.width * 0.4
                    text: root.article ? root.article.author.name : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }

                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "articleMeta"
                    Layout.fillWidth: true
                    text: root.meta
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }

                AppIcon {
                    name: "heart"
                    size: 16
                    color: Theme.colors.textMuted
                }

                Text {
                    objectName: "articleLikes"
                    text: root.article ? root.article.likesCount : 0
                    textFormat: Text.PlainText
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }

                AppIcon {
                    name: "comment"
                    size: 16
                    color: Theme.colors.textMuted
                }

                Text {
                    objectName: "articleComments"
                    text: root.article ? root.article.commentsCount : 0
                    textFormat: Text.PlainText
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
    }
}
