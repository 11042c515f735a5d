#include "core/widgets/text_limit.h"

#include "core/widgets/kit_logic.h"

#include <QQuickItem>
#include <QQuickTextDocument>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

namespace pelm {

namespace {

QTextDocument *documentOf(const QQuickItem *item)
{
    const auto *handle = item->property("textDocument").value<QQuickTextDocument *>();
    return handle ? handle->textDocument() : nullptr;
}

// Makes `from`, the document's text, into `to` by replacing the one range in
// which they differ: one step of the undo history, none when they are equal.
void replaceDifference(QTextDocument *document, const QString &from, const QString &to)
{
    const auto [start, suffix] = KitLogic::sharedEnds(from, to);
    if (start + suffix == from.size() && start + suffix == to.size())
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(int(from.size()) - suffix, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertText(to.mid(start, to.size() - suffix - start));
    cursor.endEditBlock();
}

} // namespace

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
    m_undoSteps = undoSteps();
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

int TextLimit::undoSteps() const
{
    const QTextDocument *document = m_target ? documentOf(m_target) : nullptr;
    return document ? document->availableUndoSteps() : 0;
}

void TextLimit::check()
{
    // Refusing changes the text again; those changes are ours.
    if (!m_target || m_refusing)
        return;
    QString text = m_target->property("text").toString();
    const int cursor = m_target->property("cursorPosition").toInt();
    const auto [start, end] = KitLogic::overflowFor(m_taken, text, cursor, m_maximumLength);
    if (end > start) {
        const QScopedValueRollback refusing(m_refusing, true);
        refuse(text, start, end);
        text = m_target->property("text").toString();
    }
    m_undoSteps = undoSteps();
    if (text == m_taken)
        return;
    m_taken = text;
    emit taken(text);
}

void TextLimit::refuse(const QString &text, int start, int end)
{
    const QString kept = text.left(start) + text.mid(end);
    QTextDocument *document = documentOf(m_target);
    if (!document) {
        QMetaObject::invokeMethod(m_target, "remove", Q_ARG(int, start), Q_ARG(int, end));
        return;
    }
    // The refused part leaves no step in the undo history, or undo would
    // first walk through edits that change nothing and redo would bring back
    // what does not fit. Qt cannot join a removal to a step of typing (the
    // characters typed one after another make one step, outside any edit
    // block), so the edit's step is taken back whole, together with what was
    // typed before it in the same step, and what fits of it comes back as one
    // step. A history shorter than before the edit means the text came from
    // an undo, which is not taken back in turn.
    if (document->availableUndoSteps() >= m_undoSteps && document->isUndoAvailable()) {
        document->undo();
        document->clearUndoRedoStacks(QTextDocument::RedoStack);
    }
    replaceDifference(document, m_target->property("text").toString(), kept);
    m_target->setProperty("cursorPosition", start);
}

} // namespace pelm
