/*
 * Builds the JSON bodies for reactions and reports, with text converted to UTF-8, and unpacks
 * answers into objects or pages.
 */
#include "shared/data/feed_requests.h"

namespace pelm::feed {

Json reactionBody(const std::optional<QString> &emoji)
{
    // Starts as an explicit object so that no emoji gives {} and not null.
    Json body = Json::object();
    if (emoji)
        body["emoji"] = emoji->toStdString();
    return body;
}

Json reportBody(qint64 id, const QString &reason, const QString &type)
{
    Json body{{"type", type.toStdString()}, {"id", id}};
    if (!reason.isEmpty())
        body["reason"] = reason.toStdString();
    return body;
}

// Returns a reference, not a copy, so the caller must keep body alive while using it.
const Json &dataObject(const Json &body)
{
    const Json &data = field::at(body, "data");
    if (!data.is_object())
        throw FormatError("the answer has no \"data\" object");
    return data;
}

Paginated<Reactor> reactorPage(const Json &body)
{
    return Paginated<Reactor>::fromJson(body, &Reactor::fromJson);
}

} // namespace pelm::feed
