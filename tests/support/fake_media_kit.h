#pragma once

// What the media fakes (photos, reels, stories) share: the people of the
// people fake who take pictures and clips, and the requests they put to one
// another's routes.
#include "support/fake_service.h"

#include <QList>
#include <QString>
#include <QUrlQuery>

namespace pelm::testing {

struct SeededPerson {
    qint64 id;
    const char *name;
    const char *username;
    const char *avatar; // a seeded picture under "/storage/posts/", or ""
};

inline const QList<SeededPerson> &seededPeople()
{
    static const QList<SeededPerson> all{
        {101, "Мария Иванова", "maria", ""},      {102, "Дмитрий Ковалёв", "dima", ""},
        {103, "Ольга Петрова", "olga", ""},       {109, "Екатерина Волкова", "kate", "avatar-kate.png"},
        {115, "Сергей Лебедев", "sergey", "avatar-sergey.png"}, {116, "Ирина Зайцева", "irina", "avatar-irina.png"},
    };
    return all;
}

inline const SeededPerson *seededPersonById(qint64 id)
{
    for (const SeededPerson &p : seededPeople()) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

inline const SeededPerson *seededPersonByName(const QString &username)
{
    for (const SeededPerson &p : seededPeople()) {
        if (QLatin1String(p.username) == username)
            return &p;
    }
    return nullptr;
}

// The request as a GET of `path`, for asking another fake's route.
inline LoggedRequest asGet(const LoggedRequest &r, const QString &path, const QString &query = {})
{
    LoggedRequest probe = r;
    probe.method = QStringLiteral("GET");
    probe.path = path;
    probe.fullPath = path;
    probe.query = QUrlQuery(query);
    probe.body.clear();
    probe.json.reset();
    probe.parts.clear();
    return probe;
}

inline int pageAsked(const LoggedRequest &r)
{
    return qMax(1, r.queryValue(QStringLiteral("page")).toInt());
}

} // namespace pelm::testing
