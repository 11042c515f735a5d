#pragma once

// The people side of the stand-alone fake service: the viewer's friends (some
// online, with mutual friends), friend requests both ways, subscribers and
// subscriptions, suggestions, someone the viewer blocked, someone who blocked
// the viewer, a closed profile and a deleted account; friend lists; the
// onboarding checklist and the interests; two days of notifications that
// lead everywhere a notification can; and the viewer's own profile with its
// pictures. Every signed-in account gets the same people around it on its
// first request and keeps what the client changes for as long as the process
// runs.
//
// The people are those of the seeded feed and inbox (maria, dima, olga,
// neighbour, discounts, petr, igor, sveta, kate, alexey, natasha and the
// friend without a user name) and a few more.
#include "support/fake_feed.h"

#include <functional>

namespace pelm::testing {

// The people a viewer has blocked, as the account settings list them.
using BlockedOf = std::function<Json(const FeedViewer &viewer)>;

// Adds the people, relationship, friend-list, onboarding, interests,
// notification and own-profile routes; a request without a signed-in viewer
// gets 401.
//
// Install it after the feed and the inbox: its "GET /users/{username}" and
// "/users/{username}/friends" take over theirs, its blocking also goes
// through the feed's (and its "GET /me/blocked" is the list messaging asks),
// and its muting hands on to the feed's as well. Install it after "GET /me"
// too: the signed-in user then carries the profile as edited here; without
// one it answers "GET /me" itself.
BlockedOf installPeople(FakeService &service, ViewerOf viewerOf);

} // namespace pelm::testing
