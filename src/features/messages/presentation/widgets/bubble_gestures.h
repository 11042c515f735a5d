#pragma once

#include "features/messages/presentation/widgets/swipe_to_reply.h"

#include <QBasicTimer>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The gestures of a message row, watched over everything inside it: a long
// press or a right click asks for the menu, a drag to the right moves the
// swipe. It sees every press before the row's own controls do and takes a
// gesture over only once it is one, so a plain tap still reaches the quote,
// a picture or a reaction; a long press takes the press away from them, so
// it never also counts as their tap. A mouse drag that starts on the text
// selects the text instead of swiping.
class BubbleGestures : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Off for a message still being sent: no menu, no swipe.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(pelm::SwipeToReply *swipe READ swipe WRITE setSwipe NOTIFY swipeChanged)
public:
    explicit BubbleGestures(QQuickItem *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    SwipeToReply *swipe() const { return m_swipe; }
    void setSwipe(SwipeToReply *swipe);

signals:
    void activeChanged();
    void swipeChanged();
    void menuRequested();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void timerEvent(QTimerEvent *event) override;

private:
    enum class Phase { idle, pressed, swiping, held };

    // True when the gesture took the event (its target gets no more of it).
    bool handle(QPointerEvent *event, QQuickItem *target);
    void press(QPointerEvent *event, QQuickItem *target);
    bool move(QPointerEvent *event);
    bool release(QPointerEvent *event);
    // Someone else took the press (a list that scrolls): nothing happens.
    void abandon();
    void take(QPointerEvent *event);

    bool m_active = true;
    QPointer<SwipeToReply> m_swipe;
    Phase m_phase = Phase::idle;
    QPointF m_pressAt;
    bool m_fromMouse = true;
    bool m_onText = false;
    bool m_rightPressed = false;
    QBasicTimer m_holdTimer;
};

} // namespace pelm
