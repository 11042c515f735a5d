#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace pelm {

// One emoji with the number of people who chose it.
struct ReactionCount {
    Q_GADGET
    Q_PROPERTY(QString emoji MEMBER emoji CONSTANT)
    Q_PROPERTY(qint64 count MEMBER count CONSTANT)
public:
    QString emoji;
    qint64 count = 0;

    static ReactionCount fromJson(const Json &json);

    bool operator==(const ReactionCount &) const = default;
};

// The service's answer to a reaction or its removal.
struct ReactionState {
    std::optional<QString> myReaction;
    QStringList summary;
    qint64 likesCount = 0;

    static ReactionState fromJson(const Json &json);

    bool operator==(const ReactionState &) const = default;
};

// One entry of a "who reacted" list.
struct Reactor {
    Q_GADGET
    Q_PROPERTY(QString emoji MEMBER emoji CONSTANT)
    Q_PROPERTY(pelm::User user MEMBER user CONSTANT)
public:
    QString emoji;
    User user = User::deletedAccount();

    static Reactor fromJson(const Json &json);

    bool operator==(const Reactor &) const = default;
};

// The viewer's reaction and the counts of an item, as controllers predict
// them before the service confirms a tap.
struct ReactionSnapshot {
    std::optional<QString> myReaction;
    QList<ReactionCount> reactions;

    // The quick reaction a tap without a chosen emoji toggles.
    static QString heart();

    qint64 total() const;
    // The emoji of the first three entries.
    QStringList summary() const;
    // The state after the viewer taps `emoji` (none: the quick reaction).
    ReactionSnapshot toggled(const std::optional<QString> &emoji) const;

    bool operator==(const ReactionSnapshot &) const = default;
};

// The emoji to send so that the service, with the viewer's reaction at
// `mine`, ends at `target`: the tapped emoji whenever it does that, as it does
// unless an earlier tap failed.
std::optional<QString> emojiToReach(const std::optional<QString> &mine, const std::optional<QString> &target,
                                    const std::optional<QString> &tapped);

// Gadget lists for QML, which cannot index a QList of a custom gadget.
template<class T>
QVariantList toVariantList(const QList<T> &items)
{
    QVariantList out;
    out.reserve(items.size());
    for (const T &item : items)
        out.push_back(QVariant::fromValue(item));
    return out;
}

} // namespace pelm

Q_DECLARE_METATYPE(pelm::ReactionCount)
Q_DECLARE_METATYPE(pelm::Reactor)
