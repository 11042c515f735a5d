/*
 * Runs reaction taps as coroutines, one queue per record. A tap shows its target at once, waits
 * for its turn, then sends a request if the confirmed reaction still differs. The answer updates
 * the confirmed state for the taps behind it.
 */
#include "core/models/reaction_taps.h"

#include <exception>

namespace pelm {

Job<void> ReactionTaps::tap(qint64 id, std::optional<QString> mine, std::optional<QString> emoji, Hooks hooks)
{
    std::shared_ptr<Line> &slot = m_lines[id];
    if (!slot) {
        slot = std::make_shared<Line>();
        slot->confirmed = mine;
    }
    // An own copy, because `slot` refers into the hash, which other taps may change during a
    // co_await.
    const std::shared_ptr<Line> line = slot;
    const std::optional<QString> asked = line->targets.isEmpty() ? line->confirmed : line->targets.last();
    const std::optional<QString> target = ReactionSnapshot{asked, {}}.toggled(emoji).myReaction;
    hooks.show({target, std::nullopt});

    const std::shared_ptr<Turn> previous = line->queue(target);
    const Turn::Guard settle(line->last);
    co_await Turn::after(previous);

    // This tap is the oldest of its line now.
    const std::optional<QString> wanted = line->targets.first();
    std::optional<ReactionState> answer;
    std::exception_ptr failure;
    // If a 👍 tap fails, the tap that would undo it already has its target and sends nothing.
    if (wanted != line->confirmed) {
        try {
            answer = co_await hooks.send(emojiToReach(line->confirmed, wanted, emoji), wanted);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    line->targets.removeFirst();
    if (answer)
        line->confirmed = answer->myReaction;
    // Later taps keep showing what they asked for; the last one settles on
    // what the service has.
    const std::optional<QString> shown = line->targets.isEmpty() ? line->confirmed : line->targets.last();
    if (line->targets.isEmpty())
        m_lines.remove(id);
    if (answer || failure)
        hooks.show({shown, answer});
    // Rethrown last, after the queue and the display are settled.
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace pelm
