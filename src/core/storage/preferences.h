#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace pelm {

// The preferences store: texts and integers by key, in an INI file of the
// per-user application-support folder. QSettings reads the file once and
// writes back in batches, so these calls do no disk I/O of their own.
class Preferences {
public:
    explicit Preferences(const QString &filePath);
    // The file the application uses.
    static QString defaultFilePath();

    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, qint64 value);
    void remove(const QString &key);
    bool contains(const QString &key) const;
    QString filePath() const;
    void sync();

    // Tests: make reads and writes fail.
    bool failing = false;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace pelm
