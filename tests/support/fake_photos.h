#pragma once

// The photos side of the stand-alone fake service. Every signed-in account
// gets the same gallery of its own on its first request and keeps what the
// client changes for as long as the process runs:
// - its albums: the system "Фото профиля", a long walk of 22 photos (two
//   pages), a country house whose cover is chosen, a cat with captions, and
//   an empty one;
// - maria's albums (a system wall album among them, 16 photos in all: two
//   pages of her gallery), sergey's with his current avatar, irina's behind
//   her closed profile;
// - photos on the pages of the walks club and the viewer's photo walks;
// - reactions of the people, bookmarks, and comment threads on some photos.
// Photos are real pictures, drawn once per process, and uploads are kept and
// served byte for byte under "/storage/photos/".
#include "support/fake_feed.h"

#include <QByteArray>
#include <QString>

namespace pelm::testing {

// A landscape of `width` x `height` whose colours and hills follow from
// `name`, encoded as `format`: the seeded gallery's pictures.
QByteArray galleryPicture(const QString &name, int width, int height, const char *format = "JPG");
// Such a landscape as a phone's camera writes it: 6000 x 4000 with the
// sensor's grain, a JPEG of about 6 MB.
QByteArray cameraPicture(const QString &name);

// Adds the album, photo, photo reaction, photo bookmark and gallery picture
// routes; a request without a signed-in viewer gets 401.
//
// Install it last: whether someone's photos may be seen is what the people's
// "GET /users/{username}" and the communities' "GET /communities/{slug}"
// answer; a photo's comment count is its thread in the comments; a new avatar
// goes on to "POST /me/avatar"; bookmarks and reactions of other kinds go on
// to the routes installed before; and the profiles' photo counts are taken
// over from those answers.
void installPhotos(FakeService &service, ViewerOf viewerOf);

} // namespace pelm::testing
