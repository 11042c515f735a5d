#pragma once

#include "core/models/attachment.h"
#include "core/utils/job.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>

namespace pelm {

class ApiClient;
class ImageHeaders;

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
    // the application's own (privateFilesUi), or recording ones in tests, so
    // that nothing is really opened. `view` is the item that asked, null once
    // it has gone: messages meant for it are then dropped.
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

    PrivateFiles(ApiClient &api, ImageHeaders &headers, Ui ui, QObject *parent = nullptr);

    // Fetches the file when it is not kept yet, then opens it. Completes
    // once the file was opened, the user declined to run it, or the failure
    // was shown; never raises. Nothing happens for an attachment without an
    // address, nor for one whose opening is already under way.
    Job<void> openPrivateAttachment(QPointer<QQuickItem> view, Attachment attachment);

    // Where the attachment is kept: its key first (its id, else a digest of
    // its address), so that two files never meet, then its safe name
    // ("file-<id>" without one), cut to a length every file system takes.
    static QString pathFor(const Attachment &attachment);

    // The name the user knows the file by: its own, made safe, else
    // "file-<id>", else "file".
    static QString shownName(const Attachment &attachment);

private:
    ApiClient &m_api;
    ImageHeaders &m_headers;
    Ui m_ui;
    // The files being fetched or opened now.
    QSet<QString> m_opening;
};

} // namespace pelm
