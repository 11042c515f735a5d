#pragma once

#include <QtGlobal>

namespace pelm {

// The one way to keep only the latest answer: an answer is asked for under a
// ticket, and the basis it was asked on is replaced by renew() (a reload, a
// reset, another post shown, a session that ended). An answer whose ticket is
// no longer current belongs to nobody and is dropped, whenever it comes.
//
//   const auto ticket = m_latest.ticket();
//   const auto answer = co_await ask();
//   if (m_latest.isCurrent(ticket))
//       take(answer);
class Latest {
public:
    using Ticket = quint64;

    // The ticket of the basis as it stands now.
    Ticket ticket() const { return m_current; }
    // Replaces the basis: every ticket taken before is stale. Gives the new one.
    Ticket renew() { return ++m_current; }
    bool isCurrent(Ticket ticket) const { return ticket == m_current; }

private:
    Ticket m_current = 0;
};

} // namespace pelm
