#pragma once

#include "core/models/user.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace pelm {

// A profile text counts only when it holds more than white space.
bool profileFilled(const std::optional<QString> &text);
bool profileHasFavorites(const User &user);

// Under the name: "онлайн", "был(а) …" after the last visit, or nothing.
QString profilePresence(const User &user, const QDateTime &now);

// A website as the about card shows it: without a leading scheme and "www.".
QString profileShownLink(const QString &link);

// One line of the about card.
struct ProfileInfoRow {
    QString icon;
    QString label;
    QString value;
    // Opened on a tap; the other rows are copied.
    std::optional<QString> link;
    bool isPrivate = false;
    std::optional<QString> note;
};

QList<ProfileInfoRow> profileAboutRows(const User &user);

// Everything the blocks at the top of a profile page show, for the views:
// the header card, the media links (none without a user name), the about
// card (hidden on another user's page without a row), the interests and the
// favourites. Counters carry the people-list key they open, empty when they
// open nothing (`counterTaps` false, or the posts counter).
QVariantMap profileBlocks(const User &user, bool ownPage, bool counterTaps, const QDateTime &now);

} // namespace pelm
