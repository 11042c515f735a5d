#include "core/widgets/text_limit.h"

#include "core/widgets/kit_logic.h"

#include <QQuickItem>

namespace pelm {

TextLimit::TextLimit(QObject *parent) : QObject(parent) {}

QQuickItem *TextLimit::target() const
{
    return m_target;
}

void TextLimit::setTarget(QQuickItem *target)
{
    if (target == m_target)
        return;
    disconnect(m_watch);
    m_target = target;
    m_taken = target ? target->property("text").toString() : QString();
    if (target)
        m_watch = connect(target, SIGNAL(textChanged()), this, SLOT(check()));
    emit targetChanged();
}

void TextLimit::setMaximumLength(int length)
{
    if (length == m_maximumLength)
        return;
    m_maximumLength = length;
    emit maximumLengthChanged();
}

QString TextLimit::fitted(const QString &before, const QString &after, int limit)
{
    // With the cursor at the start, the edit is told by what the two texts
    // share at either end.
    const auto [start, end] = KitLogic::overflowFor(before, after, 0, limit);
    if (end <= start)
        return after;
    return after.left(start) + after.mid(end);
}

void TextLimit::check()
{
    if (!m_target)
        return;
    const QString text = m_target->property("text").toString();
    const int cursor = m_target->property("cursorPosition").toInt();
    const auto [start, end] = KitLogic::overflowFor(m_taken, text, cursor, m_maximumLength);
    if (end > start) {
        // An undo that brings back what was refused (the refusal was a step
        // of its own) goes on to undo the insertion as well, or the insertion
        // could never be undone. Otherwise the text is changed again, then
        // fits and is taken.
        if (m_target->property("canRedo").toBool())
            QMetaObject::invokeMethod(m_target, "undo");
        else
            QMetaObject::invokeMethod(m_target, "remove", Q_ARG(int, start), Q_ARG(int, end));
        return;
    }
    if (text == m_taken)
        return;
    m_taken = text;
    emit taken(text);
}

} // namespace pelm
