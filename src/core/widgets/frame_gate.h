#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// Opens once the window has presented a frame with the gate in it. Parts of
// a screen its first frame can do without (a strip that loads data of its
// own) are made behind it: the first frame comes sooner, and they follow
// with the next one. A gate never closes again.
class FrameGate : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
public:
    explicit FrameGate(QQuickItem *parent = nullptr);

    bool isOpen() const { return m_open; }

signals:
    void openChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watch(QQuickWindow *window);
    void frameShown();

    bool m_open = false;
    QMetaObject::Connection m_frames;
};

} // namespace pelm
