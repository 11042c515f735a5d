#pragma once

#include "core/models/attachment.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <stdexcept>

class QNetworkAccessManager;

namespace pelm {

class ApiClient;
class ImageHeaders;

// A private file could not be fetched or kept. Not an ApiException: the
// user is shown the caller's own fallback text, never a server message.
class DownloadFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// Makes sure a file fetched from `url` is at `path` (a path directly inside
// `folder`): a regular file already there is kept and nothing is asked;
// otherwise the address is fetched through `http` and streamed to disk,
// readable by its owner only. The authorization goes with the request only
// to the service's own origin. Nothing appears at the path unless the whole
// answer came with a 2xx status, so a failed attempt is retried by the next
// one. Throws DownloadFailed.
QCoro::Task<void> fetchPrivateFile(QNetworkAccessManager &http, QUrl url, QByteArray authorization, QString path,
                                   QString folder);

// Opens the file attachments of messages: each is fetched once with the
// user's token into the private folder and handed to the application the
// system associates with it. A file that may be a program or a script is
// opened only after the user has said so.
class PrivateFiles : public QObject {
    Q_OBJECT
public:
    static inline const QString folderName = QStringLiteral("pelm_files");
    static inline const QString downloadingText = QStringLiteral("Скачиваю файл…");
    static inline const QString noApplicationText = QStringLiteral("Нет приложения, чтобы открыть этот файл.");
    static inline const QString downloadFailedText = QStringLiteral("Не удалось скачать файл.");
    static constexpr int downloadingSnackMs = 4000;

    // What the user sees and what the system is asked to do, all of it set:
    // the application's own (appUi), or recording ones in tests, so that
    // nothing is really opened. `view` is the item that asked, null once it
    // has gone: messages meant for it are then dropped.
    struct Ui {
        // The screen's snack bar, and taking down the one shown.
        std::function<void(const QString &message, int durationMs)> snackBar;
        std::function<void()> hideSnackBar;
        // A toast, and an error toast with the fallback text.
        std::function<void(QQuickItem *view, const QString &message)> snack;
        std::function<void(QQuickItem *view, std::exception_ptr error, const QString &fallback)> showError;
        // A yes-or-no question (options as Dialogs::confirmDialog takes
        // them); true only when the action was chosen.
        std::function<QCoro::Task<bool>(QQuickItem *view, QVariantMap options)> confirm;
        // Hands the file to the application associated with it; false when
        // the system could not.
        std::function<bool(const QString &path, const QString &mime)> openFile;
    };

    // The application's snack bar of `container`, its toasts, its
    // confirmation dialog and the system's file association.
    static Ui appUi(ProviderContainer &container);

    PrivateFiles(ApiClient &api, ImageHeaders &headers, Ui ui, QObject *parent = nullptr);

    // Fetches the file when it is not kept yet, then opens it. Completes
    // once the file was opened, the user declined to run it, or the failure
    // was shown; never raises. Nothing happens for an attachment without an
    // address.
    Job<void> openPrivateAttachment(QPointer<QQuickItem> view, Attachment attachment);

    // The attachment's name as it may stand in a file name on any system:
    // the nine characters Windows forbids become "_", control characters
    // go, leading dots go (no "..", no hidden file), a reserved device name
    // gets a "_" in front, and nothing at all becomes "file".
    static QString safeName(const QString &name);
    // Where the attachment is kept: its id first, so that two files of the
    // same name never meet, then its safe name ("file-<id>" without one).
    static QString pathFor(const Attachment &attachment);
    // Whether the file, by its name, its declared type, its content or its
    // executable bit, may be a program or a script that opening would run.
    static bool mayRun(const QString &path, const QString &mime);

private:
    ApiClient &m_api;
    ImageHeaders &m_headers;
    Ui m_ui;
};

// Per account: downloads of an ended session stop with it.
extern const Provider<PrivateFiles> privateFilesProvider;

} // namespace pelm
