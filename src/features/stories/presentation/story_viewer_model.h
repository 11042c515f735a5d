#pragma once

#include "core/models/media.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/stories/presentation/story_timer.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

class QQuickItem;

namespace pelm {

class StoriesController;
class StoriesRepository;

// Opens the full-window story viewer over the window of `context` on
// `groups`, starting at the group at `index` (clamped into range). Returns
// the viewer, null when there are no groups or `context` is not shown.
QObject *openStoryViewer(QQuickItem *context, const QList<StoryGroup> &groups, int index);

// The groups the viewer shows: the pages of the opening, in their order,
// each with the controller's current copy of its author's group when it has
// one, without the stories deleted here (a group the controller no longer
// holds keeps its opening copy, which still has them); groups left without
// stories drop out. An author without an id (0, someone the service could
// not name) is no key: such a group follows the controller's copy that
// holds one of its stories. `openingIndex`, when given, receives the
// position in the opening of each group shown.
QList<StoryGroup> storyViewerGroups(const QList<StoryGroup> &opening, const std::optional<QList<StoryGroup>> &current,
                                    const QSet<qint64> &deleted = {}, QList<int> *openingIndex = nullptr);

// The story player: one author's stories after another, each for its own
// time, the groups of the opening one after another. A story counts as
// viewed when it starts. The story is held while pressed long, while a reply
// is typed, while the viewers sheet is open and while a deletion is asked
// about; it goes on when the last of these ends. Only the shown story plays.
class StoryViewerModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Set once by whoever opens the viewer.
    Q_PROPERTY(QVariantList groups READ openingGroups WRITE setOpeningGroups)
    Q_PROPERTY(int startGroup MEMBER m_startGroup)

    Q_PROPERTY(bool closed READ closed NOTIFY changed)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY changed)
    Q_PROPERTY(int currentGroup READ currentGroup NOTIFY changed)
    Q_PROPERTY(int storyIndex READ storyIndex NOTIFY changed)
    Q_PROPERTY(int storyCount READ storyCount NOTIFY changed)
    Q_PROPERTY(bool hasStory READ hasStory NOTIFY changed)
    Q_PROPERTY(pelm::Story story READ storyOrEmpty NOTIFY pagesChanged)
    // The story each group's page shows, in page order: the shown one on the
    // current page, the one it would start with on the others. Announced
    // only when one of them changed, so the pages are not drawn anew for a
    // hold or a keystroke.
    Q_PROPERTY(QVariantList pageStories READ pageStories NOTIFY pagesChanged)
    // Counts the starts of stories: a story started again gets a fresh
    // player.
    Q_PROPERTY(int startCount READ startCount NOTIFY pagesChanged)
    Q_PROPERTY(double storyId READ storyId NOTIFY changed)
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(bool isOwn READ isOwn NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    // Someone else's story that takes replies: the reactions and the field.
    Q_PROPERTY(bool canReply READ canReply NOTIFY changed)
    Q_PROPERTY(QString authorName READ authorName NOTIFY changed)
    Q_PROPERTY(QString authorAvatar READ authorAvatar NOTIFY changed)
    Q_PROPERTY(double authorSeed READ authorSeed NOTIFY changed)
    Q_PROPERTY(bool authorOpens READ authorOpens NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(QString viewsLabel READ viewsLabel NOTIFY changed)
    Q_PROPERTY(QString replyHint READ replyHint NOTIFY changed)
    Q_PROPERTY(QString replyText READ replyText WRITE setReplyText NOTIFY changed)
    Q_PROPERTY(bool replyFocused READ replyFocused WRITE setReplyFocused NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QStringList reactions READ reactions CONSTANT)
    // The shown video story: VideoNone (no video), VideoLoading (the player
    // prepares it; the story's own background shows), VideoReady (the
    // moving picture), VideoFailed (the fallback).
    Q_PROPERTY(VideoState videoState READ videoState NOTIFY changed)
    // The player of the shown video should play now.
    Q_PROPERTY(bool videoPlaying READ videoPlaying NOTIFY changed)

public:
    enum VideoState { VideoNone, VideoLoading, VideoReady, VideoFailed };
    Q_ENUM(VideoState)

    // Why the story stands still; it runs when none holds it.
    enum Hold { pressHold = 1, replyHold = 2, sheetHold = 4, confirmHold = 8 };

    static constexpr qreal restartAfter = 0.15;
    static constexpr qreal previousZone = 0.3;
    static constexpr qreal closingSwipeSpeed = 400;
    // A press that moves further than this is a drag, not a tap.
    static constexpr qreal tapSlop = 12;
    // The speed of a drag as it is let go: over this last stretch of it.
    static constexpr qreal releaseWindowMs = 100;
    static inline const QStringList reactionEmojis{QStringLiteral("❤️"), QStringLiteral("🔥"),
                                                   QStringLiteral("😂"), QStringLiteral("😮"),
                                                   QStringLiteral("👏"), QStringLiteral("😢")};

    explicit StoryViewerModel(QObject *parent = nullptr);
    ~StoryViewerModel() override;

    QVariantList openingGroups() const;
    void setOpeningGroups(const QVariantList &groups);
    void setOpening(const QList<StoryGroup> &groups, int startGroup);

    bool closed() const { return m_closed; }
    const QList<StoryGroup> &shownGroups() const { return m_groups; }
    int groupCount() const { return int(m_groups.size()); }
    int currentGroup() const { return m_current; }
    int storyIndex() const { return m_index; }
    int storyCount() const;
    bool hasStory() const { return m_story.has_value(); }
    const std::optional<Story> &story() const { return m_story; }
    Story storyOrEmpty() const { return m_story.value_or(Story()); }
    double storyId() const { return m_story ? double(m_story->id) : 0; }
    qreal progress() const { return m_timer.progress(); }
    bool paused() const { return m_holds != 0; }
    bool isOwn() const;
    bool canDelete() const;
    bool canReply() const;
    QString authorName() const;
    QString authorAvatar() const;
    double authorSeed() const;
    bool authorOpens() const;
    QString timeText() const;
    QString viewsLabel() const;
    QString replyHint() const;
    QString replyText() const { return m_replyText; }
    void setReplyText(const QString &text);
    bool replyFocused() const { return m_replyFocused; }
    void setReplyFocused(bool focused);
    bool sending() const { return m_sending; }
    static QStringList reactions() { return reactionEmojis; }
    VideoState videoState() const { return m_video; }
    bool videoPlaying() const;

    StoryTimer &timer() { return m_timer; }

    QVariantList pageStories() const;
    int startCount() const { return m_starts; }
    // The story a group's page shows.
    Story storyOf(int group) const;
    // How full the bar of story `bar` of the current group is.
    Q_INVOKABLE qreal barFill(int bar) const;

    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Another group, as a swipe of the pages or a step past a group's end
    // asks; a position outside the groups closes the viewer.
    Q_INVOKABLE void goToGroup(int group);
    // A swipe of the pages settled on `group`; nothing outside the groups.
    Q_INVOKABLE void showGroup(int group);

    // The pointer on the story, each report with its position in the frame
    // and its time in ms: a press kept still holds the story until released;
    // a short press without much movement is a tap, its left part stepping
    // back and the rest on; a drag downwards that is still fast when it is
    // let go closes the viewer, however long it lasted.
    Q_INVOKABLE void pointerPressed(qreal x, qreal y, qreal ms);
    Q_INVOKABLE void pointerMoved(qreal x, qreal y, qreal ms);
    // The press has lasted: a hold, unless the pointer is already dragging.
    Q_INVOKABLE void pressHeld();
    Q_INVOKABLE void pointerReleased(qreal x, qreal y, qreal ms, qreal frameWidth);
    // The press was taken over (a swipe of the pages).
    Q_INVOKABLE void pointerCancelled();
    Q_INVOKABLE void tap(qreal x, qreal frameWidth);
    Q_INVOKABLE void swipeDown(qreal velocity);

    Q_INVOKABLE void close();
    Q_INVOKABLE void openAuthor();
    Q_INVOKABLE void openMention(const QString &username);
    Q_INVOKABLE void openLink(const QString &url);

    Q_INVOKABLE void sendReply();
    Q_INVOKABLE void react(const QString &emoji);
    Q_INVOKABLE void vote(int option);
    // Asks, then deletes the shown story.
    Q_INVOKABLE void remove();
    Q_INVOKABLE void showViewers();

    // What the player of story `id` found; reports about a story no longer
    // shown are stale and let be.
    Q_INVOKABLE void videoReady(double id);
    Q_INVOKABLE void videoFailed(double id);

    void hold(Hold reason);
    void release(Hold reason);

signals:
    void progressChanged();
    void pagesChanged();
    // The viewer should go.
    void closeRequested();
    // The reply field gives up its focus (a reply went, or the story was
    // tapped while it was typed).
    void replyDismissed();

protected:
    void onStart() override;

private:
    // Tells the views: `changed`, and `pagesChanged` when the stories on the
    // pages are not those last told.
    void announce();
    void regroup();
    void startStory();
    void runTimer();
    std::optional<qint64> viewerId() const;
    std::optional<User> author() const;
    // The actions' failures show as error toasts; nothing is raised.
    void report(std::exception_ptr failure);
    Job<void> runReply(qint64 id, QString text);
    Job<void> runReact(qint64 id, QString emoji);
    Job<void> runVote(Story story, int option);
    Job<void> runDelete(Story story);

    struct PointerSample {
        qreal x = 0;
        qreal y = 0;
        qreal ms = 0;
    };
    // Where the pointer went since it was pressed; empty while it is up.
    bool dragging() const;
    qreal releaseSpeed() const;

    QList<StoryGroup> m_opening;
    int m_startGroup = 0;
    QList<StoryGroup> m_groups;
    // The position in the opening of each group shown.
    QList<int> m_openingOf;
    int m_current = 0;
    // The opening's group shown as the current one, which keeps its page
    // when groups before it come and go.
    int m_currentOpening = 0;
    int m_index = 0;
    std::optional<Story> m_story;
    StoryTimer m_timer;
    int m_holds = 0;
    bool m_closed = false;
    bool m_pressHeld = false;
    QList<PointerSample> m_pointer;
    VideoState m_video = VideoNone;
    QString m_replyText;
    bool m_replyFocused = false;
    bool m_sending = false;
    bool m_voting = false;
    // The story being deleted, while the service is asked.
    std::optional<qint64> m_deleting;
    // Its group went with it: the viewer closes once the deletion is told.
    bool m_groupGone = false;
    QSet<qint64> m_deleted;
    QList<Story> m_told;
    int m_starts = 0;
    Guarded<StoriesController> m_stories;
    StoriesRepository *m_repository = nullptr;
};

} // namespace pelm
