#pragma once

#include "core/network/upload_file.h"
#include "core/presentation/upload_form_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/stories/data/story.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class StoriesController;

// A new story: a text on one of the preset backgrounds, or a picture or a
// video with an optional caption. The file stays on disk until the upload
// streams it; the text, the media and the background stay as they were
// after a failure, so the user can try again.
class StoryCreatePage : public pelm::UploadFormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    // A StoryBackground key; "sunset" at the start.
    Q_PROPERTY(QString background READ background WRITE setBackground NOTIFY changed)
    // {key, label, colors} of every preset, in order.
    Q_PROPERTY(QVariantList backgrounds READ backgrounds CONSTANT)
    // The gradient of the preview without media, top-left to bottom-right.
    Q_PROPERTY(QVariantList previewColors READ previewColors NOTIFY changed)
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY changed)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY changed)
    // "Фото: закат.jpg" or "Видео: прогулка.mp4".
    Q_PROPERTY(QString mediaLine READ mediaLine NOTIFY changed)
    // "500 КБ", "1,5 МБ".
    Q_PROPERTY(QString mediaSize READ mediaSize NOTIFY changed)
    Q_PROPERTY(QString mediaActionIcon READ mediaActionIcon NOTIFY changed)
    Q_PROPERTY(QString mediaActionTooltip READ mediaActionTooltip NOTIFY changed)
    Q_PROPERTY(QString textHint READ textHint NOTIFY changed)
    // The service's word on the text, else on the picture, else on the video.
    Q_PROPERTY(QString textError READ textError NOTIFY changed)
    Q_PROPERTY(int maxText READ maxText CONSTANT)
    Q_PROPERTY(QStringList imageFilters READ imageFilters CONSTANT)
    Q_PROPERTY(QStringList videoFilters READ videoFilters CONSTANT)
    // Where the pickers open: the user's pictures and videos.
    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT)
    Q_PROPERTY(QUrl videosFolder READ videosFolder CONSTANT)

public:
    static constexpr int maxTextLength = 280;
    static inline const QString nothingText = QStringLiteral("Напишите что-нибудь или добавьте фото.");
    static inline const QString failedText = QStringLiteral("Не удалось опубликовать историю.");
    static inline const QString doneText = QStringLiteral("История опубликована — на сутки");
    static inline const QString galleryFailedText = QStringLiteral("Не удалось открыть галерею");
    static inline const QString cameraFailedText = QStringLiteral("Не удалось открыть камеру");
    static inline const QString defaultBackground = QStringLiteral("sunset");
    // The names of a picked file whose own name is lost.
    static inline const QString imageFallbackName = QStringLiteral("story.jpg");
    static inline const QString videoFallbackName = QStringLiteral("story.mp4");

    explicit StoryCreatePage(QObject *parent = nullptr);
    ~StoryCreatePage() override;

    QString text() const { return m_text; }
    // Kept to 280 characters.
    void setText(const QString &text);
    QString background() const { return m_background; }
    void setBackground(const QString &key);
    static QVariantList backgrounds();
    QVariantList previewColors() const;
    bool hasMedia() const { return m_image.has_value() || m_video.has_value(); }
    bool isVideo() const { return m_video.has_value(); }
    QString mediaLine() const;
    QString mediaSize() const { return hasMedia() ? sizeLabel(m_mediaBytes) : QString(); }
    QString mediaActionIcon() const;
    QString mediaActionTooltip() const;
    QString textHint() const;
    QString textError() const;
    static int maxText() { return maxTextLength; }
    static QStringList imageFilters();
    static QStringList videoFilters();
    static QUrl picturesFolder();
    static QUrl videosFolder();
    const std::optional<UploadFile> &image() const { return m_image; }
    const std::optional<UploadFile> &video() const { return m_video; }

    // Below 1 MiB whole kibibytes ("500 КБ"), from there mebibytes with one
    // decimal after a comma ("1,5 МБ").
    static QString sizeLabel(qint64 bytes);
    // The entries of the media sheet as showAppMenu takes them.
    QVariantList mediaEntries() const;

    // The header's media button: the sheet of sources, unless a publication
    // runs.
    Q_INVOKABLE void chooseMedia();
    // What the sheet answered: "image:gallery", "image:camera",
    // "video:gallery", "video:camera" or "clear".
    Q_INVOKABLE void mediaChosen(const QString &answer);
    // What the open dialog gave.
    Q_INVOKABLE void picked(const QUrl &file, bool video);
    // The open dialog could not be shown.
    Q_INVOKABLE void pickFailed();
    Q_INVOKABLE void publish() override;

signals:
    // The view opens its dialog for a picture or a video.
    void pickRequested(bool video);

protected:
    void onStart() override;

private:
    bool take(const std::optional<PickedFile> &picked, bool video);
    Job<void> send(StoryDraft draft);

    QString m_text;
    QString m_background = defaultBackground;
    std::optional<UploadFile> m_image;
    std::optional<UploadFile> m_video;
    qint64 m_mediaBytes = 0;
    Guarded<StoriesController> m_stories;
};

} // namespace pelm
