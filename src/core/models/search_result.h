#pragma once

#include "core/models/community.h"
#include "core/models/json_utils.h"
#include "core/models/post.h"
#include "core/models/user.h"

#include <QList>
#include <QMap>
#include <QString>

namespace pelm {

// The answer of the global search: people, communities and posts, each
// with its own "more results exist" flag.
struct SearchResult {
    QString q; // the query as the service echoes it
    QString type = QStringLiteral("all"); // the searched section
    QList<User> users;
    bool usersHasMore = false;
    // User id to the number of friends in common.
    QMap<qint64, qint64> mutualCounts;
    QList<Community> communities;
    bool communitiesHasMore = false;
    QList<Post> posts;
    bool postsHasMore = false;
    qint64 currentPage = 1;

    static SearchResult fromJson(const Json &json);

    bool isEmpty() const { return users.isEmpty() && communities.isEmpty() && posts.isEmpty(); }

    bool operator==(const SearchResult &) const = default;
};

} // namespace pelm
