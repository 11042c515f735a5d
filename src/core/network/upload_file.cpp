#include "core/network/upload_file.h"

#include <QFileInfo>

namespace pelm {

UploadFile UploadFile::fromPath(const QString &path, const QString &fallbackName)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        throw UploadReadError(path);
    // Paths from a Windows picker separate with "\", which QFileInfo on other
    // systems takes for part of the name.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    return UploadFile{path, name.isEmpty() ? fallbackName : name};
}

MultipartFile UploadFile::part(const QString &field, PartType type) const
{
    MultipartFile file;
    file.field = field;
    file.fileName = filename;
    file.path = path;
    file.type = type;
    return file;
}

} // namespace pelm
