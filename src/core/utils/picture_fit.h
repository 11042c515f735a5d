#pragma once

#include "core/network/upload_file.h"

#include <QString>

#include <optional>

namespace pelm {

// A picked picture made ready for upload where the platform's picker does
// not limit it: wider than `maxWidth`, or not a JPEG, it is scaled down and
// written as a JPEG of `quality` into `folder` (transparency on white), and
// the part is named after the file with ".jpg". A JPEG that fits, and a file
// no image reader takes, go as they are. None for a path that is no
// readable file. Reads and writes files: call it off the UI thread.
// `defaultName` names the part of a file without a name of its own.
std::optional<UploadFile> fitPicture(const QString &path, const QString &folder, int maxWidth, int quality,
                                     const QString &defaultName = {});

} // namespace pelm
