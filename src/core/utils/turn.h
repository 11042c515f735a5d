#pragma once

#include <QList>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace pelm {

// One tap's place in its line: settles when the tap is done, and the next tap
// of the line, waiting for it, goes on from the event loop.
class Turn {
public:
    void settle()
    {
        if (std::exchange(m_settled, true))
            return;
        if (auto waiting = std::exchange(m_waiting, {}))
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
    }

    // Waits until `turn` has settled (at once when there is none).
    static auto after(std::shared_ptr<Turn> turn)
    {
        struct Awaiter {
            std::shared_ptr<Turn> turn;
            bool await_ready() const noexcept { return !turn || turn->m_settled; }
            void await_suspend(std::coroutine_handle<> waiting) const noexcept { turn->m_waiting = waiting; }
            void await_resume() const noexcept {}
        };
        return Awaiter{std::move(turn)};
    }

    // Settles the turn however the tap ends: done, failed, or dropped with
    // its owner, so that a waiting tap is never left hanging.
    class Guard {
    public:
        explicit Guard(std::shared_ptr<Turn> turn) : m_turn(std::move(turn)) {}
        ~Guard() { m_turn->settle(); }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        std::shared_ptr<Turn> m_turn;
    };

private:
    bool m_settled = false;
    std::coroutine_handle<> m_waiting;
};

// The taps on one control of one record that have not settled yet: each asks
// for a state of the control, and their requests go out one after another.
template<class State, class Target = State>
struct TapLine {
    // The state as the service last had it.
    State confirmed{};
    // What each waiting tap asks for, oldest first.
    QList<Target> targets;
    std::shared_ptr<Turn> last;

    // Lines up a tap asking for `target`: its turn is the last now, and the
    // one it has to wait for comes back (none when the line was idle).
    std::shared_ptr<Turn> queue(Target target)
    {
        targets.append(std::move(target));
        return std::exchange(last, std::make_shared<Turn>());
    }
};

} // namespace pelm
