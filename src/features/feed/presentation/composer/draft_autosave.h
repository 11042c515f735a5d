#pragma once

#include "core/utils/job.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace pelm {

class DraftStorage;

// Keeps the unsent text of a wall as its draft: restored when the composer
// opens (unless the user typed meanwhile), written half a second after the
// last change, and left alone once the post has gone out.
class DraftAutosave : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds delay{500};

    explicit DraftAutosave(QObject *parent = nullptr);

    // Starts keeping the draft under `key`; `restored` gets the stored text
    // when there is one.
    void follow(DraftStorage &storage, QString key, std::function<void(const QString &)> restored);
    // The text changed: written once typing pauses.
    void textChanged(const QString &text);
    // The post went out: nothing more is written.
    void stop();
    const std::optional<QString> &key() const { return m_key; }

private:
    Job<void> restore(std::function<void(const QString &)> restored);
    void write();

    DraftStorage *m_storage = nullptr;
    std::optional<QString> m_key;
    QString m_text;
    bool m_following = false;
    QTimer m_timer;
};

} // namespace pelm
