/*
 * Builds articles and their outline headings from the service's JSON through the field helpers.
 */
#include "core/models/article.h"

namespace pelm {

ArticleHeading ArticleHeading::fromJson(const Json &json)
{
    ArticleHeading h;
    // The fallback repeats the member's initial value in the header; change both together.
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
    // Fills the part that Article inherits from Engagement.
    engagement(json, a);
    a.isDraft = flag(json, "is_draft");
    a.publishedAt = date(json, "published_at");
    a.url = text(json, "url");
    a.createdAt = date(json, "created_at");
    a.updatedAt = date(json, "updated_at");
    a.can = nestedOr(json, "can", &ArticleCan::fromJson);
    // Read without a default, so a text the answer left out stays distinct from an empty one.
    a.body = text(json, "body");
    a.bodyHtml = text(json, "body_html");
    a.outline = list(json, "outline", &ArticleHeading::fromJson);
    return a;
}

} // namespace pelm
