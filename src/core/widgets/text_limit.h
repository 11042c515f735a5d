#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace pelm {

// Holds a text field of several lines (a TextArea or TextEdit, which have no
// limit of their own) to `maximumLength` characters the way a full field
// should: of whatever goes in, typed, pasted or dropped anywhere in the text,
// the part that does not fit is refused, and the text already there stays.
// (A one-line TextField needs none: its own maximumLength refuses the same
// way.)
//
//   TextArea { id: area }
//   TextLimit {
//       target: area
//       maximumLength: 500
//       onTaken: text => page.body = text
//   }
//
// The field's own textChanged also sees the moment between an insertion and
// its refusal; `taken` tells only the texts that fit, so the text goes on to
// its form from here. A refusal leaves nothing in the field's undo history:
// undo and redo walk only the edits that changed the text.
class TextLimit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    // 0 or less: no limit.
    Q_PROPERTY(int maximumLength READ maximumLength WRITE setMaximumLength NOTIFY maximumLengthChanged)

public:
    explicit TextLimit(QObject *parent = nullptr);

    QQuickItem *target() const;
    void setTarget(QQuickItem *target);
    int maximumLength() const { return m_maximumLength; }
    void setMaximumLength(int length);

    // The text `before` became `after` by an edit of `limit`-held text, as a
    // form that is handed texts sees it: `after` without what does not fit
    // of what went in. A replacement of the whole text keeps its beginning.
    static QString fitted(const QString &before, const QString &after, int limit);

signals:
    void targetChanged();
    void maximumLengthChanged();
    // The target's text changed and fits.
    void taken(const QString &text);

private Q_SLOTS:
    void check();

private:
    // Takes out [start, end) of `text`, the target's text after an edit.
    void refuse(const QString &text, int start, int end);
    int undoSteps() const;

    QPointer<QQuickItem> m_target;
    QMetaObject::Connection m_watch;
    int m_maximumLength = 0;
    // The text as last taken, to tell what an edit added.
    QString m_taken;
    // The undo history's length as the text last changed: after an edit it
    // is no shorter, and the edit is in its last step.
    int m_undoSteps = 0;
    bool m_refusing = false;
};

} // namespace pelm
