#pragma once

// Comment threads over the real client and the fake service, beside the
// post cache whose counts they move.
#include "feed_fixture.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/application/comments_controller.h"
#include "posts/data/comments_repository.h"

#include <memory>

namespace pelm::testing {

// A comment as the service sends it; `extra` keys are added or replace.
inline Json commentJson(qint64 id, const Json &extra = Json::object())
{
    Json comment{{"id", id},
                 {"body", "Комментарий " + std::to_string(id)},
                 {"author", {{"id", 100 + id}, {"name", "Автор " + std::to_string(id)}, {"username", "a" + std::to_string(id)}}},
                 {"likes_count", 0},
                 {"liked", false},
                 {"replies", Json::array()},
                 {"created_at", "2026-03-01T10:00:00Z"},
                 {"can", {{"edit", false}, {"delete", false}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        comment[it.key()] = it.value();
    return comment;
}

// A root with replies of these ids (each with "parent_id" of the root).
inline Json rootWithReplies(qint64 id, const QList<qint64> &replyIds, const Json &extra = Json::object())
{
    Json replies = Json::array();
    for (qint64 reply : replyIds)
        replies.push_back(commentJson(reply, Json{{"parent_id", id}}));
    Json root = commentJson(id, extra);
    root["replies"] = replies;
    return root;
}

// A page of these roots.
inline Json commentPage(const Json &roots, int current = 1, int last = 1, qint64 total = -1)
{
    return Json{{"data", roots},
                {"meta",
                 {{"current_page", current},
                  {"last_page", last},
                  {"per_page", 15},
                  {"total", total < 0 ? qint64(roots.size()) : total}}}};
}

inline Json commentPageOf(const QList<qint64> &ids, int current = 1, int last = 1, qint64 total = -1)
{
    Json roots = Json::array();
    for (qint64 id : ids)
        roots.push_back(commentJson(id));
    return commentPage(roots, current, last, total);
}

struct CommentsFixture : FeedFixture {
    std::unique_ptr<CommentsRepository> comments = std::make_unique<CommentsRepository>(*client);
    std::unique_ptr<CommentCountBumps> bumps = std::make_unique<CommentCountBumps>(cache.get());

    std::unique_ptr<CommentsController> thread(const CommentsSource &source)
    {
        return std::make_unique<CommentsController>(source, *comments, *bumps);
    }

    // A thread whose first page (these roots) has arrived.
    std::unique_ptr<CommentsController> loaded(const CommentsSource &source, const Json &page)
    {
        service.on("GET", source.path(), FakeResponse::ok(page));
        auto made = thread(source);
        if (!QTest::qWaitFor([&] { return made->state().loaded && !made->state().isLoading; }))
            qWarning("the thread did not load");
        service.clearLog();
        return made;
    }
};

inline QList<qint64> idsOf(const QList<Comment> &comments)
{
    QList<qint64> ids;
    for (const Comment &comment : comments)
        ids.append(comment.id);
    return ids;
}

} // namespace pelm::testing
