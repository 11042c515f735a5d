/*
 * Plays one voice message and keeps what a bubble shows in step with it. A tap reaches run(),
 * which on the first tap has load() fetch the file and hand it to a media player made on demand,
 * then plays or pauses. Progress, time and state are read from that player whenever asked, and its
 * signals come out again as changed(). Giving another message bumps m_generation, which both
 * coroutines compare after waiting, so a late download cannot touch the new message. Failures of
 * the coroutine and of the player meet in fail(), which unloads the file so that the next tap
 * begins afresh.
 */
#include "features/messages/application/voice_player.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"
#include "core/widgets/snack_bar_controller.h"
#include "features/messages/data/private_download.h"

#include <QAudioOutput>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>

namespace pelm {

namespace {

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// splitmix64: a fixed sequence for a seed on every platform and run, so a
// message keeps its waveform.
class BarRandom {
public:
    // The cast wraps a negative id around modulo 2^64, so each id is a usable seed.
    explicit BarRandom(qint64 seed) : m_state(quint64(seed)) {}

    // Uniform in [0, 1).
    double next()
    {
        m_state += 0x9E3779B97F4A7C15ULL;
        quint64 z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // A double holds 53 significant bits, so the top 53 of the 64 are kept and scaled by
        // 2^-53. The largest result is 1 - 2^-53, just short of 1.
        return double(z >> 11) * 0x1.0p-53;
    }

private:
    quint64 m_state;
};

} // namespace

VoicePlayer::VoicePlayer(QObject *parent) : VoicePlayer(ProviderContainer::instance(), parent) {}

VoicePlayer::VoicePlayer(ProviderContainer &container, QObject *parent) : QObject(parent), m_container(container) {}

VoicePlayer::~VoicePlayer() = default;

void VoicePlayer::setAttachment(const Attachment &attachment)
{
    if (attachment == m_attachment)
        return;
    // When only other fields differ, such as the stated length, the loaded file and the playback
    // go on undisturbed.
    const bool another = attachment.id != m_attachment.id || attachment.url != m_attachment.url;
    m_attachment = attachment;
    if (another) {
        ++m_generation;
        if (m_player) {
            m_player->stop();
            m_player->setSource(QUrl());
        }
        m_loaded = false;
        // Cleared here because a run() still waiting for the previous message returns on the
        // changed generation without resetting it; otherwise taps on the new message would be
        // ignored.
        m_busy = false;
    }
    emit attachmentChanged();
    emit changed();
}

QVariantList VoicePlayer::bars() const
{
    QVariantList heights;
    for (double height : waveform(m_attachment.id))
        heights.append(height);
    return heights;
}

bool VoicePlayer::playing() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

bool VoicePlayer::loading() const
{
    if (!m_player)
        return false;
    const auto status = m_player->mediaStatus();
    return status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::BufferingMedia
        || status == QMediaPlayer::StalledMedia;
}

double VoicePlayer::progress() const
{
    if (!m_loaded || !m_player)
        return 0;
    // EndOfMedia is passed on separately because the last position reported may stop short of the
    // total, which would leave the last bars unlit.
    return progressOf(m_player->position(), totalMs(statedSeconds(), m_player->duration()),
                      m_player->mediaStatus() == QMediaPlayer::EndOfMedia);
}

QString VoicePlayer::timeText() const
{
    // Whole seconds are cut, not rounded: at 1999 ms the text is "0:01". At position 0, so also
    // after the rewind, the stated length shows instead.
    if (m_loaded && m_player && m_player->position() > 0)
        return formatDuration(m_player->position() / 1000);
    return formatDuration(statedSeconds());
}

void VoicePlayer::toggle()
{
    run();
}

void VoicePlayer::seekTo(double fraction)
{
    if (!m_loaded || !m_player || m_player->duration() <= 0)
        return;
    // NaN is caught first, since std::clamp would hand it through and llround has no defined
    // result for it. With a duration of 8000 ms, 0.25 seeks to 2000 and 1.7 to 8000.
    const double kept = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    m_player->setPosition(qint64(std::llround(double(m_player->duration()) * kept)));
}

// One tap from start to end. m_busy turns further taps away while the file loads; once it is
// loaded, the rest runs without waiting.
Job<void> VoicePlayer::run()
{
    if (m_busy)
        co_return;
    const quint64 generation = m_generation;
    try {
        if (!m_loaded) {
            m_busy = true;
            emit changed();
            co_await load();
            // Another message was given meanwhile; it starts on its own tap.
            if (generation != m_generation)
                co_return;
        }
        QMediaPlayer *media = player();
        if (media->playbackState() == QMediaPlayer::PlayingState) {
            media->pause();
        } else {
            // A tap during the short pause before the rewind finds the player still at the end, so
            // it goes back to the start itself.
            if (media->mediaStatus() == QMediaPlayer::EndOfMedia)
                media->setPosition(0);
            media->play();
        }
    } catch (...) {
        // The failure belongs to a message no longer shown: no snack bar, and the new message's
        // m_busy stays as it is.
        if (generation != m_generation)
            co_return;
        fail(failureText(std::current_exception()));
    }
    m_busy = false;
    // fail() has emitted changed() while m_busy was still set, so this signal is the one that
    // shows it cleared.
    emit changed();
}

// Throws on failure and leaves the reporting to run(). m_loaded is set only after the source is,
// so a true value means the player has a file.
Job<void> VoicePlayer::load()
{
    if (!m_attachment.url || m_attachment.url->isEmpty())
        throw DownloadFailed("no url");
    const quint64 generation = m_generation;
    const QString folder = ensurePrivateFolder(folderName);
    // Worked out before the wait, because m_attachment may name another message by the time the
    // download ends.
    const QString path = voicePath(m_attachment);
    co_await fetchPrivateFile(m_container.read(apiClientProvider).http(), QUrl(*m_attachment.url),
                              m_container.read(imageHeadersProvider).headers().value("Authorization"), path, folder);
    if (generation != m_generation)
        co_return;
    player()->setSource(QUrl::fromLocalFile(path));
    m_loaded = true;
}

QMediaPlayer *VoicePlayer::player()
{
    if (m_player)
        return m_player;
    m_player = new QMediaPlayer(this);
    // Owned by the player, which is owned by this object, so the three go together.
    m_output = new QAudioOutput(m_player);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::positionChanged, this, &VoicePlayer::changed);
    connect(m_player, &QMediaPlayer::durationChanged, this, &VoicePlayer::changed);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &VoicePlayer::changed);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &VoicePlayer::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error != QMediaPlayer::NoError)
            playerFailed(text);
    });
    return m_player;
}

void VoicePlayer::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    // Only the change into EndOfMedia starts the timer, so a repeated report of the same status
    // does not queue a second rewind.
    const bool entered = status != m_lastStatus;
    m_lastStatus = status;
    if (entered && status == QMediaPlayer::EndOfMedia) {
        // The full waveform stays a moment, then the message rewinds, so the
        // next tap plays it from the start.
        QTimer::singleShot(rewindDelayMs, this, [this] {
            // A tap or another message may have moved the player on during the delay; rewinding
            // then would interrupt it.
            if (!m_player || m_player->mediaStatus() != QMediaPlayer::EndOfMedia)
                return;
            m_player->pause();
            m_player->setPosition(0);
        });
    }
    emit changed();
}

// The player reports what it cannot decode or play only after play() has
// returned; it counts as the tap's failure all the same.
void VoicePlayer::playerFailed(const QString &error)
{
    // fail() clears m_loaded, so later errors from the same file stop here and one failure shows
    // one snack bar.
    if (!m_loaded)
        return;
    fail(error);
}

void VoicePlayer::fail(const QString &error)
{
    const QByteArray line = (QStringLiteral("Голосовое: не воспроизвелось: ") + error + QLatin1Char('\n')).toUtf8();
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
    // The next tap starts over with a fresh load: the player forgets the
    // source, which it would otherwise keep (setting the same one again is
    // ignored).
    const bool hadFile = m_loaded;
    // Comes before the source is emptied, so that an error raised by that is ignored in
    // playerFailed().
    m_loaded = false;
    if (m_player)
        m_player->setSource(QUrl());
    // A kept file the player could not play (cut short, or not what it
    // said) would fail every later tap too: it goes, and the next tap
    // fetches the message again.
    if (hadFile)
        QFile::remove(voicePath(m_attachment));
    m_container.read(snackBarProvider).show(failedText, failedSnackMs);
    emit changed();
}

qint64 VoicePlayer::statedSeconds() const
{
    return m_attachment.durationOrZero();
}

QString VoicePlayer::formatDuration(qint64 seconds)
{
    const qint64 whole = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// For a stated 7 s, a player's 7400 ms gives 7000, its 6500 gives 6500 and its 0 gives 7000. With
// nothing stated the player's own length is used.
qint64 VoicePlayer::totalMs(qint64 statedSeconds, qint64 playerMs)
{
    const qint64 stated = statedSeconds >= 1 ? statedSeconds * 1000 : 0;
    const qint64 known = std::max<qint64>(playerMs, 0);
    if (stated > 0 && (known == 0 || known > stated))
        return stated;
    return known;
}

double VoicePlayer::progressOf(qint64 positionMs, qint64 totalMs, bool completed)
{
    if (completed)
        return 1;
    if (totalMs <= 0)
        return 0;
    return std::clamp(double(positionMs) / double(totalMs), 0.0, 1.0);
}

// Only the seed shapes the bars, not the sound, so they can be drawn before the message is
// fetched.
QList<double> VoicePlayer::waveform(qint64 seed)
{
    BarRandom random(seed);
    QList<double> heights;
    heights.reserve(barCount);
    for (int i = 0; i < barCount; ++i) {
        // One draw per bar, in order: changing the number or order of draws would change the
        // waveform of existing messages.
        const double r = random.next();
        // Highest in the middle, so the strip reads as one spoken phrase.
        const double envelope = std::sin((i + 0.5) * std::numbers::pi / barCount);
        // The random part spans 0.25 to 1 and the envelope part about 0.58 at the edges to nearly
        // 1 in the middle, so no bar falls below roughly 0.14.
        heights.append((r * 0.75 + 0.25) * (envelope * 0.45 + 0.55));
    }
    return heights;
}

bool VoicePlayer::barLit(int index, double progress)
{
    // A bar lights once its centre is passed. With 28 bars at progress 0.5, bar 13 (13.5/28 =
    // 0.482) is lit and bar 14 (0.518) is not; 0 lights none and 1 lights all.
    return (index + 0.5) / barCount <= progress;
}

// load() writes to this path and fail() removes it, so the name must depend on the attachment
// alone. A type such as "audio/ogg; codecs=opus" also counts as ogg.
QString VoicePlayer::voicePath(const Attachment &attachment)
{
    const bool ogg = attachment.mimeOrEmpty().contains(QLatin1String("ogg"), Qt::CaseInsensitive);
    return privateFolderPath(folderName) + QLatin1Char('/') + keptKey(attachment)
        + (ogg ? QStringLiteral(".ogg") : QStringLiteral(".webm"));
}

} // namespace pelm
