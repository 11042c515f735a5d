/*
 * Reads reaction data from JSON and predicts what a tap does to the viewer's reaction and the
 * per-emoji counts. The core is toggled(), which returns a new snapshot and leaves its own
 * unchanged. emojiToReach runs the same rule without counts to choose what to send, so the
 * prediction and the request cannot follow different rules.
 */
#include "core/models/reaction.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pelm {

ReactionCount ReactionCount::fromJson(const Json &json)
{
    ReactionCount r;
    r.emoji = field::text(json, "emoji", QString());
    r.count = field::lenientInt(json, "count", 0);
    return r;
}

ReactionState ReactionState::fromJson(const Json &json)
{
    ReactionState s;
    s.myReaction = field::text(json, "my_reaction");
    s.summary = field::texts(json, "summary");
    s.likesCount = field::lenientInt(json, "likes_count", 0);
    return s;
}

Reactor Reactor::fromJson(const Json &json)
{
    Reactor r;
    r.emoji = field::text(json, "emoji", QString());
    r.user = field::nested(json, "user", &User::fromJson).value_or(User::deletedAccount());
    return r;
}

QString ReactionSnapshot::heart()
{
    // The second code unit asks for the emoji form. Keys are compared as strings, so a heart
    // without it counts as a different reaction.
    return QStringLiteral("\u2764\uFE0F");
}

qint64 ReactionSnapshot::total() const
{
    qint64 sum = 0;
    for (const ReactionCount &r : reactions)
        sum += r.count;
    return sum;
}

QStringList ReactionSnapshot::summary() const
{
    QStringList out;
    for (qsizetype i = 0; i < reactions.size() && i < 3; ++i)
        out.push_back(reactions[i].emoji);
    return out;
}

ReactionSnapshot ReactionSnapshot::toggled(const std::optional<QString> &emoji) const
{
    // An insertion-ordered map: a repeated emoji keeps its first place and
    // takes the later count. The lists are a handful of entries long.
    std::vector<std::pair<QString, qint64>> counts;
    auto find = [&counts](const QString &key) {
        return std::find_if(counts.begin(), counts.end(), [&key](const auto &entry) { return entry.first == key; });
    };
    for (const ReactionCount &r : reactions) {
        auto it = find(r.emoji);
        if (it == counts.end())
            counts.emplace_back(r.emoji, r.count);
        else
            it->second = r.count;
    }

    std::optional<QString> next;
    // Without a chosen emoji, a tap removes whatever reaction is set, not just a heart.
    if (!emoji)
        next = myReaction ? std::nullopt : std::optional<QString>(heart());
    else if (emoji != myReaction)
        next = emoji;

    if (myReaction) {
        auto it = find(*myReaction);
        // The counts may lack the viewer's own emoji; entering 0 avoids a negative count, and the
        // filter below drops it.
        if (it == counts.end())
            counts.emplace_back(*myReaction, 0);
        else
            it->second -= 1;
    }
    if (next) {
        auto it = find(*next);
        if (it == counts.end())
            counts.emplace_back(*next, 1);
        else
            it->second += 1;
    }

    ReactionSnapshot result;
    result.myReaction = next;
    for (const auto &[key, count] : counts) {
        if (count >= 1)
            result.reactions.push_back({key, count});
    }
    // Stable, so equal counts keep their order. With ❤ 2 and 👍 2, moving from ❤ to 👍 gives 👍 3, ❤
    // 1.
    std::stable_sort(result.reactions.begin(), result.reactions.end(),
                     [](const ReactionCount &a, const ReactionCount &b) { return a.count > b.count; });
    return result;
}

std::optional<QString> emojiToReach(const std::optional<QString> &mine, const std::optional<QString> &target,
                                    const std::optional<QString> &tapped)
{
    // Needs `mine` and `target` to differ, since a toggle always changes the reaction.
    if (ReactionSnapshot{mine, {}}.toggled(tapped).myReaction == target)
        return tapped;
    // Sending the current emoji again takes it back, which reaches an empty target.
    return target ? target : mine;
}

} // namespace pelm
