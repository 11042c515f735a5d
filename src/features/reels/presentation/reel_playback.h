#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class ReelPlayback;

// One page of the player as its view follows it: whether it is the current
// page, whether it holds a video player at all, and whether that player
// should run. Only the current page and the one after it hold a player; the
// others hold nothing (no decoder, no address).
class ReelPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page's state comes from the player screen.")
    Q_PROPERTY(double reelId READ reelId CONSTANT)
    // The current page of the pager.
    Q_PROPERTY(bool active READ active NOTIFY changed)
    // A player exists for the page: it is the current page or the next
    // one, its reel can be played, and its player has not failed.
    Q_PROPERTY(bool holdsPlayer READ holdsPlayer NOTIFY changed)
    // The player should run now; otherwise it stands paused.
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    // The user paused it with a tap.
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    // Its player is ready to play.
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    // No player can show this reel here (none can be made, or it failed).
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
    // The service is still preparing the video.
    Q_PROPERTY(bool processing READ processing NOTIFY changed)

public:
    ReelPageState(qint64 reelId, ReelPlayback &playback);

    qint64 id() const { return m_reelId; }
    double reelId() const { return double(m_reelId); }
    bool active() const;
    bool holdsPlayer() const;
    bool playing() const;
    bool paused() const { return m_paused; }
    bool ready() const { return m_ready; }
    bool unavailable() const;
    bool processing() const;
    bool counted() const { return m_counted; }
    bool timing() const { return m_viewTimer.isActive(); }

signals:
    void changed();
    // The page stopped being the current one: its player goes back to the
    // start, so that coming back plays it from there.
    void rewind();

private:
    friend class ReelPlayback;

    ReelPlayback &m_playback;
    qint64 m_reelId = 0;
    bool m_paused = false;
    bool m_ready = false;
    bool m_failed = false;
    bool m_counted = false;
    int m_views = 0;
    QTimer m_viewTimer;
};

// Which reel plays, which is prepared, and when a view counts, for one
// player screen. The pager tells where it settled; the pages' players tell
// when they are ready or failed; a view counts once a page has been the
// current one for the view delay without a break (at most once for each
// time it is shown). A page shown from the screen's start waits for its
// player before it starts counting.
class ReelPlayback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player screen holds the playback.")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(double currentId READ currentIdOrZero NOTIFY currentChanged)
    // The page after the current one, whose player loads ahead; -1 when none.
    Q_PROPERTY(int preparedIndex READ preparedIndex NOTIFY currentChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)

public:
    // What the playback knows of one reel of the list.
    struct Entry {
        qint64 id = 0;
        // It has a video address and is not in processing.
        bool playable = false;
        bool processing = false;

        bool operator==(const Entry &) const = default;
    };

    static constexpr int defaultViewDelayMs = 2000;

    explicit ReelPlayback(QObject *parent = nullptr);
    ~ReelPlayback() override;

    // The reels in the pager's order; a list that changes keeps the
    // current page on the same index (clamped to the list).
    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }
    // Where the pager starts.
    void setInitialIndex(int index);

    int currentIndex() const { return m_current; }
    std::optional<qint64> currentId() const;
    double currentIdOrZero() const { return double(currentId().value_or(0)); }
    int preparedIndex() const;
    std::optional<qint64> preparedId() const;
    bool muted() const { return m_muted; }
    // Whether the screen can be seen: a covered or hidden screen plays
    // nothing.
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    // A menu or sheet over the current page holds it still.
    void setHeld(bool held);
    bool held() const { return m_held; }

    // The page's state for `view`, the item that shows the page: made on
    // first asking and kept while some view shows it. A view asks once per
    // reel it shows; when the last view of a page goes (the pager dropped
    // it), the page goes too, and a page shown again starts afresh.
    Q_INVOKABLE pelm::ReelPageState *pageOf(double reelId, QObject *view);
    ReelPageState *existingPage(qint64 reelId) const { return m_pages.value(reelId); }

    // The pager settled on `index`.
    Q_INVOKABLE void settle(int index);
    Q_INVOKABLE void toggleMute();
    // The page's player is ready to play, or could not be made.
    Q_INVOKABLE void playerReady(double reelId);
    Q_INVOKABLE void playerFailed(double reelId);
    // The user's tap on the page: pauses or resumes, only while a player is
    // there.
    Q_INVOKABLE void togglePause(double reelId);

    void setViewDelay(int ms) { m_viewDelayMs = ms; }
    int viewDelay() const { return m_viewDelayMs; }

signals:
    void currentChanged();
    void mutedChanged();
    // The reel has been shown long enough to count as viewed.
    void viewDue(qint64 reelId);

private:
    friend class ReelPageState;

    const Entry *entryOf(qint64 id) const;
    bool isActive(qint64 id) const { return currentId() == id; }
    bool isPrepared(qint64 id) const { return preparedId() == id; }
    void moveTo(int index);
    // Whatever changed, every page follows: pages that stopped being
    // current stop their timer, rewind and forget the pause; pages that
    // became current start theirs; pages without a player forget it.
    void follow();
    void activate(ReelPageState &page);
    void deactivate(ReelPageState &page);
    void startTimer(ReelPageState &page);
    void viewTimerFired(qint64 id);
    void announce();
    // `view` shows no page any more; a page nobody shows goes.
    void letGo(QObject *view);

    QList<Entry> m_entries;
    QHash<qint64, ReelPageState *> m_pages;
    // The reel each view shows.
    QHash<QObject *, qint64> m_views;
    int m_current = 0;
    std::optional<qint64> m_activeId;
    bool m_muted = true;
    bool m_shown = true;
    bool m_held = false;
    int m_viewDelayMs = defaultViewDelayMs;
};

} // namespace pelm
