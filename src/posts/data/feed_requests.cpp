/*
 * Builds reaction bodies, starting from an explicit object so that no emoji gives {} rather than
 * null, and parses reactor pages.
 */
#include "posts/data/feed_requests.h"

namespace pelm::feed {

Json reactionBody(const std::optional<QString> &emoji)
{
    Json body = Json::object();
    if (emoji)
        body["emoji"] = emoji->toStdString();
    return body;
}

Paginated<Reactor> reactorPage(const Json &body)
{
    return Paginated<Reactor>::fromJson(body, &Reactor::fromJson);
}

} // namespace pelm::feed
