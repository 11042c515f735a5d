/*
 * Composes the line under a person's name and feeds one person row from three inputs: the user, a
 * mutual friends count and an extra note. Each setter stores and signals only a real change, and
 * the shared changed() makes bindings read the derived values again.
 */
#include "posts/presentation/widgets/person_tile_model.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/utils/text_format.h"

#include <QStringList>

namespace pelm {

QString personSubtitle(const User &user, std::optional<qint64> mutualFriends, const QString &extra)
{
    QStringList parts;
    if (user.hasUsername())
        parts << *user.handle();
    // Being online hides the last visit, even when one is recorded.
    if (user.isOnline)
        parts << QStringLiteral("онлайн");
    else if (user.lastSeenAt && user.lastSeenAt->isValid())
        parts << QStringLiteral("был(а) ") + humanTime(*user.lastSeenAt);
    // A count the caller gives wins, even 0: a request knows better than the
    // person's record.
    const qint64 mutual = mutualFriends ? *mutualFriends : user.mutualFriendsCount.value_or(0);
    // With 12 on record, a given 0 drops this part, while no given count shows 12.
    if (mutual > 0)
        parts << plural(mutual, QStringLiteral("общий друг"), QStringLiteral("общих друга"),
                        QStringLiteral("общих друзей"));
    if (!extra.isEmpty())
        parts << extra;
    return parts.join(QStringLiteral(" · "));
}

void PersonTileModel::setUser(const QVariant &user)
{
    // A QVariant that cannot give a User yields a default one, which replaces the previous person.
    const User next = user.value<User>();
    if (next == m_user)
        return;
    m_user = next;
    emit changed();
}

void PersonTileModel::setMutualFriends(double count)
{
    // Zero counts as given; a negative number or NaN clears the count, and fractions are cut off.
    const std::optional<qint64> next = count >= 0 ? std::optional<qint64>(qint64(count)) : std::nullopt;
    if (next == m_mutualFriends)
        return;
    m_mutualFriends = next;
    emit changed();
}

void PersonTileModel::setExtra(const QString &extra)
{
    if (extra == m_extra)
        return;
    m_extra = extra;
    emit changed();
}

bool PersonTileModel::opensProfile() const
{
    return m_user.hasUsername();
}

void PersonTileModel::openProfile()
{
    // Checked here as well, since the user name is dereferenced and QML can call this without
    // asking opensProfile first.
    if (m_user.hasUsername())
        navigator().push(AppRoutes::userPath(*m_user.username));
}

} // namespace pelm
