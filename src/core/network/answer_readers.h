#pragma once

// Request bodies and answer readers that every repository shares.

#include "core/models/json_utils.h"

#include <QString>

namespace pelm {

// The object under "data" of an answer; a FormatError when there is none.
const Json &dataObject(const Json &body);

// A report of one item: "type", "id" and the reason only when there is one
// (it goes as typed, not trimmed).
Json reportBody(qint64 id, const QString &reason, const QString &type);

} // namespace pelm
