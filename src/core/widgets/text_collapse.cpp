/*
 * Decides whether a text is cut to a line limit and whether a toggle is offered, from the
 * settings, the reader's choice and the measure the view reports back.
 */
#include "core/widgets/text_collapse.h"

namespace pelm {

TextCollapse::TextCollapse(QObject *parent)
    : QObject(parent)
{
}

template<class T>
void TextCollapse::assign(T &field, const T &value, bool measure)
{
    if (field == value)
        return;
    field = value;
    // A measure does not emit changed(), so bindings on limited() are not run again by it and
    // measuring cannot loop with limiting.
    if (measure) {
        emit measured();
    } else {
        emit changed();
    }
    emit toggleChanged();
}

void TextCollapse::setMaxLines(int lines)
{
    assign(m_maxLines, qMax(0, lines));
}

void TextCollapse::setExpanded(bool expanded)
{
    assign(m_expanded, expanded);
}

void TextCollapse::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // Reset before the signals, so their handlers see the new text already collapsed.
    m_showAll = false;
    emit changed();
    emit toggleChanged();
}

void TextCollapse::setTruncated(bool truncated)
{
    assign(m_truncated, truncated, true);
}

void TextCollapse::setLineCount(int lines)
{
    assign(m_lineCount, lines, true);
}

bool TextCollapse::limited() const
{
    return m_maxLines > 0 && !m_expanded && !m_showAll;
}

bool TextCollapse::toggleShown() const
{
    // With maxLines 5, a text opened to 8 lines keeps its toggle; widened until it takes 5, it
    // loses it.
    if (m_maxLines <= 0 || m_expanded)
        return false;
    // Limited, the view can only tell that it had to cut; whole, it tells
    // how many lines the text takes.
    return limited() ? m_truncated : m_lineCount > m_maxLines;
}

QString TextCollapse::toggleLabel() const
{
    return m_showAll ? QStringLiteral("Свернуть") : QStringLiteral("Показать полностью");
}

void TextCollapse::toggle()
{
    m_showAll = !m_showAll;
    emit changed();
    emit toggleChanged();
}

} // namespace pelm
