/*
 * Keeps unsent texts in the preferences store under a prefix that sets them apart from other
 * entries.
 */
#include "core/storage/draft_storage.h"

namespace pelm {

Job<std::optional<QString>> DraftStorage::read(QString key)
{
    co_return m_preferences.getString(keyPrefix + key);
}

Job<void> DraftStorage::write(QString key, QString text)
{
    // Only the test is trimmed: " hi " keeps its spaces, while a lone space removes the entry.
    if (text.trimmed().isEmpty())
        m_preferences.remove(keyPrefix + key);
    else
        m_preferences.setString(keyPrefix + key, text);
    co_return;
}

Job<void> DraftStorage::clear(QString key)
{
    co_await write(std::move(key), QString());
}

QString DraftStorage::wallKey(std::optional<qint64> communityId, qint64 userId)
{
    // A community wins: community 5 with user 7 gives "wall:Community:5".
    if (communityId)
        return QStringLiteral("wall:Community:") + QString::number(*communityId);
    return QStringLiteral("wall:User:") + QString::number(userId);
}

} // namespace pelm
