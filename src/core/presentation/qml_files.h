#pragma once

#include <QString>
#include <QUrl>

namespace pelm {

// Where a QML file of the application lies: every module keeps its files in
// a folder of its own below qrc:/qt/qml/Pelm, and no two modules share a file
// name, so a screen, a dialog or a sheet is found by its file name alone.
// Invalid for a name no module has.
QUrl qmlFileUrl(const QString &fileName);

} // namespace pelm
