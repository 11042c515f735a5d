#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The gesture that makes a message the reply target: the bubble follows a
// drag to the right, and a drag that once went far enough answers on
// release, even when it was pulled back a little before letting go. The
// bubble springs back at once after every drag.
class SwipeToReply : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Off (a message still being sent): drags move nothing and answer nothing.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // How far the bubble is shifted right, 0 … maxOffset.
    Q_PROPERTY(qreal dx READ dx NOTIFY changed)
    // The drag has reached armOffset; it stays so until the drag ends.
    Q_PROPERTY(bool armed READ armed NOTIFY changed)
    // The reply icon behind the bubble: shown past iconOffset, fading in
    // until the swipe arms.
    Q_PROPERTY(bool iconShown READ iconShown NOTIFY changed)
    Q_PROPERTY(qreal iconOpacity READ iconOpacity NOTIFY changed)
public:
    static constexpr qreal maxOffset = 72;
    static constexpr qreal armOffset = 56;
    static constexpr qreal iconOffset = 4;

    using QObject::QObject;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    qreal dx() const { return m_dx; }
    bool armed() const { return m_armed; }
    bool iconShown() const { return m_dx > iconOffset; }
    qreal iconOpacity() const;

    // One step of the drag: `delta` pixels to the right (negative: left).
    Q_INVOKABLE void move(qreal delta);
    // The same from the drag's whole translation so far, as a drag handler
    // reports it; the step is what changed since the last report.
    Q_INVOKABLE void dragTo(qreal translation);
    // The drag ended: answers when armed, then springs back.
    Q_INVOKABLE void end();
    // The drag was taken away: springs back without answering.
    Q_INVOKABLE void cancel();

signals:
    void enabledChanged();
    void changed();
    // The swipe armed, once per drag (a click for the hand).
    void armedNow();
    void replyRequested();

private:
    void reset();

    bool m_enabled = true;
    qreal m_dx = 0;
    bool m_armed = false;
    qreal m_translation = 0;
};

} // namespace pelm
