pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Articles

// The article itself: cover, a draft's note, title, lead, author line, the
// outline button and the Markdown body in sections. A section that opens
// with a heading can be scrolled to by its position.
AppCard {
    id: root

    property ArticlePage page: null
    readonly property var article: page && page.hasArticle ? page.article : null

    signal outlineRequested()

    // The view of section `index`, or null when it is not built.
    function sectionItem(index) {
        return sectionRepeater.itemAt(index)
    }

    objectName: "articleBody"
    padding: 0
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: root.width

        Rectangle {
            objectName: "readerCover"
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
            id: texts

            x: 20
            width: parent.width - 40
            topPadding: 20
            bottomPadding: 20
            spacing: 12

            Text {
                objectName: "draftNote"
                visible: root.article !== null && root.article.isDraft
                text: "Черновик — виден только вам"
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }

            Text {
                objectName: "readerTitle"
                width: parent.width
                text: root.article ? root.article.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.2
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 26
                font.weight: Font.ExtraBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                objectName: "readerLead"
                width: parent.width
                visible: root.article !== null && root.article.hasExcerpt
                text: root.article ? root.article.excerpt : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.4
                color: Theme.colors.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 16
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            RowLayout {
                width: parent.width
                spacing: 10

                KitButton {
                    id: author

                    objectName: "authorButton"
                    visible: root.article !== null && root.article.hasAuthor
                    enabled: root.article !== null && root.article.author.username !== ""
                    Accessible.name: root.article ? root.article.author.name : ""
                    onClicked: root.page.openAuthor()

                    HoverHandler {
                        cursorShape: author.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }

                    background: Item {}
                    contentItem: Row {
                        spacing: 8

                        AppAvatar {
                            radius: 16
                            seed: root.article ? root.article.author.id : 0
                            url: root.article ? root.article.author.avatarUrl : ""
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.article ? root.article.author.name : ""
                            textFormat: Text.PlainText
                            color: Theme.colors.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }
                    }
                }

                Text {
                    objectName: "readerMeta"
                    Layout.fillWidth: true
                    text: root.page ? root.page.authorMeta : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }

            AppButton {
                objectName: "bodyOutlineButton"
                visible: root.page !== null && root.page.hasOutline
                variant: "ghost"
                size: "sm"
                icon: "list"
                label: "Оглавление"
                onClicked: root.outlineRequested()
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.colors.border
            }

            Column {
                width: parent.width

                Repeater {
                    id: sectionRepeater

                    model: root.page ? root.page.sections : []

                    delegate: Column {
                        id: section

                        required property var modelData
                        required property int index

                        objectName: "md-" + index
                        width: texts.width

                        Repeater {
                            model: section.modelData.parts

                            delegate: Item {
                                id: part

                                required property var modelData
                                readonly property bool isPicture: modelData.kind === "picture"
                                readonly property bool isQuote: modelData.kind === "quote"
                                // Code and quotations stand in rounded boxes
                                // of their own, 4 pixels from their neighbours.
                                readonly property bool boxed: isQuote || modelData.kind === "code"

                                width: section.width
                                height: isPicture ? picture.height + 16
                                                  : boxed ? fill.height + 8 : markdown.implicitHeight

                                // A quotation's bar: 3 pixels of the accent
                                // left of the fill, rounded with the box.
                                Rectangle {
                                    y: fill.y
                                    visible: part.isQuote
                                    width: 24
                                    height: fill.height
                                    radius: 8
                                    color: Theme.colors.accent
                                }

                                CornerRect {
                                    id: fill

                                    objectName: part.isQuote ? "quoteBox" : "codeBox"
                                    x: part.isQuote ? 3 : 0
                                    y: 4
                                    visible: part.boxed
                                    width: parent.width - x
                                    height: Math.ceil(markdown.implicitHeight)
                                    radius: 8
                                    corners: part.isQuote ? RoundedImage.TopRight | RoundedImage.BottomRight
                                                          : RoundedImage.AllCorners
                                    color: Theme.colors.surfaceMuted
                                }

                                TextEdit {
                                    id: markdown

                                    y: part.boxed ? fill.y : 0
                                    width: parent.width
                                    // A quotation's lines carry their 1.55
                                    // leading below them: as much again above.
                                    topPadding: part.isQuote ? 12 : part.boxed ? 8 : 0
                                    bottomPadding: part.isQuote ? 4 : part.boxed ? 8 : 0
                                    visible: !part.isPicture
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.Wrap
                                    textFormat: TextEdit.RichText
                                    color: Theme.colors.textPrimary
                                    selectionColor: Theme.colors.accentSoft
                                    selectedTextColor: Theme.colors.textPrimary
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 16
                                    text: visible ? ArticleMarkdown.html(part.modelData.markdown, {
                                                                             "text": Theme.colors.textPrimary,
                                                                             "muted": Theme.colors.textMuted,
                                                                             "link": Theme.colors.accent,
                                                                             "subtle": Theme.colors.surfaceMuted,
                                                                             // The box draws the block's fill
                                                                             // and gives its air; a part
                                                                             // without one keeps its own.
                                                                             "block": part.boxed ? "transparent" : ""
                                                                         }, Theme.fontFamily, Math.min(texts.width, 640),
                                                                         Screen.devicePixelRatio)
                                                  : ""
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: part.modelData.plainText
                                    onLinkActivated: link => root.page.openLink(link)

                                    HoverHandler {
                                        cursorShape: markdown.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                                    }
                                }

                                // The kit's picture reads it at the column's
                                // width, whatever the file's size, and makes it
                                // again only once a resize has settled, from
                                // the bytes it keeps: a camera's photo costs
                                // what the column shows of it.
                                Rectangle {
                                    id: picture

                                    objectName: "articlePicture"
                                    y: 8
                                    visible: part.isPicture
                                    width: parent.width
                                    height: image.pictureSize.width > 0
                                            ? Math.round(width * image.pictureSize.height / image.pictureSize.width)
                                            : width / 2
                                    radius: 8
                                    color: Theme.colors.surfaceMuted
                                    Accessible.role: Accessible.Graphic
                                    Accessible.name: part.modelData.imageAlt

                                    RoundedImage {
                                        id: image

                                        anchors.fill: parent
                                        radius: 8
                                        source: part.modelData.imageUrl
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
