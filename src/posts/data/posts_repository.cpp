/*
 * Turns operations on posts, feeds, polls, hiding and muting into service requests, and the JSON
 * answers into models. Lists of posts go through readPage, and answers about one post through
 * postOf. The request methods are coroutines that build a path and body, await the API client and
 * then parse what came back. Hiding and muting also tell the shared change notifier, and do so
 * after the await, so listeners do not react before the request is through.
 */
#include "posts/data/posts_repository.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"
#include "posts/data/feed_requests.h"

#include <limits>

namespace pelm {

namespace {

// The tail is appended as it stands, so it must be a literal that starts with a slash: id 12 with
// "/pin" gives "/posts/12/pin".
QString postPath(qint64 id, const char *tail = "")
{
    return QStringLiteral("/posts/") + pathSegment(id) + QLatin1String(tail);
}

// For answers about a single post, which dataObject unwraps first; a page goes to Paginated whole,
// since it carries more than its items.
Post postOf(const Json &body)
{
    return Post::fromJson(feed::dataObject(body));
}

// A post's images and video go without a content type of ours: the service
// judges the bytes themselves.
MultipartFile mediaPart(const UploadFile &file, const QString &field)
{
    return file.part(field, PartType::Untyped);
}

QueryParams pageQuery(int page)
{
    return {{QStringLiteral("page"), page}};
}

QString decimal(qint64 number)
{
    return QString::number(number);
}

} // namespace

// Path and query are taken by value so that the coroutine frame owns them while the request is
// out; the callers pass temporaries.
Job<Paginated<Post>> PostsRepository::readPage(QString path, QueryParams query)
{
    const auto response = co_await m_api.get(path, query);
    co_return Paginated<Post>::fromJson(response.data, [](const Json &post) { return Post::fromJson(post); });
}

Job<Post> PostsRepository::show(qint64 id)
{
    const auto response = co_await m_api.get(postPath(id));
    co_return postOf(response.data);
}

Job<Paginated<Post>> PostsRepository::feed(int page, QString scope)
{
    // The feed needs its scope beside the page, so it builds its own query instead of using
    // pageQuery.
    const QueryParams query{{QStringLiteral("scope"), scope}, {QStringLiteral("page"), page}};
    co_return co_await readPage(QStringLiteral("/feed"), query);
}

Job<Paginated<Post>> PostsRepository::userPosts(QString username, int page)
{
    co_return co_await readPage(QStringLiteral("/users/") + pathSegment(username) + QStringLiteral("/posts"),
                                  pageQuery(page));
}

Job<Paginated<Post>> PostsRepository::communityPosts(QString slug, int page)
{
    co_return co_await readPage(QStringLiteral("/communities/") + pathSegment(slug) + QStringLiteral("/posts"),
                                  pageQuery(page));
}

Job<Paginated<Post>> PostsRepository::suggested(QString slug, int page)
{
    co_return co_await readPage(QStringLiteral("/communities/") + pathSegment(slug) + QStringLiteral("/suggested"),
                                  pageQuery(page));
}

Job<Paginated<Post>> PostsRepository::tag(QString name, int page)
{
    co_return co_await readPage(QStringLiteral("/tags/") + pathSegment(name), pageQuery(page));
}

Job<Paginated<Post>> PostsRepository::hidden(int page)
{
    co_return co_await readPage(QStringLiteral("/me/hidden-posts"), pageQuery(page));
}

Job<Paginated<Post>> PostsRepository::scheduled(int page)
{
    co_return co_await readPage(QStringLiteral("/posts/scheduled"), pageQuery(page));
}

// Gives Bookmark entries rather than posts, which is why it does not go through readPage. The
// fixed type keeps bookmarks of other kinds out of the page.
Job<Paginated<Bookmark>> PostsRepository::bookmarks(int page)
{
    const QueryParams query{{QStringLiteral("type"), QStringLiteral("post")}, {QStringLiteral("page"), page}};
    const auto response = co_await m_api.get(QStringLiteral("/bookmarks"), query);
    co_return Paginated<Bookmark>::fromJson(response.data, &Bookmark::fromJson);
}

Job<Post> PostsRepository::create(PostDraft draft)
{
    MultipartForm form;
    // Captures the form by reference, so it may be used only while the form is still here, before
    // the move into the request below.
    auto field = [&form](const QString &name, const QString &value) { form.fields.push_back({name, value}); };
    field(QStringLiteral("body"), draft.body);
    field(QStringLiteral("visibility"), draft.visibility);
    // Unset optional values are left out of the form altogether instead of being sent as empty
    // text.
    if (draft.scheduledAt)
        field(QStringLiteral("scheduled_at"), *draft.scheduledAt);
    if (draft.communityId)
        field(QStringLiteral("community_id"), decimal(*draft.communityId));
    // A friend list counts only together with "friends" visibility. A list id still in the draft
    // under another visibility is not sent.
    if (draft.visibility == QLatin1String("friends") && draft.friendListId)
        field(QStringLiteral("friend_list_id"), decimal(*draft.friendListId));
    if (draft.poll) {
        const PollDraft &poll = *draft.poll;
        field(QStringLiteral("poll[question]"), poll.question);
        // The same field name is repeated once for each option, in the draft's order; the "[]"
        // marks it as a list, so two options make two "poll[options][]" fields.
        for (const QString &option : poll.options)
            field(QStringLiteral("poll[options][]"), option);
        // Form fields carry text, so the flags travel as "1" and "0". They are sent in both
        // states, unlike the optional values below.
        field(QStringLiteral("poll[multiple]"), poll.multiple ? QStringLiteral("1") : QStringLiteral("0"));
        field(QStringLiteral("poll[anonymous]"), poll.anonymous ? QStringLiteral("1") : QStringLiteral("0"));
        if (poll.background)
            field(QStringLiteral("poll[background]"), *poll.background);
        if (poll.closesAt)
            field(QStringLiteral("poll[closes_at]"), *poll.closesAt);
    }
    for (const UploadFile &image : std::as_const(draft.images))
        form.files.push_back(mediaPart(image, QStringLiteral("images[]")));
    if (draft.video)
        form.files.push_back(mediaPart(*draft.video, QStringLiteral("video")));
    // The form is moved because it may hold whole media files; it must not be read after this.
    const auto response = co_await m_api.post(QStringLiteral("/posts"), std::move(form));
    co_return postOf(response.data);
}

Job<Post> PostsRepository::update(qint64 id, QString body, QList<UploadFile> images, QList<qint64> removeIds)
{
    // Sent as a POST: a multipart body reaches the service only that way, and
    // the first field tells it to treat the request as a PATCH.
    MultipartForm form;
    form.fields.push_back({QStringLiteral("_method"), QStringLiteral("PATCH")});
    form.fields.push_back({QStringLiteral("body"), body});
    // One field goes out for each id, so removing 4 and 9 sends the name twice; an empty list
    // sends none. as_const keeps the loop from detaching the shared list.
    for (qint64 removed : std::as_const(removeIds))
        form.fields.push_back({QStringLiteral("remove_attachment_ids[]"), decimal(removed)});
    for (const UploadFile &image : std::as_const(images))
        form.files.push_back(mediaPart(image, QStringLiteral("images[]")));
    const auto response = co_await m_api.post(postPath(id), std::move(form));
    co_return postOf(response.data);
}

Job<void> PostsRepository::remove(qint64 id)
{
    co_await m_api.del(postPath(id));
}

Job<Post> PostsRepository::approve(qint64 id)
{
    const auto response = co_await m_api.post(postPath(id, "/approve"));
    co_return postOf(response.data);
}

Job<ReactionState> PostsRepository::react(qint64 id, std::optional<QString> emoji)
{
    const auto response = co_await m_api.post(postPath(id, "/reactions"), feed::reactionBody(emoji));
    // The answer to a reaction is the state itself, read without dataObject, and not the whole
    // post.
    co_return ReactionState::fromJson(response.data);
}

Job<Paginated<Reactor>> PostsRepository::reactors(qint64 id, int page)
{
    const auto response = co_await m_api.get(postPath(id, "/reactions"), pageQuery(page));
    co_return feed::reactorPage(response.data);
}

// Addresses the bookmark through the post's own path, though the list of bookmarks is read from
// "/bookmarks".
Job<void> PostsRepository::bookmark(qint64 id)
{
    co_await m_api.post(postPath(id, "/bookmark"));
}

Job<void> PostsRepository::unbookmark(qint64 id)
{
    co_await m_api.del(postPath(id, "/bookmark"));
}

Job<Post> PostsRepository::repost(qint64 id, QString comment)
{
    // The comment key is always present; a repost without words sends it as an empty string.
    const Json body{{"comment", comment.toStdString()}};
    const auto response = co_await m_api.post(postPath(id, "/repost"), body);
    co_return postOf(response.data);
}

// The two arguments are independent, and each adds its key only when set: optionIds of 3 and 5
// gives {"option_ids":[3,5]}. A set but empty list still sends an empty array, which differs from
// leaving the key out. The answer is the poll alone, not its post.
Job<Poll> PostsRepository::vote(qint64 id, std::optional<qint64> optionId, std::optional<QList<qint64>> optionIds)
{
    Json body = Json::object();
    if (optionId)
        body["option_id"] = *optionId;
    if (optionIds) {
        // Made as an explicit array so that an empty selection becomes [] and not null.
        Json ids = Json::array();
        for (qint64 option : std::as_const(*optionIds))
            ids.push_back(option);
        body["option_ids"] = std::move(ids);
    }
    const auto response = co_await m_api.post(postPath(id, "/poll/vote"), std::move(body));
    co_return Poll::fromJson(feed::dataObject(response.data));
}

Job<Poll> PostsRepository::retractVote(qint64 id)
{
    const auto response = co_await m_api.del(postPath(id, "/poll/vote"));
    co_return Poll::fromJson(feed::dataObject(response.data));
}

Job<Post> PostsRepository::pin(qint64 id)
{
    const auto response = co_await m_api.post(postPath(id, "/pin"));
    co_return postOf(response.data);
}

Job<Post> PostsRepository::unpin(qint64 id)
{
    const auto response = co_await m_api.del(postPath(id, "/pin"));
    co_return postOf(response.data);
}

Job<Post> PostsRepository::publishNow(qint64 id)
{
    const auto response = co_await m_api.post(postPath(id, "/publish"));
    co_return postOf(response.data);
}

Job<void> PostsRepository::hide(qint64 id)
{
    co_await m_api.post(postPath(id, "/hide"));
    // Comes after the await on purpose: if the request throws, control never gets here and
    // listeners hear nothing. The same order holds in the unhide and mute methods below.
    shutOutChanged();
}

Job<void> PostsRepository::unhide(qint64 id)
{
    co_await m_api.del(postPath(id, "/hide"));
    shutOutChanged();
}

Job<void> PostsRepository::unhideAll()
{
    co_await m_api.del(QStringLiteral("/me/hidden-posts"));
    shutOutChanged();
}

Job<void> PostsRepository::muteUser(QString username)
{
    co_await m_api.post(QStringLiteral("/users/") + pathSegment(username) + QStringLiteral("/mute"));
    // The first flag tells a user (false) from a community (true), and the last says whether the
    // source is now muted. The key is the raw user name, not the encoded path segment.
    sourceMuted(false, username, true);
}

Job<void> PostsRepository::unmuteUser(QString username)
{
    co_await m_api.del(QStringLiteral("/users/") + pathSegment(username) + QStringLiteral("/mute"));
    sourceMuted(false, username, false);
}

Job<void> PostsRepository::muteCommunity(QString slug)
{
    co_await m_api.post(QStringLiteral("/communities/") + pathSegment(slug) + QStringLiteral("/mute"));
    // With the first flag true, the key is a community's slug; a user and a community with the
    // same text stay distinct to listeners.
    sourceMuted(true, slug, true);
}

Job<void> PostsRepository::unmuteCommunity(QString slug)
{
    co_await m_api.del(QStringLiteral("/communities/") + pathSegment(slug) + QStringLiteral("/mute"));
    sourceMuted(true, slug, false);
}

Job<void> PostsRepository::report(qint64 id, QString reason, QString type)
{
    co_await m_api.post(QStringLiteral("/reports"), feed::reportBody(id, reason, type));
}

Job<SearchResult> PostsRepository::search(QString query, int page, QString type)
{
    const QueryParams params{{QStringLiteral("q"), query}, {QStringLiteral("type"), type}, {QStringLiteral("page"), page}};
    const auto response = co_await m_api.get(QStringLiteral("/search"), params);
    co_return SearchResult::fromJson(response.data);
}

Job<int> PostsRepository::feedNewCount(QString scope, qint64 sinceId)
{
    const QueryParams query{{QStringLiteral("since_id"), sinceId}, {QStringLiteral("scope"), scope}};
    const auto response = co_await m_api.get(QStringLiteral("/feed/new-count"), query);
    // A missing or unreadable count is taken as 0. Parsing gives 64 bits, so the value is clamped
    // before it is narrowed: 3000000000 becomes 2147483647 instead of wrapping to a negative
    // number.
    const qint64 count = parseInt(field::at(response.data, "count")).value_or(0);
    co_return int(qBound(qint64(std::numeric_limits<int>::min()), count, qint64(std::numeric_limits<int>::max())));
}

// Announces that the set of hidden posts changed without saying which post, so a listener has to
// work that out or read again. Does nothing when there is no notifier.
void PostsRepository::shutOutChanged()
{
    if (m_shutOut)
        m_shutOut->notify();
}

// Unlike shutOutChanged, this names the source and its new state, so a listener can act on that
// source alone.
void PostsRepository::sourceMuted(bool community, const QString &key, bool muted)
{
    if (m_shutOut)
        m_shutOut->notifySourceMuted(community, key, muted);
}

const Provider<PostsRepository> postsRepositoryProvider{
    "postsRepository", [](ProviderContainer &c) {
        // The notifier comes from the same container as the API client, so whatever else reads
        // shutOutChangesProvider there can hear this repository's changes. It is passed by
        // address, and the two helpers above check it before use.
        return std::make_unique<PostsRepository>(c.read(apiClientProvider), &c.read(shutOutChangesProvider));
    }};

} // namespace pelm
