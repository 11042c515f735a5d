#include "core/widgets/frame_gate.h"

#include <QQuickWindow>

namespace pelm {

FrameGate::FrameGate(QQuickItem *parent) : QQuickItem(parent) {}

void FrameGate::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watch(value.window);
}

void FrameGate::watch(QQuickWindow *window)
{
    QObject::disconnect(m_frames);
    if (m_open || !window)
        return;
    // Queued: what opens behind the gate is made after the frame has been
    // presented, on the UI thread (a threaded render loop reports the frame
    // from its own thread).
    m_frames = connect(window, &QQuickWindow::frameSwapped, this, &FrameGate::frameShown, Qt::QueuedConnection);
    window->update();
}

void FrameGate::frameShown()
{
    if (m_open)
        return;
    QObject::disconnect(m_frames);
    m_open = true;
    emit openChanged();
}

} // namespace pelm
