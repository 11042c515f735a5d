#pragma once

// What the view benchmarks share: each side of a comparison measures in a
// process of its own, started by the benchmark program itself with
// --measure=<side>, and reports its figures on one line.

#include "frame_probe.h"
#include "ratio_reporter.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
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

// One side of a view benchmark, drawn in a 1280 x 800 window: the client's
// screens over the fake service with a signed-in session, or a bare Qt Quick
// view with, when it needs one, a service of its own for its files.
struct ViewSide {
    std::unique_ptr<testing::ScreenFixture> fixture;
    std::unique_ptr<testing::FakeService> files;
    std::unique_ptr<testing::QmlHarness> bare;

    testing::QmlHarness &harness() { return fixture ? *fixture->harness : *bare; }
    QQuickWindow &window() { return harness().window(); }
    // Where the bare side's files are served; empty without such a service.
    QString filesBase() const { return files ? files->baseUrl() : QString(); }
};

namespace detail {

// The window is shown and has drawn a frame; false, said why, when not.
inline bool drawn(QQuickWindow &window)
{
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window did not show\n");
        return false;
    }
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.update();
    const bool ok = QTest::qWaitFor([&] { return swapped; }, 10000);
    QObject::disconnect(connection);
    if (!ok)
        std::fprintf(stderr, "the window drew no frame\n");
    idle();
    return ok;
}

} // namespace detail

// The client's side, signed in as `user`; `serve` gives the service its
// routes first. Null, said why, when the session or the window did not come.
inline std::unique_ptr<ViewSide> clientSide(const Json &user, const std::function<void(testing::FakeService &)> &serve)
{
    auto side = std::make_unique<ViewSide>();
    side->fixture = std::make_unique<testing::ScreenFixture>(user);
    serve(side->fixture->service);
    side->fixture->service.setLogging(false);
    if (!side->fixture->signIn()) {
        std::fprintf(stderr, "the session did not come up\n");
        return nullptr;
    }
    return detail::drawn(side->window()) ? std::move(side) : nullptr;
}

// The bare side; `serve`, when given, puts its files on a service of its own.
inline std::unique_ptr<ViewSide> bareSide(const std::function<void(testing::FakeService &)> &serve = {})
{
    testing::noProxy();
    auto side = std::make_unique<ViewSide>();
    if (serve) {
        side->files = std::make_unique<testing::FakeService>();
        serve(*side->files);
        side->files->setLogging(false);
    }
    side->bare = std::make_unique<testing::QmlHarness>();
    side->bare->window().resize(1280, 800);
    side->bare->window().show();
    return detail::drawn(side->window()) ? std::move(side) : nullptr;
}

// Where a list view's content starts and where its end is in view.
inline qreal topOf(QQuickItem *view)
{
    return view->property("originY").toReal() - view->property("topMargin").toReal();
}

inline qreal endOf(QQuickItem *view)
{
    return view->property("originY").toReal() + view->property("contentHeight").toReal() - view->height()
        + view->property("bottomMargin").toReal();
}

// Scrolls `view` to `y` and draws that frame at once, by grabbing the window
// (it polishes, synchronises and renders the scene without waiting for the
// display's next refresh); the frame's time in ms.
inline double frameAt(QQuickWindow &window, QQuickItem *view, qreal y)
{
    QElapsedTimer timer;
    timer.start();
    view->setProperty("contentY", y);
    window.grabWindow();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    idle();
    return ms;
}

// Scrolls `view` from where it stands to its top or its end, `step` pixels
// a frame; the time of each frame in ms.
inline std::vector<double> scrollFrames(QQuickWindow &window, QQuickItem *view, qreal step, bool towardsTop)
{
    std::vector<double> times;
    for (int guard = 0; guard < 100000; ++guard) {
        const qreal y = view->property("contentY").toReal();
        if (towardsTop ? y <= topOf(view) : y >= endOf(view))
            break;
        times.push_back(frameAt(window, view, towardsTop ? std::max(topOf(view), y - step)
                                                         : std::min(endOf(view), y + step)));
    }
    return times;
}

// A side's figures cross from the measuring process on one line, in the
// order of `fields`.
template<class Sample, size_t N>
void printSample(const Sample &sample, const std::array<double Sample::*, N> &fields)
{
    for (size_t i = 0; i < N; ++i)
        std::printf(i ? " %f" : "%f", sample.*fields[i]);
    std::printf("\n");
    std::fflush(stdout);
}

// Each side measured `runs` times, each figure its median over the runs that
// finished; a side none of whose runs finished is missing.
template<class Sample, size_t N>
std::map<std::string, Sample> medianSamples(std::initializer_list<const char *> sides, int runs,
                                            const std::array<double Sample::*, N> &fields)
{
    std::map<std::string, Sample> result;
    for (const char *side : sides) {
        std::vector<Sample> measured;
        for (const QByteArray &line : measuredLines(side, runs)) {
            const QList<QByteArray> numbers = line.simplified().split(' ');
            if (numbers.size() != qsizetype(N))
                continue;
            Sample sample;
            bool ok = true;
            for (size_t i = 0; i < N && ok; ++i)
                sample.*fields[i] = numbers.at(qsizetype(i)).toDouble(&ok);
            if (ok)
                measured.push_back(sample);
        }
        if (measured.empty())
            continue;
        Sample median;
        for (double Sample::*field : fields)
            median.*field = medianOf(measured, field);
        result[side] = median;
    }
    return result;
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
