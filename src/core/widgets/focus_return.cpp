#include "core/widgets/focus_return.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace pelm {

namespace {

QQuickWindow *windowOf(QObject *popup)
{
    auto *parent = popup ? popup->property("parent").value<QQuickItem *>() : nullptr;
    return parent ? parent->window() : nullptr;
}

bool canTakeFocus(const QQuickItem *item)
{
    return item && item->isVisible() && item->isEnabled();
}

} // namespace

FocusReturn::FocusReturn(QObject *popup)
    : QObject(popup)
{
}

void FocusReturn::install(QObject *popup)
{
    if (!popup || popup->findChild<FocusReturn *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *keeper = new FocusReturn(popup);
    connect(popup, SIGNAL(aboutToShow()), keeper, SLOT(remember()));
    connect(popup, SIGNAL(closed()), keeper, SLOT(restore()));
    // Opened already: what has the focus now is the popup, or it did not
    // take it; either way nothing better is known.
    if (popup->property("visible").toBool())
        keeper->remember();
}

void FocusReturn::remember()
{
    QQuickWindow *window = windowOf(parent());
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    if (!focused || focused == window->contentItem())
        return;
    // The popup's own parts, should it have taken the focus already.
    auto *content = parent()->property("contentItem").value<QQuickItem *>();
    QQuickItem *popupItem = content ? content->parentItem() : nullptr;
    if (popupItem && (focused == popupItem || popupItem->isAncestorOf(focused)))
        return;
    m_item = focused;
    m_view = focused;
    while (m_view->parentItem() && m_view->parentItem() != window->contentItem())
        m_view = m_view->parentItem();
}

void FocusReturn::restore()
{
    QQuickWindow *window = windowOf(parent());
    if (!window)
        return;
    // Something took the focus meanwhile (another popup, a new page).
    QQuickItem *now = window->activeFocusItem();
    if (now && now != window->contentItem())
        return;
    if (canTakeFocus(m_item))
        m_item->forceActiveFocus(Qt::PopupFocusReason);
    else if (canTakeFocus(m_view))
        m_view->forceActiveFocus(Qt::PopupFocusReason);
}

} // namespace pelm
