#pragma once

// Start-up measurements (scripts/bench): the first frame drawn once an item
// of a given object name is on screen prints the monotonic time it was
// drawn and the memory then held, "frame <ns> <resident kB>", and ends the
// program. Header-only, so that a bare baseline program measures itself
// the same way without the engine.

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>
#include <memory>

namespace pelm::engine {

inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

inline bool showsItemNamed(const QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    const auto children = item->childItems();
    for (const QQuickItem *child : children) {
        if (showsItemNamed(child, name))
            return true;
    }
    return false;
}

inline void probeFirstFrame(QQuickWindow *window, const QString &name)
{
    // The item is looked for after a frame; the frame after that is the
    // first one known to draw it.
    auto seen = std::make_shared<bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, name, seen] {
            if (*seen) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("frame %lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            residentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
                return;
            }
            *seen = showsItemNamed(window->contentItem(), name);
            window->update();
        },
        Qt::QueuedConnection);
}

} // namespace pelm::engine
