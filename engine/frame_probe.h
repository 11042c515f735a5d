#pragma once

// Start-up measurements (scripts/bench): the first frame that draws an item
// of a given object name prints the monotonic time it was drawn and the
// memory then held, "frame <ns> <resident kB>", and ends the program. Header-only, so that a bare baseline program measures itself
// the same way without the engine.

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>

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
    // The item is looked for as each frame is synchronised, when the scene
    // that frame draws is settled; that frame, once presented, is the first
    // one known to draw it. (Looked for after a frame instead, it would be
    // known only at the frame after, which may come much later when the
    // program builds its next screen in between.)
    auto inScene = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [window, name, inScene] {
            if (!*inScene)
                *inScene = showsItemNamed(window->contentItem(), name);
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, inScene] {
            if (*inScene) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("frame %lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            residentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
                return;
            }
            window->update();
        },
        Qt::QueuedConnection);
}

} // namespace pelm::engine
