#pragma once

// The messaging side of the stand-alone fake service. Every signed-in account
// gets its own seeded conversations on its first request and keeps what the
// client changes in them for as long as the process runs: one-to-one
// conversations and groups, a muted one, an archived one, one of 10 000
// messages to page back through, one with a person who has blocked the
// viewer; messages with pictures, a document, a voice message, a shared post,
// a reply, a forward and reactions; and the private files behind them, which
// answer only with the bearer token.
#include "support/fake_feed.h"

namespace pelm::testing {

// Adds the messaging routes, "GET /users/{username}" for the people one may
// write to and "GET /users/{username}/friends" for the viewer's friends (some
// online, some with pictures, one without a user name); a request without a
// signed-in viewer gets 401.
//
// When the environment variable PELM_FAKE_ARRIVALS is "1" at the time of the
// call, maria writes a new message into her conversation with the viewer
// whenever 20 seconds have passed since the last one; it is checked on each
// request, so nothing piles up while no one asks. The stand-alone service
// turns it on unless told otherwise; tests leave it off.
void installMessages(FakeService &service, ViewerOf viewerOf);

// Anna (account 1), the viewer of the seeded feed and inbox, for requests
// that carry `token`.
ViewerOf annaBehind(const QString &token);
// The seeded feed and inbox, for anna behind `token`; she is the signed-in
// user ("GET /me") unless the service answers that already.
void installSeededInbox(FakeService &service, const QString &token);

} // namespace pelm::testing
