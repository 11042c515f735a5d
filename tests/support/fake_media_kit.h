#pragma once

// What the media fakes (photos, reels, stories) share: the people of the
// people fake who take pictures and clips, and the requests they put to one
// another's routes.
#include "support/fake_answers.h"
#include "support/fake_service.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <utility>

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

// The meta of page `page` of a list of `total` records, `perPage` a page.
Json pageMetaOf(qint64 page, qint64 total, int perPage);

// An account the media fakes have met as a viewer.
struct MediaAccount {
    qint64 id = 0;
    QString name;
    QString username;
};

// The user name of someone met or seeded; empty for anyone else.
QString usernameAmong(const QMap<qint64, MediaAccount> &accounts, qint64 id);

// Who reacted with what, newest first.
using Reactions = QList<QPair<qint64, QString>>;

// Counts per emoji, the most chosen first (ties: the first chosen first).
QList<QPair<QString, qint64>> reactionCounts(const Reactions &reactions);
std::optional<QString> reactionOf(const Reactions &reactions, qint64 who);
// The three emojis chosen most.
Json reactionSummary(const Reactions &reactions);
// What the service answers to a reaction: the own one, the count, the summary.
Json reactionState(const Reactions &reactions, qint64 viewerId);

// Comments and replies of the thread at `path` (its pages asked of the
// comments' route `thread` as the viewer of `r`), however many pages it takes.
qint64 threadSize(const Handler &thread, const LoggedRequest &r, const QString &path);

// Whose media a user name names, as the people's "GET /users/{username}"
// sees it for the viewer (a refusal of it is the answer), else among the
// seeded people and the accounts met.
struct MediaOwner {
    qint64 id = 0;
    std::optional<FakeResponse> refused;
};

template<class Scope>
MediaOwner ownerNamed(Scope &s, const QString &username)
{
    if (!username.isEmpty() && username == s.viewer.username)
        return {s.me(), std::nullopt};
    if (s.outside.profile) {
        const FakeResponse answer = s.outside.profile(
            asGet(s.r, QStringLiteral("/users/") + QString::fromLatin1(QUrl::toPercentEncoding(username))));
        if (answer.status >= 400)
            return {0, answer};
        const Json data = answer.json ? answer.json->value("data", Json::object()) : Json::object();
        if (answer.status == 200 && data.is_object() && data.contains("id") && data["id"].is_number_integer())
            return {data["id"].get<qint64>(), std::nullopt};
    }
    if (const SeededPerson *p = seededPersonByName(username))
        return {p->id, std::nullopt};
    for (const MediaAccount &account : std::as_const(s.all.accounts)) {
        if (!username.isEmpty() && account.username == username)
            return {account.id, std::nullopt};
    }
    return {0, answers::refusal(404, "Пользователь не найден.")};
}

// A Motion-JPEG video in an AVI file of these JPEG frames: plain enough to
// write by hand, and played by the platform's usual media stack.
QByteArray motionJpegAvi(const QList<QByteArray> &frames, int fps, int width, int height);

// The content type of a served file, by the suffix of its name.
QByteArray contentTypeOfName(const QString &fileName);

} // namespace pelm::testing
