#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;

namespace pelm {

// Gives the keyboard focus back when a popup closes. Qt Quick leaves it on
// the window's root item, where no view hears a key: Escape would no longer
// go back, Tab would start from nowhere. The control that had the focus when
// the popup opened gets it back; when that one has gone or is hidden (its
// page left meanwhile), the view at the top of the window that held it does,
// and hands it on to its own focused part.
class FocusReturn : public QObject {
    Q_OBJECT
public:
    // Follows `popup` (a Qt Quick Controls popup) for as long as it lives.
    static void install(QObject *popup);

private slots:
    void remember();
    void restore();

private:
    explicit FocusReturn(QObject *popup);

    QPointer<QQuickItem> m_item;
    QPointer<QQuickItem> m_view;
};

} // namespace pelm
