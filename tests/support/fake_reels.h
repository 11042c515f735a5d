#pragma once

// The reels side of the stand-alone fake service. Every signed-in account
// sees the same seeded clips of the people (Мария, Дмитрий, Ольга,
// Екатерина, Сергей; Ирина's behind her closed profile) and gets three of
// its own on its first request, one of them still in processing; what the
// client changes (views, reactions, bookmarks, uploads, deletions) is kept
// for as long as the process runs.
//
// The clips are real videos: two-second Motion-JPEG AVI files (270 x 480,
// 12 frames a second) drawn and encoded in the process at start, which the
// platform's media framework decodes with stock plugins; each has a JPEG
// poster of its first frame. Uploads are kept byte for byte and served back;
// an uploaded clip is in processing for its first 10 seconds.
#include "support/fake_feed.h"

#include <QByteArray>
#include <QString>

namespace pelm::testing {

// A Motion-JPEG AVI of `frames` frames of `width` x `height` at `fps`, whose
// colours and moving shapes follow from `name`.
QByteArray seededClip(const QString &name, int frames = 24, int fps = 12, int width = 270, int height = 480);
// The first frame of that clip as a JPEG: its poster.
QByteArray seededPoster(const QString &name, int width = 270, int height = 480);

// Adds the reel, reel reaction, reel bookmark and clip file routes; a
// request without a signed-in viewer gets 401.
//
// Install it after the people (whose "GET /users/{username}" says whose
// clips may be seen), the comments (a reel's comment count is its thread)
// and the bookmarks of the feed and photos (other kinds go on to them).
void installReels(FakeService &service, ViewerOf viewerOf);

} // namespace pelm::testing
