#pragma once

#include "core/models/async_value.h"
#include "core/models/change_clock.h"
#include "core/models/pending_edits.h"
#include "core/network/api_exception.h"
#include "core/network/error_text.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace pelm {

// One record loaded from the service, as a page's controller holds it: its
// state (the record kept over a reload and over a failed reload), its
// failure as the service described it, and the basis that decides whether
// a load's answer still counts.
//
//   m_community(this, &CommunityController::stateChanged, loadFailedText,
//               [this] { return m_repository.show(m_slug); })
//
// A record set meanwhile (a change's answer) is newer than any load asked
// before it: that load's answer is dropped, as is the answer of a load asked
// again. A record only touched meanwhile (change) lets the load land, and
// the touch is made again on its answer, which was asked before it and
// cannot know of it.
template<class T>
class LoadedRecord {
public:
    using Fetch = std::function<Job<T>()>;
    using Edit = typename PendingEdits<T>::Edit;
    using EditId = typename PendingEdits<T>::EditId;

    // Loads run for `owner`, the object that holds the record, and stop
    // when it goes; its signal `changed` tells every change of the state.
    // `failureText` words a failure the service did not word itself.
    template<class Owner>
    LoadedRecord(Owner *owner, void (Owner::*changed)(), QString failureText, Fetch fetch)
        : m_owner(owner),
          m_changed([owner, changed] { (owner->*changed)(); }),
          m_failureText(std::move(failureText)),
          m_fetch(std::move(fetch))
    {
    }
    // Running loads point at it.
    LoadedRecord(const LoadedRecord &) = delete;
    LoadedRecord &operator=(const LoadedRecord &) = delete;

    const AsyncValue<T> &state() const { return m_state; }
    // The record held, also while loading again or after a failed reload.
    const std::optional<T> &value() const { return m_state.value; }
    // The record to act on; raises the failure of a first load that failed.
    std::optional<T> current() const { return m_state.current(); }

    // The failure of the failed state; none in any other state.
    std::optional<ApiException> error() const
    {
        if (!m_state.hasError() || !m_state.error)
            return std::nullopt;
        return ApiException::fromFailure(m_state.error, m_failureText);
    }
    QString errorMessage() const
    {
        return m_state.hasError() && m_state.error ? errorText(m_state.error, m_failureText) : QString();
    }
    // The failure's HTTP status; 0 when there is none or it came without one.
    int errorStatus() const
    {
        const auto failure = error();
        return failure ? failure->statusCode.value_or(0) : 0;
    }

    // Shows loading over the record held, then the new one or the failure.
    // Never fails.
    Job<void> load() { return run(m_owner, this); }

    // Made on every load's answer that is taken, with the moment its request
    // went out (ChangeClock), before anything else: the counts the user moved
    // that it may not know of (CountedRecord::on).
    void takeAnswersThrough(std::function<void(T &answer, quint64 askedAt)> take) { m_take = std::move(take); }

    // Shows `record` as loaded.
    void set(T record)
    {
        m_basis.renew();
        m_pending.clear();
        publish({AsyncStatus::data, std::move(record), nullptr});
    }

    // A local touch (a count moved, a flag shown before the service
    // answers): made on the record held, leaving the rest of the state as it
    // is (a touch must not turn a failure or a load into data), and kept
    // for the load on its way, whose answer it is made on again when it
    // lands. Touches are written to give the same result when made twice:
    // the service may have taken the change in before it answered.
    EditId change(Edit edit)
    {
        const EditId id = m_pending.add(edit, m_state.isLoading());
        if (m_state.value) {
            T next = *m_state.value;
            edit(next);
            publish({m_state.status, std::move(next), m_state.error});
        }
        return id;
    }

    // A touch the service refused: the load on its way no longer gets it,
    // and `undo` is made on the record held.
    void withdraw(EditId id, const Edit &undo)
    {
        m_pending.withdraw(id);
        if (!m_state.value || !undo)
            return;
        T next = *m_state.value;
        undo(next);
        publish({m_state.status, std::move(next), m_state.error});
    }

    // Puts `record` in the place of the one held and leaves the rest of the
    // state as it is: a local touch (a count moved, a flag shown before the
    // service answers, or taken back) must not turn a failure or a load
    // into data, nor drop a load's answer, which is the service's word.
    void replace(T record) { publish({m_state.status, std::move(record), m_state.error}); }

private:
    // Static, so that its first parameter is whom the job works for: the
    // record itself is no owner, and dies with the one that holds it.
    static Job<void> run([[maybe_unused]] QObject *owner, LoadedRecord *self)
    {
        const Latest::Ticket ticket = self->m_basis.renew();
        // Asked after every touch so far: its answer carries them.
        self->m_pending.clear();
        self->publish({AsyncStatus::loading, self->m_state.value, nullptr});

        std::optional<T> answer;
        std::exception_ptr failure;
        const quint64 askedAt = ChangeClock::now();
        try {
            answer = co_await self->m_fetch();
        } catch (...) {
            failure = std::current_exception();
        }
        if (isCancellation(failure) || !self->m_basis.isCurrent(ticket))
            co_return;
        if (failure) {
            self->m_pending.clear();
            self->publish({AsyncStatus::error, self->m_state.value, failure});
            co_return;
        }
        if (self->m_take)
            self->m_take(*answer, askedAt);
        self->m_pending.makeOn(*answer);
        self->publish({AsyncStatus::data, std::move(answer), nullptr});
    }

    void publish(AsyncValue<T> next)
    {
        m_state = std::move(next);
        m_changed();
    }

    QObject *m_owner;
    std::function<void()> m_changed;
    QString m_failureText;
    Fetch m_fetch;
    AsyncValue<T> m_state;
    Latest m_basis;
    // The touches made since the load on its way was asked.
    PendingEdits<T> m_pending;
    std::function<void(T &, quint64)> m_take;
};

} // namespace pelm
