#pragma once

#include "core/models/user.h"

#include <QString>
#include <QVariantMap>

namespace pelm {

// The line under a person's name in the pickers and the member list, parts
// joined by " · ": the handle, "онлайн" or when the person was last seen,
// the mutual friends and `extra` ("владелец"); empty parts are left out.
QString personLine(const User &user, const QString &extra = {});

// What a person row shows: "id", "name", "username" (empty without one),
// "avatarUrl", "online" and "line".
QVariantMap personRow(const User &user, const QString &extra = {});

} // namespace pelm
