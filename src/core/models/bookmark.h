#pragma once

#include "core/models/article.h"
#include "core/models/json_utils.h"
#include "core/models/media.h"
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

} // namespace pelm
