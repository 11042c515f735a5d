#pragma once

#include "core/models/article.h"
#include "core/models/json_utils.h"
#include "core/models/media.h"
#include "core/models/paginated.h"
#include "core/models/post.h"

#include <optional>

namespace pelm {

// One entry of the viewer's bookmarks; which field is set tells the kind.
struct Bookmark {
    std::optional<Post> post;
    std::optional<Photo> photo;
    std::optional<Reel> reel;
    std::optional<Article> article;

    static Bookmark fromJson(const Json &json);

    bool operator==(const Bookmark &) const = default;
};

// The entries of one kind in a page of bookmarks (`kind` names the field:
// &Bookmark::post…). The page keeps its meta, so paging goes on even past a
// page without any of that kind.
template<class T>
Paginated<T> bookmarkedOf(const Paginated<Bookmark> &page, std::optional<T> Bookmark::*kind)
{
    Paginated<T> entries;
    entries.meta = page.meta;
    for (const Bookmark &bookmark : page.data) {
        if (const std::optional<T> &entry = bookmark.*kind)
            entries.data.append(*entry);
    }
    return entries;
}

} // namespace pelm
