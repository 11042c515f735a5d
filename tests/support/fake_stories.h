#pragma once

// The stories side of the stand-alone fake service. Every signed-in account
// sees the same people's stories of the last day and keeps what it did with
// them (viewed marks, poll votes, its own stories) for as long as the
// process runs:
// - Мария: a photo with a caption and a sticker, a short video, and a text
//   story with a link (unseen);
// - Дмитрий: a text story with a poll and a mention of Мария (unseen);
// - Екатерина: a photo with a mention, already seen;
// - Сергей: a text story on the ocean background that takes no replies,
//   already seen;
// - the account's own group, second in the service's order: a text story
//   with its own poll and a photo, with 18 viewers between them (two pages).
// Published stories are kept with their files, served byte for byte under
// "/storage/stories/".
#include "support/fake_feed.h"

#include <QByteArray>

namespace pelm::testing {

// A video of `seconds` at 12 frames a second, 360 x 640, as Motion-JPEG in
// an AVI file: plain enough to write by hand, and played by the platform's
// usual media stack. The seeded video story is one.
QByteArray seededVideo(int seconds = 3);

// Adds the story routes and the stories' files; a request without a
// signed-in viewer gets 401.
void installStories(FakeService &service, ViewerOf viewerOf);

} // namespace pelm::testing
