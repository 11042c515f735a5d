/*
 * Checks that an answer carries an object under "data" before handing it out, and builds report
 * bodies.
 */
#include "core/network/answer_readers.h"

namespace pelm {

const Json &dataObject(const Json &body)
{
    const Json &data = field::at(body, "data");
    // Null, an array or a plain value fails here too.
    if (!data.is_object())
        throw FormatError("the answer has no \"data\" object");
    return data;
}

Json reportBody(qint64 id, const QString &reason, const QString &type)
{
    Json body{{"type", type.toStdString()}, {"id", id}};
    if (!reason.isEmpty())
        body["reason"] = reason.toStdString();
    return body;
}

} // namespace pelm
