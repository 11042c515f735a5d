/*
 * Builds the account's records from the service's JSON and compares version strings. The fromJson
 * methods read through the field helpers and pass a default where a record must stay usable
 * without a key; the settings record is put together from the smaller ones. Each copyWith returns
 * a changed copy and leaves its source alone. compareVersions cuts both strings into digit strings
 * and compares them pair by pair.
 */
#include "core/models/account.h"

namespace pelm {

namespace {

// The leading decimal digits of a version part without leading zeros, so that
// parts of any length compare as numbers without overflowing ("" is 0).
QString leadingNumber(QStringView part)
{
    // Stops at the first character that is not a digit: "007-beta" gives "7", "beta" gives an
    // empty string.
    qsizetype end = 0;
    while (end < part.size() && part[end] >= QLatin1Char('0') && part[end] <= QLatin1Char('9'))
        ++end;
    QStringView digits = part.left(end);
    while (!digits.isEmpty() && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    return digits.toString();
}

// Needs digits without leading zeros. Then the longer string is the larger number, so "10" beats
// "9", and strings of equal length order as text does.
int compareNumbers(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QStringList versionParts(const QString &version)
{
    const QString text = version.startsWith(QLatin1Char('v')) ? version.mid(1) : version;
    QStringList parts;
    // An empty version still yields one part, an empty one, which counts as 0.
    for (const QString &part : text.split(QLatin1Char('.')))
        parts.push_back(leadingNumber(part));
    return parts;
}

} // namespace

PrivacySettings PrivacySettings::fromJson(const Json &json)
{
    PrivacySettings p;
    p.profileVisibility = field::text(json, "profile_visibility", QStringLiteral("everyone"));
    p.messagePrivacy = field::text(json, "message_privacy", QStringLiteral("everyone"));
    p.friendsVisibility = field::text(json, "friends_visibility", QStringLiteral("everyone"));
    // Only an explicit false hides the profile from search engines.
    const Json &indexable = field::at(json, "indexable");
    p.indexable = !(indexable.is_boolean() && !indexable.get<bool>());
    return p;
}

const PrivacySettings &PrivacySettings::defaults()
{
    // Built at first use from the member initialisers and kept, so the returned reference stays
    // valid for callers.
    static const PrivacySettings value;
    return value;
}

Json PrivacySettings::toJson() const
{
    Json json = Json::object();
    json["profile_visibility"] = profileVisibility.toStdString();
    json["message_privacy"] = messagePrivacy.toStdString();
    json["friends_visibility"] = friendsVisibility.toStdString();
    json["indexable"] = indexable;
    return json;
}

// An unset change keeps the present value. A set one wins even when it is false or empty, which a
// plain value could not express.
PrivacySettings PrivacySettings::copyWith(const Changes &changes) const
{
    PrivacySettings p = *this;
    if (changes.friendsVisibility)
        p.friendsVisibility = *changes.friendsVisibility;
    if (changes.indexable)
        p.indexable = *changes.indexable;
    if (changes.messagePrivacy)
        p.messagePrivacy = *changes.messagePrivacy;
    if (changes.profileVisibility)
        p.profileVisibility = *changes.profileVisibility;
    return p;
}

MutedCommunity MutedCommunity::fromJson(const Json &json)
{
    MutedCommunity c;
    // Read as required, without a default, unlike the texts after it.
    c.id = field::requiredInt(json, "id");
    c.name = field::text(json, "name", QString());
    c.slug = field::text(json, "slug", QString());
    c.avatarUrl = field::media(json, "avatar_url");
    return c;
}

AccountSettings AccountSettings::fromJson(const Json &json)
{
    using namespace field;
    AccountSettings s;
    const Json &switches = at(json, "notifications");
    if (switches.is_object()) {
        // A value that is not a boolean is stored as false, so that category is off, while a
        // category absent from the object stays on in notificationOn.
        for (auto it = switches.begin(); it != switches.end(); ++it)
            s.notifications.insert(QString::fromStdString(it.key()), it.value().is_boolean() && it.value().get<bool>());
    }
    s.digestEnabled = trueOnly(json, "digest_enabled");
    s.privacy = nested(json, "privacy", &PrivacySettings::fromJson).value_or(PrivacySettings::defaults());
    s.blockedUsers = list(json, "blocked_users", &User::fromJson);
    s.mutedUsers = list(json, "muted_users", &User::fromJson);
    s.mutedCommunities = list(json, "muted_communities", &MutedCommunity::fromJson);
    s.hiddenPostsCount = strictInt(json, "hidden_posts_count").value_or(0);
    s.pushPublicKey = text(json, "push_public_key");
    return s;
}

AccountSettings AccountSettings::copyWith(const Changes &changes) const
{
    AccountSettings s = *this;
    if (changes.digestEnabled)
        s.digestEnabled = *changes.digestEnabled;
    // The map is replaced whole, not merged. A caller who flips one switch must pass the others
    // too, or notificationOn reports them as on.
    if (changes.notifications)
        s.notifications = *changes.notifications;
    return s;
}

ApiTokenInfo ApiTokenInfo::fromJson(const Json &json)
{
    ApiTokenInfo t;
    t.id = field::requiredInt(json, "id");
    t.name = field::text(json, "name", QStringLiteral("api"));
    t.isCurrent = field::trueOnly(json, "is_current");
    t.lastUsedAt = field::date(json, "last_used_at");
    t.createdAt = field::date(json, "created_at");
    return t;
}

AppRelease AppRelease::fromJson(const Json &json)
{
    // The braces fill the members in declaration order. Both have the same type, so swapping them
    // would still compile.
    return {field::text(json, "version"), field::text(json, "url")};
}

AppReleases AppReleases::fromJson(const Json &json)
{
    // The order must match the declaration, android, windows, ios, for the same reason: a mix-up
    // would compile unnoticed.
    return {field::nested(json, "android", &AppRelease::fromJson),
            field::nested(json, "windows", &AppRelease::fromJson),
            field::nested(json, "ios", &AppRelease::fromJson)};
}

int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = versionParts(a);
    const QStringList right = versionParts(b);
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        // A missing part is passed as an empty string, the same form leadingNumber gives "0". So
        // "1.4" equals "v1.4.0", while "1.10" is newer than "1.9" because "10" is longer than "9".
        // The first unequal pair decides.
        const int order = compareNumbers(i < left.size() ? left[i] : QString(), i < right.size() ? right[i] : QString());
        if (order != 0)
            return order;
    }
    return 0;
}

} // namespace pelm
