/*
 * Reads the four possible kinds independently of one another; nothing here enforces that exactly
 * one of them ends up set.
 */
#include "core/models/bookmark.h"

namespace pelm {

Bookmark Bookmark::fromJson(const Json &json)
{
    using namespace field;
    Bookmark b;
    b.post = nested(json, "post", [](const Json &post) { return Post::fromJson(post); });
    b.photo = nested(json, "photo", &Photo::fromJson);
    b.reel = nested(json, "reel", &Reel::fromJson);
    b.article = nested(json, "article", &Article::fromJson);
    return b;
}

} // namespace pelm
