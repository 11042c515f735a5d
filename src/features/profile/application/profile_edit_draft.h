#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelm {

// The editor's working copy of the own profile, taken from the signed-in
// user when the editor opens: the text fields, the two selections, the
// birthday and the chosen interests. It only ever reads `initial`; what the
// service needs is `changes()`.
class ProfileEditDraft {
public:
    // The text fields, in the order their changes are sent.
    static const QStringList &textKeys();

    explicit ProfileEditDraft(User initial);

    const User &initial() const { return m_initial; }

    // The field's text as typed; empty for a key that is not a text field.
    QString text(const QString &key) const;
    // A key that is not a text field is ignored.
    void setText(const QString &key, const QString &text);

    const std::optional<QString> &gender() const { return m_gender; }
    void setGender(std::optional<QString> gender) { m_gender = std::move(gender); }
    const std::optional<QString> &relationshipStatus() const { return m_relationshipStatus; }
    void setRelationshipStatus(std::optional<QString> status) { m_relationshipStatus = std::move(status); }

    std::optional<QDate> birthday() const;
    // A picked day (its start, local time); none or an invalid date clears it.
    void setBirthday(std::optional<QDate> day);

    const QSet<qint64> &interestIds() const { return m_interestIds; }
    bool hasInterest(qint64 id) const { return m_interestIds.contains(id); }
    void setInterest(qint64 id, bool selected);

    // Only what differs from `initial`, in the order the service is sent it:
    // the texts trimmed (an emptied field as the empty text), null for a
    // cleared selection or birthday, the birthday as "yyyy-MM-dd" and the
    // interests as all ids, ascending. Empty when nothing changed.
    Json changes() const;

    // The text of a key as `user` holds it; empty when absent.
    static QString textOf(const User &user, const QString &key);

private:
    User m_initial;
    QHash<QString, QString> m_texts;
    std::optional<QString> m_gender;
    std::optional<QString> m_relationshipStatus;
    // Kept as the moment it stands for, so an untouched birthday compares
    // equal whatever zone the service gave it in.
    std::optional<QDateTime> m_birthday;
    QSet<qint64> m_interestIds;
};

} // namespace pelm
