/*
 * Lets the user take back what was shut out: blocked people, muted people and communities, and
 * hidden posts. The blocked and hidden-post pages acquire shared lists when they start, while the
 * hub of hidden things follows the account settings. Actions look up the entry by id or username
 * in the data held, send the request and report the outcome in a snack bar. Returning posts to the
 * feed goes through one shared path that, after the service agrees, updates the hidden list if it
 * exists and then reloads the settings if they have been read.
 */
#include "features/settings/presentation/shut_out_pages.h"

#include "core/navigation/app_routes.h"
#include "core/widgets/feedback.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"
#include "posts/data/posts_repository.h"

#include <QUrl>
#include <limits>
#include <QVariantMap>

namespace pelm {

namespace {

// This one key is used both by the hidden-posts page and by returnToFeed, which is why a change
// made by the latter shows up on the page.
const PostSource hiddenSource = PostSource::hidden();

QVariantMap userRow(const User &user)
{
    // A missing username becomes an empty string, which also blanks the subtitle; the methods that
    // open a profile ignore an empty username. With "anna" the subtitle is "@anna".
    const QString username = user.username.value_or(QString());
    return QVariantMap{
        {QStringLiteral("id"), user.id},
        {QStringLiteral("name"), user.name},
        {QStringLiteral("avatarUrl"), user.avatarUrl.value_or(QString())},
        {QStringLiteral("username"), username},
        {QStringLiteral("subtitle"), username.isEmpty() ? QString() : QStringLiteral("@") + username},
    };
}

// What follows a return to the feed belongs to the session, not to the page
// that asked: a page closed while the request runs still leaves the hidden
// list and the settings' counts as the service now has them. Started outside
// any page job, so closing the page does not call it off.
Job<void> returnToFeed([[maybe_unused]] const PostsRepository &session, ProviderContainer &container, Job<void> request,
                       std::optional<qint64> onePost)
{
    // A failed request throws here, so neither the list nor the counts are touched and the
    // exception reaches the job awaiting this one.
    co_await request;
    if (container.exists(postListProvider, hiddenSource)) {
        auto hidden = container.acquire(postListProvider, hiddenSource);
        // With an id, say 42, only that row leaves the list and the rest stay in place. Without
        // one, all posts were returned and the list is emptied.
        if (onePost) {
            hidden->remove(*onePost);
        } else {
            // Every post shown came back: the list starts again from page 1
            // with its placeholders rather than keep them until the answer.
            hidden->model()->clear();
            hidden->load();
        }
    }
    // Settings nobody has read yet are read fresh when first shown.
    if (container.exists(accountSettingsProvider))
        container.read(accountSettingsProvider).reload();
}

} // namespace

// ---------------------------------------------------------------- blocked

BlockedPage::BlockedPage(QObject *parent)
    : ScreenModel(parent)
{
}

void BlockedPage::onStart()
{
    // m_blocked is null until this line, which is why the other methods test it first.
    m_blocked = container().acquire(blockedProvider, std::monostate{});
    PagedListModel *model = m_blocked->model();
    // Rows can change without the model's state changing, so the row signals are connected as
    // well; all five lead to the one signal on which the page rereads its users, state and error.
    connect(model, &PagedListModel::stateChanged, this, &ScreenModel::changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ScreenModel::changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ScreenModel::changed);
    connect(model, &QAbstractItemModel::modelReset, this, &ScreenModel::changed);
    connect(model, &QAbstractItemModel::dataChanged, this, &ScreenModel::changed);
    emit changed();
}

PageState BlockedPage::state() const
{
    if (!m_blocked)
        return PageState::loading;
    // A reload (after an unblock) keeps the list on screen.
    const PagedListModel *model = m_blocked->model();
    // loaded is tested before error, so a failed reload of a list already shown still counts as
    // ready.
    if (model->loaded())
        return PageState::ready;
    return model->error() ? PageState::failed : PageState::loading;
}

QString BlockedPage::errorMessage() const
{
    // Text is given only while nothing has loaded, in step with state: a ready page never carries
    // an error message.
    return m_blocked && !m_blocked->model()->loaded() ? m_blocked->model()->errorText() : QString();
}

QVariantList BlockedPage::users() const
{
    QVariantList list;
    if (!m_blocked)
        return list;
    for (const User &user : m_blocked->users())
        list.push_back(userRow(user));
    return list;
}

void BlockedPage::retry()
{
    if (m_blocked)
        m_blocked->reload();
}

void BlockedPage::open(const QString &username)
{
    if (!username.isEmpty())
        navigator().push(AppRoutes::userPath(username));
}

void BlockedPage::unblock(qint64 id)
{
    if (!m_blocked)
        return;
    // An id that is no longer in the list, such as from a second press after the row has gone,
    // starts no request.
    if (const auto user = m_blocked->find(id))
        runUnblock(*user);
}

Job<void> BlockedPage::runUnblock(User user)
{
    try {
        // The user was passed by value, so the name is still there for the message after the entry
        // has left the list.
        co_await m_blocked->unblock(user);
        showSnack(this, user.name + QStringLiteral(" разблокирован(а)"), ToastTone::success, kBriefToastMs);
    } catch (...) {
        showError(this, std::current_exception(), {}, kBriefToastMs);
    }
}

// ---------------------------------------------------------------- hiding, shared

void HiddenPostsActions::unhideAll()
{
    const QVariantMap options{
        {QStringLiteral("title"), QStringLiteral("Вернуть все скрытые записи?")},
        {QStringLiteral("message"),
         QStringLiteral("Они снова появятся в ленте. Приглушённые люди и сообщества останутся скрытыми.")},
        {QStringLiteral("action"), QStringLiteral("Вернуть")},
        {QStringLiteral("danger"), true},
    };
    // Nothing is sent from here; the request is created in runUnhideAll, after the answer.
    confirmThen(options, [this] { runUnhideAll(); });
}

void HiddenPostsActions::runUnhideAll()
{
    auto &posts = container().read(postsRepositoryProvider);
    // The request is handed to returnToFeed, and announce only waits for the result to show it.
    // The list and counts are therefore dealt with before the success message, and the reporting
    // can end with the page while the work goes on.
    announce(returnToFeed(posts, container(), posts.unhideAll(), std::nullopt), unhiddenAllText);
}

Job<void> HiddenPostsActions::announce(Job<void> work, QString done)
{
    try {
        co_await work;
        showSnack(this, done, ToastTone::success, kBriefToastMs);
    } catch (...) {
        showError(this, std::current_exception(), {}, kBriefToastMs);
    }
}

// ---------------------------------------------------------------- hidden

HiddenPage::HiddenPage(QObject *parent)
    : HiddenPostsActions(parent)
{
}

void HiddenPage::onStart()
{
    m_settings.follow(*this, accountSettingsProvider, [this] { emit changed(); });
}

QVariantList HiddenPage::users() const
{
    QVariantList list;
    if (const auto held = m_settings.value()) {
        for (const User &user : held->mutedUsers)
            list.push_back(userRow(user));
    }
    return list;
}

QVariantList HiddenPage::communities() const
{
    QVariantList list;
    if (const auto held = m_settings.value()) {
        for (const MutedCommunity &community : held->mutedCommunities) {
            list.push_back(QVariantMap{
                {QStringLiteral("id"), community.id},
                {QStringLiteral("name"), community.name},
                {QStringLiteral("avatarUrl"), community.avatarUrlOrEmpty()},
                {QStringLiteral("slug"), community.slug},
                {QStringLiteral("subtitle"), community.slug.isEmpty() ? QString() : QStringLiteral("/") + community.slug},
            });
        }
    }
    return list;
}

int HiddenPage::hiddenPostsCount() const
{
    const auto held = m_settings.value();
    // The 64-bit count is clamped before it is narrowed to int: -1 gives 0, and 3000000000 gives
    // 2147483647 instead of wrapping to a negative number.
    return held ? int(qBound(qint64(0), held->hiddenPostsCount, qint64(std::numeric_limits<int>::max()))) : 0;
}

bool HiddenPage::nothingHidden() const
{
    const auto held = m_settings.value();
    // Settings not held count as nothing hidden, so state must be consulted to tell loading from
    // an empty page. The test for <= 0 agrees with the clamped count above.
    return !held || (held->mutedUsers.isEmpty() && held->mutedCommunities.isEmpty() && held->hiddenPostsCount <= 0);
}

void HiddenPage::openUser(const QString &username)
{
    if (!username.isEmpty())
        navigator().push(AppRoutes::userPath(username));
}

void HiddenPage::openCommunity(qint64 id)
{
    const auto held = m_settings.value();
    if (!held)
        return;
    for (const MutedCommunity &community : held->mutedCommunities) {
        if (community.id == id && !community.slug.isEmpty()) {
            // The name is percent-encoded so that its characters can't break the query: id 7 named
            // "A&B" ends in "?id=7&name=A%26B". The encoded bytes are plain ASCII, so fromLatin1
            // loses nothing.
            navigator().push(AppRoutes::communityPath(community.slug) + QStringLiteral("?id=") + QString::number(id)
                             + QStringLiteral("&name=") + QString::fromLatin1(QUrl::toPercentEncoding(community.name)));
            return;
        }
    }
}

void HiddenPage::openHiddenPosts()
{
    navigator().push(QStringLiteral("/settings/hidden/posts"));
}

void HiddenPage::unmuteUser(const QString &username)
{
    const auto held = m_settings.value();
    if (!held || username.isEmpty())
        return;
    for (const User &user : held->mutedUsers) {
        // The user's username is optional, and an unset one never equals a string, so people
        // without a username are passed over.
        if (user.username == username) {
            unmute(container().read(postsRepositoryProvider).unmuteUser(username), user.name);
            return;
        }
    }
}

void HiddenPage::unmuteCommunity(qint64 id)
{
    const auto held = m_settings.value();
    if (!held)
        return;
    for (const MutedCommunity &community : held->mutedCommunities) {
        if (community.id == id && !community.slug.isEmpty()) {
            // The id picks the entry, but the request is made by slug, so a community without one
            // is skipped.
            unmute(container().read(postsRepositoryProvider).unmuteCommunity(community.slug), community.name);
            return;
        }
    }
}

Job<void> HiddenPage::unmute(Job<void> request, QString name)
{
    try {
        co_await std::move(request);
        // The controller is looked up after the request, as it may have gone meanwhile. Its reload
        // is awaited before the message, so the list has been read again by the time the user is
        // told.
        if (auto *settings = m_settings.get())
            co_await settings->reload();
        showSnack(this, name + QStringLiteral(" снова в ленте"), ToastTone::success, kBriefToastMs);
    } catch (...) {
        showError(this, std::current_exception(), {}, kBriefToastMs);
    }
}

// ---------------------------------------------------------------- hidden posts

HiddenPostsPage::HiddenPostsPage(QObject *parent)
    : HiddenPostsActions(parent)
{
}

void HiddenPostsPage::onStart()
{
    m_posts = container().acquire(postListProvider, hiddenSource);
    connect(m_posts->model(), &PagedListModel::stateChanged, this, &HiddenPostsPage::countChanged);
    // Both signals are sent by hand because the list has only now become available: whatever was
    // read before this point saw no list.
    emit changed();
    emit countChanged();
}

void HiddenPostsPage::reload()
{
    if (m_posts)
        m_posts->load();
}

void HiddenPostsPage::unhide(qint64 id)
{
    // The id must still be in the list, so a repeated press after the row has been removed does
    // nothing.
    if (m_posts && m_posts->model()->contains(id))
        runUnhide(id);
}

void HiddenPostsPage::runUnhide(qint64 id)
{
    // The cache may not hold the post; a blank one then stands in. The id is set in both cases, so
    // the request names the right post even when 42 isn't cached.
    Post post = container().read(postCacheProvider).get(id).value_or(Post());
    post.id = id;
    // Passing the id makes returnToFeed remove this one row and not restart the whole list.
    announce(returnToFeed(container().read(postsRepositoryProvider), container(),
                          container().read(postActionsProvider).unhide(post), id),
             returnedText);
}

} // namespace pelm
