/*
 * Collects the files of a post for the composer page and answers a pick that breaks a limit with a
 * notice. Picked pictures and the video are held as UploadFile values, while pictures already on
 * an edited post are only marked by id and stay listed with their mark. A failed or refused pick
 * leaves the earlier choice as it was. The video's size is read from the file system when it is
 * picked and anew at each call of videoTooLarge.
 */
#include "features/feed/presentation/composer/composer_media.h"

#include <QFileInfo>
#include <QVariantMap>

namespace pelm {

QVariantList ComposerMedia::images() const
{
    QVariantList out;
    for (const UploadFile &image : m_images) {
        out.append(QVariantMap{{QStringLiteral("url"), QUrl::fromLocalFile(image.path).toString()},
                               {QStringLiteral("name"), image.filename}});
    }
    return out;
}

QVariantList ComposerMedia::existingImages() const
{
    QVariantList out;
    if (!m_edited)
        return out;
    for (const Attachment &image : m_edited->images()) {
        out.append(QVariantMap{{QStringLiteral("id"), image.id},
                               {QStringLiteral("url"), image.urlOrEmpty()},
                               {QStringLiteral("removed"), m_removedIds.contains(image.id)}});
    }
    return out;
}

bool ComposerMedia::videoTooLarge() const
{
    return m_video && QFileInfo(m_video->path).size() > maxVideoBytes;
}

void ComposerMedia::setEdited(const Post &post)
{
    m_edited = post;
    emit existingImagesChanged();
}

bool ComposerMedia::beginPickImages()
{
    if (freeImageSlots() > 0)
        return true;
    emit notice(tooManyImagesText);
    return false;
}

void ComposerMedia::addImages(const QList<QUrl> &files)
{
    if (files.isEmpty())
        return;
    if (freeImageSlots() <= 0) {
        emit notice(tooManyImagesText);
        return;
    }
    // Files are gathered apart and appended only when UploadFile took them all, so one failure
    // adds none. Only the free places are filled: with 8 pictures held, 5 chosen files give 2.
    QList<UploadFile> picked;
    try {
        for (const QUrl &file : files.mid(0, freeImageSlots()))
            picked.append(UploadFile::fromPath(file.isLocalFile() ? file.toLocalFile() : QString()));
    } catch (...) {
        emit notice(imagePickFailedText);
        return;
    }
    m_images.append(picked);
    emit imagesChanged();
}

void ComposerMedia::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.removeAt(index);
    emit imagesChanged();
}

void ComposerMedia::toggleExisting(qint64 id)
{
    // removeOne tells whether the id was there, so one call both takes the mark off and decides
    // whether to set it.
    if (!m_removedIds.removeOne(id))
        m_removedIds.append(id);
    emit existingImagesChanged();
}

void ComposerMedia::setVideoFile(const QUrl &file)
{
    if (file.isEmpty())
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    // Only the size the file system reports: a file over the limit is never
    // opened.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        emit notice(videoPickFailedText);
        return;
    }
    // A file of exactly 104857600 bytes still passes; one byte more is refused.
    if (info.size() > maxVideoBytes) {
        emit notice(videoTooLargeText);
        return;
    }
    try {
        m_video = UploadFile::fromPath(path);
    } catch (...) {
        emit notice(videoPickFailedText);
        return;
    }
    emit videoChanged();
}

void ComposerMedia::removeVideo()
{
    if (!m_video)
        return;
    m_video.reset();
    emit videoChanged();
}

} // namespace pelm
