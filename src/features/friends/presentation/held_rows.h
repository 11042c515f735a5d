#pragma once

#include "core/models/list_core.h"
#include "core/utils/job.h"

#include <QList>
#include <QVariantMap>

#include <functional>
#include <utility>

namespace pelm {

// The rows a view shows of what its page already holds, with no request of
// their own; a row is a map keyed by its "id" (a delegate reads it as
// `model.item`). Each show() puts the page's rows as they now are in place
// of the old ones: rows that stay keep their delegates, so a box ticked from
// the keyboard keeps the focus, and only the rows that changed repaint.
class HeldRows {
public:
    using Source = std::function<QList<QVariantMap>()>;

    explicit HeldRows(Source source)
        : m_source(std::move(source)),
          m_rows({
              .load = [this](const ListCursor &) { return settle(m_rows.lifeline(), m_source()); },
              .key = [](const QVariantMap &row) { return row.value(QStringLiteral("id")).toLongLong(); },
              .pagingDistance = 0,
              .loadsAtOnce = false,
          })
    {
    }
    HeldRows(const HeldRows &) = delete;
    HeldRows &operator=(const HeldRows &) = delete;

    PagedListModel *model() { return m_rows.model(); }
    QList<QVariantMap> rows() const { return m_rows.rows(); }
    void show() { m_rows.refresh(); }

private:
    struct Page {
        QList<QVariantMap> data;
        bool hasMore = false;
    };

    // Ready at once: the rows land before show() returns.
    static Job<Page> settle(const Lifeline &, QList<QVariantMap> rows) { co_return Page{std::move(rows), false}; }

    Source m_source;
    ListCore<QVariantMap, Page> m_rows;
};

} // namespace pelm
