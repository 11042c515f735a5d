#pragma once

#include "core/network/api_client.h"

#include <QString>

namespace pelm {

// A picked file on its way to a multipart request. Only where it lies is
// held: its content is streamed from disk while the request goes out, so a
// large video never sits in memory whole.
struct UploadFile {
    QString path;
    // The name the part carries.
    QString filename;

    // The file at `path`, named by the last component of the path (after its
    // last "/" or "\"), or `fallbackName` when that is empty. Throws
    // UploadReadError when there is no readable file there.
    static UploadFile fromPath(const QString &path, const QString &fallbackName = {});

    // The part of a multipart form that carries this file under `field`.
    MultipartFile part(const QString &field, PartType type = PartType::FromName) const;

    bool operator==(const UploadFile &) const = default;
};

} // namespace pelm
