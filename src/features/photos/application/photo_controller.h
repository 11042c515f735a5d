#pragma once

#include "core/models/async_value.h"
#include "core/models/media.h"
#include "core/models/reaction_taps.h"
#include "core/models/record_count_moves.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"
#include "features/photos/application/photo_list_controller.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace pelm {

// The kind the service gives a photo in engagement requests (bookmarks,
// reactions, reports).
inline const QString kPhotoType = QStringLiteral("photo");

// A description or place the service may leave out or send empty.
inline bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

class CommentCountBumps;
class EngagementRepository;
class PhotosRepository;
struct CommentsSource;

// The lists a photo may stand in, in this order: its album's, its owner's
// (a user's by user name, a community's by slug) and the bookmarks.
QList<PhotoSource> photoListSourcesOf(const Photo &photo);

// The address to share for a photo: its album's page on the service when it
// lies in an album, else its picture; none when it has neither, so that
// nothing is copied and no copy is claimed.
std::optional<QString> photoLink(const Photo &photo);

// One photo by its id, for the viewer, loaded when made, and every action on
// it. Reactions and bookmarks show at once; everything else waits for the
// service. Each new version of the photo goes into the open lists that may
// hold it; a deleted photo leaves them. Comments written or deleted under it
// move its comment count.
class PhotoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A photo comes from photoProvider.")
    Q_PROPERTY(qint64 photoId READ photoId CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
    Q_PROPERTY(pelm::Photo photo READ photoOrEmpty NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(int errorStatus READ errorStatus NOTIFY changed)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить фото.");
    // Far above any real thread, and still exact as a number in QML.
    static constexpr qint64 maxComments = qint64(1) << 30;

    PhotoController(qint64 id, ProviderContainer &container, PhotosRepository &photos, EngagementRepository &engagement,
                    CommentCountBumps *bumps, QObject *parent = nullptr);

    qint64 photoId() const { return m_id; }
    // Loading, loaded or failed; a failed reload keeps the photo shown
    // before.
    const AsyncValue<Photo> &state() const { return m_state; }
    // The photo every action works on: the loaded one, or the one kept over
    // a failed reload; none while the first load runs or after it failed.
    const std::optional<Photo> &photo() const { return m_state.value; }

    bool loading() const { return m_state.isLoading(); }
    bool hasPhoto() const { return m_state.hasValue(); }
    Photo photoOrEmpty() const { return m_state.value.value_or(Photo()); }
    bool hasError() const { return m_state.hasError(); }
    std::optional<ApiException> error() const;
    QString errorMessage() const;
    int errorStatus() const;

    // Fetches the photo again without showing loading; the failure becomes
    // the state, over the photo held. The open lists are left alone. An
    // answer older than a change made meanwhile is dropped. Never fails.
    Job<void> reload();
    // No caption removes it. Takes the service's counts and flags, but for
    // a reaction or bookmark the viewer set after the caption went out.
    Job<void> describe(std::optional<QString> caption);
    // Optimistic; the taps go to the service one after another
    // (ReactionTaps), and a failure moves back only its own tap and raises.
    Job<void> react(std::optional<QString> emoji);
    // Optimistic; a failure puts back the bookmark and raises.
    Job<void> toggleBookmark();
    // Once the service agreed, the photo's picture is the cover of its
    // album's open page and cards; the photo itself stays as it is.
    Job<void> setCover();
    // Takes the answer as describe does.
    Job<void> setAvatar();
    // Drops the photo from the open lists once the service agreed, and its
    // album's card counts one photo fewer; its own state stays (the viewer
    // moves on).
    Job<void> remove();

    // The open lists of the held photo, as they are now.
    QList<Handle<PhotoListController>> openLists() const;

signals:
    void changed();

private:
    // Publishes the photo: the state and every open list that may hold it.
    void set(const Photo &photo);
    // The held photo changed by `change`; nothing when none is held.
    void update(const std::function<Photo(const Photo &)> &change);
    // The viewer's own mark (a reaction, a bookmark) changed by `change`,
    // stamped in `markedAt`.
    void mark(quint64 &markedAt, const std::function<Photo(const Photo &)> &change);
    // The counts and flags of the service's answer, asked at `askedAt`, over
    // the held photo; a mark the viewer set since stays.
    void merge(const Photo &answer, quint64 askedAt);
    void setState(AsyncValue<Photo> next);
    void followBumps(const CommentsSource &source, quint64 sentAt, qint64 delta);

    qint64 m_id;
    ProviderContainer &m_container;
    PhotosRepository &m_photos;
    EngagementRepository &m_engagement;
    AsyncValue<Photo> m_state;
    // Every change of the held photo renews it: a load asked before brings
    // an older copy.
    Latest m_basis;
    // Comments written and deleted under it, for answers asked before.
    CountedRecord<Photo> m_comments{&Photo::commentsCount, maxComments};
    ReactionTaps m_reactions;
    // When the viewer last set the reaction, and the bookmark (ChangeClock):
    // an answer asked before keeps the one shown.
    quint64 m_reactedAt = 0;
    quint64 m_bookmarkedAt = 0;
    // Set when the session ends: lists of the same name in the next session
    // are none of this photo's business.
    bool m_sessionEnded = false;
};

// Per account; lives while a view watches the photo, and opening it again
// loads it afresh.
extern const Family<PhotoController, qint64> photoProvider;

} // namespace pelm
