#pragma once

#include "core/models/community.h"
#include "core/utils/job.h"
#include "features/communities/data/communities_repository.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace pelm {

// Joining and leaving a community from a screen (its page, a tile of the
// communities list): the question a member is asked before leaving, the
// screen busy while the request runs, the toast after it and the failure.

// What one join or leave runs with.
struct MembershipRun {
    // What the request was asked of (the community's controller, the list),
    // held while it runs: a screen that moves on to another list meanwhile
    // still hears the answer.
    std::shared_ptr<void> keep;
    // Marks the screen, or the one tile, busy; false at the end, whatever
    // the outcome.
    std::function<void(bool)> busy;
    // Where the toasts show, while it is there.
    QPointer<QObject> context;
};

// The toast after a join: the service's own words, else "Заявка отправлена"
// for a request, else `joinedText`.
QString joinToast(const JoinResult &result, const QString &joinedText);

// Runs `join` for `owner`; the toast tells how it went. Gives the result,
// none after a failure (which is shown).
Job<std::optional<JoinResult>> runJoin(const QObject *owner, Job<JoinResult> join, MembershipRun run,
                                       QString joinedText);

// A member is asked "Выйти из «…»?" first; a pending request is withdrawn
// without asking. `leave` runs, told whether the viewer was a member, only
// when confirmed and while `owner` is there.
void askToLeave(QQuickItem *view, const Community &community, QObject *owner,
                std::function<void(bool wasMember)> leave);

// Runs `leave` for `owner`; `doneText`, when given, is the toast after it.
Job<void> runLeave(const QObject *owner, Job<void> leave, MembershipRun run, QString doneText = {});

} // namespace pelm
