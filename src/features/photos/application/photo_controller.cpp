/*
 * Holds the state of one photo and runs the viewer's actions on it. A load only replaces the
 * state, while a change made here passes through update and set, which also hand the new photo to
 * the lists that are open. Requests take a ChangeClock or CountMoves stamp before they go out, and
 * the answer is later weighed against what was changed meanwhile. So a stamp must be taken before
 * the co_await, never after it.
 */
#include "features/photos/application/photo_controller.h"

#include "core/config/env.h"
#include "core/models/change_clock.h"
#include "core/network/error_text.h"
#include "features/photos/application/albums_controller.h"
#include "features/photos/data/photos_repository.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"
#include "posts/data/engagement_repository.h"

namespace pelm {

// The bookmarks are added whatever the photo holds, so the result is never empty. A photo in album
// 7 whose owner has the user name "ann" and no slug gives album 7, user ann, bookmarks. These are
// only places to look: openLists keeps those that are open.
QList<PhotoSource> photoListSourcesOf(const Photo &photo)
{
    QList<PhotoSource> sources;
    if (photo.albumId)
        sources.append(PhotoSource::album(*photo.albumId));
    if (photo.owner && present(photo.owner->username))
        sources.append(PhotoSource::user(*photo.owner->username));
    if (photo.owner && present(photo.owner->slug))
        sources.append(PhotoSource::community(*photo.owner->slug));
    sources.append(PhotoSource::bookmarks());
    return sources;
}

// The album wins even when the photo has a picture address: album 12 gives the base address
// followed by "/albums/12". An empty picture address counts as none.
std::optional<QString> photoLink(const Photo &photo)
{
    if (photo.albumId)
        return Env::apiBaseUrl() + QStringLiteral("/albums/") + QString::number(*photo.albumId);
    if (present(photo.url))
        return *photo.url;
    return std::nullopt;
}

PhotoController::PhotoController(qint64 id, ProviderContainer &container, PhotosRepository &photos,
                                 EngagementRepository &engagement, CommentCountBumps *bumps, QObject *parent)
    : QObject(parent), m_id(id), m_container(container), m_photos(photos), m_engagement(engagement)
{
    // The flag is never set back, so an action still waiting for its answer when the session ends
    // finds it and leaves the lists and album cards alone.
    connect(&m_container, &ProviderContainer::accountStateDropped, this, [this] { m_sessionEnded = true; });
    // Without `bumps` the comment count changes only with the answers of the service.
    if (bumps)
        connect(bumps, &CommentCountBumps::bumped, this, &PhotoController::followBumps);
    reload();
}

std::optional<ApiException> PhotoController::error() const
{
    // The status and the stored exception must both be there; a state with only one of them
    // reports no error.
    if (!m_state.hasError() || !m_state.error)
        return std::nullopt;
    return ApiException::fromFailure(m_state.error, loadFailedText);
}

QString PhotoController::errorMessage() const
{
    return m_state.hasError() && m_state.error ? errorText(m_state.error, loadFailedText) : QString();
}

int PhotoController::errorStatus() const
{
    // 0 stands both for no failure and for a failure that carries no status code, so hasError has
    // to tell the two apart.
    const auto failure = error();
    return failure ? failure->statusCode.value_or(0) : 0;
}

void PhotoController::setState(AsyncValue<Photo> next)
{
    // The state is replaced before the signal, so whoever reads it in a slot gets the new one.
    m_state = std::move(next);
    emit changed();
}

Job<void> PhotoController::reload()
{
    // Renewing makes the tickets of earlier loads stale, so of two overlapping loads only the
    // later one may set the state. A change published by set does the same to this load.
    const Latest::Ticket ticket = m_basis.renew();
    // Taken before the request, so that comments written or deleted while it runs can be told from
    // those the answer may already count.
    const quint64 askedAt = ChangeClock::now();
    try {
        const Photo photo = co_await m_photos.photo(m_id);
        if (m_basis.isCurrent(ticket))
            setState({AsyncStatus::data, m_comments.on(photo, askedAt), nullptr});
    } catch (...) {
        const auto failure = std::current_exception();
        // A cancelled or overtaken load must not put an error over a state that is newer than its
        // request.
        if (isCancellation(failure) || !m_basis.isCurrent(ticket))
            co_return;
        // The photo shown stays on screen; only the failure is added.
        setState({AsyncStatus::error, m_state.value, failure});
    }
}

// Nothing is shown before the answer, so a failure needs no undoing and goes on to the caller. The
// stamp is read before the request: a reaction or bookmark set while it runs gets a later one, and
// merge keeps it.
Job<void> PhotoController::describe(std::optional<QString> caption)
{
    if (!m_state.value)
        co_return;
    const quint64 askedAt = ChangeClock::now();
    const Photo answer = co_await m_photos.describe(m_id, std::move(caption));
    merge(answer, askedAt);
}

Job<void> PhotoController::react(std::optional<QString> emoji)
{
    if (!m_state.value)
        co_return;
    co_await m_reactions.tap(m_id, m_state.value->myReaction, std::move(emoji),
                             {.show = [this](const ReactionStep &step) {
                                  // Capturing `step` by reference holds because mark calls the
                                  // function before it returns and does not store it.
                                  mark(m_reactedAt, [&step](const Photo &p) { return step.on(p); });
                              },
                              .send = [this](std::optional<QString> sent, std::optional<QString>) {
                                  return m_engagement.react(EngagementTarget::photo(m_id), std::move(sent));
                              }});
}

Job<void> PhotoController::toggleBookmark()
{
    const std::optional<Photo> held = m_state.value;
    if (!held)
        co_return;
    // Read once, before the first change: the request and the rollback both go by this value,
    // whatever the state becomes during the wait.
    const bool was = held->isBookmarked;
    // The flip is stamped now and again once the service agreed. With stamps 11 and 14, the answer
    // to a caption sent at 12 still leaves the bookmark shown, since 14 > 12.
    mark(m_bookmarkedAt, [was](const Photo &p) { return withEngagement(p, {.isBookmarked = !was}); });
    try {
        if (was)
            co_await m_engagement.unbookmark(kPhotoType, m_id);
        else
            co_await m_engagement.bookmark(kPhotoType, m_id);
        // The service has it now; an answer asked before may not.
        m_bookmarkedAt = ChangeClock::tick();
    } catch (...) {
        // Going back is a change of its own: it takes a new stamp and reaches the open lists as
        // the flip did, before the failure is passed on.
        mark(m_bookmarkedAt, [was](const Photo &p) { return withEngagement(p, {.isBookmarked = was}); });
        throw;
    }
}

Job<void> PhotoController::setCover()
{
    if (!m_state.value)
        co_return;
    // A copy, because the held photo may be replaced during the wait; the album and picture used
    // below are those at the time of the call.
    const Photo photo = *m_state.value;
    co_await m_photos.setCover(m_id);
    // The answer may be anything: what the album shows is the photo's own
    // picture, and its count is left to the loads and the moves made here.
    if (!photo.albumId || m_sessionEnded)
        co_return;
    if (const auto album = openPhotoList(m_container, PhotoSource::album(*photo.albumId)))
        album->coverChosen(photo.id, photo.url);
    showAlbumCover(m_container, *photo.albumId, photo.id, photo.url);
}

// The avatar flag comes only with the answer, through merge, so a failure leaves the photo as it
// was.
Job<void> PhotoController::setAvatar()
{
    if (!m_state.value)
        co_return;
    const quint64 askedAt = ChangeClock::now();
    const Photo answer = co_await m_photos.setAvatar(m_id);
    merge(answer, askedAt);
}

Job<void> PhotoController::remove()
{
    if (!m_state.value)
        co_return;
    // Read before the wait, so that the card counted down is that of the album the photo lay in
    // when the deletion was asked.
    const std::optional<qint64> albumId = m_state.value->albumId;
    const quint64 sentAt = CountMoves::sent();
    co_await m_photos.deletePhoto(m_id);
    // The lists are looked up after the answer, so one opened during the request is included and
    // one closed since is skipped.
    for (const Handle<PhotoListController> &list : openLists())
        list->remove(m_id, sentAt);
    if (albumId && !m_sessionEnded)
        movePhotoCount(m_container, *albumId, sentAt, -1);
}

QList<Handle<PhotoListController>> PhotoController::openLists() const
{
    QList<Handle<PhotoListController>> open;
    if (!m_state.value || m_sessionEnded)
        return open;
    for (const PhotoSource &source : photoListSourcesOf(*m_state.value)) {
        if (auto list = openPhotoList(m_container, source))
            open.append(std::move(list));
    }
    return open;
}

void PhotoController::set(const Photo &photo)
{
    // The ticket is not kept: renewing only serves to make a load in flight drop its answer, which
    // would otherwise undo this change.
    m_basis.renew();
    // This also clears the failure of an earlier reload, as the state becomes plain data again.
    setState({AsyncStatus::data, photo, nullptr});
    for (const Handle<PhotoListController> &list : openLists())
        list->put(photo);
}

void PhotoController::update(const std::function<Photo(const Photo &)> &change)
{
    // `change` returns a new photo before set replaces the held one, so it can read the old one
    // throughout.
    if (m_state.value)
        set(change(*m_state.value));
}

void PhotoController::mark(quint64 &markedAt, const std::function<Photo(const Photo &)> &change)
{
    // Stamped before the photo is published, so a slot of changed() that starts a request gets a
    // stamp no earlier than this mark.
    markedAt = ChangeClock::tick();
    update(change);
}

void PhotoController::merge(const Photo &asAnswered, quint64 askedAt)
{
    // Comments written or deleted here since `askedAt` are worked into the answer's count first,
    // before it replaces the one shown.
    const Photo answer = m_comments.on(asAnswered, askedAt);
    // The answer is laid over the photo as it is now, not as it was when asked. Only the
    // description, the avatar flag and the engagement part are taken; the rest stays.
    // `clearDescription` is what lets a removed caption empty the field.
    update([this, &answer, askedAt](const Photo &p) {
        Photo merged = p.copyWith(
            {.clearDescription = !answer.description, .description = answer.description, .isAvatar = answer.isAvatar});
        // Everything people did with it, as the service counts it now, but
        // for the viewer's own reaction and bookmark set after it was asked,
        // which the answer cannot know of: the reaction shown moves the
        // answer's counts once.
        static_cast<Engagement &>(merged) = answer;
        // The comparison is strict: asked at 20, a reaction stamped 21 is kept, while one stamped
        // 20 or earlier gives way to the answer.
        if (m_reactedAt > askedAt)
            merged = reactionMoved(merged, p.myReaction);
        if (m_bookmarkedAt > askedAt)
            merged.isBookmarked = p.isBookmarked;
        return merged;
    });
}

void PhotoController::followBumps(const CommentsSource &source, quint64 sentAt, qint64 delta)
{
    // The signal carries bumps for other sources too, so both the kind and the id must match: a
    // post may have the same number as this photo.
    if (source.kind != CommentsSource::Kind::photo || source.id != m_id)
        return;
    // A move of 0 must not reach update: it would renew the basis and make a running load drop its
    // answer for no change.
    if (const qint64 move = m_comments.landed(sentAt, delta))
        update([this, move](const Photo &p) { return m_comments.moved(p, move); });
}

const Family<PhotoController, qint64> photoProvider{
    "photo",
    [](ProviderContainer &c, const qint64 &id) {
        return std::make_unique<PhotoController>(id, c, c.read(photosRepositoryProvider),
                                                 c.read(engagementRepositoryProvider),
                                                 &c.read(commentCountBumpsProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
