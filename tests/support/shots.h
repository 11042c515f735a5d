#pragma once

#include <QString>

#include <functional>
#include <optional>

class QQuickItem;

namespace pelm::testing {

class QmlHarness;

// Where the review pictures go ($PELM_SHOT_DIR, created on demand); empty
// when nobody asked for them.
QString shotDir();

struct ShotOptions {
    // Signs the fresh container in with this stored token and waits until the
    // session is up; none renders signed out.
    std::optional<QString> token;
    // Time for the first frame and any request the view makes at once.
    int settleMs = 400;
};

// Renders a view in the light and the dark theme, in a wide (1280×800) and a
// narrow (420×800) window, each time in a fresh provider container and QML
// engine, and saves DIR/NAME-THEME-wide|narrow.png. `make` creates the view
// in the harness; `act`, when given, runs after it settled (a press that
// shows errors), followed by another settle. Failures are recorded against
// the running test.
void renderShots(const QString &name, const std::function<QQuickItem *(QmlHarness &)> &make,
                 const std::function<void(QQuickItem *)> &act = {}, const ShotOptions &options = {});

} // namespace pelm::testing
