#pragma once

// What the view benchmarks share: each side of a comparison measures in a
// process of its own, started by the benchmark program itself with
// --measure=<side>, and reports its figures on one line.

#include "frame_probe.h"
#include "ratio_reporter.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace pelm::bench {

inline double residentKb()
{
    return double(engine::residentKb());
}

// What a running event loop does between frames. Outside exec(),
// processEvents() alone never runs deferred deletions, so every reply and
// row handed to deleteLater() would pile up and count as the view's memory.
inline void idle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts every change signal `model` sends while `context` lives.
inline void countModelSignals(QAbstractItemModel &model, QObject &context, int &count)
{
    const auto counted = [&count] { ++count; };
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context, counted);
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context, counted);
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context, counted);
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context, counted);
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context, counted);
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context, counted);
}

// The lines this program printed when run `runs` times to measure `side`
// (see runViewBenchmark), one per run that finished.
inline std::vector<QByteArray> measuredLines(const char *side, int runs)
{
    std::vector<QByteArray> lines;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure=") + QLatin1String(side)});
        if (child.waitForFinished(300000) && child.exitCode() == 0)
            lines.push_back(child.readAllStandardOutput());
    }
    return lines;
}

// The mean and the 95th percentile of frame times.
struct FrameTimes {
    double meanMs = 0;
    double p95Ms = 0;
};

inline FrameTimes frameTimes(std::vector<double> times)
{
    FrameTimes result;
    if (times.empty())
        return result;
    double sum = 0;
    for (double t : times)
        sum += t;
    result.meanMs = sum / double(times.size());
    std::sort(times.begin(), times.end());
    result.p95Ms = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.95))];
    return result;
}

// A ratio needs both sides' samples; a side that failed has said why.
inline bool haveBothSides(benchmark::State &state, size_t sides)
{
    if (sides == 2)
        return true;
    state.SkipWithError("a side did not finish; its errors are above");
    return false;
}

// The median of one figure over the samples of several runs.
template<class Sample>
double medianOf(const std::vector<Sample> &runs, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample &s : runs)
        values.push_back(s.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The main of a view benchmark: offscreen with the software scene graph
// unless the environment says otherwise; a --measure=<side> run measures that
// side with `measure` and leaves, any other runs the benchmarks.
inline int runViewBenchmark(int argc, char **argv, const std::function<int(const QString &side)> &measure)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--measure=", 10) == 0) {
            // A measuring side has printed its figures; it leaves without
            // tearing the application down, which here outlives nothing
            // worth the wait (and a late font lookup aborts it).
            const int code = measure(QString::fromLatin1(argv[i] + 10));
            std::fflush(stdout);
            std::_Exit(code);
        }
    }
    return runWithRatios(argc, argv);
}

} // namespace pelm::bench
