#pragma once

#include "core/storage/preferences.h"

#include <QCoroTask>
#include <optional>

namespace pelm {

// Unsent texts, one preferences key per wall or conversation. Never fails:
// losing a draft to a broken store must not break the composer.
class DraftStorage {
public:
    static inline const QString keyPrefix = QStringLiteral("pelm:draft:");

    explicit DraftStorage(Preferences &preferences) : m_preferences(preferences) {}

    QCoro::Task<std::optional<QString>> read(QString key);
    // Stores the text exactly as typed; a blank text removes the draft.
    QCoro::Task<void> write(QString key, QString text);
    QCoro::Task<void> clear(QString key);

    static QString wallKey(std::optional<qint64> communityId, qint64 userId);

private:
    Preferences &m_preferences;
};

} // namespace pelm
