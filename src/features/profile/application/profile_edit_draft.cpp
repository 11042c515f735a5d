/*
 * Holds edited values beside an untouched copy of the user and works out the difference as a JSON
 * object. The constructor fills the text map from textKeys() through textOf and copies the
 * selections, birthday and interests; the setters alter only those copies. changes() compares the
 * two sides afresh on each call and modifies neither, so a value set back to what it was drops out
 * of the result again.
 */
#include "features/profile/application/profile_edit_draft.h"

#include <QList>

#include <algorithm>

namespace pelm {

namespace {

Json textOrNull(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json();
}

} // namespace

// The constructor and changes() both walk this list, so it decides which texts can be edited. A
// key added here needs its branch in textOf too; without it the original reads as empty, and the
// typed text is compared with that.
const QStringList &ProfileEditDraft::textKeys()
{
    static const QStringList keys{
        QStringLiteral("first_name"),     QStringLiteral("last_name"),       QStringLiteral("username"),
        QStringLiteral("phone"),          QStringLiteral("status"),          QStringLiteral("bio"),
        QStringLiteral("occupation"),     QStringLiteral("website"),         QStringLiteral("city"),
        QStringLiteral("hometown"),       QStringLiteral("favorite_music"),  QStringLiteral("favorite_movies"),
        QStringLiteral("favorite_books"),
    };
    return keys;
}

// Picks the member first and reads it once at the end. An unknown key leaves the pointer null and
// gives the same empty text as an absent value.
QString ProfileEditDraft::textOf(const User &user, const QString &key)
{
    const std::optional<QString> *field = nullptr;
    if (key == QLatin1String("first_name"))
        field = &user.firstName;
    else if (key == QLatin1String("last_name"))
        field = &user.lastName;
    else if (key == QLatin1String("username"))
        field = &user.username;
    else if (key == QLatin1String("phone"))
        field = &user.phone;
    else if (key == QLatin1String("status"))
        field = &user.status;
    else if (key == QLatin1String("bio"))
        field = &user.bio;
    else if (key == QLatin1String("occupation"))
        field = &user.occupation;
    else if (key == QLatin1String("website"))
        field = &user.website;
    else if (key == QLatin1String("city"))
        field = &user.city;
    else if (key == QLatin1String("hometown"))
        field = &user.hometown;
    else if (key == QLatin1String("favorite_music"))
        field = &user.favoriteMusic;
    else if (key == QLatin1String("favorite_movies"))
        field = &user.favoriteMovies;
    else if (key == QLatin1String("favorite_books"))
        field = &user.favoriteBooks;
    return field ? field->value_or(QString()) : QString();
}

// The other members are initialised from m_initial, not from the moved-from parameter. This relies
// on m_initial being declared first in the class, as members are initialised in declaration order.
ProfileEditDraft::ProfileEditDraft(User initial)
    : m_initial(std::move(initial)),
      m_gender(m_initial.gender),
      m_relationshipStatus(m_initial.relationshipStatus),
      m_birthday(m_initial.birthday),
      m_interestIds(m_initial.interestIds.cbegin(), m_initial.interestIds.cend())
{
    for (const QString &key : textKeys())
        m_texts.insert(key, textOf(m_initial, key));
}

QString ProfileEditDraft::text(const QString &key) const
{
    return m_texts.value(key);
}

void ProfileEditDraft::setText(const QString &key, const QString &text)
{
    // The constructor has inserted every text key, so this check keeps the map to exactly those.
    if (m_texts.contains(key))
        m_texts.insert(key, text);
}

std::optional<QDate> ProfileEditDraft::birthday() const
{
    if (!m_birthday)
        return std::nullopt;
    return m_birthday->date();
}

void ProfileEditDraft::setBirthday(std::optional<QDate> day)
{
    if (!day || !day->isValid())
        m_birthday.reset();
    else
        m_birthday = day->startOfDay();
}

void ProfileEditDraft::setInterest(qint64 id, bool selected)
{
    if (selected)
        m_interestIds.insert(id);
    else
        m_interestIds.remove(id);
}

Json ProfileEditDraft::changes() const
{
    Json changes = Json::object();
    for (const QString &key : textKeys()) {
        // Both sides are trimmed, so "Anna" typed as " Anna " is no change, while "Anna" replaced
        // by spaces is sent as "". An absent text left blank compares equal to empty and is not
        // sent.
        const QString now = m_texts.value(key).trimmed();
        if (now != textOf(m_initial, key).trimmed())
            changes[key.toStdString()] = now.toStdString();
    }
    if (m_gender != m_initial.gender)
        changes["gender"] = textOrNull(m_gender);
    if (m_relationshipStatus != m_initial.relationshipStatus)
        changes["relationship_status"] = textOrNull(m_relationshipStatus);
    if (m_birthday != m_initial.birthday) {
        changes["birthday"] =
            m_birthday ? Json(m_birthday->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString()) : Json();
    }
    // Compared as sets, so the order and any duplicates in the user's list do not count as a
    // change.
    const QSet<qint64> initialIds(m_initial.interestIds.cbegin(), m_initial.interestIds.cend());
    if (m_interestIds != initialIds) {
        QList<qint64> ids(m_interestIds.cbegin(), m_interestIds.cend());
        // A QSet has no dependable order; sorting makes the list the same for the same choice.
        // From 7 and 3, dropping 3 and adding 5 sends [5, 7]; dropping both sends an empty array.
        std::sort(ids.begin(), ids.end());
        Json list = Json::array();
        for (qint64 id : ids)
            list.push_back(id);
        changes["interest_ids"] = std::move(list);
    }
    return changes;
}

} // namespace pelm
