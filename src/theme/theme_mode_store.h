#pragma once

#include <QObject>
#include <QString>

namespace pelm {

// Where the theme's mode lives between runs: "light", "dark" or "system".
// The theme reads and changes it only through this; the application hands
// the theme the one it keeps (the stored setting).
class ThemeModeStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString modeName() const = 0;
    // Takes the mode at once (it is heard through modeNameChanged) and keeps
    // it for the next run.
    virtual void storeModeName(const QString &mode) = 0;

signals:
    void modeNameChanged(const QString &mode);
};

} // namespace pelm
