/*
 * Reads and writes single entries of one INI file through QSettings. Reads, writes and removals
 * must all pass their key through storedKey(), or they would miss each other's entries. While the
 * failing flag is set, reads give none and writes and removals do nothing.
 */
#include "core/storage/preferences.h"

#include <QDir>
#include <QStandardPaths>

namespace pelm {

namespace {

// QSettings groups keys at '/' and treats some characters specially; our
// keys ("pelm:draft:wall:User:7") must reach the file unchanged, so each key
// is kept as one opaque entry.
QString storedKey(const QString &key)
{
    // Encodes '/' so that QSettings sees no group: "a/b" becomes "a%2Fb", while "theme_mode" stays
    // as it is.
    return QString::fromLatin1(key.toUtf8().toPercentEncoding(":_-."));
}

} // namespace

Preferences::Preferences(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QString Preferences::defaultFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("preferences.ini"));
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    if (failing)
        return std::nullopt;
    const QVariant value = m_settings->value(storedKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    if (failing)
        return std::nullopt;
    const QVariant value = m_settings->value(storedKey(key));
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    // Parsed from text, since an INI file gives values back as strings: "42" gives 42, while "4x"
    // or a number beyond 64 bits gives none.
    const qint64 n = value.toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

void Preferences::setString(const QString &key, const QString &value)
{
    if (failing)
        return;
    m_settings->setValue(storedKey(key), value);
}

void Preferences::setInt(const QString &key, qint64 value)
{
    if (failing)
        return;
    // Stored as decimal text, the form getInt() parses.
    m_settings->setValue(storedKey(key), QString::number(value));
}

void Preferences::remove(const QString &key)
{
    if (failing)
        return;
    m_settings->remove(storedKey(key));
}

bool Preferences::contains(const QString &key) const
{
    return m_settings->contains(storedKey(key));
}

QString Preferences::filePath() const
{
    return m_settings->fileName();
}

void Preferences::sync()
{
    // Writes pending changes out now instead of waiting for the next batch.
    m_settings->sync();
}

} // namespace pelm
