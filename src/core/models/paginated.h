/*
 * Reads one page of a listing from JSON. The caller's reader turns the entries of "data" into
 * rows, "meta" places the page among the others, and what is left besides the rows stays available
 * as JSON.
 */
#pragma once

#include "core/models/json_utils.h"

#include <QList>
#include <optional>

namespace pelm {

struct PageMeta {
    qint64 currentPage = 1;
    qint64 lastPage = 1;
    qint64 perPage = 15;
    qint64 total = 0;

    // An answer without meta counts as page 1 of 1, so hasMore() is false and paging stops there.
    static PageMeta fromJson(const std::optional<Json> &meta)
    {
        if (!meta)
            return {};
        return {field::lenientInt(*meta, "current_page", 1), field::lenientInt(*meta, "last_page", 1),
                field::lenientInt(*meta, "per_page", 15), field::lenientInt(*meta, "total", 0)};
    }
    bool operator==(const PageMeta &) const = default;
};

template<class T>
struct Paginated {
    QList<T> data;
    PageMeta meta;
    // The answer without its rows, for the extra counters some lists carry
    // beside the page: the rows are read into `data` and not kept twice.
    std::optional<Json> raw;

    bool hasMore() const { return meta.currentPage < meta.lastPage; }

    template<class Reader>
    static Paginated fromJson(const Json &json, Reader &&reader)
    {
        Paginated page;
        page.data = parseList(field::at(json, "data"), std::forward<Reader>(reader));
        page.meta = PageMeta::fromJson(parseMap(field::at(json, "meta")));
        // Starts as an empty object, so raw is set even when the answer is not an object. "meta"
        // is copied along with the other members.
        Json rest = Json::object();
        if (json.is_object()) {
            for (auto it = json.begin(); it != json.end(); ++it) {
                if (it.key() != "data")
                    rest[it.key()] = it.value();
            }
        }
        page.raw = std::move(rest);
        return page;
    }
};

} // namespace pelm
