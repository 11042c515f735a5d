#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// Opens once the window has presented a frame with the gate in it. Parts of
// a screen its first frame can do without (a strip that loads data of its
// own) are made behind it: the first frame comes sooner, and they follow
// with the next one. A gate never closes again.
//
// A gate that is not armed stays shut whatever frames go by; it opens after
// the first frame presented once it is armed (for parts that should follow
// the frame that shows some data, not the screen's first frame).
class FrameGate : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(bool armed READ isArmed WRITE setArmed NOTIFY armedChanged)
public:
    explicit FrameGate(QQuickItem *parent = nullptr);

    bool isOpen() const { return m_open; }
    bool isArmed() const { return m_armed; }
    void setArmed(bool armed);

signals:
    void openChanged();
    void armedChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watch(QQuickWindow *window);
    void frameShown();

    bool m_open = false;
    bool m_armed = true;
    QMetaObject::Connection m_frames;
};

} // namespace pelm
