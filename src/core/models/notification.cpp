/*
 * Reads notifications with their actor and target from JSON, and makes copies with another read
 * state. AppNotification::fromJson drives the other two readers and fills in a target when none
 * was read.
 */
#include "core/models/notification.h"

#include "core/models/user.h"

namespace pelm {

NotificationActor NotificationActor::fromJson(const Json &json)
{
    NotificationActor a;
    a.id = field::lenientInt(json, "id");
    a.name = field::text(json, "name");
    a.avatarUrl = field::media(json, "avatar_url");
    // Not kept, but a malformed one means the whole object cannot be trusted.
    (void)field::text(json, "username");
    return a;
}

QString NotificationActor::initial() const
{
    // A whole grapheme, so an emoji name does not split into half a surrogate pair.
    return firstGraphemeUpper(name.value_or(QString()));
}

NotificationTarget NotificationTarget::fromJson(const Json &json)
{
    NotificationTarget t;
    // The fallback type applies when a target object is read, not to the target
    // AppNotification::fromJson fills in itself.
    t.type = field::text(json, "type", QStringLiteral("url"));
    t.id = field::lenientInt(json, "id");
    t.key = field::text(json, "key");
    t.url = field::text(json, "url");
    t.communitySlug = field::text(json, "community_slug");
    return t;
}

AppNotification AppNotification::fromJson(const Json &json)
{
    using namespace field;
    AppNotification n;
    const Json &id = at(json, "id");
    // A null id leaves n.id at its default instead of being turned into text.
    if (!id.is_null())
        n.id = textForm(id);
    n.type = field::text(json, "type");
    n.text = field::text(json, "text");
    n.url = field::text(json, "url");
    n.actor = nested(json, "actor", &NotificationActor::fromJson);
    if (auto target = nested(json, "target", &NotificationTarget::fromJson)) {
        n.target = *target;
    } else {
        // Relies on n.url having been read above; the target's other fields keep their defaults.
        n.target.url = n.url;
    }
    n.read = flag(json, "read");
    n.readAt = date(json, "read_at");
    n.createdAt = date(json, "created_at");
    return n;
}

// Changes the flag alone: readAt keeps its old value, also when the copy is marked read.
AppNotification AppNotification::copyWith(bool newRead) const
{
    AppNotification n = *this;
    n.read = newRead;
    return n;
}

} // namespace pelm
