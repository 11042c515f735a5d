#pragma once

#include "core/network/upload_file.h"
#include "core/presentation/upload_form_model.h"
#include "core/utils/job.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// The size of a picked video in mebibytes with one decimal and a comma:
// 5,242,880 bytes are "5,0".
QString videoSizeText(qint64 bytes);
// What stands under the progress bar: "Загрузка 42%" (rounded half away
// from zero), and "Сервер принимает файл…" from 99 % on.
QString uploadProgressText(double fraction);

// Publishing one video as a reel: the picked file (read from disk only while
// it is sent), its caption, the progress of the upload and what the service
// said against it. The fields stay as they were after a failure.
class ReelUploadPage : public pelm::UploadFormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY changed)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY changed)
    Q_PROPERTY(QString pickIcon READ pickIcon NOTIFY changed)
    Q_PROPERTY(QString pickTitle READ pickTitle NOTIFY changed)
    // "5,0 МБ · заменить" after a pick, else empty.
    Q_PROPERTY(QString pickDetail READ pickDetail NOTIFY changed)
    Q_PROPERTY(QString videoError READ videoError NOTIFY changed)
    Q_PROPERTY(QString captionError READ captionError NOTIFY changed)
    // A failure that names neither field.
    Q_PROPERTY(QString otherError READ otherError NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(int maxCaption READ maxCaption CONSTANT)
    Q_PROPERTY(QStringList videoFilters READ videoFilters CONSTANT)
    // Where the picker opens: the user's videos, not the program's folder.
    Q_PROPERTY(QUrl videosFolder READ videosFolder CONSTANT)

public:
    static constexpr qint64 maxBytes = qint64(200) * 1024 * 1024;
    static constexpr int maxCaptionLength = 500;
    static inline const QString tooLargeText = QStringLiteral("Видео больше 200 МБ — выберите короче");
    static inline const QString pickFailedText = QStringLiteral("Не удалось выбрать видео");
    static inline const QString noVideoText = QStringLiteral("Выберите видео.");
    static inline const QString failedText = QStringLiteral("Не удалось загрузить клип.");
    static inline const QString doneText = QStringLiteral("Клип загружен — постер появится после обработки");

    explicit ReelUploadPage(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    // Kept to 500 characters.
    void setCaption(const QString &caption);
    bool hasFile() const { return m_file.has_value(); }
    const std::optional<UploadFile> &file() const { return m_file; }
    QString pickIcon() const { return hasFile() ? QStringLiteral("video") : QStringLiteral("video-plus"); }
    QString pickTitle() const { return hasFile() ? m_file->filename : QStringLiteral("Выбрать видео"); }
    QString pickDetail() const;
    QString videoError() const;
    QString captionError() const;
    QString otherError() const;
    QString progressText() const { return uploading() ? uploadProgressText(progress()) : QString(); }
    static int maxCaption() { return maxCaptionLength; }
    static QStringList videoFilters();
    static QUrl videosFolder();

    // The pick area: the view opens its dialog, unless a publish runs.
    Q_INVOKABLE void pick();
    // What the dialog gave. Too large a file, or one that cannot be read,
    // is refused with a toast and the previous pick stays.
    Q_INVOKABLE void picked(const QUrl &file);
    Q_INVOKABLE void publish() override;

signals:
    void pickRequested();

private:
    bool take(const std::optional<PickedFile> &picked);
    Job<void> send(UploadFile file, QString caption);

    QString m_caption;
    std::optional<UploadFile> m_file;
    qint64 m_fileSize = 0;
};

} // namespace pelm
