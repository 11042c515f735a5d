// Every request the client makes, under every way the network or the service
// can spoil it. A row is one operation: how to call it, what it asks the
// service, a good answer that the spoiled answers are made from, and how it
// treats failures. A new request of the client is one more row in
// `operations()`.
//
// Each case signs in, runs its operation against the spoiled service and
// checks that the failure arrives as its typed error with the Russian text the
// error mapping gives, that only a 401 ends the session, and that a failure
// leaves every piece of state as it was: the token, the session, and any
// switch, post or list that the operation changed ahead of the answer.
//
// Each case waits for nothing longer than it must: events are spun rather
// than slept through, and a stalled answer gives up after a short wait.
#include "core/config/env.h"
#include "core/network/api_client.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "core/widgets/feedback.h"
#include "features/articles/application/article_controller.h"
#include "features/articles/application/article_list_controller.h"
#include "features/articles/data/articles_repository.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/data/auth_repository.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"
#include "posts/application/post_list_controller.h"
#include "posts/data/engagement_repository.h"
#include "posts/data/posts_repository.h"
#include "posts/application/comments_controller.h"
#include "posts/data/comments_repository.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/application/members_controller.h"
#include "features/photos/application/albums_controller.h"
#include "features/photos/application/photo_controller.h"
#include "features/photos/application/photo_list_controller.h"
#include "features/photos/data/photos_repository.h"
#include "features/reels/application/reel_list_controller.h"
#include "features/reels/data/reels_repository.h"
#include "features/stories/application/stories_controller.h"
#include "features/stories/data/stories_repository.h"
#include "features/friends/application/blocked_controller.h"
#include "features/friends/application/onboarding_controller.h"
#include "features/friends/application/people_controller.h"
#include "features/friends/application/relationship_actions.h"
#include "features/friends/application/requests_controller.h"
#include "features/friends/application/suggestions_controller.h"
#include "features/friends/data/friends_repository.h"
#include "features/communities/data/communities_repository.h"
#include "features/home/application/badges_controller.h"
#include "features/notifications/application/notifications_controller.h"
#include "features/notifications/data/notifications_repository.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/profile/application/profile_edit_controller.h"
#include "features/profile/application/user_profile_controller.h"
#include "features/profile/data/profile_repository.h"
#include "features/settings/application/account_settings_controller.h"
#include "features/settings/application/sessions_controller.h"
#include "features/settings/data/settings_repository.h"
#include "features/updates/data/updates_repository.h"
#include "feed/feed_fixture.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace pelm;
using namespace pelm::testing;
using namespace std::chrono_literals;

namespace {

enum class Fault {
    Refused,
    Dropped,
    Stalled,
    HtmlError,
    NotJson,
    ArrayForObject,
    StringsForNumbers,
    Nulls,
    Unauthorized,
    ForbiddenWithCode,
    Forbidden,
    NotFound,
    RejectedFields,
    Rejected,
    TooManyRequests,
    DeepNesting,
    Huge,
};

struct FaultInfo {
    Fault fault;
    const char *name;
};

const QList<FaultInfo> &faults()
{
    static const QList<FaultInfo> all{
        {Fault::Refused, "connection refused"},
        {Fault::Dropped, "connection dropped"},
        {Fault::Stalled, "no answer in time"},
        {Fault::HtmlError, "500 html"},
        {Fault::NotJson, "200 not json"},
        {Fault::ArrayForObject, "200 array for object"},
        {Fault::StringsForNumbers, "200 strings for numbers"},
        {Fault::Nulls, "200 nulls"},
        {Fault::Unauthorized, "401"},
        {Fault::ForbiddenWithCode, "403 with code"},
        {Fault::Forbidden, "403 without code"},
        {Fault::NotFound, "404"},
        {Fault::RejectedFields, "422 with field errors"},
        {Fault::Rejected, "422 without field errors"},
        {Fault::TooManyRequests, "429 retry-after"},
        {Fault::DeepNesting, "200 nested 10000 deep"},
        {Fault::Huge, "200 of 50 MB"},
    };
    return all;
}

// A 2xx answer the operation cannot take as it is; the others are failures
// of the network or the service.
bool isBadAnswer(Fault fault)
{
    switch (fault) {
    case Fault::NotJson:
    case Fault::ArrayForObject:
    case Fault::StringsForNumbers:
    case Fault::Nulls:
    case Fault::DeepNesting:
        return true;
    default:
        return false;
    }
}

bool reachesTheService(Fault fault)
{
    return fault != Fault::Refused && fault != Fault::Dropped && fault != Fault::Stalled;
}

// The failure the error mapping makes of a fault.
struct Failure {
    bool format = false; // a FormatError rather than an ApiException
    QString text;
    std::optional<int> status;
    std::optional<QString> code;
    std::optional<QString> emailError;
};

const QString noConnection = QStringLiteral("Нет соединения с сервером.");

Failure failureOf(Fault fault)
{
    if (isBadAnswer(fault))
        return {.format = true, .text = kGenericErrorText};
    switch (fault) {
    case Fault::Refused:
    case Fault::Dropped:
    case Fault::Stalled:
        return {.text = noConnection};
    case Fault::HtmlError:
        return {.text = kGenericErrorText, .status = 500};
    case Fault::Unauthorized:
        return {.text = QStringLiteral("Требуется вход."), .status = 401};
    case Fault::ForbiddenWithCode:
        return {.text = QStringLiteral("Недостаточно прав."), .status = 403, .code = QStringLiteral("blocked_by_me")};
    case Fault::Forbidden:
        return {.text = QStringLiteral("Доступ закрыт."), .status = 403};
    case Fault::NotFound:
        return {.text = QStringLiteral("Не найдено."), .status = 404};
    case Fault::RejectedFields:
        return {.text = QStringLiteral("Проверьте поля."), .status = 422, .emailError = QStringLiteral("Неверный адрес.")};
    case Fault::Rejected:
        return {.text = kGenericErrorText, .status = 422};
    case Fault::TooManyRequests:
        return {.text = QStringLiteral("Слишком много запросов. Попробуйте позже."), .status = 429};
    case Fault::Huge:
        return {.text = kGenericErrorText, .status = 200};
    default:
        return {};
    }
}

Json mapLeaves(const Json &value, const std::function<Json(const Json &)> &leaf)
{
    if (value.is_object() || value.is_array()) {
        Json out = value;
        for (auto &element : out)
            element = mapLeaves(element, leaf);
        return out;
    }
    return leaf(value);
}

// The spoiled answer of `fault` for a route whose good answer is `good`.
FakeResponse spoiled(Fault fault, const Json &good)
{
    FakeResponse r;
    switch (fault) {
    case Fault::Refused:
        break;
    case Fault::Dropped:
        r.drop = true;
        break;
    case Fault::Stalled:
        r.silent = true;
        break;
    case Fault::HtmlError:
        r.status = 500;
        r.raw = "<!DOCTYPE html><html><body><h1>Internal Server Error</h1></body></html>";
        r.contentType = "text/html";
        break;
    case Fault::NotJson: {
        const QByteArray whole = toBytes(good);
        r.raw = whole.left(whole.size() / 2);
        break;
    }
    case Fault::ArrayForObject:
        r.json = Json::array({good});
        break;
    case Fault::StringsForNumbers:
        r.json = mapLeaves(good, [](const Json &v) { return v.is_number() ? Json(v.dump()) : v; });
        break;
    case Fault::Nulls:
        r.json = mapLeaves(good, [](const Json &) { return Json(); });
        break;
    case Fault::Unauthorized:
        r.status = 401;
        break;
    case Fault::ForbiddenWithCode:
        r = FakeResponse::withStatus(403, Json{{"code", "blocked_by_me"}});
        break;
    case Fault::Forbidden:
        r = FakeResponse::withStatus(403, Json{{"message", "Доступ закрыт."}});
        break;
    case Fault::NotFound:
        r.status = 404;
        break;
    case Fault::RejectedFields:
        r = FakeResponse::withStatus(422, Json{{"message", "Проверьте поля."}, {"errors", {{"email", {"Неверный адрес."}}}}});
        break;
    case Fault::Rejected:
        r = FakeResponse::withStatus(422, Json::object());
        break;
    case Fault::TooManyRequests:
        r.status = 429;
        r.headers.push_back({"Retry-After", "30"});
        break;
    case Fault::DeepNesting:
        r.raw = "{\"data\":" + QByteArray(10000, '[') + QByteArray(10000, ']') + "}";
        break;
    case Fault::Huge: {
        // The good answer after a 50 MB text under a key nobody reads.
        static const QByteArray padding = "{\"padding\":\"" + QByteArray(50 * 1024 * 1024, 'x') + "\"";
        const QByteArray rest = toBytes(good).mid(1);
        r.raw.reserve(padding.size() + rest.size() + 1);
        r.raw.append(padding).append(rest == "}" ? "" : ",").append(rest);
        break;
    }
    }
    return r;
}

const Json user{{"id", 7}, {"name", "Анна Смирнова"}, {"email", "anna@example.ru"}, {"friends_count", 12}};

const Json settingsJson{{"notifications", {{"friends", true}, {"comments", false}}},
                        {"digest_enabled", false},
                        {"privacy", {{"profile_visibility", "everyone"}}},
                        {"hidden_posts_count", 2}};

const Json commentJson{{"id", 5},
                       {"body", "Согласна!"},
                       {"author", {{"id", 3}, {"name", "Ольга"}}},
                       {"likes_count", 2},
                       {"replies", {{{"id", 6}, {"parent_id", 5}, {"body", "И я"}}}}};

const Json commentsPageJson{{"data", {commentJson}},
                            {"meta", {{"current_page", 1}, {"last_page", 2}, {"per_page", 15}, {"total", 16}}}};

const Json commentReactionJson{{"my_reaction", "❤️"}, {"summary", {"❤️"}}, {"likes_count", 3}};

const Json tokensJson{
    {"data", {{{"id", 1}, {"name", "linux (Пелм)"}, {"is_current", true}}, {{"id", 2}, {"name", "android"}}}}};

const Json author{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};
// Post 5 with two thumbs up, none of them the viewer's.
const Json postJson{{"id", 5},
                    {"body", "Запись"},
                    {"author", author},
                    {"likes_count", 2},
                    {"reactions", Json::array({{{"emoji", "👍"}, {"count", 2}}})},
                    {"reaction_summary", Json::array({"👍"})},
                    {"comments_count", 0},
                    {"is_bookmarked", false}};
const Json pageMeta{{"current_page", 1}, {"last_page", 2}, {"per_page", 15}, {"total", 16}};
const Json postPage{{"data", Json::array({postJson})}, {"meta", pageMeta}};
const Json onePost{{"data", postJson}};
const Json onePoll{
    {"data", {{"id", 1}, {"question", "Куда?"}, {"options", Json::array({{{"id", 2}, {"text", "В парк"}, {"votes_count", 3}}})}}}};
const Json reactionJson{{"my_reaction", "😂"}, {"likes_count", 3}, {"summary", Json::array({"👍", "😂"})}};
const Json reactorPage{{"data", Json::array({{{"emoji", "👍"}, {"user", author}}})}, {"meta", pageMeta}};
const Json messageJson{{"id", 9}, {"conversation_id", 5}, {"sender_id", 7}, {"body", "Привет"}, {"is_mine", true}};
const Json conversationJson{{"id", 5}, {"title", "Мария"}, {"unread_count", 1}, {"peer", author},
                            {"latest_message", messageJson}};
const Json oneConversation{{"data", conversationJson}};
const Json notificationPage{
    {"data", Json::array({{{"id", "n1"}, {"type", "like"}, {"text", "Мария оценила запись"}, {"read", false}},
                          {{"id", "n2"}, {"type", "comment"}, {"text", "Олег ответил"}, {"read", true}}})},
    {"meta", {{"current_page", 1}, {"last_page", 1}}},
    {"unread_count", 1}};
const Json oneMessage{{"data", messageJson}};
const Json conversationPage{{"data", Json::array({conversationJson})}, {"meta", pageMeta}};
const Json threadPage{{"data", Json::array({messageJson})}, {"meta", {{"has_more", false}}}};
const Json bookmarkPage{{"data", Json::array({{{"type", "post"}, {"post", postJson}}})}, {"meta", pageMeta}};
const Json searchJson{{"q", "кот"}, {"type", "posts"}, {"posts", {{"data", Json::array({postJson})}, {"has_more", true}}}};
const Json done{{"message", "Готово."}};
const Json articleJson{{"id", 8},
                       {"title", "Прогулки"},
                       {"slug", "walks"},
                       {"author", author},
                       {"likes_count", 2},
                       {"comments_count", 0},
                       {"reactions", Json::array({{{"emoji", "👍"}, {"count", 2}}})},
                       {"reaction_summary", Json::array({"👍"})},
                       {"is_bookmarked", false}};
const Json oneArticle{{"data", articleJson}};
const Json articlePage{{"data", Json::array({articleJson})}, {"meta", pageMeta}};

// Spins the event loop until `met` holds, looking after every millisecond.
bool waitUntil(const std::function<bool()> &met, int timeoutMs = 5000)
{
    if (met())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (met())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return met();
}

// The reaction and bookmark of a post as one line.
QString engagementLine(const Post &post)
{
    return reactionLine(post) + QStringLiteral(" bookmarked=%1").arg(post.isBookmarked);
}

// One signed-in client over the fake service, built afresh for each case.
struct World {
    FakeService service;
    MemorySecureStore *store = nullptr;
    ProviderContainer container;

    // The feed of a row that loads it; held as its screen would.
    Handle<PostListController> feed;
    QTemporaryDir files;

    World()
    {
        service.makeCurrent();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->values.insert(TokenStorage::tokenKey, QStringLiteral("token-1"));
        store = memory.get();
        container.overrideWith(tokenStorageProvider, std::make_unique<TokenStorage>(std::move(memory)));
        service.on("GET", "/me", FakeResponse::ok(Json{{"data", user}}));
    }

    bool signIn()
    {
        auto &session = auth();
        return waitUntil([&] { return session.state().status == AuthStatus::authenticated; });
    }

    ApiClient &client() { return container.read(apiClientProvider); }
    AuthController &auth() { return container.read(authControllerProvider); }
    AuthRepository &authRepository() { return container.read(authRepositoryProvider); }
    SettingsRepository &settingsRepository() { return container.read(settingsRepositoryProvider); }
    UpdatesRepository &updates() { return container.read(updatesRepositoryProvider); }
    AccountSettingsController &account() { return container.read(accountSettingsProvider); }
    SessionsController &sessions() { return container.read(sessionsProvider); }
    BadgesController &badges() { return container.read(badgesProvider); }
    PostsRepository &posts() { return container.read(postsRepositoryProvider); }
    EngagementRepository &engagement() { return container.read(engagementRepositoryProvider); }
    PostCache &postCache() { return container.read(postCacheProvider); }
    PostActions &postActions() { return container.read(postActionsProvider); }
    ArticlesRepository &articles() { return container.read(articlesRepositoryProvider); }
    // The open article of a row that changes it ahead of the answer.
    Handle<ArticleController> article;
    // The post a card on screen shows, held in the cache as the card holds it.
    Handle<PostEntry> shownPost;
    // The blocked users' page, for its optimistic unblock.
    Handle<BlockedController> blocked;
    // The friends screen's suggestions, for adding one ahead of the answer.
    Handle<SuggestionsController> suggestions;
    // The community page of a row that mutes it ahead of the answer.
    Handle<CommunityController> community;
    // A community's member list, as the members tab holds it, for the
    // moderation actions that change it once the service agreed.
    Handle<MembersController> members;
    // Maria's profile as her page holds it, for the relationship actions.
    Handle<UserProfileController> profile;
    // All notifications, as their screen holds them, for the read marks.
    Handle<NotificationsController> notifications;
    NotificationsRepository &notificationsRepository() { return container.read(notificationsRepositoryProvider); }
    MessagesRepository &messages() { return container.read(messagesRepositoryProvider); }
    // The main conversation list and an open conversation, for the actions
    // that change them ahead of the answer.
    Handle<ConversationsController> conversations;
    Handle<ThreadController> conversation;

    // A file of the case's own folder, for uploads.
    UploadFile file(const QString &name)
    {
        return UploadFile::fromPath(writeFile(files, name, QByteArray(4096, 'p')));
    }
    CommentsRepository &comments() { return container.read(commentsRepositoryProvider); }
    FriendsRepository &friends() { return container.read(friendsRepositoryProvider); }
    CommunitiesRepository &communities() { return container.read(communitiesRepositoryProvider); }
    PhotosRepository &photos() { return container.read(photosRepositoryProvider); }
    ReelsRepository &reels() { return container.read(reelsRepositoryProvider); }
    // The photo open in the viewer, for its toggles and its reload.
    Handle<PhotoController> photo;
    // An album's grid as its screen holds it, for its reload and for the
    // viewer's toggles to reach.
    Handle<PhotoListController> photoList;
    // The reel feed as the player holds it, for its toggles and its reload.
    Handle<ReelListController> reelList;
    // Anna's albums as their screen holds them, for their reload.
    Handle<AlbumsController> albums;
    // A post's open thread, for the operations that change it ahead of the
    // answer.
    Handle<CommentsController> thread;

    // Everything a failure must leave as it was, as one comparable text.
    QString snapshot()
    {
        QStringList parts;
        parts << QStringLiteral("token=") + store->values.value(TokenStorage::tokenKey, QStringLiteral("-"))
              << QStringLiteral("email=") + store->values.value(TokenStorage::emailKey, QStringLiteral("-"))
              << QStringLiteral("session=") + auth().statusName();
        if (container.exists(accountSettingsProvider)) {
            const AccountSettings s = account().settingsOrDefault();
            QStringList switches;
            for (auto it = s.notifications.cbegin(); it != s.notifications.cend(); ++it)
                switches << it.key() + (it.value() ? QStringLiteral("+") : QStringLiteral("-"));
            parts << QStringLiteral("switches=") + switches.join(QLatin1Char(','))
                  << QStringLiteral("digest=%1").arg(s.digestEnabled)
                  << QStringLiteral("privacy=") + s.privacy.profileVisibility;
        }
        if (container.exists(sessionsProvider)) {
            QStringList ids;
            for (const ApiTokenInfo &token : sessions().state().value.value_or(QList<ApiTokenInfo>()))
                ids << QString::number(token.id);
            parts << QStringLiteral("sessions=") + ids.join(QLatin1Char(','));
        }
        if (container.exists(badgesProvider))
            parts << QStringLiteral("badges=%1/%2").arg(badges().messages()).arg(badges().notifications());
        if (container.exists(postCacheProvider)) {
            if (const Post *post = postCache().find(5))
                parts << QStringLiteral("post5=") + engagementLine(*post);
        }
        if (feed) {
            QStringList ids;
            for (qint64 id : feed->state().ids)
                ids << QString::number(id);
            parts << QStringLiteral("feed=") + ids.join(QLatin1Char(','));
        }
        if (article && article->article()) {
            const Article a = *article->article();
            parts << QStringLiteral("article=%1/%2/%3/%4/%5")
                         .arg(a.myReactionOrEmpty())
                         .arg(a.likesCount)
                         .arg(a.reactionSummary.join(QLatin1Char(',')))
                         .arg(a.isBookmarked)
                         .arg(a.commentsCount);
        }
        if (thread) {
            for (const Comment &comment : thread->state().comments)
                parts << QStringLiteral("comment%1=%2/%3/%4")
                             .arg(comment.id)
                             .arg(comment.liked)
                             .arg(comment.likesCount)
                             .arg(comment.myReactionOrEmpty());
        }
        if (conversations) {
            for (const Conversation &c : conversations->items())
                parts << QStringLiteral("conversation%1=%2/%3").arg(c.id).arg(c.isMuted).arg(c.unreadCount);
        }
        if (conversation) {
            for (const Message &m : conversation->messages())
                parts << QStringLiteral("message%1=%2").arg(m.id).arg(m.myReactionOrEmpty());
            parts << QStringLiteral("sending=%1").arg(conversation->sending());
        }
        if (container.exists(requestsProvider)) {
            RequestsController &requests = container.read(requestsProvider);
            QStringList ids;
            for (const FriendRequestRow &row : requests.rows())
                ids << QString::number(row.id());
            parts << QStringLiteral("requests=%1/%2").arg(ids.join(QLatin1Char(','))).arg(requests.incomingCount());
        }
        if (suggestions) {
            QStringList ids;
            for (const User &u : suggestions->users())
                ids << QString::number(u.id);
            parts << QStringLiteral("suggestions=") + ids.join(QLatin1Char(','));
        }
        if (community && community->state().value) {
            const Community &c = *community->state().value;
            parts << QStringLiteral("community=%1/%2/%3")
                         .arg(c.membership.status)
                         .arg(c.membership.isMuted)
                         .arg(c.membersCountOrZero());
        }
        if (members) {
            QStringList rows;
            for (const CommunityMember &m : members->members())
                rows << QStringLiteral("%1:%2").arg(m.user.id).arg(m.roleOrEmpty());
            parts << QStringLiteral("members=%1/%2").arg(rows.join(QLatin1Char(','))).arg(members->total());
        }
        if (photo && photo->photo()) {
            const Photo &p = *photo->photo();
            parts << QStringLiteral("photo=%1/%2/%3/%4/%5")
                         .arg(p.myReactionOrEmpty())
                         .arg(p.likesCount)
                         .arg(p.reactionSummary.join(QLatin1Char(',')))
                         .arg(p.isBookmarked)
                         .arg(p.commentsCount);
        }
        if (reelList) {
            QStringList ids;
            for (const Reel &r : reelList->reels())
                ids << QStringLiteral("%1:%2/%3/%4/%5")
                           .arg(r.id).arg(r.myReactionOrEmpty()).arg(r.likesCount).arg(r.isBookmarked).arg(r.viewsCount);
            parts << QStringLiteral("reelList=") + ids.join(QLatin1Char(','));
        }
        if (photoList) {
            QStringList ids;
            for (const Photo &p : photoList->photos())
                ids << QStringLiteral("%1:%2/%3/%4").arg(p.id).arg(p.myReactionOrEmpty()).arg(p.likesCount).arg(p.isBookmarked);
            parts << QStringLiteral("photoList=%1/%2")
                         .arg(ids.join(QLatin1Char(',')))
                         .arg(photoList->album() ? photoList->album()->photosCount : -1);
        }
        if (albums && albums->albums()) {
            QStringList titles;
            for (const Album &a : *albums->albums())
                titles << a.title;
            parts << QStringLiteral("albums=") + titles.join(QLatin1Char(','));
        }
        if (profile && profile->profile()) {
            const Relationship r = profile->profile()->relationship.value_or(Relationship{});
            parts << QStringLiteral("profile=%1/%2/%3")
                         .arg(r.friendship)
                         .arg(r.isSubscribed)
                         .arg(profile->profile()->friendsCount.value_or(-1));
        }
        if (notifications) {
            for (const AppNotification &n : notifications->items())
                parts << QStringLiteral("notification%1=%2").arg(n.id).arg(n.read);
        }
        if (container.exists(onboardingProvider)) {
            const auto &checklist = container.read(onboardingProvider).state().value;
            parts << QStringLiteral("onboarding=%1").arg(checklist ? checklist->isDismissed : -1);
        }
        return parts.join(QLatin1Char(' '));
    }
};

// Awaits an operation for its outcome alone.
template<class Work>
QCoro::Task<void> ignoreResult(Work task)
{
    co_await std::move(task);
}

// How an operation ends under a fault.
enum class Outcome {
    Fails,     // raises the mapped failure; the state stays as it was
    Succeeds,  // ends well; the state may change as the operation changes it
    Swallowed, // ends well without a word; the state stays as it was
    // Dropped with its owner, a per-account service that the ended session
    // took along: whoever waits hears only that (JobCancelled).
    Cancelled,
};

// Raises a failure that a controller kept in its state rather than raised.
QCoro::Task<void> raiseKept(std::optional<ApiException> kept)
{
    if (kept)
        throw *kept;
    co_return;
}

// Awaits a tap on post 5 that a comment to the post reaches while the service
// thinks the tap over: an undo must put back only what the tap changed.
QCoro::Task<void> tapWhileCommented(World &w, Job<void> tap)
{
    w.postActions().bumpComments(5, CountMoves::sent(), 1);
    co_await tap;
}

void cachePost(World &w)
{
    w.shownPost = w.container.acquire(postProvider, qint64(5));
    w.postCache().put(Post::fromJson(postJson));
}

void commentKept(World &w)
{
    QVERIFY(w.postCache().find(5));
    QCOMPARE(w.postCache().find(5)->commentsCount, 1);
}

struct Route {
    const char *method;
    const char *pattern;
};

struct Operation {
    const char *name;
    QList<Route> routes;
    Json answer; // the good answer to each route
    std::function<QCoro::Task<void>(World &)> call;
    // Runs before the fault is set up, with good answers everywhere.
    std::function<void(World &)> prepare = {};
    // What a failure of the network or the service does to it.
    Outcome onFailure = Outcome::Fails;
    // What a 2xx answer it cannot use does to it.
    Outcome onBadAnswer = Outcome::Fails;
    // Faults that end otherwise, such as a bad answer that a lenient reader
    // takes after all.
    QMap<Fault, Outcome> except = {};
    // The text of a bad answer for an operation that words it itself (as an
    // ApiException without a status) instead of raising the FormatError.
    std::optional<QString> badAnswerText = {};
    // What the row checks besides, once the operation has ended (but for a
    // 401, which takes the account's state along).
    std::function<void(World &)> check = {};

    Outcome outcomeOf(Fault fault) const
    {
        if (except.contains(fault))
            return except.value(fault);
        return isBadAnswer(fault) ? onBadAnswer : onFailure;
    }
};

// Bad answers that every reader of users refuses, lenient pages included: a
// user's id must be a whole number.
const QMap<Fault, Outcome> usersUnreadable{{Fault::StringsForNumbers, Outcome::Fails}, {Fault::Nulls, Outcome::Fails}};

// A request whose answer is read leniently, a page or search results: an
// answer that is no object reads as an empty one.
Operation lenientRow(const char *name, Route route, Json answer, std::function<QCoro::Task<void>(World &)> call,
                     QMap<Fault, Outcome> except = usersUnreadable)
{
    return {.name = name,
            .routes = {route},
            .answer = std::move(answer),
            .call = std::move(call),
            .onBadAnswer = Outcome::Succeeds,
            .except = std::move(except)};
}

// A request answered with one post under "data", which every bad answer
// fails.
Operation postRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name, .routes = {route}, .answer = onePost, .call = std::move(call)};
}

// A request whose answer is not read: any 2xx will do.
Operation plainRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name, .routes = {route}, .answer = done, .call = std::move(call), .onBadAnswer = Outcome::Succeeds};
}

// A tap on the cached post 5, which a comment reaches while the service
// thinks the tap over. Its answer is read leniently, if at all.
Operation tapRow(const char *name, Route route, Json answer, std::function<Job<void>(World &, const Post &)> tap)
{
    return {.name = name,
            .routes = {route},
            .answer = std::move(answer),
            .call = [tap](World &w) { return tapWhileCommented(w, tap(w, *w.postCache().get(5))); },
            .prepare = cachePost,
            .onBadAnswer = Outcome::Succeeds,
            .except = {{Fault::Unauthorized, Outcome::Cancelled}},
            .check = commentKept};
}

// A request answered with one article under "data", which every bad answer
// fails.
Operation articleRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name, .routes = {route}, .answer = oneArticle, .call = std::move(call)};
}

// The article "walks" open in the reader, for its toggles.
void openArticle(World &w)
{
    w.service.on("GET", "/articles/walks", FakeResponse::ok(oneArticle));
    w.article = w.container.acquire(articleProvider, QStringLiteral("walks"));
    QVERIFY(waitUntil([&] { return w.article->article().has_value(); }));
}

// A poll's fields are read leniently: numbers from texts, nulls as absent.
const QMap<Fault, Outcome> pollFieldsLenient{{Fault::StringsForNumbers, Outcome::Succeeds},
                                             {Fault::Nulls, Outcome::Succeeds}};

void waitLoaded(const std::function<bool()> &loaded)
{
    QVERIFY(waitUntil(loaded));
}

// The main conversation list, loaded, as the messages screen holds it.
void openConversations(World &w)
{
    w.service.on("GET", "/conversations", FakeResponse::ok(conversationPage));
    w.conversations = w.container.acquire(conversationsProvider, false);
    waitLoaded([&] { return w.conversations->model()->loaded(); });
}

// Conversation 5 open, as its screen holds it.
void openConversation(World &w)
{
    w.service.on("GET", "/conversations/5", FakeResponse::ok(oneConversation));
    w.service.on("GET", "/conversations/5/messages", FakeResponse::ok(threadPage));
    w.conversation = w.container.acquire(threadProvider, ThreadKey::conversation(5));
    waitLoaded([&] { return w.conversation->ready(); });
}

ProfileRepository &profileOf(World &w)
{
    return w.container.read(profileRepositoryProvider);
}

// A message's fields are read leniently: numbers from texts, nulls as absent.
const QMap<Fault, Outcome> messageFieldsLenient{{Fault::StringsForNumbers, Outcome::Succeeds},
                                                {Fault::Nulls, Outcome::Succeeds}};

// A request answered with one message under "data": it must be an object,
// its fields are read leniently.
Operation messageRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name, .routes = {route}, .answer = oneMessage, .call = std::move(call),
            .except = messageFieldsLenient};
}

// A messaging request answered with one conversation or one message under
// "data", which every bad answer fails.
Operation recordRow(const char *name, Route route, const Json &answer, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name, .routes = {route}, .answer = answer, .call = std::move(call)};
}

// A body whose records are read leniently: an answer of another shape reads
// as an empty one, but users keep their whole-number ids.
const QMap<Fault, Outcome> usersReadLeniently{{Fault::ArrayForObject, Outcome::Succeeds},
                                              {Fault::StringsForNumbers, Outcome::Fails},
                                              {Fault::Nulls, Outcome::Fails}};
// A body read leniently through and through; only a missing one fails.
const QMap<Fault, Outcome> bodyReadLeniently{{Fault::ArrayForObject, Outcome::Succeeds},
                                             {Fault::StringsForNumbers, Outcome::Succeeds},
                                             {Fault::Nulls, Outcome::Succeeds}};

// Every notification, loaded, as their screen holds them.
void openNotifications(World &w)
{
    w.service.on("GET", "/notifications", FakeResponse::ok(notificationPage));
    w.notifications = w.container.acquire(notificationsProvider, false);
    waitLoaded([&] { return w.notifications->model()->loaded(); });
}

// The walks club as its page holds it: the viewer a member, `muted` as given.
Json memberCommunityJson(bool muted)
{
    return Json{{"id", 4},
                {"name", "Прогулки"},
                {"slug", "walks"},
                {"privacy", "open"},
                {"members_count", 12},
                {"membership", {{"status", "member"}, {"is_muted", muted}}}};
}

// The community page of the walks club, loaded.
void openCommunity(World &w, bool muted)
{
    w.service.on("GET", "/communities/walks", FakeResponse::ok(Json{{"data", memberCommunityJson(muted)}}));
    w.community = w.container.acquire(communityProvider, QStringLiteral("walks"));
    waitLoaded([&] { return w.community->hasCommunity(); });
}

// Anna as a member list lists her.
const Json annaMember{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}, {"role", "member"}};

CommunityMember annaAsMember()
{
    return CommunityMember::fromJson(annaMember);
}

// One member list of the community "club", loaded, as the members tab holds
// it: Anna and one more, of a total of 5.
std::function<void(World &)> openMembers(MembersQuery query, const char *path)
{
    return [query, path](World &w) {
        const Json other{{"id", 8}, {"name", "Олег"}, {"username", "oleg"}, {"role", "moderator"}};
        w.service.on("GET", path,
                     FakeResponse::ok(Json{{"data", Json::array({annaMember, other})},
                                           {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 5}}}}));
        w.members = w.container.acquire(membersProvider, query);
        waitLoaded([&] { return w.members->model()->loaded(); });
    };
}

// A friend-list change answered with the list under "data".
Operation friendListRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name,
            .routes = {route},
            .answer = Json{{"data", {{"id", 4}, {"name", "Близкие"}, {"members_count", 1}, {"member_ids", {7}}}}},
            .call = std::move(call),
            .except = {{Fault::StringsForNumbers, Outcome::Succeeds}, {Fault::Nulls, Outcome::Succeeds}}};
}

const Json communityJson{{"id", 4}, {"name", "Клуб"}, {"slug", "club"}, {"privacy", "open"}, {"members_count", 12}};
const Json discussionJson{{"id", 7}, {"title", "Вопрос"}, {"body", "Текст"}, {"replies_count", 3}, {"is_pinned", true}};
const Json eventJson{{"id", 7},
                     {"title", "Встреча"},
                     {"location", "Парк"},
                     {"starts_at", "2025-03-05T09:07:03+03:00"},
                     {"responses", {{"going", 2}, {"maybe", 1}}},
                     {"my_response", "going"}};
const Json inviteLinkJson{{"id", 2}, {"token", "Ab_9-x"}, {"url", "https://example.ru/join/Ab_9-x"}, {"uses", 3},
                          {"max_uses", 10}, {"is_usable", true}};
const Json memberPage{{"data", Json::array({Json{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}, {"role", "admin"}}})},
                      {"meta", pageMeta}};

// A communities request answered with one record under "data": an answer
// without that object fails; the record's own fields are read leniently.
Operation communityRecordRow(const char *name, Route route, Json record, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name,
            .routes = {route},
            .answer = Json{{"data", std::move(record)}},
            .call = std::move(call),
            .except = {{Fault::StringsForNumbers, Outcome::Succeeds}, {Fault::Nulls, Outcome::Succeeds}}};
}

// A join: the community under "data" is required; "result" and "message"
// are read when they are text and as none otherwise.
Operation joinRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    Operation row = communityRecordRow(name, route, communityJson, std::move(call));
    row.answer = Json{{"result", "joined"}, {"message", "Вы вступили"}, {"data", communityJson}};
    return row;
}

// Photo 3 of Anna's album 4, as every photo answer carries it: with its
// author, whose id must be a whole number.
const Json photoJson{{"id", 3},
                     {"url", "/storage/photos/3.jpg"},
                     {"album_id", 4},
                     {"user", author},
                     {"owner", {{"type", "user"}, {"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}}},
                     {"likes_count", 2},
                     {"comments_count", 1},
                     {"reactions", Json::array({{{"emoji", "👍"}, {"count", 2}}})},
                     {"reaction_summary", Json::array({"👍"})},
                     {"is_bookmarked", false}};
const Json onePhoto{{"data", photoJson}};
const Json photoPage{{"data", Json::array({photoJson})}, {"meta", pageMeta}};
const Json albumJson{{"id", 4}, {"title", "Море"}, {"photos_count", 12}, {"cover_url", "/storage/photos/3.jpg"}};
const Json oneAlbum{{"data", albumJson}};
const Json albumList{{"data", Json::array({albumJson})}};
// An album with one page of its photos, the page numbers beside them.
const Json albumWithPhotos{{"data", albumJson}, {"photos", Json::array({photoJson})}, {"meta", pageMeta}};

// An album changed or made, under "data": an answer without that object
// fails; the album's own fields are read leniently.
Operation albumRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name,
            .routes = {route},
            .answer = oneAlbum,
            .call = std::move(call),
            .except = {{Fault::StringsForNumbers, Outcome::Succeeds}, {Fault::Nulls, Outcome::Succeeds}}};
}

// A photo under "data", which every bad answer fails (its author's id
// included).
Operation photoRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name, .routes = {route}, .answer = onePhoto, .call = std::move(call)};
}

// Photo 3 open in the viewer, over the grid of its album.
void openPhoto(World &w)
{
    w.service.on("GET", "/albums/4", FakeResponse::ok(albumWithPhotos));
    w.service.on("GET", "/photos/3", FakeResponse::ok(onePhoto));
    w.photoList = w.container.acquire(photoListProvider, PhotoSource::album(4));
    w.photo = w.container.acquire(photoProvider, qint64(3));
    waitLoaded([&] { return w.photo->photo().has_value() && w.photoList->state().loaded; });
}

// Reel 3 of Anna's, as every reel answer carries it: with its author, whose
// id must be a whole number.
const Json reelJson{{"id", 3},
                    {"video_url", "/storage/reels/3.mp4"},
                    {"poster_url", "/storage/reels/3.jpg"},
                    {"caption", "Закат"},
                    {"user", author},
                    {"likes_count", 2},
                    {"comments_count", 1},
                    {"views_count", 10},
                    {"reactions", Json::array({{{"emoji", "👍"}, {"count", 2}}})},
                    {"reaction_summary", Json::array({"👍"})},
                    {"is_bookmarked", false}};
const Json oneReel{{"data", reelJson}};
const Json reelPage{{"data", Json::array({reelJson})}, {"meta", pageMeta}};

// The reel feed open in the player.
void openReels(World &w)
{
    w.service.on("GET", "/reels", FakeResponse::ok(reelPage));
    w.reelList = w.container.acquire(reelListProvider, ReelSource::feed());
    waitLoaded([&] { return w.reelList->state().loaded; });
}

// Story 9 of Мария (12), as every story answer carries it: with its author,
// whose id must be a whole number.
const Json storyAuthor{{"id", 12}, {"name", "Мария Иванова"}, {"username", "maria"}};
const Json storyJson{{"id", 9},
                     {"type", "image"},
                     {"url", "/storage/stories/9.jpg"},
                     {"user", storyAuthor},
                     {"is_viewed", false},
                     {"poll",
                      {{"question", "Кофе или чай?"},
                       {"options", Json::array({"Кофе", "Чай"})},
                       {"total", 3},
                       {"counts", Json::array({2, 1})}}}};
const Json oneStory{{"data", storyJson}};
const Json storyGroups{
    {"data", Json::array({{{"user", storyAuthor}, {"has_unseen", true}, {"stories", Json::array({storyJson})}}})}};
const Json storyViewers{{"data", Json::array({{{"user", storyAuthor}, {"viewed_at", "2024-05-01T10:00:00Z"}}})},
                        {"meta", pageMeta}};

StoriesRepository &storiesRepository(World &w)
{
    return w.container.read(storiesRepositoryProvider);
}

// The story groups as the tray holds them, loaded.
void openStories(World &w)
{
    w.service.on("GET", "/stories", FakeResponse::ok(storyGroups));
    StoriesController &stories = w.container.read(storiesProvider);
    waitLoaded([&] { return stories.state().hasValue(); });
}

// The groups as one line: "12:9" with a star for a viewed story.
QString storyLine(World &w)
{
    QStringList out;
    for (const StoryGroup &group : w.container.read(storiesProvider).groupsOrEmpty()) {
        for (const Story &story : group.stories)
            out << QStringLiteral("%1:%2%3").arg(group.user.id).arg(story.id).arg(story.isViewed ? "*" : "");
    }
    return out.join(QLatin1Char(' '));
}

// A story answered under "data": every bad answer fails (its author's id
// included).
Operation storyRow(const char *name, Route route, std::function<QCoro::Task<void>(World &)> call)
{
    return {.name = name, .routes = {route}, .answer = oneStory, .call = std::move(call)};
}

const QList<Operation> &operations()
{
    static const QList<Operation> all{
        // The account's own requests.
        {.name = "auth.login",
         .routes = {{"POST", "/login"}},
         .answer = Json{{"token", "token-2"}, {"user", user}},
         .call = [](World &w) { return ignoreResult(w.authRepository().login("anna@example.ru", "password1")); }},
        {.name = "auth.register",
         .routes = {{"POST", "/register"}},
         .answer = Json{{"token", "token-2"}, {"user", user}},
         .call =
             [](World &w) {
                 RegistrationData data{.firstName = "Анна",
                                       .lastName = "Смирнова",
                                       .username = "anna",
                                       .email = "anna@example.ru",
                                       .password = "password1",
                                       .passwordConfirmation = "password1",
                                       .acceptTerms = true};
                 return ignoreResult(w.authRepository().registerAccount(data));
             }},
        {.name = "auth.me",
         .routes = {{"GET", "/me"}},
         .answer = Json{{"data", user}},
         .call = [](World &w) { return ignoreResult(w.authRepository().me()); }},
        // Signing out forgets the session on the device whatever the service says.
        {.name = "auth.logout",
         .routes = {{"POST", "/logout"}},
         .answer = Json{{"message", "Вы вышли."}},
         .call = [](World &w) { return ignoreResult(w.authRepository().logout()); },
         .onFailure = Outcome::Succeeds,
         .onBadAnswer = Outcome::Succeeds},
        {.name = "auth.resendVerification",
         .routes = {{"POST", "/email/verification-notification"}},
         .answer = Json{{"message", "Письмо отправлено."}},
         .call = [](World &w) { return ignoreResult(w.authRepository().resendVerification("anna@example.ru")); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "auth.forgotPassword",
         .routes = {{"POST", "/password/forgot"}},
         .answer = Json{{"message", "Письмо отправлено."}},
         .call = [](World &w) { return ignoreResult(w.authRepository().forgotPassword("anna@example.ru")); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "auth.resetPassword",
         .routes = {{"POST", "/password/reset"}},
         .answer = Json{{"message", "Пароль изменён."}},
         .call =
             [](World &w) {
                 return ignoreResult(
                     w.authRepository().resetPassword("anna@example.ru", "password2", "password2", "reset-token-1"));
             },
         .onBadAnswer = Outcome::Succeeds},

        // Settings.
        {.name = "settings.fetch",
         .routes = {{"GET", "/me/settings"}},
         .answer = settingsJson,
         .call = [](World &w) { return ignoreResult(w.settingsRepository().fetchSettings()); },
         // Nulls read as absent keys: the settings' defaults.
         .except = {{Fault::Nulls, Outcome::Succeeds}}},
        {.name = "settings.update",
         .routes = {{"PATCH", "/me/settings"}},
         .answer = settingsJson,
         .call =
             [](World &w) {
                 SettingsUpdate update;
                 update.digestEnabled = true;
                 return ignoreResult(w.settingsRepository().updateSettings(update));
             },
         .except = {{Fault::Nulls, Outcome::Succeeds}}},
        {.name = "settings.password",
         .routes = {{"PATCH", "/me/password"}},
         .answer = Json{{"message", "Пароль обновлён."}},
         .call =
             [](World &w) {
                 return ignoreResult(w.settingsRepository().updatePassword("password1", "password2", "password2"));
             },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "settings.email",
         .routes = {{"PATCH", "/me/email"}},
         .answer = Json{{"message", "Письмо отправлено."}, {"is_email_verified", false}},
         .call = [](World &w) { return ignoreResult(w.settingsRepository().updateEmail("password1", "new@example.ru")); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "settings.tokens",
         .routes = {{"GET", "/me/tokens"}},
         .answer = tokensJson,
         .call = [](World &w) { return ignoreResult(w.settingsRepository().fetchTokens()); },
         .onBadAnswer = Outcome::Succeeds,
         // A session without a whole-number id cannot be listed.
         .except = {{Fault::StringsForNumbers, Outcome::Fails}, {Fault::Nulls, Outcome::Fails}}},
        {.name = "settings.revokeToken",
         .routes = {{"DELETE", "/me/tokens/2"}},
         .answer = Json{{"message", "Сеанс завершён."}},
         .call = [](World &w) { return ignoreResult(w.settingsRepository().revokeToken(2)); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "settings.deleteAccount",
         .routes = {{"DELETE", "/me"}},
         .answer = Json{{"message", "Аккаунт удалён."}},
         .call = [](World &w) { return ignoreResult(w.settingsRepository().deleteAccount("password1")); },
         .onBadAnswer = Outcome::Succeeds},

        // Settings as the pages change them: switches move ahead of the
        // answer and must move back.
        {.name = "settings.switch",
         .routes = {{"PATCH", "/me/settings"}},
         .answer = settingsJson,
         .call = [](World &w) { return ignoreResult(w.account().setNotification("comments", true)); },
         .prepare = [](World &w) { waitLoaded([&] { return w.account().hasData(); }); },
         .except = {{Fault::Nulls, Outcome::Succeeds}}},
        {.name = "settings.digest",
         .routes = {{"PATCH", "/me/settings"}},
         .answer = settingsJson,
         .call = [](World &w) { return ignoreResult(w.account().setDigest(true)); },
         .prepare = [](World &w) { waitLoaded([&] { return w.account().hasData(); }); },
         .except = {{Fault::Nulls, Outcome::Succeeds}}},
        {.name = "settings.savePrivacy",
         .routes = {{"PATCH", "/me/settings"}},
         .answer = settingsJson,
         .call =
             [](World &w) {
                 return ignoreResult(
                     w.account().savePrivacy(PrivacySettings{}.copyWith({.profileVisibility = "friends"})));
             },
         .prepare = [](World &w) { waitLoaded([&] { return w.account().hasData(); }); },
         .except = {{Fault::Nulls, Outcome::Succeeds}}},
        {.name = "sessions.revoke",
         .routes = {{"DELETE", "/me/tokens/2"}},
         .answer = Json::object(),
         .call = [](World &w) { return ignoreResult(w.sessions().revoke(2)); },
         .prepare = [](World &w) { waitLoaded([&] { return w.sessions().hasData(); }); },
         .onBadAnswer = Outcome::Succeeds},

        // Updates.
        {.name = "updates.releases",
         .routes = {{"GET", "/app/releases"}},
         .answer = Json{{"windows", {{"version", "1.5.0"}, {"url", "https://pelm.social/download/windows"}}},
                        {"linux", {{"version", "1.5.0"}, {"url", "https://pelm.social/download/linux"}}}},
         .call = [](World &w) { return ignoreResult(w.updates().releases()); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "updates.releaseFor",
         .routes = {{"GET", "/app/releases"}},
         .answer = Json{{"linux", {{"version", "1.5.0"}, {"url", "https://pelm.social/download/linux"}}}},
         .call = [](World &w) { return ignoreResult(w.updates().releaseFor("linux")); },
         .onBadAnswer = Outcome::Succeeds},

        // Comments. A page that cannot be read reads as an empty one, as
        // every list's does; a person whose id came as text cannot.
        {.name = "comments.list",
         .routes = {{"GET", "/posts/42/comments"}},
         .answer = commentsPageJson,
         .call =
             [](World &w) { return ignoreResult(w.comments().list(CommentsSource::post(42), "new", 2)); },
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::StringsForNumbers, Outcome::Fails}, {Fault::Nulls, Outcome::Fails}}},
        {.name = "comments.add",
         .routes = {{"POST", "/communities/walks/discussions/3/replies"}},
         .answer = Json{{"data", commentJson}},
         .call =
             [](World &w) {
                 return ignoreResult(w.comments().add(CommentsSource::discussion("walks", 3), "Согласна!", 5));
             }},
        {.name = "comments.update",
         .routes = {{"PATCH", "/comments/5"}},
         .answer = Json{{"data", commentJson}},
         .call = [](World &w) { return ignoreResult(w.comments().update(5, "Согласна!")); }},
        {.name = "comments.delete",
         .routes = {{"DELETE", "/comments/5"}},
         .answer = Json::object(),
         .call = [](World &w) { return ignoreResult(w.comments().remove(5)); },
         .onBadAnswer = Outcome::Succeeds},
        // The answer to a reaction is read leniently: whatever it lacks
        // reads as no reaction and no likes.
        {.name = "comments.react",
         .routes = {{"POST", "/comments/5/reactions"}},
         .answer = commentReactionJson,
         .call = [](World &w) { return ignoreResult(w.comments().react(5, "❤️")); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "comments.unreact",
         .routes = {{"DELETE", "/comments/5/reactions"}},
         .answer = commentReactionJson,
         .call = [](World &w) { return ignoreResult(w.comments().unreact(5)); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "comments.reactors",
         .routes = {{"GET", "/comments/5/reactions"}},
         .answer = Json{{"data", {{{"emoji", "❤️"}, {"user", {{"id", 3}, {"name", "Ольга"}}}}}},
                        {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}},
         .call = [](World &w) { return ignoreResult(w.comments().reactors(5, 1)); },
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::StringsForNumbers, Outcome::Fails}, {Fault::Nulls, Outcome::Fails}}},
        // A like shows at once and must go back when the service fails.
        {.name = "comments.like",
         .routes = {{"POST", "/comments/5/reactions"}},
         .answer = commentReactionJson,
         .call =
             [](World &w) {
                 return ignoreResult(w.thread->toggleLike(w.thread->find(5).value_or(Comment{})));
             },
         .prepare =
             [](World &w) {
                 w.service.on("GET", "/posts/42/comments", FakeResponse::ok(commentsPageJson));
                 w.thread = w.container.acquire(commentsProvider, CommentsSource::post(42));
                 waitLoaded([&] { return w.thread->state().loaded; });
             },
         .onBadAnswer = Outcome::Succeeds},

        // The shell's unread counts: a failed poll keeps the last counts and
        // passes its failure to the poll scheduler, which then waits longer;
        // an unreadable count reads as 0. The same poll has the friend
        // requests fetched again; their failure stays with them.
        {.name = "badges.refresh",
         .routes = {{"GET", "/conversations/unread-count"},
                    {"GET", "/notifications/unread-count"},
                    {"GET", "/friends/requests"}},
         .answer = Json{{"count", 4}},
         .call = [](World &w) { return ignoreResult(w.badges().refresh()); },
         .prepare =
             [](World &w) {
                 waitLoaded([&] { return w.badges().messages() == 4 && w.badges().notifications() == 4; });
             },
         .onBadAnswer = Outcome::Succeeds},

        // Posts. One post is read from the answer's "data": an answer
        // without that object, or whose author has no whole-number id, is a
        // FormatError. Pages are read leniently: an answer without a list
        // reads as an empty page; only a post (or reactor, or bookmark) whose
        // user has no whole-number id fails it.
        postRow("posts.show", {"GET", "/posts/5"},
                [](World &w) { return ignoreResult(w.posts().show(5)); }),
        lenientRow("posts.feed", {"GET", "/feed"}, postPage,
                [](World &w) { return ignoreResult(w.posts().feed(1, "all")); }),
        lenientRow("posts.userPosts", {"GET", "/users/anna/posts"}, postPage,
                [](World &w) { return ignoreResult(w.posts().userPosts("anna", 1)); }),
        lenientRow("posts.communityPosts", {"GET", "/communities/walks/posts"}, postPage,
                [](World &w) { return ignoreResult(w.posts().communityPosts("walks", 1)); }),
        lenientRow("posts.suggested", {"GET", "/communities/walks/suggested"}, postPage,
                [](World &w) { return ignoreResult(w.posts().suggested("walks", 1)); }),
        lenientRow("posts.tag", {"GET", "/tags/spring"}, postPage,
                [](World &w) { return ignoreResult(w.posts().tag("spring", 1)); }),
        lenientRow("posts.hidden", {"GET", "/me/hidden-posts"}, postPage,
                [](World &w) { return ignoreResult(w.posts().hidden(1)); }),
        lenientRow("posts.scheduled", {"GET", "/posts/scheduled"}, postPage,
                [](World &w) { return ignoreResult(w.posts().scheduled(1)); }),
        lenientRow("posts.bookmarks", {"GET", "/bookmarks"}, bookmarkPage,
                [](World &w) { return ignoreResult(w.posts().bookmarks(1)); }),
        postRow("posts.create", {"POST", "/posts"},
                [](World &w) {
                    PostDraft draft;
                    draft.body = QStringLiteral("Привет");
                    draft.images = {w.file(QStringLiteral("море.jpg"))};
                    draft.poll = PollDraft{QStringLiteral("Куда?"), {QStringLiteral("В парк"), QStringLiteral("В кино")}};
                    return ignoreResult(w.posts().create(draft));
                }),
        // An edit goes as a POST that says PATCH.
        postRow("posts.update", {"POST", "/posts/5"},
                [](World &w) {
                    const QList<UploadFile> images{w.file(QStringLiteral("новое.jpg"))};
                    return ignoreResult(w.posts().update(5, QStringLiteral("Правка"), images, {31}));
                }),
        plainRow("posts.remove", {"DELETE", "/posts/5"},
                 [](World &w) { return ignoreResult(w.posts().remove(5)); }),
        postRow("posts.approve", {"POST", "/posts/5/approve"},
                [](World &w) { return ignoreResult(w.posts().approve(5)); }),
        // A reaction state is read leniently from the whole body: what is
        // missing reads as no reaction and no likes.
        {.name = "posts.react",
         .routes = {{"POST", "/posts/5/reactions"}},
         .answer = reactionJson,
         .call = [](World &w) { return ignoreResult(w.posts().react(5, QStringLiteral("😂"))); },
         .onBadAnswer = Outcome::Succeeds},
        lenientRow("posts.reactors", {"GET", "/posts/5/reactions"}, reactorPage,
                [](World &w) { return ignoreResult(w.posts().reactors(5, 1)); }),
        plainRow("posts.bookmark", {"POST", "/posts/5/bookmark"},
                 [](World &w) { return ignoreResult(w.posts().bookmark(5)); }),
        plainRow("posts.unbookmark", {"DELETE", "/posts/5/bookmark"},
                 [](World &w) { return ignoreResult(w.posts().unbookmark(5)); }),
        postRow("posts.repost", {"POST", "/posts/5/repost"},
                [](World &w) { return ignoreResult(w.posts().repost(5, QStringLiteral("Смотрите"))); }),
        // A poll without "data" is a FormatError.
        {.name = "posts.vote",
         .routes = {{"POST", "/posts/5/poll/vote"}},
         .answer = onePoll,
         .call = [](World &w) { return ignoreResult(w.posts().vote(5, 2, std::nullopt)); },
         .except = pollFieldsLenient},
        {.name = "posts.retractVote",
         .routes = {{"DELETE", "/posts/5/poll/vote"}},
         .answer = onePoll,
         .call = [](World &w) { return ignoreResult(w.posts().retractVote(5)); },
         .except = pollFieldsLenient},
        postRow("posts.pin", {"POST", "/posts/5/pin"},
                [](World &w) { return ignoreResult(w.posts().pin(5)); }),
        postRow("posts.unpin", {"DELETE", "/posts/5/pin"},
                [](World &w) { return ignoreResult(w.posts().unpin(5)); }),
        postRow("posts.publishNow", {"POST", "/posts/5/publish"},
                [](World &w) { return ignoreResult(w.posts().publishNow(5)); }),
        plainRow("posts.hide", {"POST", "/posts/5/hide"},
                 [](World &w) { return ignoreResult(w.posts().hide(5)); }),
        plainRow("posts.unhide", {"DELETE", "/posts/5/hide"},
                 [](World &w) { return ignoreResult(w.posts().unhide(5)); }),
        plainRow("posts.unhideAll", {"DELETE", "/me/hidden-posts"},
                 [](World &w) { return ignoreResult(w.posts().unhideAll()); }),
        plainRow("posts.muteUser", {"POST", "/users/anna/mute"},
                 [](World &w) { return ignoreResult(w.posts().muteUser("anna")); }),
        plainRow("posts.unmuteUser", {"DELETE", "/users/anna/mute"},
                 [](World &w) { return ignoreResult(w.posts().unmuteUser("anna")); }),
        plainRow("posts.muteCommunity", {"POST", "/communities/walks/mute"},
                 [](World &w) { return ignoreResult(w.posts().muteCommunity("walks")); }),
        plainRow("posts.unmuteCommunity", {"DELETE", "/communities/walks/mute"},
                 [](World &w) { return ignoreResult(w.posts().unmuteCommunity("walks")); }),
        plainRow("posts.report", {"POST", "/reports"},
                 [](World &w) { return ignoreResult(w.posts().report(5, QStringLiteral("Спам"), "post")); }),
        // Search results are read leniently, section by section, but for
        // their users' ids.
        lenientRow("posts.search", {"GET", "/search"}, searchJson,
                [](World &w) { return ignoreResult(w.posts().search(QStringLiteral("кот"), 1, "posts")); }),
        // A count that is missing or no number reads as 0.
        {.name = "posts.feedNewCount",
         .routes = {{"GET", "/feed/new-count"}},
         .answer = Json{{"count", 4}},
         .call = [](World &w) { return ignoreResult(w.posts().feedNewCount("all", 9)); },
         .onBadAnswer = Outcome::Succeeds},

        // Engagement with items other than posts, read as the posts' calls are.
        plainRow("engagement.bookmark", {"POST", "/bookmarks"},
                 [](World &w) { return ignoreResult(w.engagement().bookmark("photo", 3)); }),
        plainRow("engagement.unbookmark", {"DELETE", "/bookmarks"},
                 [](World &w) { return ignoreResult(w.engagement().unbookmark("reel", 4)); }),
        lenientRow("engagement.bookmarks", {"GET", "/bookmarks"}, bookmarkPage,
                [](World &w) { return ignoreResult(w.engagement().bookmarks("photo", 1)); }),
        {.name = "engagement.react",
         .routes = {{"POST", "/photos/3/reactions"}},
         .answer = reactionJson,
         .call = [](World &w) { return ignoreResult(w.engagement().react(EngagementTarget::photo(3), std::nullopt)); },
         .onBadAnswer = Outcome::Succeeds},
        lenientRow("engagement.reactors", {"GET", "/reels/4/reactions"}, reactorPage,
                [](World &w) { return ignoreResult(w.engagement().reactors(EngagementTarget::reel(4), 1)); }),
        plainRow("engagement.report", {"POST", "/reports"},
                 [](World &w) { return ignoreResult(w.engagement().report(3, QString(), "reel")); }),

        // Articles: one article is read from "data" like a post; pages
        // leniently, but for their authors' ids.
        articleRow("articles.show", {"GET", "/articles/walks"},
                   [](World &w) { return ignoreResult(w.articles().show("walks")); }),
        articleRow("articles.create", {"POST", "/articles"},
                   [](World &w) { return ignoreResult(w.articles().create({"Т", "", "Текст", false})); }),
        articleRow("articles.update", {"PATCH", "/articles/walks"},
                   [](World &w) { return ignoreResult(w.articles().update("walks", {"Т", "Лид", "Текст", true})); }),
        articleRow("articles.setCover", {"POST", "/articles/walks/cover"},
                   [](World &w) { return ignoreResult(w.articles().setCover("walks", w.file("cover.jpg"))); }),
        articleRow("articles.removeCover", {"DELETE", "/articles/walks/cover"},
                   [](World &w) { return ignoreResult(w.articles().removeCover("walks")); }),
        articleRow("articles.publish", {"POST", "/articles/walks/publish"},
                   [](World &w) { return ignoreResult(w.articles().publish("walks")); }),
        plainRow("articles.delete", {"DELETE", "/articles/walks"},
                 [](World &w) { return ignoreResult(w.articles().remove("walks")); }),
        lenientRow("articles.feed", {"GET", "/articles"}, articlePage,
                   [](World &w) { return ignoreResult(w.articles().feed(1, "кот")); }),
        lenientRow("articles.user", {"GET", "/users/anna/articles"}, articlePage,
                   [](World &w) { return ignoreResult(w.articles().userArticles("anna", 1)); }),
        lenientRow("articles.mine", {"GET", "/me/articles"}, articlePage,
                   [](World &w) { return ignoreResult(w.articles().mine(true, 1)); }),
        // The reader's toggles show at once; a failure puts back the one
        // field, whatever else changed meanwhile.
        {.name = "article.bookmark",
         .routes = {{"POST", "/bookmarks"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.article->toggleBookmark()); },
         .prepare = openArticle,
         .onBadAnswer = Outcome::Succeeds},
        {.name = "article.react",
         .routes = {{"POST", "/articles/walks/reactions"}},
         .answer = reactionJson,
         .call = [](World &w) { return ignoreResult(w.article->react(QStringLiteral("😂"))); },
         .prepare = openArticle,
         .onBadAnswer = Outcome::Succeeds},
        // A reload keeps its failure in the state and the article on screen.
        {.name = "article.reload",
         .routes = {{"GET", "/articles/walks"}},
         .answer = oneArticle,
         .call =
             [](World &w) {
                 return [](World &world) -> QCoro::Task<void> {
                     co_await world.article->reload();
                     if (world.article->value().hasError())
                         std::rethrow_exception(world.article->value().error);
                 }(w);
             },
         .prepare = openArticle},

        // Post taps show at once; a failure puts back the reaction (or the
        // bookmark) and nothing else of the post, which meanwhile took a
        // comment. A 401 ends the session and the taps with it.
        tapRow("postActions.react", {"POST", "/posts/5/reactions"}, reactionJson,
               [](World &w, const Post &post) { return w.postActions().react(post, QStringLiteral("😂")); }),
        tapRow("postActions.like", {"POST", "/posts/5/reactions"}, reactionJson,
               [](World &w, const Post &post) { return w.postActions().toggleLike(post); }),
        tapRow("postActions.bookmark", {"POST", "/posts/5/bookmark"}, done,
               [](World &w, const Post &post) { return w.postActions().toggleBookmark(post); }),
        // A reload of a shown feed keeps its failure in the list's state and
        // its posts on screen; a post it cannot read fails the page with the
        // list's own text.
        {.name = "postList.load",
         .routes = {{"GET", "/feed"}},
         .answer = postPage,
         .call =
             [](World &w) {
                 w.feed->load();
                 waitUntil([&] { return !w.feed->state().isLoading; });
                 return raiseKept(w.feed->state().error);
             },
         .prepare =
             [](World &w) {
                 w.feed = w.container.acquire(postListProvider, PostSource::feed(QStringLiteral("all")));
                 waitLoaded([&] { return w.feed->state().loaded; });
             },
         .onBadAnswer = Outcome::Succeeds,
         .except = usersUnreadable,
         .badAnswerText = PostListController::loadFailedText},

        // The viewer's friend lists, read leniently: an answer without a list
        // reads as no lists.
        {.name = "friends.lists",
         .routes = {{"GET", "/friend-lists"}},
         .answer = Json{{"data", Json::array({{{"id", 4}, {"name", "Близкие"}, {"members_count", 3}, {"member_ids", {7, 8, 9}}}})}},
         .call = [](World &w) { return ignoreResult(w.friends().lists()); },
         .onBadAnswer = Outcome::Succeeds},
        lenientRow("friends.blocked", {"GET", "/me/blocked"}, Json{{"data", Json::array({author})}},
                   [](World &w) { return ignoreResult(w.friends().blocked()); }),
        // The relationship afterwards is read leniently, if at all.
        plainRow("friends.unblock", {"DELETE", "/users/anna/block"},
                 [](World &w) { return ignoreResult(w.friends().unblock("anna")); }),
        // The page drops the user at once; a failure puts the user back, and
        // a success has the list read again.
        {.name = "blocked.unblock",
         .routes = {{"DELETE", "/users/anna/block"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.blocked->unblock(User::fromJson(author))); },
         .prepare =
             [](World &w) {
                 w.service.on("GET", "/me/blocked", FakeResponse::ok(Json{{"data", Json::array({author})}}));
                 w.blocked = w.container.acquire(blockedProvider, std::monostate{});
                 waitLoaded([&] { return w.blocked->model()->loaded(); });
             },
         // The page holds its list here, so a 401 reaches it as a failure.
         .onBadAnswer = Outcome::Succeeds,
         .check =
             [](World &w) {
                 waitUntil([&] { return !w.blocked->model()->refreshing(); });
                 const QList<User> listed = w.blocked->users();
                 QCOMPARE(listed.size(), 1);
                 QCOMPARE(listed.first().username, std::optional<QString>(QStringLiteral("anna")));
             }},
        // The people around a user, the requests and the checklist need an
        // answer; what is in it is read leniently.
        {.name = "friends.people",
         .routes = {{"GET", "/users/anna/subscribers"}},
         .answer = Json{{"data", Json::array({author})}, {"meta", {{"tab", "subscribers"}, {"total", 1}}}},
         .call = [](World &w) { return ignoreResult(w.friends().people("anna", PeopleTab::subscribers, " ма ", true, 4)); },
         .except = usersReadLeniently},
        {.name = "friends.requests",
         .routes = {{"GET", "/friends/requests"}},
         .answer = Json{{"incoming", Json::array({author})}, {"outgoing", Json::array()}, {"incoming_count", 1}},
         .call = [](World &w) { return ignoreResult(w.friends().requests()); },
         .except = usersReadLeniently},
        lenientRow("friends.suggestions", {"GET", "/friends/suggestions"}, Json{{"data", Json::array({author})}},
                   [](World &w) { return ignoreResult(w.friends().suggestions()); }),
        {.name = "friends.onboarding",
         .routes = {{"GET", "/me/onboarding"}},
         .answer = Json{{"steps", Json::array({{{"key", "avatar"}, {"title", "Фото"}, {"done", true}}})}, {"done_count", 1}},
         .call = [](World &w) { return ignoreResult(w.friends().onboarding()); },
         .except = bodyReadLeniently},
        plainRow("friends.dismissOnboarding", {"POST", "/me/onboarding/dismiss"},
                 [](World &w) { return ignoreResult(w.friends().dismissOnboarding()); }),
        lenientRow("friends.interests", {"GET", "/interests"}, Json{{"data", Json::array({{{"id", 3}, {"name", "Кино"}}})}},
                   [](World &w) { return ignoreResult(w.friends().interests()); }, {}),
        // The relationship afterwards is read leniently, if at all.
        plainRow("friends.sendRequest", {"POST", "/users/anna/friendship"},
                 [](World &w) { return ignoreResult(w.friends().sendRequest("anna")); }),
        plainRow("friends.accept", {"POST", "/users/anna/friendship/accept"},
                 [](World &w) { return ignoreResult(w.friends().accept("anna")); }),
        plainRow("friends.decline", {"POST", "/users/anna/friendship/decline"},
                 [](World &w) { return ignoreResult(w.friends().decline("anna")); }),
        plainRow("friends.removeFriendship", {"DELETE", "/users/anna/friendship"},
                 [](World &w) { return ignoreResult(w.friends().removeFriendship("anna")); }),
        plainRow("friends.subscribe", {"POST", "/users/anna/subscription"},
                 [](World &w) { return ignoreResult(w.friends().subscribe("anna")); }),
        plainRow("friends.unsubscribe", {"DELETE", "/users/anna/subscription"},
                 [](World &w) { return ignoreResult(w.friends().unsubscribe("anna")); }),
        plainRow("friends.block", {"POST", "/users/anna/block"},
                 [](World &w) { return ignoreResult(w.friends().block("anna")); }),
        // A per-account service: the session a 401 ends takes it along.
        {.name = "relationship.run",
         .routes = {{"POST", "/users/anna/subscription"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.container.read(relationshipActionsProvider).run(RelationshipAction::subscribe, "anna")); },
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::Unauthorized, Outcome::Cancelled}}},
        // A list that comes back after a change is what the screens show
        // next: an answer without it fails.
        friendListRow("friends.createList", {"POST", "/friend-lists"},
                      [](World &w) { return ignoreResult(w.friends().createList(" Близкие ", QList<qint64>{7})); }),
        friendListRow("friends.renameList", {"PATCH", "/friend-lists/4"},
                      [](World &w) { return ignoreResult(w.friends().renameList(4, "Семья")); }),
        plainRow("friends.deleteList", {"DELETE", "/friend-lists/4"},
                 [](World &w) { return ignoreResult(w.friends().deleteList(4)); }),
        friendListRow("friends.addMember", {"POST", "/friend-lists/4/members/anna"},
                      [](World &w) { return ignoreResult(w.friends().addMember(4, "anna")); }),
        friendListRow("friends.removeMember", {"DELETE", "/friend-lists/4/members/anna"},
                      [](World &w) { return ignoreResult(w.friends().removeMember(4, "anna")); }),
        friendListRow("friends.syncMembers", {"PUT", "/friend-lists/4/members"},
                      [](World &w) { return ignoreResult(w.friends().syncMembers(4, {9, 7})); }),
        // Communities. Pages, friend and link lists and the invitation's
        // outcome are read leniently (users keep their whole-number ids); a
        // record the screen goes on with must come under "data"; the
        // actions that answer nothing take any 2xx.
        lenientRow("communities.list", {"GET", "/communities"},
                   Json{{"data", Json::array({communityJson})}, {"meta", pageMeta}},
                   [](World &w) { return ignoreResult(w.communities().list("all", " клуб ", 2)); }, {}),
        communityRecordRow("communities.show", {"GET", "/communities/club"}, communityJson,
                           [](World &w) { return ignoreResult(w.communities().show("club")); }),
        communityRecordRow("communities.create", {"POST", "/communities"}, communityJson,
                           [](World &w) {
                               CommunityDraft draft{.name = QStringLiteral("Клуб"),
                                                    .description = QStringLiteral("О нас"),
                                                    .privacy = QStringLiteral("open"),
                                                    .postPolicy = QStringLiteral("everyone"),
                                                    .avatar = w.file("avatar.jpg")};
                               return ignoreResult(w.communities().create(draft));
                           }),
        communityRecordRow("communities.update", {"POST", "/communities/club"}, communityJson,
                           [](World &w) {
                               return ignoreResult(w.communities().update("club", {.description = QStringLiteral("Новое")}));
                           }),
        plainRow("communities.delete", {"DELETE", "/communities/club"},
                 [](World &w) { return ignoreResult(w.communities().deleteCommunity("club")); }),
        communityRecordRow("communities.uploadCover", {"POST", "/communities/club/cover"}, communityJson,
                           [](World &w) { return ignoreResult(w.communities().uploadCover("club", w.file("cover.jpg"))); }),
        communityRecordRow("communities.uploadAvatar", {"POST", "/communities/club/avatar"}, communityJson,
                           [](World &w) { return ignoreResult(w.communities().uploadAvatar("club", w.file("avatar.jpg"))); }),
        communityRecordRow("communities.removeCover", {"DELETE", "/communities/club/cover"}, communityJson,
                           [](World &w) { return ignoreResult(w.communities().removeCover("club")); }),
        communityRecordRow("communities.removeAvatar", {"DELETE", "/communities/club/avatar"}, communityJson,
                           [](World &w) { return ignoreResult(w.communities().removeAvatar("club")); }),
        joinRow("communities.join", {"POST", "/communities/club/join"},
                [](World &w) { return ignoreResult(w.communities().join("club")); }),
        communityRecordRow("communities.leave", {"DELETE", "/communities/club/join"}, communityJson,
                           [](World &w) { return ignoreResult(w.communities().leave("club")); }),
        joinRow("communities.joinByToken", {"POST", "/join/Ab_9-x"},
                [](World &w) { return ignoreResult(w.communities().joinByToken("Ab_9-x")); }),
        // The preview is the whole body: it must be an object, what is in it
        // is read leniently.
        {.name = "communities.inviteByToken",
         .routes = {{"GET", "/join/Ab_9-x"}},
         .answer = Json{{"data", communityJson}, {"usable", true}, {"expires_at", "2025-03-05T09:07:03+03:00"}},
         .call = [](World &w) { return ignoreResult(w.communities().inviteByToken("Ab_9-x")); },
         .except = {{Fault::StringsForNumbers, Outcome::Succeeds}, {Fault::Nulls, Outcome::Succeeds}}},
        plainRow("communities.muteCommunity", {"POST", "/communities/club/mute"},
                 [](World &w) { return ignoreResult(w.communities().muteCommunity("club")); }),
        plainRow("communities.unmuteCommunity", {"DELETE", "/communities/club/mute"},
                 [](World &w) { return ignoreResult(w.communities().unmuteCommunity("club")); }),
        lenientRow("communities.discussions", {"GET", "/communities/club/discussions"},
                   Json{{"data", Json::array({discussionJson})}, {"meta", pageMeta}},
                   [](World &w) { return ignoreResult(w.communities().discussions("club", 2)); }, {}),
        communityRecordRow("communities.discussion", {"GET", "/communities/club/discussions/7"}, discussionJson,
                           [](World &w) { return ignoreResult(w.communities().discussion("club", 7)); }),
        communityRecordRow("communities.createDiscussion", {"POST", "/communities/club/discussions"}, discussionJson,
                           [](World &w) {
                               return ignoreResult(w.communities().createDiscussion("club", "Вопрос", QStringLiteral("Текст")));
                           }),
        communityRecordRow("communities.updateDiscussion", {"PATCH", "/communities/club/discussions/7"}, discussionJson,
                           [](World &w) { return ignoreResult(w.communities().updateDiscussion("club", 7, "Вопрос", "")); }),
        plainRow("communities.deleteDiscussion", {"DELETE", "/communities/club/discussions/7"},
                 [](World &w) { return ignoreResult(w.communities().deleteDiscussion("club", 7)); }),
        communityRecordRow("communities.closeDiscussion", {"POST", "/communities/club/discussions/7/close"},
                           discussionJson,
                           [](World &w) { return ignoreResult(w.communities().closeDiscussion("club", 7, true)); }),
        communityRecordRow("communities.pinDiscussion", {"DELETE", "/communities/club/discussions/7/pin"},
                           discussionJson,
                           [](World &w) { return ignoreResult(w.communities().pinDiscussion("club", 7, false)); }),
        lenientRow("communities.events", {"GET", "/communities/club/events"},
                   Json{{"data", Json::array({eventJson})}, {"meta", pageMeta}},
                   [](World &w) { return ignoreResult(w.communities().events("club", true)); }, {}),
        communityRecordRow("communities.event", {"GET", "/communities/club/events/7"}, eventJson,
                           [](World &w) { return ignoreResult(w.communities().event("club", 7)); }),
        communityRecordRow("communities.createEvent", {"POST", "/communities/club/events"}, eventJson,
                           [](World &w) {
                               EventDraft draft{.title = QStringLiteral("Встреча"),
                                                .location = QStringLiteral("Парк"),
                                                .startsAt = QDateTime::currentDateTimeUtc()};
                               return ignoreResult(w.communities().createEvent("club", draft));
                           }),
        communityRecordRow("communities.updateEvent", {"PATCH", "/communities/club/events/7"}, eventJson,
                           [](World &w) {
                               EventDraft draft{.title = QStringLiteral("Встреча"), .clearEnd = true};
                               return ignoreResult(w.communities().updateEvent("club", 7, draft));
                           }),
        communityRecordRow("communities.respond", {"POST", "/communities/club/events/7/respond"}, eventJson,
                           [](World &w) { return ignoreResult(w.communities().respond("club", 7, "going")); }),
        communityRecordRow("communities.retractResponse", {"DELETE", "/communities/club/events/7/respond"}, eventJson,
                           [](World &w) { return ignoreResult(w.communities().retractResponse("club", 7)); }),
        lenientRow("communities.participants", {"GET", "/communities/club/events/7/participants"},
                   Json{{"data", Json::array({author})}, {"meta", pageMeta}},
                   [](World &w) { return ignoreResult(w.communities().participants("club", 7, "going")); }),
        plainRow("communities.deleteEvent", {"DELETE", "/communities/club/events/7"},
                 [](World &w) { return ignoreResult(w.communities().deleteEvent("club", 7)); }),
        lenientRow("communities.invite", {"POST", "/communities/club/invite"},
                   Json{{"invited_ids", {3, 5}}, {"message", "Приглашено: 2"}},
                   [](World &w) { return ignoreResult(w.communities().invite("club", {3, 5})); }, {}),
        lenientRow("communities.invitable", {"GET", "/communities/club/invitable"},
                   Json{{"data", Json::array({Json{{"id", 7}, {"name", "Анна Смирнова"}, {"invited", true}}})}},
                   [](World &w) { return ignoreResult(w.communities().invitable("club", " ан ")); }),
        lenientRow("communities.inviteLinks", {"GET", "/communities/club/invite-links"},
                   Json{{"data", Json::array({inviteLinkJson})}},
                   [](World &w) { return ignoreResult(w.communities().inviteLinks("club")); }, {}),
        communityRecordRow("communities.createInviteLink", {"POST", "/communities/club/invite-links"}, inviteLinkJson,
                           [](World &w) { return ignoreResult(w.communities().createInviteLink("club", 7, 10)); }),
        plainRow("communities.revokeInviteLink", {"DELETE", "/communities/club/invite-links/2"},
                 [](World &w) { return ignoreResult(w.communities().revokeInviteLink("club", 2)); }),
        lenientRow("communities.members", {"GET", "/communities/club/members"}, memberPage,
                   [](World &w) { return ignoreResult(w.communities().members("club", 2, " ан ", QStringLiteral("admin"))); }),
        lenientRow("communities.requests", {"GET", "/communities/club/requests"}, memberPage,
                   [](World &w) { return ignoreResult(w.communities().requests("club")); }),
        lenientRow("communities.banned", {"GET", "/communities/club/banned"}, memberPage,
                   [](World &w) { return ignoreResult(w.communities().banned("club")); }),
        plainRow("communities.setRole", {"POST", "/communities/club/members/anna/role"},
                 [](World &w) { return ignoreResult(w.communities().setRole("club", "anna", "moderator")); }),
        plainRow("communities.ban", {"POST", "/communities/club/members/anna/ban"},
                 [](World &w) { return ignoreResult(w.communities().ban("club", "anna", " спам ")); }),
        plainRow("communities.unban", {"DELETE", "/communities/club/members/anna/ban"},
                 [](World &w) { return ignoreResult(w.communities().unban("club", "anna")); }),
        plainRow("communities.removeMember", {"DELETE", "/communities/club/members/anna"},
                 [](World &w) { return ignoreResult(w.communities().removeMember("club", "anna")); }),
        plainRow("communities.acceptRequest", {"POST", "/communities/club/requests/anna/accept"},
                 [](World &w) { return ignoreResult(w.communities().acceptRequest("club", "anna")); }),
        plainRow("communities.declineRequest", {"POST", "/communities/club/requests/anna/decline"},
                 [](World &w) { return ignoreResult(w.communities().declineRequest("club", "anna")); }),
        // The optimistic changes of the friends lists: a failure puts back
        // what they took.
        {.name = "requests.accept",
         .routes = {{"POST", "/users/anna/friendship/accept"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.container.read(requestsProvider).accept("anna")); },
         .prepare =
             [](World &w) {
                 w.service.on("GET", "/friends/requests",
                              FakeResponse::ok(Json{{"incoming", Json::array({author})}, {"incoming_count", 3}}));
                 RequestsController &requests = w.container.read(requestsProvider);
                 waitLoaded([&] { return requests.model()->loaded(); });
             },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "suggestions.add",
         .routes = {{"POST", "/users/anna/friendship"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.suggestions->add(User::fromJson(author))); },
         .prepare =
             [](World &w) {
                 w.service.on("GET", "/friends/suggestions", FakeResponse::ok(Json{{"data", Json::array({author})}}));
                 w.suggestions = w.container.acquire(suggestionsProvider, std::monostate{});
                 waitLoaded([&] { return w.suggestions->model()->loaded(); });
             },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "onboarding.dismiss",
         .routes = {{"POST", "/me/onboarding/dismiss"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.container.read(onboardingProvider).dismiss()); },
         .prepare =
             [](World &w) {
                 w.service.on("GET", "/me/onboarding",
                              FakeResponse::ok(Json{{"steps", Json::array({{{"key", "avatar"}, {"title", "Фото"}}})}}));
                 OnboardingController &onboarding = w.container.read(onboardingProvider);
                 waitLoaded([&] { return onboarding.state().hasValue(); });
             },
         .onBadAnswer = Outcome::Succeeds},
        // Notifications: a page must be an object; its fields and the
        // counters are read leniently.
        {.name = "notifications.list",
         .routes = {{"GET", "/notifications"}},
         .answer = notificationPage,
         .call = [](World &w) { return ignoreResult(w.notificationsRepository().list(2, true)); },
         .except = {{Fault::StringsForNumbers, Outcome::Succeeds}, {Fault::Nulls, Outcome::Succeeds}}},
        {.name = "notifications.unreadCount",
         .routes = {{"GET", "/notifications/unread-count"}},
         .answer = Json{{"count", 4}},
         .call = [](World &w) { return ignoreResult(w.notificationsRepository().unreadCount()); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "notifications.markRead",
         .routes = {{"POST", "/notifications/n1/read"}},
         .answer = Json{{"unread_count", 2}},
         .call = [](World &w) { return ignoreResult(w.notificationsRepository().markRead("n1")); },
         .onBadAnswer = Outcome::Succeeds},
        plainRow("notifications.markAllRead", {"POST", "/notifications/read"},
                 [](World &w) { return ignoreResult(w.notificationsRepository().markAllRead()); }),
        // The list's read marks: one that fails shows the notification unread
        // again without a word; marking all passes its failure on.
        {.name = "notificationList.markRead",
         .routes = {{"POST", "/notifications/n1/read"}},
         .answer = Json{{"unread_count", 2}},
         .call = [](World &w) { return ignoreResult(w.notifications->markRead(*w.notifications->find("n1"))); },
         .prepare = openNotifications,
         .onFailure = Outcome::Swallowed,
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::Unauthorized, Outcome::Succeeds}}},
        {.name = "notificationList.markAllRead",
         .routes = {{"POST", "/notifications/read"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.notifications->markAllRead()); },
         .prepare = openNotifications,
         .onBadAnswer = Outcome::Succeeds},
        // The moderation actions of a community's member lists: each
        // changes the list once the service agreed; a failure leaves it as
        // it was.
        {.name = "members.setRole",
         .routes = {{"POST", "/communities/club/members/anna/role"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.members->setRole(annaAsMember(), "admin")); },
         .prepare = openMembers(MembersQuery::members(QStringLiteral("club")), "/communities/club/members"),
         .onBadAnswer = Outcome::Succeeds},
        {.name = "members.ban",
         .routes = {{"POST", "/communities/club/members/anna/ban"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.members->ban(annaAsMember(), " спам ")); },
         .prepare = openMembers(MembersQuery::members(QStringLiteral("club")), "/communities/club/members"),
         .onBadAnswer = Outcome::Succeeds},
        {.name = "members.remove",
         .routes = {{"DELETE", "/communities/club/members/anna"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.members->remove(annaAsMember())); },
         .prepare = openMembers(MembersQuery::members(QStringLiteral("club")), "/communities/club/members"),
         .onBadAnswer = Outcome::Succeeds},
        {.name = "members.unban",
         .routes = {{"DELETE", "/communities/club/members/anna/ban"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.members->unban(annaAsMember())); },
         .prepare = openMembers(MembersQuery::banned(QStringLiteral("club")), "/communities/club/banned"),
         .onBadAnswer = Outcome::Succeeds},
        {.name = "members.accept",
         .routes = {{"POST", "/communities/club/requests/anna/accept"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.members->accept(annaAsMember())); },
         .prepare = openMembers(MembersQuery::requests(QStringLiteral("club")), "/communities/club/requests"),
         .onBadAnswer = Outcome::Succeeds},
        {.name = "members.decline",
         .routes = {{"POST", "/communities/club/requests/anna/decline"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.members->decline(annaAsMember())); },
         .prepare = openMembers(MembersQuery::requests(QStringLiteral("club")), "/communities/club/requests"),
         .onBadAnswer = Outcome::Succeeds},
        // The community page's mute: the flag shows at once and goes back
        // on any failure; the answer is not read.
        {.name = "community.setMuted",
         .routes = {{"POST", "/communities/walks/mute"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.community->setMuted(true)); },
         .prepare = [](World &w) { openCommunity(w, false); },
         .onBadAnswer = Outcome::Succeeds},
        {.name = "community.unmute",
         .routes = {{"DELETE", "/communities/walks/mute"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.community->setMuted(false)); },
         .prepare = [](World &w) { openCommunity(w, true); },
         .onBadAnswer = Outcome::Succeeds},

        // Stories. The groups must come as a page, read leniently within (a
        // person's id must be a whole number); the viewers are read
        // leniently; a story comes under "data", which must be there.
        {.name = "stories.feed",
         .routes = {{"GET", "/stories"}},
         .answer = storyGroups,
         .call = [](World &w) { return ignoreResult(storiesRepository(w).feed()); }},
        storyRow("stories.publish", {"POST", "/stories"},
                 [](World &w) {
                     StoryDraft draft;
                     draft.text = QStringLiteral("Вечер");
                     draft.image = w.file(QStringLiteral("закат.jpg"));
                     return ignoreResult(storiesRepository(w).publish(draft, [](qint64, qint64) {}));
                 }),
        plainRow("stories.markViewed", {"POST", "/stories/9/view"},
                 [](World &w) { return ignoreResult(storiesRepository(w).markViewed(9)); }),
        plainRow("stories.reply", {"POST", "/stories/9/reply"},
                 [](World &w) { return ignoreResult(storiesRepository(w).reply(9, QStringLiteral("Красиво!"))); }),
        plainRow("stories.react", {"POST", "/stories/9/react"},
                 [](World &w) { return ignoreResult(storiesRepository(w).react(9, QStringLiteral("🔥"))); }),
        lenientRow("stories.viewers", {"GET", "/stories/9/viewers"}, storyViewers,
                   [](World &w) { return ignoreResult(storiesRepository(w).viewers(9, 2)); }),
        storyRow("stories.vote", {"POST", "/stories/9/poll/vote"},
                 [](World &w) { return ignoreResult(storiesRepository(w).vote(9, 1)); }),
        plainRow("stories.deleteStory", {"DELETE", "/stories/9"},
                 [](World &w) { return ignoreResult(storiesRepository(w).deleteStory(9)); }),
        // The groups the tray shows: a reload keeps its failure in the state
        // and the groups on screen.
        {.name = "storyGroups.reload",
         .routes = {{"GET", "/stories"}},
         .answer = storyGroups,
         .call =
             [](World &w) {
                 return [](World &world) -> QCoro::Task<void> {
                     StoriesController &stories = world.container.read(storiesProvider);
                     co_await stories.reload();
                     if (stories.state().hasError())
                         std::rethrow_exception(stories.state().error);
                 }(w);
             },
         .prepare = openStories,
         .check = [](World &w) { QCOMPARE(storyLine(w), QStringLiteral("12:9")); }},
        // A story shown is marked viewed at once; a failed view request is
        // dropped without a word and the mark stays.
        {.name = "storyGroups.markViewed",
         .routes = {{"POST", "/stories/9/view"}},
         .answer = done,
         .call =
             [](World &w) {
                 return ignoreResult(w.container.read(storiesProvider).markViewed(Story::fromJson(storyJson)));
             },
         .prepare = openStories,
         .onFailure = Outcome::Swallowed,
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::Unauthorized, Outcome::Succeeds}},
         .check = [](World &w) { QCOMPARE(storyLine(w), QStringLiteral("12:9*")); }},
        // A vote and a deletion change the groups only once the service
        // agreed: a failure leaves story 9 as it was.
        {.name = "storyGroups.vote",
         .routes = {{"POST", "/stories/9/poll/vote"}},
         .answer = oneStory,
         .call =
             [](World &w) {
                 return ignoreResult(w.container.read(storiesProvider).vote(Story::fromJson(storyJson), 1));
             },
         .prepare = openStories,
         .check =
             [](World &w) { QCOMPARE(storyLine(w), QStringLiteral("12:9")); }},
        {.name = "storyGroups.deleteStory",
         .routes = {{"DELETE", "/stories/9"}},
         .answer = done,
         .call =
             [](World &w) {
                 return ignoreResult(w.container.read(storiesProvider).deleteStory(Story::fromJson(storyJson)));
             },
         .prepare = openStories,
         .onBadAnswer = Outcome::Succeeds},

        // Reels. Pages are read leniently (a list of another shape reads as
        // empty; a reel's author keeps a whole-number id); one reel comes
        // under "data", which must be there.
        lenientRow("reels.feed", {"GET", "/reels"}, reelPage, [](World &w) { return ignoreResult(w.reels().feed(2)); }),
        lenientRow("reels.userReels", {"GET", "/users/anna/reels"}, reelPage,
                   [](World &w) { return ignoreResult(w.reels().userReels("anna", 2)); }),
        {.name = "reels.show",
         .routes = {{"GET", "/reels/3"}},
         .answer = oneReel,
         .call = [](World &w) { return ignoreResult(w.reels().show(3)); }},
        // The video streamed from disk in one multipart body; the new reel
        // under "data".
        {.name = "reels.publish",
         .routes = {{"POST", "/reels"}},
         .answer = oneReel,
         .call =
             [](World &w) {
                 return ignoreResult(w.reels().publish(w.file(QStringLiteral("прогулка.mp4")), QStringLiteral("Закат"),
                                                       [](qint64, qint64) {}));
             }},
        // A view's answer without a number names no count: that is no
        // failure, and the count shown stays.
        plainRow("reels.view", {"POST", "/reels/3/view"}, [](World &w) { return ignoreResult(w.reels().view(3)); }),
        plainRow("reels.delete", {"DELETE", "/reels/3"}, [](World &w) { return ignoreResult(w.reels().deleteReel(3)); }),
        // The player's toggles show at once; a failure puts back the one
        // field in every open list.
        {.name = "reel.react",
         .routes = {{"POST", "/reels/3/reactions"}},
         .answer = reactionJson,
         .call = [](World &w) { return ignoreResult(w.reelList->react(*w.reelList->find(3), QStringLiteral("😂"))); },
         .prepare = openReels,
         .onBadAnswer = Outcome::Succeeds},
        {.name = "reel.bookmark",
         .routes = {{"POST", "/bookmarks"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.reelList->toggleBookmark(*w.reelList->find(3))); },
         .prepare = openReels,
         .onBadAnswer = Outcome::Succeeds},
        // A deletion removes the reel only once the service agreed.
        {.name = "reel.delete",
         .routes = {{"DELETE", "/reels/3"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.reelList->deleteReel(*w.reelList->find(3))); },
         .prepare = openReels,
         .onBadAnswer = Outcome::Succeeds},
        // A counted view swallows every failure: the count shown stays.
        {.name = "reel.view",
         .routes = {{"POST", "/reels/3/view"}},
         .answer = Json{{"views_count", 11}},
         .call = [](World &w) { return ignoreResult(w.reelList->view(*w.reelList->find(3))); },
         .prepare = openReels,
         .onFailure = Outcome::Succeeds,
         .onBadAnswer = Outcome::Succeeds},
        // A reload of the feed keeps its reels on failure. The page is read
        // leniently (an answer that is no object reads as no reels); a reel
        // it cannot read fails with the list's own text.
        {.name = "reelList.load",
         .routes = {{"GET", "/reels"}},
         .answer = reelPage,
         .call =
             [](World &w) {
                 w.reelList->load();
                 waitUntil([&] { return !w.reelList->state().isLoading; });
                 return raiseKept(w.reelList->state().error);
             },
         .prepare = openReels,
         .onBadAnswer = Outcome::Succeeds,
         .except = usersUnreadable,
         .badAnswerText = ReelListController::loadFailedText},
        // Photos. Album lists and photo pages are read leniently (a list of
        // another shape reads as empty; a photo's author keeps a whole-number
        // id); one album or photo comes under "data", which must be there.
        lenientRow("photos.albums", {"GET", "/users/anna/albums"}, albumList,
                   [](World &w) { return ignoreResult(w.photos().albums("anna")); }, {}),
        albumRow("photos.createAlbum", {"POST", "/albums"},
                 [](World &w) { return ignoreResult(w.photos().createAlbum("Море")); }),
        albumRow("photos.renameAlbum", {"PATCH", "/albums/4"},
                 [](World &w) { return ignoreResult(w.photos().renameAlbum(4, "Лето")); }),
        plainRow("photos.deleteAlbum", {"DELETE", "/albums/4"},
                 [](World &w) { return ignoreResult(w.photos().deleteAlbum(4)); }),
        // The order after a move replaces every album shown: an answer that is
        // no page fails; one of another shape still reads as empty.
        {.name = "photos.moveAlbum",
         .routes = {{"POST", "/albums/4/move"}},
         .answer = albumList,
         .call = [](World &w) { return ignoreResult(w.photos().moveAlbum(4, "up")); },
         .except = {{Fault::StringsForNumbers, Outcome::Succeeds}, {Fault::Nulls, Outcome::Succeeds}}},
        {.name = "photos.album",
         .routes = {{"GET", "/albums/4"}},
         .answer = albumWithPhotos,
         .call = [](World &w) { return ignoreResult(w.photos().album(4, 2)); }},
        // Twenty pictures in one streamed body; the created photos are read
        // leniently.
        lenientRow("photos.uploadPhotos", {"POST", "/albums/4/photos"}, Json{{"data", Json::array({photoJson})}},
                   [](World &w) {
                       QList<UploadFile> files;
                       for (int i = 0; i < 20; ++i)
                           files.append(w.file(QStringLiteral("снимок%1.jpg").arg(i)));
                       return ignoreResult(w.photos().uploadPhotos(4, files, [](qint64, qint64) {}));
                   }),
        lenientRow("photos.userPhotos", {"GET", "/users/anna/photos"}, photoPage,
                   [](World &w) { return ignoreResult(w.photos().userPhotos("anna", 2)); }),
        lenientRow("photos.communityPhotos", {"GET", "/communities/walks/photos"}, photoPage,
                   [](World &w) { return ignoreResult(w.photos().communityPhotos("walks", 2)); }),
        photoRow("photos.photo", {"GET", "/photos/3"}, [](World &w) { return ignoreResult(w.photos().photo(3)); }),
        photoRow("photos.describe", {"PATCH", "/photos/3"},
                 [](World &w) { return ignoreResult(w.photos().describe(3, std::nullopt)); }),
        plainRow("photos.deletePhoto", {"DELETE", "/photos/3"},
                 [](World &w) { return ignoreResult(w.photos().deletePhoto(3)); }),
        plainRow("photos.setCover", {"POST", "/photos/3/cover"},
                 [](World &w) { return ignoreResult(w.photos().setCover(3)); }),
        photoRow("photos.setAvatar", {"POST", "/photos/3/avatar"},
                 [](World &w) { return ignoreResult(w.photos().setAvatar(3)); }),
        // The viewer's toggles show at once; a failure puts back the one
        // field, in the viewer and in the open grid behind it.
        {.name = "photo.react",
         .routes = {{"POST", "/photos/3/reactions"}},
         .answer = reactionJson,
         .call = [](World &w) { return ignoreResult(w.photo->react(QStringLiteral("😂"))); },
         .prepare = openPhoto,
         .onBadAnswer = Outcome::Succeeds},
        {.name = "photo.bookmark",
         .routes = {{"POST", "/bookmarks"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.photo->toggleBookmark()); },
         .prepare = openPhoto,
         .onBadAnswer = Outcome::Succeeds},
        // A reload keeps its failure in the state and the photo on screen.
        {.name = "photo.reload",
         .routes = {{"GET", "/photos/3"}},
         .answer = onePhoto,
         .call =
             [](World &w) {
                 return [](World &world) -> QCoro::Task<void> {
                     co_await world.photo->reload();
                     if (world.photo->state().hasError())
                         std::rethrow_exception(world.photo->state().error);
                 }(w);
             },
         .prepare = openPhoto},
        // A reload of a shown album keeps its photos and its album on
        // failure; an answer it cannot read fails with the list's own text.
        {.name = "photoList.load",
         .routes = {{"GET", "/albums/4"}},
         .answer = albumWithPhotos,
         .call =
             [](World &w) {
                 w.photoList->load();
                 waitUntil([&] { return !w.photoList->state().isLoading; });
                 return raiseKept(w.photoList->state().error);
             },
         .prepare =
             [](World &w) {
                 w.photoList = w.container.acquire(photoListProvider, PhotoSource::album(4));
                 waitLoaded([&] { return w.photoList->state().loaded; });
             },
         .badAnswerText = PhotoListController::loadFailedText},
        // A reload of the albums keeps its failure and the albums shown; an
        // answer of another shape reads as no albums.
        {.name = "albums.reload",
         .routes = {{"GET", "/users/anna/albums"}},
         .answer = albumList,
         .call =
             [](World &w) {
                 return [](World &world) -> QCoro::Task<void> {
                     co_await world.albums->reload();
                     if (world.albums->state().hasError())
                         std::rethrow_exception(world.albums->state().error);
                 }(w);
             },
         .prepare =
             [](World &w) {
                 w.albums = w.container.acquire(albumsProvider, QStringLiteral("anna"));
                 waitLoaded([&] { return w.albums->albums().has_value(); });
             },
         .onBadAnswer = Outcome::Succeeds},
        // Messaging. Pages and search results are read leniently; records
        // under "data" are required; the counters read as 0 when unreadable.
        lenientRow("messages.conversations", {"GET", "/conversations"}, conversationPage,
                   [](World &w) { return ignoreResult(w.messages().conversations(false, 1)); }),
        {.name = "messages.unreadCount",
         .routes = {{"GET", "/conversations/unread-count"}},
         .answer = Json{{"count", 4}},
         .call = [](World &w) { return ignoreResult(w.messages().unreadCount()); },
         .onBadAnswer = Outcome::Succeeds},
        recordRow("messages.show", {"GET", "/conversations/5"}, oneConversation,
                  [](World &w) { return ignoreResult(w.messages().show(5)); }),
        recordRow("messages.conversationWith", {"GET", "/users/maria/conversation"}, oneConversation,
                  [](World &w) { return ignoreResult(w.messages().conversationWith("maria")); }),
        {.name = "messages.thread",
         .routes = {{"GET", "/conversations/5/messages"}},
         .answer = threadPage,
         .call = [](World &w) { return ignoreResult(w.messages().thread(5, 40, 20)); },
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::NotJson, Outcome::Fails}, {Fault::ArrayForObject, Outcome::Fails},
                    {Fault::DeepNesting, Outcome::Fails}}},
        {.name = "messages.markRead",
         .routes = {{"POST", "/conversations/5/read"}},
         .answer = Json{{"total_unread", 2}},
         .call = [](World &w) { return ignoreResult(w.messages().markRead(5)); },
         .onBadAnswer = Outcome::Succeeds},
        recordRow("messages.create", {"POST", "/conversations"}, oneConversation,
                  [](World &w) { return ignoreResult(w.messages().create("Поход", {3, 5})); }),
        {.name = "messages.send",
         .routes = {{"POST", "/conversations/5/messages"}},
         .answer = Json{{"messages", Json::array({messageJson})}},
         .call = [](World &w) {
             return ignoreResult(w.messages().send(5, {.body = "Привет", .attachments = {w.file("фото.jpg")}}));
         },
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::NotJson, Outcome::Fails}, {Fault::ArrayForObject, Outcome::Fails},
                    {Fault::DeepNesting, Outcome::Fails}}},
        {.name = "messages.sendToUser",
         .routes = {{"POST", "/users/maria/messages"}},
         .answer = Json{{"messages", Json::array({messageJson})}},
         .call = [](World &w) { return ignoreResult(w.messages().sendToUser("maria", OutgoingMessage::forward(3))); },
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::NotJson, Outcome::Fails}, {Fault::ArrayForObject, Outcome::Fails},
                    {Fault::DeepNesting, Outcome::Fails}}},
        messageRow("messages.edit", {"PATCH", "/messages/9"},
                  [](World &w) { return ignoreResult(w.messages().edit(9, "Исправлено")); }),
        messageRow("messages.react", {"POST", "/messages/9/reactions"},
                  [](World &w) { return ignoreResult(w.messages().react(9, "👍")); }),
        messageRow("messages.unreact", {"DELETE", "/messages/9/reactions"},
                  [](World &w) { return ignoreResult(w.messages().unreact(9)); }),
        plainRow("messages.report", {"POST", "/reports"},
                 [](World &w) { return ignoreResult(w.messages().report(9, "спам")); }),
        plainRow("messages.deleteMessage", {"DELETE", "/messages/9"},
                 [](World &w) { return ignoreResult(w.messages().deleteMessage(9, true)); }),
        recordRow("messages.pin", {"POST", "/conversations/5/pin"}, oneConversation,
                  [](World &w) { return ignoreResult(w.messages().pin(5, 9)); }),
        recordRow("messages.unpin", {"DELETE", "/conversations/5/pin"}, oneConversation,
                  [](World &w) { return ignoreResult(w.messages().unpin(5)); }),
        recordRow("messages.rename", {"PATCH", "/conversations/5"}, oneConversation,
                  [](World &w) { return ignoreResult(w.messages().rename(5, "Новое")); }),
        plainRow("messages.clear", {"POST", "/conversations/5/clear"},
                 [](World &w) { return ignoreResult(w.messages().clear(5)); }),
        plainRow("messages.delete", {"DELETE", "/conversations/5"},
                 [](World &w) { return ignoreResult(w.messages().deleteConversation(5, false)); }),
        plainRow("messages.archive", {"POST", "/conversations/5/archive"},
                 [](World &w) { return ignoreResult(w.messages().archive(5, true)); }),
        plainRow("messages.unmute", {"DELETE", "/conversations/5/mute"},
                 [](World &w) { return ignoreResult(w.messages().mute(5, false)); }),
        lenientRow("messages.search", {"GET", "/conversations/5/messages/search"},
                   Json{{"data", Json::array({messageJson})}},
                   [](World &w) { return ignoreResult(w.messages().search(5, "прив")); }, messageFieldsLenient),
        lenientRow("messages.searchAll", {"GET", "/conversations/search"},
                   Json{{"data", Json::array({{{"message", messageJson}, {"conversation_id", 5}}})}},
                   [](World &w) { return ignoreResult(w.messages().searchAll("прив")); }, messageFieldsLenient),
        recordRow("messages.addMember", {"POST", "/conversations/5/members"}, oneConversation,
                  [](World &w) { return ignoreResult(w.messages().addMember(5, 3)); }),
        lenientRow("messages.removeMember", {"DELETE", "/conversations/5/members/maria"}, oneConversation,
                   [](World &w) { return ignoreResult(w.messages().removeMember(5, "maria")); }),
        recordRow("profile.fetchUser", {"GET", "/users/maria"}, Json{{"data", author}},
                  [](World &w) { return ignoreResult(profileOf(w).fetchUser("maria")); }),
        recordRow("profile.update", {"PATCH", "/me/profile"}, Json{{"data", user}},
                  [](World &w) { return ignoreResult(profileOf(w).updateProfile(Json{{"status", "Дома"}, {"gender", nullptr}})); }),
        recordRow("profile.uploadAvatar", {"POST", "/me/avatar"}, Json{{"data", user}},
                  [](World &w) { return ignoreResult(profileOf(w).uploadAvatar(w.file("me.jpg"))); }),
        recordRow("profile.uploadCover", {"POST", "/me/cover"}, Json{{"data", user}},
                  [](World &w) { return ignoreResult(profileOf(w).uploadCover(w.file("cover.jpg"))); }),
        recordRow("profile.removeAvatar", {"DELETE", "/me/avatar"}, Json{{"data", user}},
                  [](World &w) { return ignoreResult(profileOf(w).removeAvatar()); }),
        recordRow("profile.removeCover", {"DELETE", "/me/cover"}, Json{{"data", user}},
                  [](World &w) { return ignoreResult(profileOf(w).removeCover()); }),
        // A profile shows the expected relationship at once and puts back
        // the one it had when the service refuses.
        {.name = "userProfile.act",
         .routes = {{"POST", "/users/maria/subscription"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.profile->act(RelationshipAction::subscribe)); },
         .prepare =
             [](World &w) {
                 Json maria = author;
                 maria["username"] = "maria";
                 maria["friends_count"] = 3;
                 maria["relationship"] = {{"friendship", "none"}};
                 w.service.on("GET", "/users/maria", FakeResponse::ok(Json{{"data", maria}}));
                 w.profile = w.container.acquire(userProfileProvider, QStringLiteral("maria"));
                 waitLoaded([&] { return w.profile->profile().has_value(); });
             },
         .onBadAnswer = Outcome::Succeeds,
         // The actions run per account: the session a 401 ends takes them along.
         .except = {{Fault::Unauthorized, Outcome::Cancelled}}},
        // The editor never raises: the failure becomes its state, and the
        // session's user stays as it was.
        {.name = "profileEdit.save",
         .routes = {{"PATCH", "/me/profile"}},
         .answer = Json{{"data", user}},
         .call = [](World &w) { return ignoreResult(w.container.read(profileEditControllerProvider).save(Json{{"status", "Дома"}})); },
         .onFailure = Outcome::Swallowed,
         .onBadAnswer = Outcome::Swallowed},
        // The optimistic actions: a failure puts back what they changed.
        {.name = "conversations.setMuted",
         .routes = {{"POST", "/conversations/5/mute"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.conversations->setMuted(5, true)); },
         .prepare = openConversations,
         .onBadAnswer = Outcome::Succeeds},
        {.name = "conversations.setArchived",
         .routes = {{"POST", "/conversations/5/archive"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.conversations->setArchived(5, true)); },
         .prepare = openConversations,
         .onBadAnswer = Outcome::Succeeds},
        {.name = "conversations.delete",
         .routes = {{"DELETE", "/conversations/5"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.conversations->deleteConversation(5, true)); },
         .prepare = openConversations,
         .onBadAnswer = Outcome::Succeeds},
        {.name = "thread.send",
         .routes = {{"POST", "/conversations/5/messages"}},
         .answer = Json{{"messages", Json::array({messageJson})}},
         .call = [](World &w) { return ignoreResult(w.conversation->send(OutgoingMessage::text("Ещё"))); },
         .prepare = openConversation,
         .onBadAnswer = Outcome::Succeeds,
         .except = {{Fault::NotJson, Outcome::Fails}, {Fault::ArrayForObject, Outcome::Fails},
                    {Fault::DeepNesting, Outcome::Fails}}},
        {.name = "thread.react",
         .routes = {{"POST", "/messages/9/reactions"}},
         .answer = oneMessage,
         .call = [](World &w) { return ignoreResult(w.conversation->react(9, "👍")); },
         .prepare = openConversation,
         .except = messageFieldsLenient},
        {.name = "thread.deleteMessage",
         .routes = {{"DELETE", "/messages/9"}},
         .answer = done,
         .call = [](World &w) { return ignoreResult(w.conversation->deleteMessage(9)); },
         .prepare = openConversation,
         .onBadAnswer = Outcome::Succeeds},
    };
    return all;
}

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestFaultMatrix : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void matrix_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("fault");
        // PELM_FAULT_SHARD=i/n keeps every n-th request from the i-th on, so
        // that several processes share the matrix.
        qsizetype shard = 0, shards = 1;
        const QStringList split = qEnvironmentVariable("PELM_FAULT_SHARD").split(u'/');
        if (split.size() == 2 && split[1].toInt() > 0) {
            shard = split[0].toInt();
            shards = split[1].toInt();
        }
        for (qsizetype o = shard; o < operations().size(); o += shards) {
            for (qsizetype f = 0; f < faults().size(); ++f)
                QTest::addRow("%s / %s", operations()[o].name, faults()[f].name) << int(o) << int(f);
        }
    }

    void matrix()
    {
        QFETCH(int, operation);
        QFETCH(int, fault);
        const Operation &op = operations()[operation];
        const Fault kind = faults()[fault].fault;

        World w;
        for (const Route &route : op.routes)
            w.service.on(route.method, route.pattern, FakeResponse::ok(op.answer));
        w.service.on("GET", "/me/settings", FakeResponse::ok(settingsJson));
        w.service.on("GET", "/me/tokens", FakeResponse::ok(tokensJson));
        w.service.on("GET", "/conversations/unread-count", FakeResponse::ok(Json{{"count", 4}}));
        w.service.on("GET", "/notifications/unread-count", FakeResponse::ok(Json{{"count", 4}}));
        QVERIFY(w.signIn());
        if (op.prepare)
            op.prepare(w);
        if (QTest::currentTestFailed())
            return;

        // Reads everything the snapshot may look at before the fault.
        const QString before = w.snapshot();
        for (const Route &route : op.routes)
            w.service.on(route.method, route.pattern, spoiled(kind, op.answer));
        if (kind == Fault::Refused)
            Env::overrideBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        if (kind == Fault::Stalled)
            w.client().setTimeouts({1000ms, 50ms});
        w.service.clearLog();

        std::exception_ptr error;
        try {
            await(op.call(w));
        } catch (...) {
            error = std::current_exception();
        }
        w.service.makeCurrent();

        const Outcome outcome = op.outcomeOf(kind);
        if (outcome == Outcome::Cancelled) {
            QVERIFY2(isCancellation(error), "the operation must end with its owner");
        } else if (outcome == Outcome::Fails) {
            QVERIFY2(error, "the operation must fail");
            Failure expected = failureOf(kind);
            if (expected.format && op.badAnswerText)
                expected = {.text = *op.badAnswerText};
            QCOMPARE(errorText(error), expected.text);
            try {
                std::rethrow_exception(error);
            } catch (const ApiException &e) {
                QVERIFY2(!expected.format, "a bad answer is a format error, not the service's");
                QCOMPARE(e.statusCode, expected.status);
                QCOMPARE(e.code, expected.code);
                QCOMPARE(e.errorFor(QStringLiteral("email")), expected.emailError);
            } catch (const FormatError &) {
                QVERIFY2(expected.format, "only a bad answer is a format error");
            } catch (...) {
                QFAIL("a failure must be an ApiException or a FormatError");
            }
        } else {
            QVERIFY2(!error, qPrintable(QStringLiteral("the operation must end well, not with: ") + errorText(error)));
        }

        // Nothing is retried, a 429 with Retry-After included.
        if (reachesTheService(kind))
            QCOMPARE(w.service.requests().size(), op.routes.size());

        if (kind == Fault::Unauthorized) {
            // The session ends, its token goes and so does every piece of
            // account state.
            QVERIFY(QTest::qWaitFor([&] { return !w.store->values.contains(TokenStorage::tokenKey); }, 5000));
            QCOMPARE(w.auth().state().status, AuthStatus::unauthenticated);
            QVERIFY(!w.container.exists(accountSettingsProvider));
            QVERIFY(!w.container.exists(sessionsProvider));
            QVERIFY(!w.container.exists(postCacheProvider));
            QVERIFY(!w.container.exists(postActionsProvider));
            QVERIFY(!w.container.exists(storiesProvider));
            QVERIFY(!w.container.exists(postListProvider, PostSource::feed(QStringLiteral("all"))));
            if (w.container.exists(badgesProvider))
                QCOMPARE(w.badges().state(), Badges{});
            return;
        }
        QTest::qWait(1);
        QCOMPARE(w.auth().state().status, AuthStatus::authenticated);
        if (outcome != Outcome::Succeeds)
            QCOMPARE(w.snapshot(), before);
        if (op.check)
            op.check(w);
    }
};

QTEST_GUILESS_MAIN(TestFaultMatrix)
#include "tst_fault_matrix.moc"
