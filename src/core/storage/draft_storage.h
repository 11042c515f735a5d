#pragma once

#include "core/storage/preferences.h"

#include "core/utils/job.h"
#include <optional>

namespace pelm {

// Unsent texts, one preferences key per wall or conversation. Never fails:
// losing a draft to a broken store must not break the composer.
class DraftStorage {
public:
    static inline const QString keyPrefix = QStringLiteral("pelm:draft:");

    explicit DraftStorage(Preferences &preferences) : m_preferences(preferences) {}

    Job<std::optional<QString>> read(QString key);
    // Stores the text exactly as typed; a blank text removes the draft.
    Job<void> write(QString key, QString text);
    Job<void> clear(QString key);

    static QString wallKey(std::optional<qint64> communityId, qint64 userId);

    // Its operations stop at their next step once it is gone.
    const Lifeline &lifeline() const { return m_lifeline; }

private:
    Preferences &m_preferences;
    Lifeline m_lifeline;
};

} // namespace pelm
