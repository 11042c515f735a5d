#pragma once

#include <QMetaType>
#include <QtGlobal>

#include <optional>

namespace pelm {

// Where one load of a list reads from. A list holds its rows newest first:
// the front is its newest end, the back its oldest, where it pages.
//
// Lists that page by number read `page`; lists that page by id (a
// conversation) read `beforeId` and `afterId`: the oldest and the newest id
// the service gave the list (rows of our own never count).
struct ListCursor {
    enum class Kind {
        // The newest page: the first load, a retry or a refresh.
        first,
        // The next page at the old end.
        older,
        // What came after the newest row held (a poll); or, to close a gap
        // a full answer of those left, the rows below `beforeId` alone.
        newer,
    };

    Kind kind = Kind::first;
    // Counting from 1: 1 for the first page, one past the pages held for an
    // older one.
    int page = 1;
    // For an older page: the oldest row the service gave.
    std::optional<qint64> beforeId;
    // For newer rows: the newest row the service gave; none while it gave
    // none.
    std::optional<qint64> afterId;
    // When the load was asked (ChangeClock): what its answer carries beside
    // its rows counts only where nothing changed locally since.
    quint64 askedAt = 0;

    // Where it reads from; not when it was asked.
    bool operator==(const ListCursor &other) const
    {
        return kind == other.kind && page == other.page && beforeId == other.beforeId && afterId == other.afterId;
    }
};

// Where a row of a list stands on its way to the service. Rows the service
// gave are `none`; a row the user just made shows at once as `sending` and
// becomes the service's row when the answer comes.
enum class RowStatus { none = 0, sending = 1, failed = 2 };

} // namespace pelm

Q_DECLARE_METATYPE(pelm::ListCursor)
