/*
 * Starts the application in a view sized as 1280 by 720 logical units. The application identity
 * and the engine come first, then a project is built from the data folder and the command line.
 * The view is created before the project runs in it, but is shown only once the first frame is
 * ready. If either step fails, the engine's last error is printed and the exit code is 1.
 */
#include "engine.h"
#include "frame_probe.h"
#include "process_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickView>
#include <cstdio>

namespace {

constexpr int kLogicalWidth = 1280;
constexpr int kLogicalHeight = 720;
const QPoint kOrigin(10, 10);

} // namespace

int main(int argc, char **argv)
{
    pelm::engine::useOneHeap();
    // The version data the application reads (about page, settings folder).
    QCoreApplication::setOrganizationName(QStringLiteral("Pelm"));
    QCoreApplication::setApplicationName(QStringLiteral("Pelm"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELM_PRODUCT_VERSION));

    pelm::engine::Engine engine(argc, argv);

    pelm::engine::Project project;
    project.dataPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    for (int i = 1; i < argc; ++i)
        project.arguments.push_back(pelm::engine::argumentToUtf8(QByteArray(argv[i])));

    // A monitor at 96 DPI has scale 1; at 144 DPI the scale is 1.5 and the view becomes 1920 by
    // 1080 pixels.
    const qreal scale = engine.monitorDpi(kOrigin) / 96.0;
    const QSize size(qRound(kLogicalWidth * scale), qRound(kLogicalHeight * scale));
    if (!engine.createView(QStringLiteral("Пелм"), kOrigin, size)) {
        std::fprintf(stderr, "pelm: %s\n", qPrintable(engine.lastError()));
        return 1;
    }
    if (!engine.runProject(project)) {
        std::fprintf(stderr, "pelm: %s\n", qPrintable(engine.lastError()));
        return 1;
    }
    engine.onFirstFrameReady([&engine] { engine.view()->show(); });
    // scripts/bench times the start up to the first frame of this item.
    if (const QString probe = qEnvironmentVariable("PELM_FRAME_PROBE"); !probe.isEmpty())
        pelm::engine::probeFirstFrame(engine.view(), probe);
    engine.exec();
    return 0;
}
