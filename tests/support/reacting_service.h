#pragma once

// Quick reaction taps on one record against the service's side of its
// reactions, for the controllers that show them: answers that would land out
// of order, a refused tap and a refresh while it is out.
#include "core/network/api_exception.h"
#include "core/utils/job.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>
#include <vector>

namespace pelm::testing {

// The service's side of a record's reactions, for taps whose answers would
// land out of order: it holds the viewer's reaction (none at first) over
// `others` likes of other people, and answers each request with where it
// ends. The first request's answer comes late, the later ones at once; the
// request numbered `failing` (from 1; 0 for none) is refused.
struct ReactingService {
    qint64 others = 2;
    int failing = 0;
    int served = 0;
    std::optional<QString> mine;

    // For POST (with an emoji or none: the quick reaction, toggled) and
    // DELETE (taken back) of the reactions route.
    Handler handler()
    {
        return [this](const LoggedRequest &request) {
            const int number = ++served;
            FakeResponse answer = FakeResponse::withStatus(500, Json{{"message", "Сервис недоступен"}});
            if (number != failing) {
                const bool named = request.json && request.json->contains("emoji");
                const std::optional<QString> emoji =
                    named ? std::optional(QString::fromStdString((*request.json)["emoji"].get<std::string>()))
                          : std::nullopt;
                if (request.method == QLatin1String("DELETE"))
                    mine.reset();
                else if (!emoji)
                    mine = mine ? std::nullopt : std::optional(QStringLiteral("❤️"));
                else
                    mine = mine == emoji ? std::nullopt : emoji;
                Json body{{"likes_count", others + (mine ? 1 : 0)}};
                body["my_reaction"] = mine ? Json(mine->toStdString()) : Json();
                body["summary"] = mine ? Json::array({"👍", mine->toStdString()}) : Json::array({"👍"});
                answer = FakeResponse::ok(body);
            }
            answer.delayMs = number == 1 ? 300 : 0;
            return answer;
        };
    }
};

// The rows of a table of taps against a ReactingService: the taps ("" is
// the quick reaction), the request refused, whether a refresh brings 7 likes
// of others while the first request is out, and where the record (as
// reactionShown gives it) and the service end.
inline void reactionTapRows()
{
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("serviceHas");
    QTest::newRow("like, then unlike; the like's answer comes last")
        << QStringList{"", ""} << 0 << false << QStringLiteral("mine= likes=2") << QString();
    QTest::newRow("like, then another emoji; the like's answer comes last")
        << QStringList{"", "😂"} << 0 << false << QStringLiteral("mine=😂 likes=3") << QStringLiteral("😂");
    QTest::newRow("a refused like keeps the likes a refresh brought meanwhile")
        << QStringList{""} << 1 << true << QStringLiteral("mine= likes=7") << QString();
}

// The emoji of a tap: none for the quick reaction.
inline std::optional<QString> tapped(const QString &emoji)
{
    return emoji.isEmpty() ? std::nullopt : std::optional<QString>(emoji);
}

// The keys of a record that `count` other people liked with 👍.
inline Json othersLiked(qint64 count)
{
    return Json{{"likes_count", count},
                {"reactions", Json::array({{{"emoji", "👍"}, {"count", count}}})},
                {"reaction_summary", Json::array({"👍"})}};
}

// The viewer's reaction and the likes a record shows: "mine=😂 likes=3".
template<class Record>
QString reactionShown(const Record &record)
{
    return QStringLiteral("mine=%1 likes=%2").arg(record.myReactionOrEmpty()).arg(record.likesCount);
}

// Waits for every tap: the one whose request is `failing` (from 1) is to
// fail, the others to succeed. False when one ends otherwise.
inline bool settleTaps(std::vector<Job<void>> taps, int failing)
{
    for (int i = 0; i < int(taps.size()); ++i) {
        if (i + 1 == failing) {
            if (!awaitFailure<ApiException>(std::move(taps[i])))
                return false;
        } else {
            await(std::move(taps[i]));
        }
    }
    return true;
}

} // namespace pelm::testing
