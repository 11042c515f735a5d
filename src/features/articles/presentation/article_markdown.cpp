#include "features/articles/presentation/article_markdown.h"

#include "core/widgets/picture_image_provider.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace pelm {

namespace {

const QString kMonospace = QStringLiteral("monospace");

struct HeadingLook {
    int pixelSize;
    int weight;
    qreal top;
    qreal bottom;
};

HeadingLook headingLook(int level)
{
    switch (level) {
    case 1:
        return {26, QFont::ExtraBold, 24, 6};
    case 2:
        return {22, QFont::Bold, 20, 4};
    case 3:
        return {18, QFont::DemiBold, 14, 2};
    default:
        return {16, QFont::DemiBold, 12, 2};
    }
}

// `pictureWidth`: how many device pixels wide pictures are drawn (0 while
// unknown).
void styleBlock(QTextDocument &document, QTextBlock block, const MarkdownColors &colors, qreal imageWidth,
                int pictureWidth)
{
    QTextBlockFormat format = block.blockFormat();
    const int level = format.headingLevel();
    const bool code = format.hasProperty(QTextFormat::BlockCodeLanguage);
    const bool quote = format.property(QTextFormat::BlockQuoteLevel).toInt() > 0;

    if (level > 0) {
        const HeadingLook look = headingLook(level);
        format.setTopMargin(look.top);
        format.setBottomMargin(look.bottom);
        format.setLineHeight(130, QTextBlockFormat::ProportionalHeight);
    } else if (code) {
        format.setBackground(colors.blockFill());
        format.setLeftMargin(12);
        format.setRightMargin(12);
        format.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
    } else {
        format.setLineHeight(155, QTextBlockFormat::ProportionalHeight);
        if (quote) {
            format.setBackground(colors.blockFill());
            format.setLeftMargin(12);
            format.setRightMargin(12);
            format.setIndent(0);
        }
    }
    QTextCursor cursor(block);
    cursor.setBlockFormat(format);

    // Each run of the block restyled on its own: links, inline code and
    // pictures keep what sets them apart.
    QList<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.append(it.fragment());
    for (const QTextFragment &fragment : std::as_const(fragments)) {
        QTextCharFormat chars = fragment.charFormat();
        // The reader's sizes stand in for the relative ones Qt gives headings.
        chars.clearProperty(QTextFormat::FontSizeAdjustment);
        if (chars.isImageFormat()) {
            QTextImageFormat image = chars.toImageFormat();
            if (imageWidth > 0) {
                image.setWidth(imageWidth);
                image.clearProperty(QTextFormat::ImageHeight);
            }
            // Left to the text, the picture would be read at its file's
            // size, whatever the width it is drawn at.
            image.setName(PictureImageProvider::source(image.name(), pictureWidth));
            chars = image;
        } else if (level > 0) {
            const HeadingLook look = headingLook(level);
            chars.setProperty(QTextFormat::FontPixelSize, look.pixelSize);
            chars.setFontWeight(look.weight);
            chars.setForeground(colors.text);
        } else if (code || chars.fontFixedPitch()) {
            chars.setFontFamilies({kMonospace});
            chars.setFontFixedPitch(true);
            chars.setProperty(QTextFormat::FontPixelSize, 14);
            chars.setBackground(code ? colors.blockFill() : colors.subtle);
            chars.setForeground(colors.text);
        } else {
            chars.setProperty(QTextFormat::FontPixelSize, 16);
            chars.setForeground(colors.text);
        }
        if (chars.isAnchor()) {
            chars.setForeground(colors.link);
            chars.setFontUnderline(true);
        }
        QTextCursor run(&document);
        run.setPosition(fragment.position());
        run.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        run.setCharFormat(chars);
    }
}

// Qt's own Markdown reader, as both the view and the screen reader take it.
void readMarkdown(QTextDocument &document, const QString &markdown)
{
    document.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                   QTextDocument::MarkdownNoHTML));
}

} // namespace

QString articleMarkdownHtml(const QString &markdown, const MarkdownColors &colors, const QString &fontFamily,
                            qreal imageWidth, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 1 ? devicePixelRatio : 1;
    const int pictureWidth =
        imageWidth > 0 ? int(std::min<qreal>(std::ceil(imageWidth * ratio), PictureImageProvider::maxWidth)) : 0;
    QTextDocument document;
    QFont base(fontFamily);
    base.setPixelSize(16);
    document.setDefaultFont(base);
    readMarkdown(document, markdown);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        styleBlock(document, block, colors, imageWidth, pictureWidth);
    if (colors.block.isValid()) {
        // A boxed block's air comes from its box, the same above and below.
        QTextBlockFormat first = document.firstBlock().blockFormat();
        first.setTopMargin(0);
        QTextCursor(document.firstBlock()).setBlockFormat(first);
        QTextBlockFormat last = document.lastBlock().blockFormat();
        last.setBottomMargin(0);
        QTextCursor(document.lastBlock()).setBlockFormat(last);
    }
    return document.toHtml();
}

QString articleMarkdownPlainText(const QString &markdown)
{
    QTextDocument document;
    readMarkdown(document, markdown);
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text.trimmed();
}

QString ArticleMarkdown::html(const QString &markdown, const QVariantMap &colors, const QString &fontFamily,
                              qreal imageWidth, qreal devicePixelRatio) const
{
    const MarkdownColors palette{colors.value(QStringLiteral("text")).value<QColor>(),
                                 colors.value(QStringLiteral("muted")).value<QColor>(),
                                 colors.value(QStringLiteral("link")).value<QColor>(),
                                 colors.value(QStringLiteral("subtle")).value<QColor>(),
                                 colors.value(QStringLiteral("block")).value<QColor>()};
    return articleMarkdownHtml(markdown, palette, fontFamily, imageWidth, devicePixelRatio);
}

} // namespace pelm
