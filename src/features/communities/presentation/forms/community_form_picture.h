#pragma once

#include "core/network/upload_file.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace pelm {

// The quality a picture is written with when it has to be made smaller or
// turned into a JPEG.
inline constexpr int kCommunityPictureQuality = 88;

// A picked picture as it goes up: no wider than `maxWidth` and a JPEG; a
// JPEG that fits goes as it is, and so does a file Qt cannot read as a
// picture (the service judges it). Anything that has to change is written
// into `folder` as a new file named after the original, else `defaultName`.
// None when there is no readable file at `path`.
std::optional<UploadFile> fitCommunityPicture(const QString &path, const QString &folder, int maxWidth,
                                              const QString &defaultName);
// The same on a worker: a camera's photo of many megapixels would stall the
// window while it is decoded and scaled.
QFuture<std::optional<UploadFile>> fitCommunityPictureOffThread(const QString &path, const QString &folder,
                                                                int maxWidth, const QString &defaultName);

// Whether the machine has a camera to take a picture with; a desktop
// often has none, and then taking a picture is not offered at all.
bool communityFormHasCamera();
// Tests answer for the machine; an empty function asks the machine again.
void setCommunityFormCameraProbe(std::function<bool()> probe);

} // namespace pelm
