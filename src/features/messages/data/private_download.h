#pragma once

#include "core/models/attachment.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <stdexcept>

class QNetworkAccessManager;

namespace pelm {

// The files of messages that are fetched with the user's token and kept:
// where they are kept, under which names, and the download itself. Shared
// by the file attachments and the voice player.

// A private file could not be fetched or kept. Not an ApiException: the
// user is shown the caller's own fallback text, never a server message.
class DownloadFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long a kept file's name may be, in UTF-8 bytes: file systems allow
// 255 (Windows 255 UTF-16 units, never more than the bytes), and the
// download writes beside it under the name and a suffix of its own first.
inline constexpr int keptNameBytes = 200;

// The longest file a message may bring, in bytes. Files are sent at 10 MB
// at most; an answer far past that (endless, or from another host an
// attachment points at) must not fill the disk.
inline constexpr qint64 maxPrivateFileBytes = 64LL * 1024 * 1024;

// Where the files fetched with the token are kept: a folder of the
// application's own cache ("pelm_files", "pelm_voice"), not the shared
// temporary directory, where other users of the machine could read them or
// plant a file under the expected name.
QString privateFolderPath(const QString &name);

// The folder, made when missing and (again) limited to its owner. Throws
// DownloadFailed when it cannot be made so.
QString ensurePrivateFolder(const QString &name);

// Whether `path` names a file directly inside `folder` once "." and ".."
// are resolved.
bool liesDirectlyIn(const QString &path, const QString &folder);

// What a kept file of the attachment begins with: its id, or, for an
// attachment without one, "x" and a digest of its address, so that two
// files never share a name.
QString keptKey(const Attachment &attachment);

// The name as it may stand in a file name on any system: the nine
// characters Windows forbids become "_", control characters go, leading
// dots go (no "..", no hidden file), a reserved device name gets a "_" in
// front, and nothing at all becomes "file".
QString safeFileName(const QString &name);

// `name` cut to at most `maxBytes` bytes of UTF-8 at a character's edge,
// keeping its ending (".pdf") where the name leaves room for it.
QString fitFileName(const QString &name, int maxBytes);

// Makes sure a file fetched from `url` is at `path` (a path directly inside
// `folder`): a regular file already there is kept and nothing is asked;
// otherwise the address is fetched through `http` and streamed to disk,
// readable by its owner only. The authorization goes with the request only
// to the service's own origin. Nothing appears at the path unless the whole
// answer came with a 2xx status, so a failed attempt is retried by the next
// one. An answer that says it is longer than `maxBytes`, or grows past it,
// is stopped and fails. Throws DownloadFailed.
QCoro::Task<void> fetchPrivateFile(QNetworkAccessManager &http, QUrl url, QByteArray authorization, QString path,
                                   QString folder, qint64 maxBytes = maxPrivateFileBytes);

} // namespace pelm
