// The conversation screen opened on the seeded conversation of 10,000
// messages against a bare Qt Quick ListView of 10,000 plain text rows, each
// drawn in a process of its own (neither inherits the other's memory or
// caches) in the same run:
//   first_frame  from making the screen to the first frame that shows
//                messages; the conversation and its newest page come from an
//                in-process service and are part of it
//   scroll_frame the time of one frame while the list scrolls from its
//                newest message to its oldest in steps of 300 px (mean and
//                95th percentile), each frame drawn at once; the waits for
//                the older pages the screen asks for as it nears the top are
//                not frames and are left out
//   rss          how much the resident memory grew up to the end of the
//                scroll, all 10,000 messages held; the in-process service
//                has made its seeded conversations before, as they are its
//                memory, not the screen's
// Each side runs three times; the medians are compared. The views render
// offscreen with the software scene graph unless the environment says
// otherwise.

#include "screen_bench.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

using namespace pelm;
using namespace pelm::bench;
using namespace pelm::testing;

namespace {

constexpr int kRows = 10000;
constexpr qreal kStep = 300;
constexpr int kRuns = 3;

const QByteArray bareList = bareTextList(kRows, R"("Сообщение №" + (10000 - index))");

struct Sample {
    double firstFrameMs = 0;
    double rssKb = 0;
    double frameMs = 0;
    double frameP95Ms = 0;
    double rows = 0;
};

constexpr std::array kFields{&Sample::firstFrameMs, &Sample::rssKb, &Sample::frameMs, &Sample::frameP95Ms,
                             &Sample::rows};

// The service seeds its conversations on the first request that reaches
// them; here they are made at once, by asking for the unread count.
bool seedService(ViewSide &stage)
{
    LoggedRequest request;
    request.method = QStringLiteral("GET");
    request.path = QStringLiteral("/conversations/unread-count");
    request.headers.insert("authorization", "Bearer token-1");
    const Handler answer = stage.fixture->service.handlerFor(request.method, request.path);
    if (!answer || answer(request).status != 200) {
        std::fprintf(stderr, "the service did not seed its conversations\n");
        return false;
    }
    return true;
}

// One side, in this process; prints its sample on one line.
int measure(const QString &side)
{
    const bool screenSide = side == QLatin1String("screen");
    const std::unique_ptr<ViewSide> stage =
        screenSide ? clientSide(Json{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}},
                                [](FakeService &service) { installSeededInbox(service, QStringLiteral("token-1")); })
                   : bareSide();
    if (!stage)
        return 1;
    QQuickWindow *window = &stage->window();
    if (screenSide && !seedService(*stage))
        return 1;

    Sample sample;
    const double rssBefore = residentKb();
    QElapsedTimer timer;
    timer.start();
    QQuickItem *screen = screenSide
        ? stage->open(QStringLiteral("ConversationScreen.qml"), {{QStringLiteral("conversationId"), 5}})
        : stage->load(bareList);
    if (!screen)
        return 1;
    QQuickItem *view = nullptr;
    const auto messagesShown = [&] {
        view = screenSide ? findVisibleItem(screen, QStringLiteral("messageList")) : screen;
        return view && view->property("count").toInt() > 0;
    };
    if (markFrames(*window, timer, {{messagesShown, &sample.firstFrameMs}}) == 0) {
        std::fprintf(stderr, "no frame with messages\n");
        return 1;
    }

    // The screen opens at the newest message (the bottom) and is read
    // upwards, the older pages coming as it nears the top; the bare list
    // opens at its first row and is read down.
    QObject *pages = screenSide ? view->property("pages").value<QObject *>() : nullptr;
    if (!putScrolledThrough(sample, scrollThroughPages(*window, view, kStep, screenSide, pages), view, kRows, rssBefore))
        return 1;
    printSample(sample, kFields);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Comparison comparison("list", "screen", kRuns, kFields);
    return runViewBenchmark(
        argc, argv, measure, comparison,
        {{"ConversationFirstFrame",
          [](benchmark::State &state, const Sample &screen, const Sample &list) {
              reportMs(state, "screen", screen.firstFrameMs, "list", list.firstFrameMs);
          }},
         {"ConversationScrollToOldest",
          [](benchmark::State &state, const Sample &screen, const Sample &list) {
              reportFrames(state, "screen", screen, "list", list);
          }},
         {"ConversationMemory", [](benchmark::State &state, const Sample &screen, const Sample &list) {
              reportMemory(state, "screen", screen.rssKb, "list", list.rssKb);
              state.counters["rows"] = screen.rows;
          }}});
}
