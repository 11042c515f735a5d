/*
 * Reads the stored draft when follow is called, then saves the composer's text through a
 * single-shot timer. Nothing is timed or written before follow gives a storage and a key, or after
 * stop.
 */
#include "features/feed/presentation/composer/draft_autosave.h"

#include "core/storage/draft_storage.h"

namespace pelm {

DraftAutosave::DraftAutosave(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, &DraftAutosave::write);
}

void DraftAutosave::follow(DraftStorage &storage, QString key, std::function<void(const QString &)> restored)
{
    m_storage = &storage;
    m_key = std::move(key);
    m_following = true;
    restore(std::move(restored));
}

Job<void> DraftAutosave::restore(std::function<void(const QString &)> restored)
{
    const std::optional<QString> draft = co_await m_storage->read(*m_key);
    if (draft && !draft->isEmpty() && restored)
        restored(*draft);
}

void DraftAutosave::textChanged(const QString &text)
{
    m_text = text;
    // Each change restarts the wait: changes at 0, 300 and 400 ms give one write at 900 ms.
    if (m_key && m_following)
        m_timer.start();
}

void DraftAutosave::stop()
{
    m_following = false;
    m_timer.stop();
}

void DraftAutosave::write()
{
    if (m_storage && m_key && m_following)
        m_storage->write(*m_key, m_text);
}

} // namespace pelm
