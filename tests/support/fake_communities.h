#pragma once

// The communities side of the stand-alone fake service. Every signed-in
// account gets the same communities around it on its first request and keeps
// what the client changes for as long as the process runs:
// - the walks club of the seeded feed (open; the viewer is an admin), the
//   deals shop (open; the viewer is a member and has muted it), the viewer's
//   own photo walks (closed, with join requests, bans, an invitation and
//   invite links), a book club that has the viewer's join request waiting, a
//   community that banned the viewer, a private one that invited the viewer,
//   a private one reachable only by its invite link, one the viewer
//   moderates and fourteen more with no tie to the viewer (two pages of the
//   full list);
// - discussions (pinned, closed, the viewer's own, two pages of them in the
//   walks club, whose replies are the comment threads of the feed);
// - events relative to the time of the first request: tomorrow, next week
//   across midnight, a whole day, yesterday and older ones, and two pages of
//   Saturday walks, with answers of the people;
// - members by role, join requests, bans and the friends one may invite.
//
// Invite tokens: "alumni-welcome" lets anyone into the private alumni
// community; "bookclub-spring" has expired; the viewer's own community has
// three links of its own.
#include "support/fake_feed.h"

namespace pelm::testing {

// Adds the community routes; a request without a signed-in viewer gets 401.
//
// Install it after the feed and the people: muting a community also goes
// through the feed's muting (whose feed and settings follow it), the wall's
// post count is the feed's, the friends one may invite are the viewer's
// friends as "GET /users/{username}/friends" lists them, and the replies of
// a discussion are handed on to the comment threads once the discussion is
// known to be open to the viewer (a reply to a closed one is refused here).
void installCommunities(FakeService &service, ViewerOf viewerOf);

} // namespace pelm::testing
