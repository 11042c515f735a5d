#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// When a long user text is cut after a number of lines and offers
// "Показать полностью" / "Свернуть", and which of the two it offers.
//
// The view reports how its text came out at the current width: with the
// lines limited, whether it was cut; shown whole, how many lines it took.
// The toggle shows only while the text needs more lines than allowed, so
// widening the view until it fits hides it, while the reader's choice to see
// everything stays until the text itself changes.
class TextCollapse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Lines shown while collapsed; 0 never collapses.
    Q_PROPERTY(int maxLines READ maxLines WRITE setMaxLines NOTIFY changed)
    // Always the whole text and never a toggle (an opened post).
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    // What the view measured: cut while limited, lines while whole.
    Q_PROPERTY(bool truncated READ truncated WRITE setTruncated NOTIFY measured)
    Q_PROPERTY(int lineCount READ lineCount WRITE setLineCount NOTIFY measured)

    // The reader opened the whole text.
    Q_PROPERTY(bool showAll READ showAll NOTIFY changed)
    // The view limits its lines to maxLines. It never follows the measure,
    // which follows it.
    Q_PROPERTY(bool limited READ limited NOTIFY changed)
    Q_PROPERTY(bool toggleShown READ toggleShown NOTIFY toggleChanged)
    Q_PROPERTY(QString toggleLabel READ toggleLabel NOTIFY changed)
public:
    explicit TextCollapse(QObject *parent = nullptr);

    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString text() const { return m_text; }
    // A different text starts collapsed again.
    void setText(const QString &text);
    bool truncated() const { return m_truncated; }
    void setTruncated(bool truncated);
    int lineCount() const { return m_lineCount; }
    void setLineCount(int lines);

    bool showAll() const { return m_showAll; }
    bool limited() const;
    bool toggleShown() const;
    QString toggleLabel() const;

    // A tap on the toggle: opens or folds the text.
    Q_INVOKABLE void toggle();

signals:
    // The settings or the reader's choice changed.
    void changed();
    // The view's measure changed.
    void measured();
    void toggleChanged();

private:
    template<class T>
    void assign(T &field, const T &value, bool measure = false);

    int m_maxLines = 0;
    bool m_expanded = false;
    QString m_text;
    bool m_truncated = false;
    int m_lineCount = 0;
    bool m_showAll = false;
};

} // namespace pelm
