#pragma once

#include "core/models/post.h"
#include "core/network/upload_file.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// The pictures and the video of a post being written, and of one being edited
// the pictures it has with those marked for removal. Every limit is checked
// here, before a file is read: at most 10 pictures, one video of at most
// 100 MiB by its size on disk.
class ComposerMedia : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The composer's media come with its page.")
    // The picked images: {url (of the local file), name}.
    Q_PROPERTY(QVariantList images READ images NOTIFY imagesChanged)
    Q_PROPERTY(int freeImageSlots READ freeImageSlots NOTIFY imagesChanged)
    // The edited post's images: {id, url, removed}.
    Q_PROPERTY(QVariantList existingImages READ existingImages NOTIFY existingImagesChanged)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY videoChanged)
    Q_PROPERTY(QString videoName READ videoName NOTIFY videoChanged)

public:
    static constexpr int maxImages = 10;
    static constexpr qint64 maxVideoBytes = 104857600;

    static inline const QString tooManyImagesText = QStringLiteral("Не больше 10 фото");
    static inline const QString imagePickFailedText = QStringLiteral("Не удалось выбрать фото");
    static inline const QString videoTooLargeText = QStringLiteral("Видео до 100 МБ");
    static inline const QString videoPickFailedText = QStringLiteral("Не удалось выбрать видео");

    using QObject::QObject;

    QVariantList images() const;
    const QList<UploadFile> &imageFiles() const { return m_images; }
    int freeImageSlots() const { return maxImages - int(m_images.size()); }
    QVariantList existingImages() const;
    QList<qint64> removedIds() const { return m_removedIds; }
    bool hasVideo() const { return m_video.has_value(); }
    QString videoName() const { return m_video ? m_video->filename : QString(); }
    const std::optional<UploadFile> &video() const { return m_video; }
    bool isEmpty() const { return m_images.isEmpty() && !m_video; }
    // The video grew past the limit after it was picked.
    bool videoTooLarge() const;

    // The post whose pictures an edit shows.
    void setEdited(const Post &post);

    // Before the image dialog opens: false, with a notice, when no image may
    // be added.
    Q_INVOKABLE bool beginPickImages();
    // The chosen files: as many as there are free places are kept, in order.
    Q_INVOKABLE void addImages(const QList<QUrl> &files);
    Q_INVOKABLE void removeImage(int index);
    // Marks an image of the edited post for removal, or takes the mark off.
    Q_INVOKABLE void toggleExisting(qint64 id);
    Q_INVOKABLE void setVideoFile(const QUrl &file);
    Q_INVOKABLE void removeVideo();

signals:
    void imagesChanged();
    void existingImagesChanged();
    void videoChanged();
    // Something the user should hear of (a refused file).
    void notice(const QString &text);

private:
    QList<UploadFile> m_images;
    std::optional<UploadFile> m_video;
    std::optional<Post> m_edited;
    QList<qint64> m_removedIds;
};

} // namespace pelm
