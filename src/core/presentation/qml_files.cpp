#include "core/presentation/qml_files.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringList>

namespace pelm {

namespace {

const QString kRoot = QStringLiteral(":/qt/qml/Pelm");

// The folders a file may lie in: the application module's own, then one per
// module. Only their names are listed, once: walking the whole tree read every
// resource below it, the icon set among them, before the first screen.
const QStringList &moduleFolders()
{
    static const QStringList folders = [] {
        QStringList found{kRoot};
        const QStringList modules = QDir(kRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &module : modules)
            found.append(kRoot + QLatin1Char('/') + module);
        return found;
    }();
    return folders;
}

} // namespace

QUrl qmlFileUrl(const QString &fileName)
{
    // Read once a name: the resources do not change while the library is
    // loaded.
    static QMutex mutex;
    static QHash<QString, QString> paths;
    const QMutexLocker lock(&mutex);
    auto known = paths.constFind(fileName);
    if (known == paths.constEnd()) {
        QString path;
        if (fileName.endsWith(QLatin1String(".qml")) && !fileName.contains(QLatin1Char('/'))) {
            for (const QString &folder : moduleFolders()) {
                const QString candidate = folder + QLatin1Char('/') + fileName;
                if (QFileInfo(candidate).isFile()) {
                    path = candidate;
                    break;
                }
            }
        }
        known = paths.insert(fileName, path);
    }
    return known->isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc") + *known);
}

} // namespace pelm
