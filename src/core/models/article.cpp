#include "core/models/article.h"

namespace pelm {

ArticleCan ArticleCan::fromJson(const Json &json)
{
    ArticleCan c;
    c.edit = field::flag(json, "edit");
    c.delete_ = field::flag(json, "delete");
    return c;
}

ArticleHeading ArticleHeading::fromJson(const Json &json)
{
    ArticleHeading h;
    h.level = field::lenientInt(json, "level", 2);
    h.text = field::text(json, "text", QString());
    return h;
}

Article Article::fromJson(const Json &json)
{
    using namespace field;
    Article a;
    a.id = lenientInt(json, "id", 0);
    a.title = text(json, "title", QString());
    a.slug = text(json, "slug", QString());
    a.excerpt = text(json, "excerpt");
    a.coverUrl = media(json, "cover_url");
    a.author = nested(json, "author", &User::fromJson);
    a.readingTime = lenientInt(json, "reading_time", 1);
    a.likesCount = lenientInt(json, "likes_count", 0);
    a.commentsCount = lenientInt(json, "comments_count", 0);
    a.myReaction = text(json, "my_reaction");
    a.reactionSummary = texts(json, "reaction_summary");
    a.reactions = list(json, "reactions", &ReactionCount::fromJson);
    a.isBookmarked = flag(json, "is_bookmarked");
    a.isDraft = flag(json, "is_draft");
    a.publishedAt = date(json, "published_at");
    a.url = text(json, "url");
    a.createdAt = date(json, "created_at");
    a.updatedAt = date(json, "updated_at");
    a.can = nested(json, "can", &ArticleCan::fromJson).value_or(ArticleCan());
    a.body = text(json, "body");
    a.bodyHtml = text(json, "body_html");
    a.outline = list(json, "outline", &ArticleHeading::fromJson);
    return a;
}

Article Article::copyWith(const Changes &changes) const
{
    Article a = *this;
    if (changes.commentsCount)
        a.commentsCount = *changes.commentsCount;
    if (changes.isBookmarked)
        a.isBookmarked = *changes.isBookmarked;
    if (changes.likesCount)
        a.likesCount = *changes.likesCount;
    if (changes.clearMyReaction)
        a.myReaction.reset();
    else if (changes.myReaction)
        a.myReaction = changes.myReaction;
    if (changes.reactionSummary)
        a.reactionSummary = *changes.reactionSummary;
    if (changes.reactions)
        a.reactions = *changes.reactions;
    return a;
}

Article Article::withReactions(const ReactionSnapshot &snapshot) const
{
    return copyWith({.clearMyReaction = !snapshot.myReaction,
                     .likesCount = snapshot.total(),
                     .myReaction = snapshot.myReaction,
                     .reactionSummary = snapshot.summary(),
                     .reactions = snapshot.reactions});
}

} // namespace pelm
