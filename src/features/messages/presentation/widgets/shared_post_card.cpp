/*
 * Feeds the card of a post shared into a conversation. A SharedPost, one per post id through the
 * provider family, takes its post from the cache or fetches it in a coroutine and then emits
 * changed(). The card model acquires the member for its id once started, again whenever the id
 * changes, and passes changed() on to its view. Its display getters go through post(), which is
 * null until the post is ready; note() then tells the state.
 */
#include "features/messages/presentation/widgets/shared_post_card.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/network/api_exception.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"

namespace pelm {

SharedPost::SharedPost(PostCache &cache, PostActions &actions, qint64 id, QObject *parent)
    : QObject(parent), m_id(id)
{
    if (auto cached = cache.get(id)) {
        m_post = std::move(cached);
        m_state = State::ready;
        // No signal here: nothing can be connected during construction, and follow() emits its own
        // after connecting.
        return;
    }
    load(actions);
}

Job<void> SharedPost::load(PostActions &actions)
{
    try {
        Post post = co_await actions.reload(m_id);
        m_post = std::move(post);
        m_state = State::ready;
    } catch (const ApiException &failure) {
        // A failure without a status counts as 0 and so ends as failed, not gone.
        const int status = failure.statusCode.value_or(0);
        m_state = status == 404 || status == 403 ? State::gone : State::failed;
    } catch (const JobCancelled &) {
        // Rethrown ahead of the catch-all, so a cancelled load neither turns into failed nor
        // reaches the emit below.
        throw;
    } catch (...) {
        m_state = State::failed;
    }
    emit changed();
}

const Family<SharedPost, qint64> sharedPostProvider{
    "sharedPost",
    [](ProviderContainer &c, const qint64 &id) {
        return std::make_unique<SharedPost>(c.read(postCacheProvider), c.read(postActionsProvider), id);
    }};

SharedPostCardModel::SharedPostCardModel(QObject *parent) : ScreenModel(parent) {}

SharedPostCardModel::~SharedPostCardModel() = default;

void SharedPostCardModel::setPostId(double id)
{
    const auto next = qint64(id);
    if (next == m_postId)
        return;
    m_postId = next;
    emit postIdChanged();
    // Before the start the id is only stored; onStart() then follows it.
    if (m_started)
        follow();
}

void SharedPostCardModel::onStart()
{
    m_started = true;
    follow();
}

void SharedPostCardModel::follow()
{
    // Other cards may keep the old member alive, and its changes would still reach this card if
    // the connection stayed.
    if (m_shared)
        disconnect(m_shared.get(), nullptr, this, nullptr);
    // The new member first: a card that keeps its id keeps its member.
    Handle<SharedPost> next = m_postId > 0 ? container().acquire(sharedPostProvider, m_postId) : nullptr;
    m_shared = std::move(next);
    if (m_shared)
        connect(m_shared.get(), &SharedPost::changed, this, &SharedPostCardModel::changed);
    // Needed even when nothing is loading: a member served from the cache stays silent, and an id
    // of 0 has no member at all.
    emit changed();
}

const Post *SharedPostCardModel::post() const
{
    // Points into the member's own storage, so use it at once and don't keep it across follow().
    return m_shared && m_shared->post() ? &*m_shared->post() : nullptr;
}

bool SharedPostCardModel::hasPost() const
{
    return post() != nullptr;
}

QString SharedPostCardModel::note() const
{
    const Post *p = post();
    if (!p) {
        if (!m_shared || m_shared->state() == SharedPost::State::loading)
            return loadingText;
        return m_shared->state() == SharedPost::State::gone ? goneText : failedText;
    }
    // A first picture without an address counts as no picture, so such a post without text still
    // gets a note.
    if (!body().isEmpty() || !imageUrl().isEmpty())
        return {};
    return p->poll ? pollText : postText;
}

double SharedPostCardModel::authorId() const
{
    const Post *p = post();
    return p ? double(p->author.id) : 0;
}

QString SharedPostCardModel::authorAvatar() const
{
    const Post *p = post();
    return p ? p->author.avatarUrl.value_or(QString()) : QString();
}

QString SharedPostCardModel::title() const
{
    const Post *p = post();
    if (!p)
        return {};
    // The owner is read only once onCommunityWall() holds; a nameless community falls back to the
    // author's name.
    if (p->onCommunityWall() && !p->owner->name.isEmpty())
        return p->owner->name;
    return p->author.name;
}

QString SharedPostCardModel::body() const
{
    const Post *p = post();
    return p ? p->bodyOrEmpty().trimmed() : QString();
}

QString SharedPostCardModel::imageUrl() const
{
    const Post *p = post();
    if (!p)
        return {};
    const QList<Attachment> images = p->images();
    return images.isEmpty() ? QString() : images.first().urlOrEmpty();
}

QString SharedPostCardModel::accessibleName() const
{
    if (!hasPost())
        return note();
    QStringList parts{QStringLiteral("Запись"), title()};
    const QString text = body().isEmpty() ? note() : body();
    // The note for a post with nothing to show equals the leading word, so it is dropped rather
    // than read twice; a poll without text or picture reads "Запись", the title, "Опрос".
    if (!text.isEmpty() && text != postText)
        parts << text;
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

void SharedPostCardModel::open() const
{
    if (m_postId > 0)
        navigator().push(AppRoutes::postPath(m_postId));
}

} // namespace pelm
