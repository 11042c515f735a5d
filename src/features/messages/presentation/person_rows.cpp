/*
 * Turns a User into what a person row displays, with personRow() taking its line of text from
 * personLine().
 */
#include "features/messages/presentation/person_rows.h"

#include "core/utils/text_format.h"

#include <QStringList>

namespace pelm {

QString personLine(const User &user, const QString &extra)
{
    QStringList parts;
    // An empty user name adds no part, even if handle() returns a value.
    if (const auto handle = user.handle(); handle && user.username->size() > 0)
        parts << *handle;
    // The last-seen time is used only for someone who is offline.
    if (user.isOnline)
        parts << QStringLiteral("онлайн");
    else if (user.lastSeenAt)
        parts << QStringLiteral("был(а) ") + humanTime(*user.lastSeenAt);
    // A missing count is treated as 0 and adds nothing. The three forms are the Russian plurals,
    // as for 1, 2 and 5.
    if (const qint64 mutual = user.mutualFriendsCount.value_or(0); mutual > 0)
        parts << plural(mutual, QStringLiteral("общий друг"), QStringLiteral("общих друга"),
                        QStringLiteral("общих друзей"));
    if (!extra.isEmpty())
        parts << extra;
    return parts.join(QStringLiteral(" · "));
}

QVariantMap personRow(const User &user, const QString &extra)
{
    return {{QStringLiteral("id"), user.id},
            {QStringLiteral("name"), user.name},
            {QStringLiteral("username"), user.usernameOrEmpty()},
            {QStringLiteral("avatarUrl"), user.avatarUrlOrEmpty()},
            {QStringLiteral("online"), user.isOnline},
            {QStringLiteral("line"), personLine(user, extra)}};
}

} // namespace pelm
