#include "core/presentation/qml_files.h"

#include <QDirIterator>
#include <QHash>

namespace pelm {

namespace {

// Read once: the resources do not change while the library is loaded.
const QHash<QString, QString> &qmlFiles()
{
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> found;
        QDirIterator it(QStringLiteral(":/qt/qml/Pelm"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found.insert(it.fileName(), path);
        }
        return found;
    }();
    return files;
}

} // namespace

QUrl qmlFileUrl(const QString &fileName)
{
    const QString path = qmlFiles().value(fileName);
    return path.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc") + path);
}

} // namespace pelm
