#pragma once

// What the view benchmarks share: each side of a comparison measures in a
// process of its own, started by the benchmark program itself with
// --measure=<side>, and reports its figures on one line.

#include "core/widgets/rounded_image_item.h"
#include "frame_probe.h"
#include "process_memory.h"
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
#include <QMetaProperty>
#include <QObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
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

// The mean and the 95th percentile of frame times, put into a sample's
// frameMs and frameP95Ms.
template<class Sample>
void putFrameTimes(Sample &sample, std::vector<double> times)
{
    if (times.empty())
        return;
    double sum = 0;
    for (double t : times)
        sum += t;
    sample.frameMs = sum / double(times.size());
    std::sort(times.begin(), times.end());
    sample.frameP95Ms = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.95))];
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

    // A view made from `qml` over the whole window; null, said why, when it
    // did not load.
    QQuickItem *load(const QByteArray &qml, const QVariantMap &properties = {})
    {
        auto *view = qobject_cast<QQuickItem *>(harness().createFromText(qml, properties));
        if (!view) {
            std::fprintf(stderr, "the view did not load: %s\n", qPrintable(harness().lastErrors.join(QLatin1Char('\n'))));
            return nullptr;
        }
        view->setSize(window().size());
        return view;
    }

    // The client's screen of that file; null, said why, when it did not load.
    QQuickItem *open(const QString &file, const QVariantMap &properties = {})
    {
        QQuickItem *screen = fixture->open(file, properties);
        if (!screen)
            std::fprintf(stderr, "the view did not load\n");
        return screen;
    }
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

// The bare baseline of the list benchmarks: a Qt Quick ListView of `rows`
// plain text rows, the text of each the QML expression `text` of its index.
inline QByteArray bareTextList(int rows, const char *text)
{
    return QByteArrayLiteral("import QtQuick\n\nListView {\n    model: ") + QByteArray::number(rows)
        + "\n    delegate: Text {\n"
          "        required property int index\n"
          "        width: ListView.view.width\n"
          "        padding: 12\n"
          "        text: "
        + text + "\n    }\n}\n";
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
// a frame; the time of each frame in ms. With `pages`, the view's paged
// list, it goes on at the top or the end once the page the view asked for
// there has come, until the list has no more; those waits are no frames.
// None, said why, when a page did not come.
inline std::optional<std::vector<double>> scrollThroughPages(QQuickWindow &window, QQuickItem *view, qreal step,
                                                             bool towardsTop, QObject *pages)
{
    const auto complete = [pages] {
        return !pages || (pages->property("atEnd").toBool() && !pages->property("loadingMore").toBool());
    };
    std::vector<double> times;
    for (int guard = 0; guard < 100000; ++guard) {
        const qreal y = view->property("contentY").toReal();
        if (!(towardsTop ? y <= topOf(view) : y >= endOf(view))) {
            times.push_back(frameAt(window, view, towardsTop ? std::max(topOf(view), y - step)
                                                             : std::min(endOf(view), y + step)));
            continue;
        }
        if (complete())
            break;
        const int held = pages->property("count").toInt();
        if (!QTest::qWaitFor([&] { return pages->property("count").toInt() > held || complete(); }, 30000)) {
            std::fprintf(stderr, "the %s page did not come (%d rows)\n", towardsTop ? "older" : "next", held);
            return std::nullopt;
        }
        window.grabWindow();
        idle();
    }
    return times;
}

inline std::vector<double> scrollFrames(QQuickWindow &window, QQuickItem *view, qreal step, bool towardsTop)
{
    return *scrollThroughPages(window, view, step, towardsTop, nullptr);
}

// The figures of a view scrolled through all its pages (`times`, as
// scrollThroughPages gives them): its rows, the memory grown since
// `rssBefore` and the frame times. False, said why, when no page list came,
// fewer than 100 frames were drawn or fewer than `rows` rows were reached.
template<class Sample>
bool putScrolledThrough(Sample &sample, const std::optional<std::vector<double>> &times, QQuickItem *view, int rows,
                        double rssBefore)
{
    if (!times)
        return false;
    sample.rows = view->property("count").toInt();
    if (times->size() < 100 || sample.rows < rows) {
        std::fprintf(stderr, "the view did not scroll through (%d rows)\n", int(sample.rows));
        return false;
    }
    sample.rssKb = residentKb() - rssBefore;
    putFrameTimes(sample, *times);
    return true;
}

// A moment a view's first frames reach: the first frame after which `holds`
// is true; its time goes to `ms`.
struct FrameMark {
    std::function<bool()> holds;
    double *ms;
};

// Waits up to a minute for the frames that reach `marks`, in their order
// (one frame may reach several), each timed on `clock`; how many were
// reached.
inline size_t markFrames(QQuickWindow &window, const QElapsedTimer &clock, const std::vector<FrameMark> &marks)
{
    size_t reached = 0;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        while (reached < marks.size() && marks[reached].holds())
            *marks[reached++].ms = double(clock.nsecsElapsed()) / 1e6;
    });
    // What came is counted in `reached`, timed out or not.
    (void)QTest::qWaitFor([&] { return reached == marks.size(); }, 60000);
    QObject::disconnect(connection);
    return reached;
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
std::map<std::string, Sample> medianSamples(const std::vector<const char *> &sides, int runs,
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

// The sides of a view benchmark, the baseline first, the measured side and
// any `others` (the measured view over other data), each figure its median
// over `runs` runs of each side; measured once per run of the program, when
// a benchmark first asks.
template<class Sample, size_t N>
class Comparison {
public:
    struct Sides {
        const Sample &baseline;
        const Sample &measured;
    };

    Comparison(const char *baseline, const char *measured, int runs, const std::array<double Sample::*, N> &fields,
               std::initializer_list<const char *> others = {})
        : m_baseline(baseline), m_measured(measured), m_runs(runs), m_fields(fields), m_sides{baseline, measured}
    {
        m_sides.insert(m_sides.end(), others);
    }

    // Two of the sides, by default the measured one and the baseline; none
    // when one did not finish, the benchmark skipped (the side has said why).
    std::optional<Sides> sides(benchmark::State &state, const char *measured = nullptr,
                               const char *baseline = nullptr) const
    {
        if (!m_samples)
            m_samples = medianSamples(m_sides, m_runs, m_fields);
        const std::string first = baseline ? baseline : m_baseline;
        const std::string second = measured ? measured : m_measured;
        if (m_samples->count(first) && m_samples->count(second))
            return Sides{m_samples->at(first), m_samples->at(second)};
        state.SkipWithError("a side did not finish; its errors are above");
        return std::nullopt;
    }

private:
    const char *m_baseline;
    const char *m_measured;
    int m_runs;
    std::array<double Sample::*, N> m_fields;
    std::vector<const char *> m_sides;
    mutable std::optional<std::map<std::string, Sample>> m_samples;
};

// The time one iteration of a benchmark reports.
inline void setIterationMs(benchmark::State &state, double ms)
{
    for (auto _ : state)
        state.SetIterationTime(ms / 1000);
}

// Two sides' times: the measured side's is the iteration's, each side's the
// counter "<side>_ms", and the ratio is theirs.
inline void reportMs(benchmark::State &state, const std::string &measured, double measuredMs,
                     const std::string &baseline, double baselineMs)
{
    setIterationMs(state, measuredMs);
    state.counters[measured + "_ms"] = measuredMs;
    state.counters[baseline + "_ms"] = baselineMs;
    state.counters["ratio"] = measuredMs / baselineMs;
}

// Two sides' frame times: the means as reportMs gives them, and each side's
// 95th percentile as "<side>_p95_ms".
template<class Sample>
void reportFrames(benchmark::State &state, const std::string &measured, const Sample &measuredSample,
                  const std::string &baseline, const Sample &baselineSample)
{
    reportMs(state, measured, measuredSample.frameMs, baseline, baselineSample.frameMs);
    state.counters[measured + "_p95_ms"] = measuredSample.frameP95Ms;
    state.counters[baseline + "_p95_ms"] = baselineSample.frameP95Ms;
}

// How much two sides' memory grew, each as "<side>_mb"; the ratio counts
// the baseline as at least 1 kB, which a bare view may not reach.
inline void reportMemory(benchmark::State &state, const std::string &measured, double measuredKb,
                         const std::string &baseline, double baselineKb)
{
    setIterationMs(state, 1);
    state.counters[measured + "_mb"] = measuredKb / 1024;
    state.counters[baseline + "_mb"] = baselineKb / 1024;
    state.counters["ratio"] = measuredKb / std::max(1.0, baselineKb);
}

// How much a screen's memory grew over pictures as a phone's camera takes
// them (files of `fileBytes`) against the same screen over small ones plus
// the bound of the encoded pictures kept for re-shaping, which only large
// files fill: each as "<what>_mb", the ratio the camera's over the other two.
inline void reportCameraMemory(benchmark::State &state, double cameraKb, double smallKb, qsizetype fileBytes)
{
    const double keptKb = double(RoundedImageItem::encodedBytesBound) / 1024;
    reportMemory(state, "camera", cameraKb, "small", smallKb + keptKb);
    state.counters["small_mb"] = smallKb / 1024;
    state.counters["kept_bytes_mb"] = keptKb / 1024;
    state.counters["file_mb"] = double(fileBytes) / (1024 * 1024);
}

// A picture's state by its name: Qt's Image and the kit's picture item
// number their states differently, but both name them "Loading", "Ready".
inline bool statusIs(QObject *picture, const char *name)
{
    const QMetaObject *meta = picture->metaObject();
    const int index = meta->indexOfProperty("status");
    if (index < 0 || !meta->property(index).isEnumType())
        return false;
    const QMetaProperty status = meta->property(index);
    const char *key = status.enumerator().valueToKey(status.read(picture).toInt());
    return key && qstrcmp(key, name) == 0;
}

// Waits, up to a minute, until no picture in `view` (kept rows included)
// is still on its way; false when some still are.
inline bool picturesSettled(QQuickItem *view)
{
    const std::function<bool(QQuickItem *)> anyLoading = [&](QQuickItem *item) {
        if (statusIs(item, "Loading"))
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), anyLoading);
    };
    return QTest::qWaitFor([&] {
        idle();
        return !anyLoading(view);
    }, 60000);
}

// What one benchmark of a comparison reports: its name and its figures,
// from the measured side's medians and the baseline's (the comparison's
// own two unless `measured` or `baseline` name others of its sides).
template<class Sample>
struct SidesReport {
    const char *name;
    void (*report)(benchmark::State &state, const Sample &measured, const Sample &baseline);
    const char *measured = nullptr;
    const char *baseline = nullptr;
};

// The main of a view benchmark: offscreen with the software scene graph
// unless the environment says otherwise; a --measure=<side> run measures that
// side with `measure` and leaves, any other runs `reports`, one benchmark
// each over the sides of `comparison`.
template<class Sample, size_t N>
int runViewBenchmark(int argc, char **argv, const std::function<int(const QString &side)> &measure,
                     const Comparison<Sample, N> &comparison, std::initializer_list<SidesReport<Sample>> reports)
{
    // The client's process settings: both sides run as in the client.
    pelm::engine::useOneHeap();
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
    for (const SidesReport<Sample> &each : reports) {
        benchmark::RegisterBenchmark(each.name, [&comparison, each](benchmark::State &state) {
            if (const auto sides = comparison.sides(state, each.measured, each.baseline))
                each.report(state, sides->measured, sides->baseline);
        })->Iterations(1)->UseManualTime();
    }
    return runWithRatios(argc, argv);
}

} // namespace pelm::bench
