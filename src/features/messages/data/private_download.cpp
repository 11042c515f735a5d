#include "features/messages/data/private_download.h"

#include "core/network/api_client.h"
#include "core/network/reply_done.h"
#include "core/utils/job.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <memory>
#include <string>

namespace pelm {

namespace {

constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Readable and writable by the owner, and never executable: a received
// program must not start by being opened.
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A download that receives nothing for this long has stalled; without a
// limit a voice message would keep its spinner for good.
constexpr int stallLimitMs = 30000;

// How much of an answer the network holds unwritten.
constexpr qint64 readAheadBytes = 256 * 1024;

bool isBidiControl(QChar ch)
{
    const char16_t code = ch.unicode();
    return code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

bool isReservedDeviceName(const QString &name)
{
    // Windows reserves these whatever follows the first dot, and ignores
    // trailing spaces before it.
    QString base = name.left(name.indexOf(QLatin1Char('.')));
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    if (base == QLatin1String("CON") || base == QLatin1String("PRN") || base == QLatin1String("AUX")
        || base == QLatin1String("NUL"))
        return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
        && base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
}

// Why a download failed, for the diagnostic line of a voice message.
QString describe(QNetworkReply *reply, int status)
{
    if (status != 0 && (status < 200 || status >= 300))
        return QStringLiteral("HTTP %1").arg(status);
    return reply->errorString();
}

} // namespace

QString privateFolderPath(const QString &name)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    return QDir(cache).filePath(name);
}

QString ensurePrivateFolder(const QString &name)
{
    const QString folder = privateFolderPath(name);
    if (folder.isEmpty())
        throw DownloadFailed("no cache folder to keep files in");
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw DownloadFailed("cannot make the folder " + folder.toStdString());
    // Also for a folder an older version made with the usual permissions.
    if (!QFile::setPermissions(folder, ownerOnlyFolder))
        throw DownloadFailed("cannot limit the folder to its owner: " + folder.toStdString());
    return folder;
}

bool liesDirectlyIn(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString name = file.fileName();
    return file.absolutePath() == dir && !name.isEmpty() && name != QLatin1String(".")
        && name != QLatin1String("..");
}

QCoro::Task<void> fetchPrivateFile(QNetworkAccessManager &http, QUrl url, QByteArray authorization, QString path,
                                   QString folder, qint64 maxBytes)
{
    // Read first, while the job that asked is the one running.
    const CancelToken cancel = CancelToken::current();
    if (!liesDirectlyIn(path, folder))
        throw DownloadFailed("the file would leave its folder: " + path.toStdString());
    const QFileInfo existing(path);
    if (existing.isSymLink()) {
        // Nothing of ours makes links here; one would lead the read (or the
        // write) to a file elsewhere.
        if (!QFile::remove(path))
            throw DownloadFailed("cannot remove the link " + path.toStdString());
    } else if (existing.isFile()) {
        co_return;
    } else if (existing.exists()) {
        throw DownloadFailed("something else stands at " + path.toStdString());
    }

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        || url.host().isEmpty())
        throw DownloadFailed("no address to fetch: " + url.toString().toStdString());

    // Written beside the path and moved into place only when whole.
    auto file = std::make_shared<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw DownloadFailed("cannot write " + path.toStdString() + ": " + file->errorString().toStdString());
    if (!file->setPermissions(ownerOnlyFile))
        throw DownloadFailed("cannot limit " + path.toStdString() + " to its owner");

    QNetworkRequest request(url);
    // The token goes to the service only, never to another host an
    // attachment may point at.
    if (!authorization.isEmpty() && ApiClient::isOwnOrigin(url))
        request.setRawHeader("Authorization", authorization);
    request.setTransferTimeout(stallLimitMs);
    QNetworkReply *reply = http.get(request);
    // The network reads a piece ahead of what was written at most, so that an
    // answer past the bound stops where it passes it rather than where the
    // writing catches up.
    reply->setReadBufferSize(readAheadBytes);
    const QPointer<QNetworkReply> alive(reply);

    // Straight to disk as it arrives: a long video never sits in memory.
    auto writeFailed = std::make_shared<bool>(false);
    auto tooLong = std::make_shared<bool>(false);
    auto written = std::make_shared<qint64>(0);
    // A stated length is refused before anything is written.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLong] {
        bool known = false;
        const qint64 stated = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && stated > maxBytes && !*tooLong) {
            *tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, writeFailed, tooLong, written, maxBytes] {
        const QByteArray chunk = reply->readAll();
        if (*writeFailed || *tooLong)
            return;
        *written += chunk.size();
        if (*written > maxBytes) {
            *tooLong = true;
            reply->abort();
        } else if (file->write(chunk) != chunk.size()) {
            *writeFailed = true;
            reply->abort();
        }
    });
    auto abandoned = std::make_shared<bool>(false);
    cancel.onCancel([alive, abandoned] {
        *abandoned = true;
        abandonReply(alive);
    });
    co_await ReplyDone(reply, abandoned);
    if (!alive)
        throw DownloadFailed("the download was dropped");
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    QObject::disconnect(reply, &QNetworkReply::readyRead, nullptr, nullptr);
    QObject::disconnect(reply, &QNetworkReply::metaDataChanged, nullptr, nullptr);

    if (!*writeFailed && !*tooLong && reply->isOpen() && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        *written += rest.size();
        if (*written > maxBytes)
            *tooLong = true;
        else
            *writeFailed = file->write(rest) != rest.size();
    }
    if (*tooLong)
        throw DownloadFailed("the answer is longer than " + std::to_string(maxBytes) + " bytes");
    if (*writeFailed)
        throw DownloadFailed("cannot write " + path.toStdString() + ": " + file->errorString().toStdString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    if (reply->error() != QNetworkReply::NoError || code < 200 || code >= 300)
        throw DownloadFailed(describe(reply, code).toStdString());
    if (!file->commit())
        throw DownloadFailed("cannot keep " + path.toStdString() + ": " + file->errorString().toStdString());
}

QString keptKey(const Attachment &attachment)
{
    if (attachment.id != 0)
        return QString::number(attachment.id);
    const QByteArray digest =
        QCryptographicHash::hash(attachment.urlOrEmpty().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QLatin1Char('x') + QString::fromLatin1(digest);
}

QString safeFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar ch : name) {
        if (forbidden.contains(ch))
            safe += QLatin1Char('_');
        // Invisible characters that could hide the real ending of the name
        // from the user (a right-to-left override shows "exe.pdf" as
        // "fdp.exe") or break the file system's listing.
        else if (ch.category() != QChar::Other_Control && !isBidiControl(ch))
            safe += ch;
    }
    qsizetype dots = 0;
    while (dots < safe.size() && safe.at(dots) == QLatin1Char('.'))
        ++dots;
    safe.remove(0, dots);
    if (safe.isEmpty())
        return QStringLiteral("file");
    if (isReservedDeviceName(safe))
        safe.prepend(QLatin1Char('_'));
    return safe;
}

QString fitFileName(const QString &name, int maxBytes)
{
    if (name.toUtf8().size() <= maxBytes)
        return name;
    // The ending tells the system what the file is: it stays when short.
    QString stem = name;
    QString ending;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && name.size() - dot <= 16) {
        ending = name.mid(dot);
        stem = name.left(dot);
    }
    const qsizetype room = maxBytes - ending.toUtf8().size();
    // Cut between characters as the reader sees them: never inside a
    // surrogate pair or between a letter and its accent.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, stem);
    qsizetype kept = 0;
    qsizetype bytes = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        const qsizetype more = QStringView(stem).mid(kept, next - kept).toUtf8().size();
        if (bytes + more > room)
            break;
        bytes += more;
        kept = next;
    }
    // Windows drops dots and spaces at the end of a name: the cut must not
    // leave one where the ending no longer follows it.
    while (ending.isEmpty() && kept > 0
           && (stem.at(kept - 1) == QLatin1Char('.') || stem.at(kept - 1) == QLatin1Char(' ')))
        --kept;
    return stem.left(kept) + ending;
}

} // namespace pelm
