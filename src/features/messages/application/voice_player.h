#pragma once

#include "core/models/attachment.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QAudioOutput;

namespace pelm {

// The player of one voice message in a message bubble: a tap plays or
// pauses, the waveform shows how far it has played and takes a tap or drag
// to seek. The message is fetched once with the user's token into the
// private voice folder and played from there, since the media player
// cannot send the token with a request of its own.
class VoicePlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelm::Attachment attachment READ attachment WRITE setAttachment NOTIFY attachmentChanged)
    Q_PROPERTY(QVariantList bars READ bars NOTIFY attachmentChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    // The first load is running; a tap meanwhile does nothing.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The player is loading or buffering what it was given.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)

public:
    static inline const QString folderName = QStringLiteral("pelm_voice");
    static inline const QString failedText = QStringLiteral("Не удалось воспроизвести голосовое");
    static constexpr int failedSnackMs = 4000;
    static constexpr int barCount = 28;
    // How long the end of a message stays on screen before it rewinds.
    static constexpr int rewindDelayMs = 300;

    // With the application's client and snack bar.
    explicit VoicePlayer(QObject *parent = nullptr);
    VoicePlayer(ProviderContainer &container, QObject *parent = nullptr);
    ~VoicePlayer() override;

    const Attachment &attachment() const { return m_attachment; }
    void setAttachment(const Attachment &attachment);
    QVariantList bars() const;

    bool playing() const;
    bool busy() const { return m_busy; }
    bool loading() const;
    bool loaded() const { return m_loaded; }
    double progress() const;
    QString timeText() const;

    // Plays or pauses; the first tap fetches the message.
    Q_INVOKABLE void toggle();
    // Seeks to the fraction (0..1) of the message, once it is loaded and
    // its length known; otherwise nothing happens.
    Q_INVOKABLE void seekTo(double fraction);

    // "m:ss": 7 → "0:07", 65 → "1:05", 720 → "12:00".
    static QString formatDuration(qint64 seconds);
    // The length to measure progress against, in ms: the player's, unless
    // the stated one (seconds, counted from 1) is known and the player knows
    // none or a longer one; 0 with neither.
    static qint64 totalMs(qint64 statedSeconds, qint64 playerMs);
    // 1 once the message has played to its end; else position over total,
    // kept within 0..1, and 0 without a total.
    static double progressOf(qint64 positionMs, qint64 totalMs, bool completed);
    // The heights (0..1) of the waveform's bars, the same for a message on
    // every showing and in every run.
    static QList<double> waveform(qint64 seed);
    // Whether bar `index` is drawn as played at that progress.
    static bool barLit(int index, double progress);
    // Where the message is kept: "<id>.ogg" when its type says ogg, else
    // "<id>.webm", in the private voice folder (a message without an id is
    // named by its address instead, see keptKey).
    static QString voicePath(const Attachment &attachment);

signals:
    void attachmentChanged();
    void changed();

private:
    Job<void> run();
    Job<void> load();
    QMediaPlayer *player();
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void playerFailed(const QString &error);
    void fail(const QString &error);
    qint64 statedSeconds() const;

    ProviderContainer &m_container;
    Attachment m_attachment;
    // Made on the first play: a long conversation shows many voice
    // messages, and most are never played.
    QPointer<QMediaPlayer> m_player;
    QAudioOutput *m_output = nullptr;
    QMediaPlayer::MediaStatus m_lastStatus = QMediaPlayer::NoMedia;
    bool m_loaded = false;
    bool m_busy = false;
    // Bumped when another message is given, so that a load of the previous
    // one does not land.
    quint64 m_generation = 0;
};

} // namespace pelm
