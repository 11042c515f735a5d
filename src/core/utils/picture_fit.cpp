/*
 * Prepares a picture for upload by decoding, shrinking and flattening it into a new JPEG. Once the
 * path has proved to be a readable file, every later failure falls back to the original, so an
 * upload can still go ahead.
 */
#include "core/utils/picture_fit.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

namespace pelm {

std::optional<UploadFile> fitPicture(const QString &path, const QString &folder, int maxWidth, int quality,
                                     const QString &defaultName)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return std::nullopt;
    const UploadFile original{path, info.fileName().isEmpty() ? defaultName : info.fileName()};
    QImageReader reader(path);
    if (!reader.canRead())
        return original;
    const QSize size = reader.size();
    if (reader.format() == "jpeg" && size.isValid() && size.width() <= maxWidth)
        return original;
    // Turns the pixels as the file's orientation tag asks before the width is measured, so the
    // limit applies to the picture as it is seen.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return original;
    // Height follows in proportion: with a limit of 2000, 4000x3000 becomes 2000x1500. A narrower
    // picture is never enlarged.
    if (image.width() > maxWidth)
        image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    // JPEG has no transparency: what shows through is drawn on white, not
    // on the black a plain conversion would give.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The block ends the painter before the image is written.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("picture-XXXXXX.jpg")));
    // The file must outlive this object, since the upload reads it later; removing it is left to
    // the caller.
    file.setAutoRemove(false);
    if (!file.open())
        return original;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(flat)) {
        file.remove();
        return original;
    }
    const QString base = info.completeBaseName();
    // "trip.png" is sent as "trip.jpg"; a name like ".png" has an empty base and takes the
    // default.
    return UploadFile{file.fileName(), base.isEmpty() ? defaultName : base + QStringLiteral(".jpg")};
}

} // namespace pelm
