#pragma once

// The posts side of the stand-alone fake service: a seeded feed (text,
// pictures, a poll, a repost, a community post, scheduled, hidden and
// suggested posts, reactions and bookmarks) that answers every posts,
// reactions, bookmarks, reports, muting, search and comments request and the
// viewer's friend lists (for a friends-only post), and
// keeps what the client changes for as long as it runs.
#include "support/fake_service.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace pelm::testing {

// Who is signed in on a request.
struct FeedViewer {
    qint64 id = 0;
    QString name;
    QString username;
};

using ViewerOf = std::function<std::optional<FeedViewer>(const LoggedRequest &)>;

// A picture of 800 x 600 (PNG unless `format` says otherwise), a gradient
// in colours taken from `name`: the seeded posts' pictures, and files to pick
// in tests.
QByteArray seededPicture(const QString &name, const char *format = "PNG");

// What the viewer has shut out, as the account settings report it:
// "blocked_users", "muted_users", "muted_communities", "hidden_posts_count".
using ShutOutOf = std::function<Json()>;

// Adds the feed's routes (also blocking); a request without a signed-in
// viewer gets 401.
ShutOutOf installFeed(FakeService &service, ViewerOf viewerOf);

} // namespace pelm::testing
