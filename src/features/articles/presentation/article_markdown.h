#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The colours an article's body is drawn in.
struct MarkdownColors {
    QColor text;
    QColor muted;
    QColor link;
    // Behind inline code, and behind code blocks and quotations unless
    // `block` says otherwise.
    QColor subtle;
    // Behind code blocks and quotations, when a view boxes them itself.
    QColor block = QColor();

    QColor blockFill() const { return block.isValid() ? block : subtle; }
};

// An article's Markdown (GitHub's dialect) as rich text for a text view,
// read by Qt's own Markdown reader and restyled to the reader's look:
// paragraphs at 16 px with air between lines, second- and third-level
// headings larger and bold, code in a monospace face on a subtle fill,
// quotations on the same fill, links in the link colour and underlined,
// pictures as wide as `imageWidth`. HTML written into the Markdown stays
// text: an author's markup never reaches the view. Pictures are named by
// their address at the picture provider (see PictureImageProvider), read at
// `imageWidth` times `devicePixelRatio` device pixels; with no width yet
// (0), none is read.
QString articleMarkdownHtml(const QString &markdown, const MarkdownColors &colors, const QString &fontFamily,
                            qreal imageWidth, qreal devicePixelRatio = 1);

// The words of the same Markdown as a screen reader reads them: what the
// view draws, without its markup. A link reads as its text, each heading,
// paragraph, list item and code line stands on a line of its own, and the
// HTML an author wrote reads as the characters it is made of; a picture
// inside the text says nothing (its description stands with a picture
// drawn on its own).
QString articleMarkdownPlainText(const QString &markdown);

// The same for QML views.
class ArticleMarkdown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // colors: text, muted, link, subtle and, optionally, block.
    Q_INVOKABLE QString html(const QString &markdown, const QVariantMap &colors, const QString &fontFamily,
                             qreal imageWidth, qreal devicePixelRatio = 1) const;
};

} // namespace pelm
