#include "core/widgets/line_spacing.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace pelm {

namespace {

bool spacedAt(const QTextBlockFormat &format, qreal lineHeight)
{
    if (qFuzzyCompare(lineHeight, 1.0))
        return format.lineHeightType() == QTextBlockFormat::SingleHeight
               || (format.lineHeightType() == QTextBlockFormat::ProportionalHeight
                   && qFuzzyCompare(format.lineHeight(), 100.0));
    return format.lineHeightType() == QTextBlockFormat::ProportionalHeight
           && qFuzzyCompare(format.lineHeight(), lineHeight * 100);
}

} // namespace

void LineSpacing::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    if (m_text)
        m_text->disconnect(this);
    m_document = document;
    m_text = document ? document->textDocument() : nullptr;
    if (m_text)
        connect(m_text, &QTextDocument::contentsChanged, this, &LineSpacing::apply);
    emit changed();
    apply();
}

void LineSpacing::setLineHeight(qreal lineHeight)
{
    if (qFuzzyCompare(lineHeight, m_lineHeight))
        return;
    m_lineHeight = lineHeight;
    emit changed();
    apply();
}

bool LineSpacing::isSpaced(const QTextDocument &document, qreal lineHeight)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!spacedAt(block.blockFormat(), lineHeight))
            return false;
    }
    return true;
}

void LineSpacing::apply()
{
    // Blocks inherit the spacing of the block they split: a first block
    // that has it tells that neither a reset nor a paste at the start took
    // it since.
    if (!m_text || spacedAt(m_text->firstBlock().blockFormat(), m_lineHeight))
        return;
    QTextBlockFormat format;
    format.setLineHeight(m_lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    // After an edit, within the edit's undo step, so that the history stays
    // whole and an undo takes the edit and its spacing back together. A
    // document set anew has no history to keep.
    const bool edited = m_text->isUndoAvailable();
    const bool undo = m_text->isUndoRedoEnabled();
    QTextCursor cursor(m_text);
    if (edited) {
        cursor.joinPreviousEditBlock();
    } else {
        m_text->setUndoRedoEnabled(false);
        cursor.beginEditBlock();
    }
    for (QTextBlock block = m_text->begin(); block.isValid(); block = block.next()) {
        if (spacedAt(block.blockFormat(), m_lineHeight))
            continue;
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
    cursor.endEditBlock();
    if (!edited)
        m_text->setUndoRedoEnabled(undo);
}

} // namespace pelm
