#pragma once

#include "core/models/bookmark.h"
#include "core/models/paginated.h"
#include "core/models/post.h"
#include "core/models/reaction.h"
#include "core/models/search_result.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/providers/shut_out_changes.h"
#include "core/utils/job.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace pelm {

class ApiClient;

// The poll of a new post, as the composer hands it over: texts trimmed,
// empty options already dropped.
struct PollDraft {
    QString question;
    QStringList options;
    bool multiple = false;
    bool anonymous = false;
    std::optional<QString> background; // "sunset", "ocean", "forest", "night", "berry"
    std::optional<QString> closesAt;   // an ISO 8601 instant in UTC

    bool operator==(const PollDraft &) const = default;
};

// A new post as the composer hands it over.
struct PostDraft {
    QString body; // trimmed by the caller; may be empty
    QString visibility = QStringLiteral("everyone"); // "everyone", "friends", "only_me"
    QList<UploadFile> images; // in the order picked
    std::optional<UploadFile> video;
    std::optional<PollDraft> poll;
    std::optional<QString> scheduledAt; // an ISO 8601 instant in UTC
    std::optional<qint64> communityId;
    // Only sent for a "friends" post.
    std::optional<qint64> friendListId;

    bool operator==(const PostDraft &) const = default;
};

// The service's post requests: one post, the post lists, writing, deleting
// and approving posts, and what a reader does with one (reactions,
// bookmarks, reposts, votes, pins, hiding, muting, reports), search and the
// feed's new-post count. User names and slugs go into paths as one encoded
// segment each; ids in decimal.
class PostsRepository {
public:
    // `shutOut` hears of every post hidden or shown again and every source
    // muted or let back, when given.
    explicit PostsRepository(ApiClient &api, ShutOutChanges *shutOut = nullptr) : m_api(api), m_shutOut(shutOut) {}

    Job<Post> show(qint64 id);

    // Lists: pages count from 1.
    Job<Paginated<Post>> feed(int page, QString scope);
    Job<Paginated<Post>> userPosts(QString username, int page);
    Job<Paginated<Post>> communityPosts(QString slug, int page);
    // A community's queue of suggested posts.
    Job<Paginated<Post>> suggested(QString slug, int page);
    Job<Paginated<Post>> tag(QString name, int page);
    Job<Paginated<Post>> hidden(int page);
    Job<Paginated<Post>> scheduled(int page);
    // The viewer's bookmarked posts, as bookmark entries.
    Job<Paginated<Bookmark>> bookmarks(int page);

    Job<Post> create(PostDraft draft);
    // `body` goes as given; the new images are added, the listed attachments
    // removed.
    Job<Post> update(qint64 id, QString body, QList<UploadFile> images, QList<qint64> removeIds);
    Job<void> remove(qint64 id);
    Job<Post> approve(qint64 id);

    Job<ReactionState> react(qint64 id, std::optional<QString> emoji);
    Job<Paginated<Reactor>> reactors(qint64 id, int page);
    Job<void> bookmark(qint64 id);
    Job<void> unbookmark(qint64 id);
    Job<Post> repost(qint64 id, QString comment);
    Job<Poll> vote(qint64 id, std::optional<qint64> optionId, std::optional<QList<qint64>> optionIds);
    Job<Poll> retractVote(qint64 id);
    Job<Post> pin(qint64 id);
    Job<Post> unpin(qint64 id);
    Job<Post> publishNow(qint64 id);
    Job<void> hide(qint64 id);
    Job<void> unhide(qint64 id);
    Job<void> unhideAll();
    Job<void> muteUser(QString username);
    Job<void> unmuteUser(QString username);
    Job<void> muteCommunity(QString slug);
    Job<void> unmuteCommunity(QString slug);
    // The one report request of every item kind ("post", "comment", "user"…).
    Job<void> report(qint64 id, QString reason, QString type);

    Job<SearchResult> search(QString query, int page, QString type);
    // How many posts of the scope arrived after `sinceId`; 0 when the answer
    // does not say.
    Job<int> feedNewCount(QString scope, qint64 sinceId);

    // Its requests stop at their next step once it is gone.
    const Lifeline &lifeline() const { return m_lifeline; }

private:
    Job<Paginated<Post>> readPage(QString path, QueryParams query);
    void shutOutChanged();
    void sourceMuted(bool community, const QString &key, bool muted);

    ApiClient &m_api;
    QPointer<ShutOutChanges> m_shutOut;
    Lifeline m_lifeline;
};

extern const Provider<PostsRepository> postsRepositoryProvider;

} // namespace pelm
