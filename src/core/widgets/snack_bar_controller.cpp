/*
 * Queues messages and shows them one at a time, oldest first: a single-shot timer or a direct call
 * ends the current one through hideCurrent(), which brings up the next.
 */
#include "core/widgets/snack_bar_controller.h"

#include <QJSEngine>

namespace pelm {

SnackBarController::SnackBarController(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarController::hideCurrent);
}

SnackBarController *SnackBarController::create(QQmlEngine *, QJSEngine *)
{
    auto *controller = &ProviderContainer::instance().read(snackBarProvider);
    // The provider container owns the controller, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

void SnackBarController::show(const QString &message, int durationMs)
{
    if (message.isEmpty())
        return;
    m_queue.push_back(Entry{message, durationMs > 0 ? durationMs : kLifetimeMs});
    if (!shown())
        showNext();
}

void SnackBarController::hideCurrent()
{
    if (!shown())
        return;
    m_timer.stop();
    m_current = {};
    if (m_queue.isEmpty())
        emit messageChanged();
    else
        showNext();
}

void SnackBarController::showNext()
{
    // Needs a non-empty queue, which both callers ensure.
    m_current = m_queue.takeFirst();
    m_timer.start(m_current.durationMs);
    emit messageChanged();
}

} // namespace pelm
