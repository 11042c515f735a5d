#pragma once

// The feed's data and application objects over the real client and the fake
// service, without a container: each test builds what it drives.
#include "core/network/api_client.h"
#include "core/providers/shut_out_changes.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "core/utils/job.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"
#include "posts/application/post_list_controller.h"
#include "posts/data/engagement_repository.h"
#include "posts/data/posts_repository.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace pelm::testing {

// A user as the service sends it; without a user name when none is given.
inline Json userJson(qint64 id, const char *name, std::optional<const char *> username = std::nullopt)
{
    Json user{{"id", id}, {"name", name}};
    if (username)
        user["username"] = *username;
    return user;
}

// A post as the service sends it; `extra` keys are added or replace.
inline Json postJson(qint64 id, const Json &extra = Json::object())
{
    Json post{{"id", id},
              {"body", "Запись " + std::to_string(id)},
              {"author", {{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}}},
              {"likes_count", 0},
              {"comments_count", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        post[it.key()] = it.value();
    return post;
}

// A page of the posts with these ids.
inline Json pageJson(const QList<qint64> &ids, int current = 1, int last = 1)
{
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(postJson(id));
    return Json{{"data", data}, {"meta", {{"current_page", current}, {"last_page", last}, {"per_page", 15}, {"total", 40}}}};
}

// The multipart body as "name=value" for fields and "name:file name=bytes"
// for files, in order.
inline QStringList partsOf(const LoggedRequest &request)
{
    QStringList out;
    for (const MultipartPart &part : request.parts) {
        if (part.fileName.isEmpty())
            out << part.name + QLatin1Char('=') + QString::fromUtf8(part.data);
        else
            out << part.name + QLatin1Char(':') + part.fileName + QLatin1Char('=') + QString::fromUtf8(part.data);
    }
    return out;
}

// The reaction fields of a post as one line: "mine=😂 likes=3 [👍2 😂1] summary=👍,😂".
inline QString reactionLine(const Post &post)
{
    QStringList counts;
    for (const ReactionCount &r : post.reactions)
        counts << r.emoji + QString::number(r.count);
    return QStringLiteral("mine=%1 likes=%2 [%3] summary=%4")
        .arg(post.myReactionOrEmpty())
        .arg(post.likesCount)
        .arg(counts.join(QLatin1Char(' ')), post.reactionSummary.join(QLatin1Char(',')));
}

// Post lists held open as screens hold them, each with its first page read.
struct OpenPostLists {
    QList<PostSource> sources;
    QList<Handle<PostListController>> lists;

    OpenPostLists(ProviderContainer &container, const QList<PostSource> &open) : sources(open)
    {
        for (const PostSource &source : open)
            lists << container.acquire(postListProvider, source);
    }
    bool loaded() const
    {
        return QTest::qWaitFor([this] {
            return std::all_of(lists.cbegin(), lists.cend(), [](const auto &list) { return list->state().loaded; });
        });
    }
    // The first post of each as "kind:argument=id" ("scheduled=1"), 0 for
    // an empty list.
    QStringList heads() const
    {
        QStringList out;
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const PostSource &s = sources.at(i);
            out << (s.arg.isEmpty() ? s.kindName() : s.kindName() + ":" + s.arg) + "="
                       + QString::number(lists.at(i)->state().ids.value(0));
        }
        return out;
    }
};

struct FeedFixture {
    FakeService service;
    std::unique_ptr<TokenStorage> tokens;
    std::unique_ptr<ApiClient> client;
    // Before the repository and the cache that it tells.
    ShutOutChanges shutOut;
    std::unique_ptr<PostsRepository> posts;
    std::unique_ptr<EngagementRepository> engagement;
    std::unique_ptr<PostCache> cache;
    std::shared_ptr<PostActions> actions;
    // The posts a test put, held as a card on screen would hold them: the
    // cache lets go of posts nobody holds.
    std::vector<std::unique_ptr<PostEntry>> held;

    FeedFixture()
    {
        noProxy();
        service.makeCurrent();
        tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        tokens->holdInMemory(QStringLiteral("tk"));
        client = std::make_unique<ApiClient>(*tokens, [] {});
        posts = std::make_unique<PostsRepository>(*client, &shutOut);
        engagement = std::make_unique<EngagementRepository>(*client);
        cache = std::make_unique<PostCache>();
        followSourceMutes(*cache, shutOut);
        actions = std::make_shared<PostActions>(*posts, *cache);
    }

    void hold(std::initializer_list<qint64> ids)
    {
        for (qint64 id : ids)
            held.push_back(std::make_unique<PostEntry>(*cache, id));
    }
    void put(const Post &post)
    {
        hold({post.id});
        cache->put(post);
    }
    void putAll(const QList<Post> &posts)
    {
        for (const Post &post : posts)
            put(post);
    }

    std::unique_ptr<PostListController> list(const QString &kind, const QString &arg = {})
    {
        return std::make_unique<PostListController>(PostSource::fromName(kind, arg).value(), *posts, *cache);
    }
};

} // namespace pelm::testing
