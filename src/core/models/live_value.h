#pragma once

#include "core/models/async_value.h"
#include "core/models/pending_edits.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"

#include <QList>
#include <QPair>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace pelm {

// A value a controller loads from the service and the user changes locally,
// as its AsyncValue state:
//
//   const auto load = m_value.begin(LiveValue<T>::Loading::keep);
//   try {
//       m_value.land(load, co_await m_repository.fetch());
//   } catch (...) {
//       m_value.fail(load, std::current_exception());
//   }
//
// A load shows the value held until its answer replaces it; a failure keeps
// that value beside the error. Of overlapping loads the newest wins.
//
// A local change (change) shows at once. A load on its way was asked for
// before it and would bring the value without it, so the change is also kept
// for that load and made again on its answer when it lands; changes are
// therefore written to give the same result when made twice (put by id,
// remove by id). A change made while no value is known (the first load on
// its way or failed) shows nothing: the failure stays shown, with its retry,
// and the change is made on the first value that lands. A refused
// optimistic change is withdrawn: the loads on their way no longer get it,
// and its undo is made on the value held.
template<class T>
class LiveValue {
public:
    using Edit = typename PendingEdits<T>::Edit;
    using EditId = typename PendingEdits<T>::EditId;
    enum class Loading { show, keep };

    // `announce` runs after every change of the state.
    explicit LiveValue(std::function<void()> announce) : m_announce(std::move(announce)) {}

    const AsyncValue<T> &state() const { return m_state; }
    // The value held (loaded, or kept over a load or a failure), else none.
    const std::optional<T> &value() const { return m_state.value; }

    // A load starts; with Loading::show the state turns loading over the
    // value held. Gives the ticket its answer must bring.
    Latest::Ticket begin(Loading loading)
    {
        m_loading = true;
        const Latest::Ticket ticket = m_loads.renew();
        if (loading == Loading::show)
            set({AsyncStatus::loading, m_state.value, {}});
        return ticket;
    }

    // Whether the answer of the load of `ticket` would land: no newer load
    // replaced it.
    bool awaits(Latest::Ticket ticket) const { return m_loads.isCurrent(ticket); }

    // The answer of a load: the value, with the local changes made while it
    // was on its way. An answer of a load that a newer one replaced is
    // dropped.
    void land(Latest::Ticket ticket, T answer)
    {
        if (!m_loads.isCurrent(ticket))
            return;
        m_loading = false;
        m_pending.makeOn(answer);
        set({AsyncStatus::data, std::move(answer), {}});
    }

    // The failure of a load, over the value held; dropped like an answer,
    // and when it is only the end of a job whose owner went away. Changes
    // made while no value is known wait for the next load.
    void fail(Latest::Ticket ticket, std::exception_ptr failure)
    {
        if (!m_loads.isCurrent(ticket) || isCancellation(failure))
            return;
        m_loading = false;
        if (m_state.value)
            m_pending.clear();
        set({AsyncStatus::error, m_state.value, std::move(failure)});
    }

    // A local change: made on the value held and kept for the load on its
    // way. A failure shown before is cleared by it; a load still shows.
    // Without a value known it waits for the first one that lands.
    EditId change(Edit edit)
    {
        std::optional<T> next = m_state.value;
        const EditId id = m_pending.add(edit, m_loading || !next);
        if (!next)
            return id;
        edit(*next);
        set({m_state.isLoading() ? AsyncStatus::loading : AsyncStatus::data, std::move(next), {}});
        return id;
    }

    // A change the service refused: the load on its way no longer gets it,
    // and `undo` is made on the value held.
    void withdraw(EditId id, const Edit &undo)
    {
        m_pending.withdraw(id);
        if (!m_state.value || !undo)
            return;
        T next = *m_state.value;
        undo(next);
        set({m_state.status, std::move(next), m_state.error});
    }

    // Replaces the state as it is, for a change that is not to be made
    // again on a load on its way: the load's answer replaces it.
    void set(AsyncValue<T> next)
    {
        m_state = std::move(next);
        if (m_announce)
            m_announce();
    }

private:
    std::function<void()> m_announce;
    AsyncValue<T> m_state;
    Latest m_loads;
    bool m_loading = false;
    PendingEdits<T> m_pending;
};

} // namespace pelm
