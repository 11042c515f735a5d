/*
 * Turns requests into plain values and builds the JSON answers of fake routes. Each refusal and
 * form error ends in FakeResponse::withStatus, and the one-field form of invalid goes through the
 * map form, so the shape of an error is set once.
 */
#pragma once

// Small pieces the seeded fakes answer with, so that every fake words a
// refusal, a form error and a time the same way.
#include "support/fake_service.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <string>

namespace pelm::testing::answers {

inline std::string str(const QString &text)
{
    return text.toStdString();
}

inline qint64 nowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

inline QString when(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(Qt::ISODate);
}

inline QString origin(const LoggedRequest &r)
{
    const QByteArray host = r.header("host");
    return QStringLiteral("http://") + QString::fromLatin1(host.isEmpty() ? QByteArray("127.0.0.1") : host);
}

// Index 0 is the part right after the leading slash, hence the + 1: in "/users/maria/articles"
// index 1 gives "maria". A missing part gives an empty string.
inline QString segment(const LoggedRequest &r, int index)
{
    return QUrl::fromPercentEncoding(r.path.section(QLatin1Char('/'), index + 1, index + 1).toUtf8());
}

inline Json bodyOf(const LoggedRequest &r)
{
    return r.json && r.json->is_object() ? *r.json : Json::object();
}

inline FakeResponse refusal(int status, const char *message, const char *code = nullptr, const Json &data = Json())
{
    Json body{{"message", message}};
    if (code)
        body["code"] = code;
    if (!data.is_null())
        body["data"] = data;
    return FakeResponse::withStatus(status, body);
}

// Needs at least one entry, since first() reads the map's first value. QMap sorts by key, so the
// top message belongs to the field that comes first alphabetically, not the one added first.
inline FakeResponse invalid(const QMap<QString, QString> &errors)
{
    Json list = Json::object();
    for (auto it = errors.constBegin(); it != errors.constEnd(); ++it)
        list[str(it.key())] = Json::array({str(it.value())});
    return FakeResponse::withStatus(422, Json{{"message", str(errors.first())}, {"errors", list}});
}

inline FakeResponse invalid(const char *field, const char *message)
{
    return invalid({{QLatin1String(field), QString::fromUtf8(message)}});
}

inline FakeResponse noContent()
{
    return FakeResponse::withStatus(204);
}

inline FakeResponse noRights()
{
    return refusal(403, "Недостаточно прав.");
}

} // namespace pelm::testing::answers
