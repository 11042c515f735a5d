/*
 * Wraps join and leave requests so that a screen shows itself busy, reports the outcome and
 * becomes free again. A failure is shown as a toast and goes no further, so callers of runJoin()
 * learn of it from the empty result. askToLeave() only decides whether leaving goes ahead; the
 * callback it is given starts the request.
 */
#include "features/communities/presentation/membership_actions.h"

#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"

#include <QQuickItem>

namespace pelm {

QString joinToast(const JoinResult &result, const QString &joinedText)
{
    // Blank text from the service counts as none, so the toast is never just spaces.
    if (result.message && !result.message->trimmed().isEmpty())
        return *result.message;
    if (result.requested())
        return QStringLiteral("Заявка отправлена");
    return joinedText;
}

Job<std::optional<JoinResult>> runJoin([[maybe_unused]] const QObject *owner, Job<JoinResult> join,
                                       MembershipRun run, QString joinedText)
{
    // Called unchecked and outside the try, so `busy` must hold a function.
    run.busy(true);
    std::optional<JoinResult> result;
    try {
        result = co_await join;
        showSnack(run.context.data(), joinToast(*result, joinedText));
    } catch (...) {
        showError(run.context.data(), std::current_exception());
    }
    // Placed after the handlers, so it runs on success and on failure alike.
    run.busy(false);
    co_return result;
}

void askToLeave(QQuickItem *view, const Community &community, QObject *owner,
                std::function<void(bool wasMember)> leave)
{
    if (!community.membership.isMember()) {
        // Here `leave` runs before askToLeave() returns; for a member it runs later, from the
        // dialog's answer.
        leave(false);
        return;
    }
    Dialogs::confirm(view, QStringLiteral("Выйти из «") + community.name + QStringLiteral("»?"),
                     {{QStringLiteral("action"), QStringLiteral("Выйти")}}, owner,
                     [leave = std::move(leave)](const QVariant &confirmed) {
                         if (confirmed.toBool())
                             leave(true);
                     });
}

Job<void> runLeave([[maybe_unused]] const QObject *owner, Job<void> leave, MembershipRun run, QString doneText)
{
    run.busy(true);
    try {
        co_await leave;
        if (!doneText.isEmpty())
            showSnack(run.context.data(), doneText);
    } catch (...) {
        showError(run.context.data(), std::current_exception());
    }
    run.busy(false);
}

} // namespace pelm
