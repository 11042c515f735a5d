#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The one width at which the layouts change: at least this many logical
// pixels wide, a window gets the sidebar and two panes, and page content
// keeps to a column.
class Breakpoints : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal wideWidth READ wideWidth CONSTANT)
    // How wide a page's column of content may be in a wide window.
    Q_PROPERTY(qreal columnWidth READ columnWidth CONSTANT)
public:
    static constexpr qreal wide = 900;
    static constexpr qreal column = 680;

    using QObject::QObject;
    static qreal wideWidth() { return wide; }
    static qreal columnWidth() { return column; }
    Q_INVOKABLE static bool isWide(qreal logicalWidth) { return logicalWidth >= wide; }
};

} // namespace pelm
