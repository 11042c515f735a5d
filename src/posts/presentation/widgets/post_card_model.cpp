/*
 * Shows one cached post as a card and carries out what the user asks of it. Once the card has
 * started, follow() holds the cache entry of m_postId and passes on its changed() signal; the
 * getters read that entry afresh, so the card keeps no copy of the post. Actions lock m_actions
 * and go through run(), which ties the outcome to the card's place or, without one, to the card. A
 * list may give the card another post while a sheet or dialog is open, so their callbacks carry
 * the id or the post they were opened for.
 */
#include "posts/presentation/widgets/post_card_model.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/utils/open_external.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "core/providers/session.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"
#include "posts/application/post_sharing.h"
#include "posts/data/posts_repository.h"
#include "posts/presentation/widgets/feed_sheets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

namespace pelm {

namespace {

QVariantMap label(const char *icon, const QString &text)
{
    return {{QStringLiteral("icon"), QLatin1String(icon)}, {QStringLiteral("text"), text}};
}

bool isMine(const Post &post, std::optional<qint64> viewerId)
{
    // With nobody signed in no post counts as the viewer's own, so the menu treats such a reader
    // like any stranger.
    return viewerId && post.author.id == *viewerId;
}

// The address a post's source is muted by: the community's slug on its
// wall, else the author's user name; empty when it has none.
QString sourceAddress(const Post &post)
{
    // The owner is dereferenced only behind onCommunityWall(), here and in the getters below; keep
    // that order when adding another.
    if (post.onCommunityWall())
        return post.owner->slugOrEmpty();
    return post.author.usernameOrEmpty();
}

// The outcome of an action, without the post it answers with; awaited for
// whoever the outcome belongs to, which may outlive the card.
Job<void> withoutResult(const QObject *owner, Job<Post> action)
{
    (void)owner;
    // The returned post is dropped, but an exception still reaches whoever awaits this job.
    co_await action;
}

// A delete told to the place while it is on its way, and when it failed.
Job<void> announcedDelete(const QObject *owner, QPointer<PostPlace> place, Job<void> request, qint64 postId)
{
    (void)owner;
    // The place is a QPointer and is tested again after the wait, since it may be destroyed while
    // the request runs.
    if (place)
        emit place->deleting(double(postId), true);
    // Success sends no deleting(false): the place then hears removed() from the follow-up that
    // removes() builds. Only a failure takes the announcement back.
    try {
        co_await request;
    } catch (...) {
        if (place)
            emit place->deleting(double(postId), false);
        // Passed on so that the caller sees a failed delete and not a finished one.
        throw;
    }
}

QVariantList nonLinks(const QList<Attachment> &attachments)
{
    QVariantList out;
    for (const Attachment &attachment : attachments) {
        if (!attachment.isLink())
            out.append(QVariant::fromValue(attachment));
    }
    return out;
}

} // namespace

PostCardModel::PostCardModel(QObject *parent)
    : ScreenModel(parent), m_actions(container().guard(postActionsProvider))
{
    // Nothing shown depends on who is signed in (the menu asks when it
    // opens), so a session change redraws no card.
}

PostCardModel::~PostCardModel() = default;

void PostCardModel::setPostId(double id)
{
    // QML hands ids over as doubles, which hold whole numbers exactly up to 2^53.
    const auto next = qint64(id);
    if (next == m_postId)
        return;
    m_postId = next;
    emit postIdChanged();
    // Before the start only the id is remembered; onStart() then follows whichever id was set
    // last.
    if (m_started)
        follow();
}

void PostCardModel::setPlace(PostPlace *place)
{
    if (m_place == place)
        return;
    // An action already under way keeps the place it was started with, because removes() and
    // announcedDelete() hold their own pointer to it.
    m_place = place;
    emit changed();
}

void PostCardModel::onStart()
{
    m_started = true;
    follow();
}

void PostCardModel::follow()
{
    // Other holders may keep the old entry alive after this card lets go, and its signal would
    // then go on redrawing the card for a post it no longer shows.
    if (m_entry)
        disconnect(m_entry.get(), nullptr, this, nullptr);
    m_entry.reset();
    // Id 0 stands for no post: the card is left without an entry and present() is false.
    if (m_postId != 0) {
        m_entry = container().acquire(postProvider, m_postId);
        connect(m_entry.get(), &PostEntry::changed, this, &PostCardModel::changed);
    }
    // Sent with or without an entry, since what the getters read has just been replaced.
    emit changed();
}

bool PostCardModel::present() const
{
    return m_entry && m_entry->present();
}

Post PostCardModel::post() const
{
    // Without an entry this is a default Post, which lets the getters skip a null check; code that
    // acts on the post asks present() first.
    return m_entry ? m_entry->post() : Post();
}

std::optional<qint64> PostCardModel::viewerId() const
{
    return container().read(sessionProvider).viewerId();
}

QVariantList PostCardModel::labelsOf(const Post &post)
{
    QVariantList out;
    // The labels do not exclude each other: a pinned post that also waits for approval gets the
    // pin first, then the hourglass.
    if (post.isPinned)
        out.append(label("pin", QStringLiteral("Закреплено")));
    if (post.isScheduled) {
        out.append(label("clock", post.scheduledAt ? QStringLiteral("Выйдет ") + humanFuture(*post.scheduledAt)
                                                   : QStringLiteral("Отложена")));
    }
    if (post.isSuggested)
        out.append(label("hourglass", QStringLiteral("На рассмотрении")));
    return out;
}

QVariantList PostCardModel::labels() const
{
    return present() ? labelsOf(post()) : QVariantList();
}

QString PostCardModel::title() const
{
    const Post shown = post();
    // On a community's wall the post goes under the community's name, and the picture and seed
    // below follow the same choice so that the three agree.
    return shown.onCommunityWall() ? shown.owner->name : shown.author.name;
}

QString PostCardModel::avatarUrl() const
{
    const Post shown = post();
    return shown.onCommunityWall() ? shown.owner->avatarUrlOrEmpty() : shown.author.avatarUrlOrEmpty();
}

double PostCardModel::avatarSeed() const
{
    const Post shown = post();
    return double(shown.onCommunityWall() ? shown.owner->id : shown.author.id);
}

QString PostCardModel::timeLine() const
{
    const Post shown = post();
    const QString time = shown.createdAt ? humanTime(*shown.createdAt) : QString();
    // The title names the community here, so the author is named beside the time. A post without a
    // creation time leaves the part after the dot empty.
    if (shown.onCommunityWall())
        return shown.author.name + QStringLiteral(" · ") + time;
    return time;
}

bool PostCardModel::ownerLinked() const
{
    // These tests mirror the branches of openOwner(); change both together, or a name will look
    // tappable and lead nowhere. A community without a slug falls back to its author's page.
    const Post shown = post();
    if (shown.onCommunityWall() && !shown.owner->slugOrEmpty().isEmpty())
        return true;
    return shown.author.hasUsername();
}

QVariantList PostCardModel::media() const
{
    return nonLinks(post().attachments);
}

QString PostCardModel::likeEmojis() const
{
    const Post shown = post();
    // The count decides, so a summary still listing emojis is not drawn once no likes remain.
    if (shown.likesCount <= 0)
        return {};
    return shown.reactionSummary.join(QString());
}

bool PostCardModel::hasRepost() const
{
    // Goes by the id and not by the original itself, so a repost still counts as one after its
    // original was deleted.
    return post().originalPostId.has_value();
}

QVariant PostCardModel::original() const
{
    return post().originalVariant();
}

QVariantList PostCardModel::originalMedia() const
{
    const Post shown = post();
    return shown.original ? nonLinks(shown.original->attachments) : QVariantList();
}

QString PostCardModel::originalTime() const
{
    const Post shown = post();
    if (!shown.original || !shown.original->createdAt)
        return {};
    return humanTime(*shown.original->createdAt);
}

QString PostCardModel::sourceName(const Post &post)
{
    return post.onCommunityWall() ? post.owner->name : post.author.name;
}

QVariantList PostCardModel::menuEntries(const Post &post, std::optional<qint64> viewerId, bool inFeed)
{
    // The entries depend only on the three arguments. For a published post outside the feed, with
    // no rights and nobody signed in, they come out as share, divider, report, divider, copy,
    // site.
    const bool mine = isMine(post, viewerId);
    QVariantList out;
    // A divider opens a group only below other entries.
    const auto group = [&out] {
        if (!out.isEmpty())
            out.append(QVariantMap{{QStringLiteral("divider"), true}});
    };
    // The last string of an entry is the key menuChosen() compares against. A key changed here
    // alone leaves an entry that does nothing.
    if (post.isScheduled && mine)
        out.append(menuEntry(QStringLiteral("Опубликовать сейчас"), "send", "publish"));
    if (post.can.pin && !post.isScheduled)
        out.append(menuEntry(post.isPinned ? QStringLiteral("Открепить") : QStringLiteral("Закрепить"), "pin", "pin"));
    // A repost is never offered for editing, whatever the rights say.
    if (post.can.edit && !post.originalPostId)
        out.append(menuEntry(QStringLiteral("Изменить"), "edit", "edit"));
    if (post.can.delete_)
        out.append(menuEntry(QStringLiteral("Удалить"), "trash", "delete", MenuTone::danger));
    if (inFeed) {
        // Opens with a divider only if one of the entries above was added; otherwise hiding is the
        // first line of the menu.
        group();
        out.append(menuEntry(QStringLiteral("Скрыть из ленты"), "x", "hide"));
        // Muting works by address, so a source without one gets no entry, and neither does the
        // viewer's own post.
        if (!mine && !sourceAddress(post).isEmpty()) {
            const QString name = sourceName(post);
            if (post.sourceMuted)
                out.append(menuEntry(QStringLiteral("Вернуть в ленту: ") + name, "bell", "unmute"));
            else
                out.append(menuEntry(QStringLiteral("Не показывать: ") + name, "bell-off", "mute"));
        }
    }
    // A post not yet out (scheduled, or waiting for a community's approval)
    // has nothing to show in a conversation.
    if (!post.isScheduled && !post.isSuggested) {
        group();
        out.append(menuEntry(QStringLiteral("Поделиться в сообщении"), "messages", "share"));
    }
    if (!mine) {
        group();
        out.append(menuEntry(QStringLiteral("Пожаловаться"), "flag", "report"));
    }
    group();
    out.append(menuEntry(QStringLiteral("Скопировать ссылку"), "paperclip", "copy"));
    out.append(menuEntry(QStringLiteral("Открыть на сайте"), "external-link", "site"));
    return out;
}

void PostCardModel::openOwner()
{
    // The community's page comes first, then the author's; with neither address the tap does
    // nothing.
    const Post shown = post();
    if (shown.onCommunityWall() && !shown.owner->slugOrEmpty().isEmpty())
        navigator().push(AppRoutes::communityPath(shown.owner->slugOrEmpty()));
    else if (shown.author.hasUsername())
        navigator().push(AppRoutes::userPath(shown.author.usernameOrEmpty()));
}

void PostCardModel::openPost()
{
    if (present())
        navigator().push(AppRoutes::postPath(m_postId));
}

void PostCardModel::openOriginal()
{
    const Post shown = post();
    if (shown.original)
        navigator().push(AppRoutes::postPath(shown.original->id));
}

// An action that takes the post out of where it is shown: the outcome
// belongs to the post it was started for, whatever the card shows by the
// time it ends (a list recycles its cards), and to the card's place, which
// may outlive the card.
std::function<void()> PostCardModel::removes(qint64 postId)
{
    // The place is captured instead of the card, so the signal can still be sent after the card is
    // destroyed. If the place is gone too, nothing happens.
    if (m_place)
        return [place = m_place, postId] {
            if (place)
                emit place->removed(double(postId));
        };
    // Uses the card itself, which fits run(): without a place the action belongs to the card as
    // well.
    return [this, postId] { emit removed(double(postId)); };
}

void PostCardModel::run(Job<void> action, QPointer<QObject> control, QString doneText, std::function<void()> then)
{
    // With a place, the place also stands in for the control, because the tapped tile may
    // disappear with its card before the answer comes.
    if (m_place)
        runUserAction(m_place, std::move(action), m_place.data(), std::move(doneText), std::move(then));
    else
        runUserAction(this, std::move(action), std::move(control), std::move(doneText), std::move(then));
}

void PostCardModel::toggleLike(QQuickItem *tile)
{
    if (const auto actions = m_actions.lock(); actions && present())
        run(actions->toggleLike(post()), tile);
}

void PostCardModel::pickReaction(QQuickItem *tile)
{
    if (!present())
        return;
    // Remembered so that a reaction picked after the card moved to another post is dropped and not
    // given to the wrong one.
    const qint64 id = m_postId;
    showReactionPicker(tile, post().myReaction, this, [this, tile = QPointer<QObject>(tile), id](const QVariant &emoji) {
        const auto actions = m_actions.lock();
        // An invalid value means nothing was picked. The post is read again here, so the action
        // works on its cached state at the time of the choice.
        if (actions && emoji.isValid() && present() && m_postId == id)
            run(actions->react(post(), emoji.toString()), tile);
    });
}

void PostCardModel::openReactors(QQuickItem *tile)
{
    if (!present() || post().likesCount == 0)
        return;
    // The page loader captures the repository and the id but not the card, so it can fetch further
    // pages whatever the card shows by then. It does need the repository to outlive the sheet.
    PostsRepository *repository = &container().read(postsRepositoryProvider);
    const qint64 id = m_postId;
    showReactorsSheet(tile, [repository, id](int page) { return repository->reactors(id, page); });
}

void PostCardModel::share(QQuickItem *tile)
{
    if (!present() || post().isScheduled)
        return;
    const qint64 id = m_postId;
    showRepostSheet(tile, this, [this, tile = QPointer<QObject>(tile), id](const QVariant &comment) {
        const auto actions = m_actions.lock();
        // repost() answers with a post while run() takes a job without a result, hence the
        // wrapper.
        if (actions && comment.isValid() && present() && m_postId == id)
            run(withoutResult(owner(), actions->repost(post(), comment.toString())), tile, repostedText);
    });
}

void PostCardModel::toggleBookmark(QQuickItem *tile)
{
    if (const auto actions = m_actions.lock(); actions && present())
        run(actions->toggleBookmark(post()), tile);
}

void PostCardModel::openMenu(QQuickItem *tile)
{
    if (!present())
        return;
    const qint64 id = m_postId;
    // The entries are built from the post and the viewer at this moment; a later change does not
    // alter a menu already open.
    Dialogs::showAppMenu(tile, menuEntries(post(), viewerId(), m_inFeed), this,
                         [this, tile = QPointer<QObject>(tile), id](const QVariant &key) {
                             if (key.isValid() && m_postId == id)
                                 menuChosen(key.toString(), tile);
                         });
}

void PostCardModel::menuChosen(const QString &key, QPointer<QObject> tile)
{
    const auto actions = m_actions.lock();
    if (!actions || !present())
        return;
    // One copy serves the whole choice, so texts and callbacks below keep speaking of this post
    // even if the card moves on.
    const Post chosen = post();
    if (key == QLatin1String("publish")) {
        // Publishing also counts as leaving the place, just like deleting or hiding.
        run(withoutResult(owner(), actions->publishNow(chosen)), tile, publishedText, removes(chosen.id));
    } else if (key == QLatin1String("pin")) {
        run(actions->togglePin(chosen), tile);
    } else if (key == QLatin1String("edit")) {
        navigator().push(AppRoutes::editPath(chosen.id));
    } else if (key == QLatin1String("delete")) {
        // The callback keeps the id and does not compare it with the card's: a confirmed delete
        // goes to the post the question was about, even if the card now shows another.
        Dialogs::confirm(qobject_cast<QQuickItem *>(tile.data()), deleteQuestion, {}, this,
                         [this, tile, id = chosen.id](const QVariant &confirmed) {
                             // Locked anew, because the lock taken above is not held while the
                             // question is open.
                             if (const auto actions = m_actions.lock(); actions && confirmed.toBool())
                                 run(announcedDelete(owner(), m_place, actions->deletePost(id), id), tile, deletedText,
                                     removes(id));
                         });
    } else if (key == QLatin1String("hide")) {
        run(actions->hide(chosen), tile, hiddenText, removes(chosen.id));
    } else if (key == QLatin1String("mute")) {
        run(actions->muteSource(chosen), tile, QStringLiteral("Больше не показываем: ") + sourceName(chosen),
            removes(chosen.id));
    } else if (key == QLatin1String("unmute")) {
        // No removes() here, unlike muting: the post stays where it is and only its source returns
        // to the feed.
        run(actions->unmuteSource(chosen), tile, sourceName(chosen) + QStringLiteral(" снова в ленте"));
    } else if (key == QLatin1String("share")) {
        sharePost(qobject_cast<QQuickItem *>(tile.data()), chosen, this);
    } else if (key == QLatin1String("report")) {
        showReportSheet(qobject_cast<QQuickItem *>(tile.data()), QStringLiteral("запись"), this,
                        [this, tile, chosen](const QVariant &reason) {
                            // The report carries the copied post, so it too reaches the one it was
                            // opened for. Without a reason nothing is sent.
                            if (const auto actions = m_actions.lock(); actions && reason.isValid())
                                run(actions->report(chosen, reason.toString()), tile, reportedText);
                        });
    } else if (key == QLatin1String("copy")) {
        // A post without an address has nothing to copy: the clipboard keeps
        // what it held and no success is claimed.
        if (chosen.urlOrEmpty().isEmpty())
            return;
        QGuiApplication::clipboard()->setText(chosen.urlOrEmpty());
        showSnack(tile.data(), copiedText);
    } else if (key == QLatin1String("site")) {
        // As with copying, a post without an address makes this entry do nothing.
        if (!chosen.urlOrEmpty().isEmpty())
            openExternal(tile.data(), chosen.urlOrEmpty());
    }
}

} // namespace pelm
