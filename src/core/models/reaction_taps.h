#pragma once

#include "core/models/reaction.h"
#include "core/models/record_fields.h"
#include "core/utils/job.h"
#include "core/utils/turn.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pelm {

// What a record shows as its reaction taps go: the reaction the viewer's taps
// ask for by now, and, once a request was answered, the service's answer.
struct ReactionStep {
    std::optional<QString> to;
    std::optional<ReactionState> answer;

    // The record shown now with the step taken: the answer's numbers (where
    // the record takes them), with the reaction moved to `to` on top. Works
    // on what is shown, so that a count brought meanwhile stays.
    template<class Record>
    Record on(const Record &shown, bool takesAnswer = true) const
    {
        Record base = shown;
        if (answer && takesAnswer)
            base = withReactionAnswer(reactionMoved(shown, answer->myReaction), *answer);
        return reactionMoved(base, to);
    }
};

// The reaction taps of the records one owner shows, kept per record: each tap
// shows at once, its request waits until the one of the tap before has
// settled, and it asks for what the tap showed; so the service ends at the
// last tap's reaction, and a failure moves back only its own tap, and only
// when no later tap asks for something else.
class ReactionTaps {
public:
    struct Hooks {
        // Shows a step wherever the record is shown.
        std::function<void(const ReactionStep &step)> show;
        // Asks the service to move the viewer's reaction to `target` by
        // sending `emoji` (none: the quick reaction).
        std::function<Job<ReactionState>(std::optional<QString> emoji, std::optional<QString> target)> send;
    };

    // A tap of `emoji` (none: the quick reaction) on the record `id`, whose
    // viewer's reaction is shown as `mine`. Raises the failure of its own
    // request.
    Job<void> tap(qint64 id, std::optional<QString> mine, std::optional<QString> emoji, Hooks hooks);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    using Line = TapLine<std::optional<QString>>;

    QHash<qint64, std::shared_ptr<Line>> m_lines;
    Lifeline m_lifeline;
};

} // namespace pelm
