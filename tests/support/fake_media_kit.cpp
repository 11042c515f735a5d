/*
 * Answers for reactions, comment threads and paged lists, plus a hand-written AVI file, shared by
 * the fakes that serve media. A reaction list is kept newest first with at most one entry a
 * person: toggleReaction changes it and answers through reactionState, while reactorsPage pages
 * it. The video writer builds its file from the inside out with small RIFF helpers, since a chunk
 * needs its size before its data. The functions keep no state of their own; lists and routes come
 * from the caller.
 */
#include "support/fake_media_kit.h"

#include <algorithm>

namespace pelm::testing {

namespace {

// The little-endian pieces of a RIFF file.
void put32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void put16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// A chunk: its four-letter code, its size and its data, padded to an even
// length.
QByteArray chunk(const char *code, const QByteArray &data)
{
    // The size is the data's own, without the padding byte: 5 bytes of data are recorded as 5 and
    // take 8 + 6 = 14 bytes in the file.
    QByteArray out(code, 4);
    put32(out, quint32(data.size()));
    out += data;
    if (data.size() % 2)
        out.append('\0');
    return out;
}

QByteArray list(const char *type, const QByteArray &data)
{
    return chunk("LIST", QByteArray(type, 4) + data);
}

} // namespace

Json pageMetaOf(qint64 page, qint64 total, int perPage)
{
    // Rounds up, so 41 records at 20 a page make (41 + 19) / 20 = 3 pages; an empty list still has
    // page 1.
    const qint64 last = std::max<qint64>(1, (total + perPage - 1) / perPage);
    return Json{{"current_page", page}, {"last_page", last}, {"per_page", perPage}, {"total", total}};
}

QString usernameAmong(const QMap<qint64, MediaAccount> &accounts, qint64 id)
{
    if (const auto account = accounts.constFind(id); account != accounts.cend())
        return account->username;
    if (const SeededPerson *p = seededPersonById(id))
        return QString::fromUtf8(p->username);
    return {};
}

QList<QPair<QString, qint64>> reactionCounts(const Reactions &reactions)
{
    QList<QPair<QString, qint64>> counts;
    // The list is newest first, so walking it backwards adds an emoji where it was first chosen;
    // the stable sort below then leaves ties in that order.
    for (auto it = reactions.crbegin(); it != reactions.crend(); ++it) {
        auto found = std::find_if(counts.begin(), counts.end(), [&it](const auto &c) { return c.first == it->second; });
        if (found != counts.end())
            found->second += 1;
        else
            counts.append({it->second, 1});
    }
    std::stable_sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return counts;
}

std::optional<QString> reactionOf(const Reactions &reactions, qint64 who)
{
    for (const auto &[id, emoji] : reactions) {
        if (id == who)
            return emoji;
    }
    return std::nullopt;
}

Json reactionSummary(const Reactions &reactions)
{
    Json summary = Json::array();
    for (const auto &[emoji, count] : reactionCounts(reactions)) {
        if (summary.size() < 3)
            summary.push_back(answers::str(emoji));
    }
    return summary;
}

Json reactionState(const Reactions &reactions, qint64 viewerId)
{
    const auto mine = reactionOf(reactions, viewerId);
    return Json{{"my_reaction", mine ? Json(answers::str(*mine)) : Json()},
                {"likes_count", reactions.size()},
                {"summary", reactionSummary(reactions)}};
}

Json toggleReaction(Reactions &reactions, const LoggedRequest &r, qint64 viewerId)
{
    static const QString heart = QStringLiteral("\u2764\uFE0F");
    const Json body = answers::bodyOf(r);
    std::optional<QString> emoji;
    if (body.contains("emoji") && body["emoji"].is_string())
        emoji = QString::fromStdString(body["emoji"].get<std::string>());
    const std::optional<QString> mine = reactionOf(reactions, viewerId);
    // Without an emoji, an existing reaction of whatever kind is taken back, and the heart is set
    // only when there was none. An emoji equal to the viewer's own also ends in nullopt.
    const std::optional<QString> next = !emoji ? (mine ? std::nullopt : std::optional<QString>(heart))
                                               : (emoji == mine ? std::nullopt : emoji);
    // Removing before prepending keeps one entry a person and moves a changed reaction to the
    // front.
    reactions.removeIf([viewerId](const auto &reaction) { return reaction.first == viewerId; });
    if (next)
        reactions.prepend({viewerId, *next});
    return reactionState(reactions, viewerId);
}

Json reactorsPage(const Reactions &reactions, int page, const std::function<Json(qint64)> &userOf)
{
    constexpr int perPage = 20;
    Json data = Json::array();
    // Pages count from 1: page 2 takes entries 20 to 39, and a page past the end gives empty data.
    for (const auto &[who, emoji] : reactions.mid(qsizetype(page - 1) * perPage, perPage))
        data.push_back({{"emoji", answers::str(emoji)}, {"user", userOf(who)}});
    return Json{{"data", data}, {"meta", pageMetaOf(page, reactions.size(), perPage)}};
}

qint64 threadSize(const Handler &thread, const LoggedRequest &r, const QString &path)
{
    if (!thread)
        return 0;
    qint64 total = 0;
    // The answers' last_page sets how far the loop goes, and the cap of 100 ends it if the thread
    // keeps reporting more. A failed page ends the count with what was added so far.
    for (int page = 1, last = 1; page <= last && page <= 100; ++page) {
        const FakeResponse answer = thread(asGet(r, path, QStringLiteral("page=%1").arg(page)));
        if (answer.status != 200 || !answer.json)
            break;
        for (const Json &comment : answer.json->value("data", Json::array())) {
            const Json replies = comment.value("replies", Json::array());
            // A comment counts once plus the replies it carries: two comments, one of them with
            // three replies, make 5.
            total += 1 + qint64(replies.is_array() ? replies.size() : 0);
        }
        last = answer.json->value("meta", Json::object()).value("last_page", 1);
    }
    return total;
}

QByteArray motionJpegAvi(const QList<QByteArray> &frames, int fps, int width, int height)
{
    quint32 largest = 0;
    QByteArray movi("movi", 4);
    QByteArray index;
    for (const QByteArray &picture : frames) {
        // Offsets count from the "movi" code.
        index.append("00dc", 4);
        put32(index, 0x10); // a key frame
        // Taken before the frame is appended, so it points at the frame's chunk header: the first
        // offset is 4, just past the code.
        put32(index, quint32(movi.size()));
        put32(index, quint32(picture.size()));
        movi += chunk("00dc", picture);
        largest = std::max(largest, quint32(picture.size()));
    }

    QByteArray avih;
    // fps must not be 0, as it divides here; 25 gives 40000.
    put32(avih, quint32(1000000 / fps)); // microseconds a frame
    put32(avih, largest * quint32(fps));
    put32(avih, 0);
    put32(avih, 0x10); // has an index
    put32(avih, quint32(frames.size()));
    put32(avih, 0);
    put32(avih, 1); // one stream
    put32(avih, largest);
    put32(avih, quint32(width));
    put32(avih, quint32(height));
    for (int i = 0; i < 4; ++i)
        put32(avih, 0);

    QByteArray strh("vidsMJPG", 8);
    put32(strh, 0); // flags
    put16(strh, 0); // priority
    put16(strh, 0); // language
    put32(strh, 0); // initial frames
    put32(strh, 1); // scale
    put32(strh, quint32(fps)); // rate
    put32(strh, 0); // start
    put32(strh, quint32(frames.size()));
    put32(strh, largest);
    put32(strh, 0xFFFFFFFF); // quality: the default
    put32(strh, 0);          // sample size
    put16(strh, 0);
    put16(strh, 0);
    put16(strh, quint16(width));
    put16(strh, quint16(height));

    QByteArray strf;
    put32(strf, 40);
    put32(strf, quint32(width));
    put32(strf, quint32(height));
    put16(strf, 1);
    put16(strf, 24);
    strf += QByteArray("MJPG", 4);
    put32(strf, quint32(width * height * 3));
    for (int i = 0; i < 4; ++i)
        put32(strf, 0);

    // movi already starts with its code, for the sake of the offsets, and list() adds one, hence
    // mid(4).
    const QByteArray header = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray body = QByteArray("AVI ", 4) + header + list("movi", movi.mid(4)) + chunk("idx1", index);
    return chunk("RIFF", body);
}

QByteArray contentTypeOfName(const QString &fileName)
{
    static const QMap<QString, QByteArray> types{
        {QStringLiteral("png"), "image/png"},        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},      {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("webp"), "image/webp"},      {QStringLiteral("avi"), "video/x-msvideo"},
        {QStringLiteral("webm"), "video/webm"},      {QStringLiteral("mp4"), "video/mp4"},
        {QStringLiteral("m4v"), "video/mp4"},        {QStringLiteral("mov"), "video/quicktime"},
    };
    // Without a dot, section() would return the whole name, and a file called png would pass for a
    // picture.
    if (!fileName.contains(QLatin1Char('.')))
        return "application/octet-stream";
    return types.value(fileName.section(QLatin1Char('.'), -1).toLower(), "application/octet-stream");
}

} // namespace pelm::testing
