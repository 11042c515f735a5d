#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace pelm {

// Spaces the lines of a text area, which Qt's TextEdit cannot do itself:
// every block of its document gets a proportional line height. Blocks made
// by typing, pasting or inserting inherit it from the block they split. A
// document set anew (a loaded text) needs it again, outside the undo history,
// which such a reset has emptied anyway; a paste at the very start of the
// text gives the first block the pasted text's format, and the spacing comes
// back within the paste's own undo step.
class LineSpacing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY changed)
    // 1.5 for half a line more; 1 leaves the lines as the font sets them.
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY changed)
public:
    using QObject::QObject;

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal lineHeight);

    // Whether every block of `document` is spaced at `lineHeight`.
    static bool isSpaced(const QTextDocument &document, qreal lineHeight);

signals:
    void changed();

private:
    void apply();

    QPointer<QQuickTextDocument> m_document;
    QPointer<QTextDocument> m_text;
    qreal m_lineHeight = 1.0;
};

} // namespace pelm
