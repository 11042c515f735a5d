#pragma once

// The comments side of the stand-alone fake service: two-level threads of
// posts, discussions, photos, reels and articles, seeded on two of the
// feed's posts (replies, a long text with a link, one of the viewer's own),
// answering every comment request and keeping what the client changes.
#include "support/fake_feed.h"

#include <functional>

namespace pelm::testing {

// What the threads need of the rest of the fake.
struct CommentOwners {
    // Whether the post exists (its thread answers only then).
    std::function<bool(qint64 postId)> postExists;
    // A comment added to (+1) or taken from (−n) a post's thread.
    std::function<void(qint64 postId, qint64 delta)> bumpPost;
    // A person as the service sends one, by id.
    std::function<Json(qint64 personId)> person;
};

// Adds the comment routes; a request without a signed-in viewer gets 401.
void installComments(FakeService &service, ViewerOf viewerOf, CommentOwners owners);

} // namespace pelm::testing
