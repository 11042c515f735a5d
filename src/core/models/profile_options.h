#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace pelm {

// One choice of a select field: the value the service stores and its Russian
// label; notification categories also carry a line shown under the label.
struct ProfileOption {
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString description READ descriptionOrEmpty CONSTANT)
public:
    QString value;
    QString label;
    std::optional<QString> description;

    QString descriptionOrEmpty() const { return description.value_or(QString()); }

    bool operator==(const ProfileOption &) const = default;
};

// The fixed option lists of the profile, privacy, notification and community forms.
class ProfileOptions {
public:
    static const QList<ProfileOption> &gender();
    static const QList<ProfileOption> &relationship();
    // Who sees the profile, who sees the friend list.
    static const QList<ProfileOption> &visibility();
    // Who may write to the user.
    static const QList<ProfileOption> &messagePrivacy();
    static const QList<ProfileOption> &communityPrivacy();
    // Who may post on a community's wall.
    static const QList<ProfileOption> &postPolicy();
    static const QList<ProfileOption> &notificationCategories();

    // The label of a stored value; the value itself when no option has it,
    // the empty text for none.
    static QString labelFor(const QList<ProfileOption> &options, const std::optional<QString> &value);
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::ProfileOption)
