/*
 * Turns the JSON of one global search answer into a SearchResult in a single pass: the echoed
 * query and section, then people with their mutual friend counts, then communities, then posts,
 * and last the page number from the meta object.
 */
#include "core/models/search_result.h"

namespace pelm {

SearchResult SearchResult::fromJson(const Json &json)
{
    using namespace field;
    SearchResult r;
    r.q = text(json, "q", QString());
    r.type = text(json, "type", QStringLiteral("all"));

    // A section that is absent or not an object reads as empty: `at` gives
    // null for every key of a non-object.
    const Json &users = at(json, "users");
    r.users = list(users, "data", &User::fromJson);
    r.usersHasMore = flag(users, "has_more");
    const Json &mutual = at(users, "mutual_counts");
    if (mutual.is_object()) {
        for (auto it = mutual.begin(); it != mutual.end(); ++it) {
            // Object keys are text, so the user id is wrapped as a Json string to go through the
            // same parser as the count. An entry whose id or count does not parse is skipped
            // alone.
            const auto id = parseInt(Json(it.key()));
            const auto count = parseInt(it.value());
            if (id && count)
                r.mutualCounts.insert(*id, *count);
        }
    }

    const Json &communities = at(json, "communities");
    r.communities = list(communities, "data", &Community::fromJson);
    r.communitiesHasMore = flag(communities, "has_more");

    const Json &posts = at(json, "posts");
    r.posts = list(posts, "data", [](const Json &post) { return Post::fromJson(post); });
    r.postsHasMore = flag(posts, "has_more");

    r.currentPage = lenientInt(at(json, "meta"), "current_page", 1);
    return r;
}

} // namespace pelm
