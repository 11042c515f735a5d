#include "features/messages/presentation/widgets/bubble_gestures.h"

#include "features/messages/presentation/widgets/swipe_to_reply.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>

#include <cmath>

namespace pelm {

namespace {

bool isText(QQuickItem *item)
{
    return item && item->inherits("QQuickTextEdit");
}

} // namespace

BubbleGestures::BubbleGestures(QQuickItem *parent) : QQuickItem(parent)
{
    setFiltersChildMouseEvents(true);
    // The row's transparent parts take presses too.
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptTouchEvents(true);
}

void BubbleGestures::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        abandon();
    emit activeChanged();
}

void BubbleGestures::setSwipe(SwipeToReply *swipe)
{
    if (swipe == m_swipe)
        return;
    m_swipe = swipe;
    emit swipeChanged();
}

bool BubbleGestures::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    if (!event->isPointerEvent())
        return false;
    return handle(static_cast<QPointerEvent *>(event), item);
}

void BubbleGestures::mousePressEvent(QMouseEvent *event)
{
    handle(event, this);
    // A press on the row's empty parts stays here, so its release and a
    // long press follow.
    event->setAccepted(m_active);
}

void BubbleGestures::mouseMoveEvent(QMouseEvent *event)
{
    handle(event, this);
}

void BubbleGestures::mouseReleaseEvent(QMouseEvent *event)
{
    handle(event, this);
}

void BubbleGestures::mouseUngrabEvent()
{
    abandon();
}

void BubbleGestures::touchEvent(QTouchEvent *event)
{
    handle(event, this);
    event->setAccepted(m_active);
}

void BubbleGestures::touchUngrabEvent()
{
    abandon();
}

bool BubbleGestures::handle(QPointerEvent *event, QQuickItem *target)
{
    if (!m_active || event->pointCount() == 0)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            m_rightPressed = true;
            return false;
        }
        if (mouse->button() == Qt::LeftButton)
            press(event, target);
        return false;
    }
    case QEvent::TouchBegin:
        press(event, target);
        return false;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        return move(event);
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            if (m_rightPressed && contains(mapFromScene(mouse->scenePosition())))
                emit menuRequested();
            m_rightPressed = false;
            return false;
        }
        return release(event);
    }
    case QEvent::TouchEnd:
        return release(event);
    case QEvent::TouchCancel:
        abandon();
        return false;
    default:
        return false;
    }
}

void BubbleGestures::press(QPointerEvent *event, QQuickItem *target)
{
    abandon();
    const QEventPoint &point = event->point(0);
    m_phase = Phase::pressed;
    m_pressAt = point.scenePosition();
    m_fromMouse = event->isSinglePointEvent();
    // A mouse drag over the text selects it; a finger swipes anywhere.
    const auto device = event->pointingDevice() ? event->pointingDevice()->type() : QInputDevice::DeviceType::Mouse;
    m_onText = (device == QInputDevice::DeviceType::Mouse || device == QInputDevice::DeviceType::TouchPad)
        && isText(target);
    m_holdTimer.start(QGuiApplication::styleHints()->mousePressAndHoldInterval(), this);
}

bool BubbleGestures::move(QPointerEvent *event)
{
    if (m_phase == Phase::idle)
        return false;
    if (m_phase == Phase::held) {
        take(event);
        return true;
    }
    const QPointF moved = event->point(0).scenePosition() - m_pressAt;
    if (m_phase == Phase::pressed) {
        const int threshold = QGuiApplication::styleHints()->startDragDistance();
        if (std::abs(moved.x()) <= threshold && std::abs(moved.y()) <= threshold)
            return false;
        // Moved: no long press any more.
        m_holdTimer.stop();
        const bool sideways = moved.x() > threshold && std::abs(moved.x()) > std::abs(moved.y());
        if (!sideways || m_onText || !m_swipe || !m_swipe->enabled()) {
            m_phase = Phase::idle;
            return false;
        }
        m_phase = Phase::swiping;
        take(event);
    }
    if (m_swipe)
        m_swipe->dragTo(moved.x());
    return true;
}

bool BubbleGestures::release(QPointerEvent *event)
{
    m_holdTimer.stop();
    const Phase phase = m_phase;
    // After a long press the release belongs to nobody else: the control
    // under it loses the press without a tap.
    if (phase == Phase::held)
        event->setExclusiveGrabber(event->point(0), this);
    m_phase = Phase::idle;
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    if (phase == Phase::swiping && m_swipe)
        m_swipe->end();
    return phase == Phase::swiping || phase == Phase::held;
}

void BubbleGestures::abandon()
{
    m_holdTimer.stop();
    const Phase phase = m_phase;
    m_phase = Phase::idle;
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    if (phase == Phase::swiping && m_swipe)
        m_swipe->cancel();
}

void BubbleGestures::take(QPointerEvent *event)
{
    // The gesture is ours now: a list around it must not scroll it away,
    // and the control under the press must not count it as a tap.
    if (m_fromMouse)
        setKeepMouseGrab(true);
    else
        setKeepTouchGrab(true);
    event->setExclusiveGrabber(event->point(0), this);
}

void BubbleGestures::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_holdTimer.timerId()) {
        QQuickItem::timerEvent(event);
        return;
    }
    m_holdTimer.stop();
    if (m_phase != Phase::pressed || !m_active)
        return;
    // The press is taken from the control under it at its next move or its
    // release (a grab needs an event), so it never ends in that control's tap.
    m_phase = Phase::held;
    emit menuRequested();
}

} // namespace pelm
