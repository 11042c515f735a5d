/*
 * Turns calls about communities, their discussions, events, invitations and members into HTTP
 * requests and reads the answers into models. The path helpers at the top build the address and
 * throw on an empty slug, user name or malformed token, which happens before the request is made.
 * The form and JSON helpers build the body, the API client sends it, and small readers take the
 * record from under "data" while optional texts are read beside it. Methods are coroutines that
 * take their arguments by value, so these survive the wait for the answer. The state shared
 * between calls is the client and the listener told about muting.
 */
#include "features/communities/data/communities_repository.h"

#include "core/models/json_utils.h"
#include "core/network/answer_readers.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/providers/root_providers.h"

#include <QRegularExpression>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace pelm {

namespace {

// One outside value as one path segment. An empty one would leave "//" or
// a trailing "/" and so address the collection itself (a DELETE on
// "/communities/" must never go out): it is refused before any request.
QString segment(const QString &value, const char *what)
{
    if (value.isEmpty())
        throw std::invalid_argument(std::string("no ") + what + " to address");
    return pathSegment(value);
}

// The tail is appended as it stands, without encoding, so it has to be a fixed piece of path with
// its own leading slash. The slug "chess" with "/events/" gives "/communities/chess/events/".
QString communityPath(const QString &slug, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/communities/") + segment(slug, "community") + tail;
}

// The inner tail ends in a slash so that the id can follow it: slug "chess", id 7 and "/pin" give
// "/communities/chess/discussions/7/pin".
QString discussionPath(const QString &slug, qint64 id, QLatin1String tail = QLatin1String())
{
    return communityPath(slug, QLatin1String("/discussions/")) + pathSegment(id) + tail;
}

QString eventPath(const QString &slug, qint64 id, QLatin1String tail = QLatin1String())
{
    return communityPath(slug, QLatin1String("/events/")) + pathSegment(id) + tail;
}

// The collection needs a slash on both sides, as in "/members/" or "/requests/". An empty slug and
// an empty user name are both refused by segment, so no request can reach the whole collection by
// accident.
QString memberPath(const QString &slug, QLatin1String collection, const QString &username,
                   QLatin1String tail = QLatin1String())
{
    return communityPath(slug, collection) + segment(username, "member") + tail;
}

// A token the service could never have issued is answered as the service
// answers an unknown one, so the join screen shows its "not found" state
// rather than a retry that cannot help.
QString tokenPath(const QString &token)
{
    // The exception is thrown while the path is being built, so a malformed token costs no request
    // and the caller handles it like a 404 from the service.
    if (!isWellFormedInviteToken(token))
        throw ApiException(QStringLiteral("Ссылка не найдена"), 404);
    return QStringLiteral("/join/") + pathSegment(token);
}

void addSearch(QueryParams &query, const QString &q)
{
    // "  go " is sent as "go", while a text of blanks alone adds no parameter.
    if (const QString trimmed = q.trimmed(); !trimmed.isEmpty())
        query.append({QStringLiteral("q"), trimmed});
}

QueryParams pageQuery(int page)
{
    return {{QStringLiteral("page"), page}};
}

// The record is expected under "data"; an answer without it throws instead of giving an empty
// community. discussionOf and eventOf read theirs the same way.
Community communityOf(const ApiResponse &response)
{
    return Community::fromJson(dataObject(response.data));
}

Discussion discussionOf(const ApiResponse &response)
{
    return Discussion::fromJson(dataObject(response.data));
}

CommunityEvent eventOf(const ApiResponse &response)
{
    return CommunityEvent::fromJson(dataObject(response.data));
}

// What the service says beside the record of a change it made: a value that
// is no text reads as none, for the change happened all the same and must
// not be told as a failure.
std::optional<QString> textBeside(const Json &body, std::string_view key)
{
    // Returns a copy of the text, so the result does not depend on the answer's body staying
    // alive. A "message" holding the number 5 gives none, not "5".
    const Json &value = field::at(body, key);
    return value.is_string() ? std::optional<QString>(toQString(value)) : std::nullopt;
}

JoinResult joinResultOf(const ApiResponse &response, bool withMessage)
{
    // The two texts are lenient, but the community is required: communityOf throws when it is
    // absent, even though the result was readable.
    JoinResult out;
    out.result = textBeside(response.data, "result").value_or(QStringLiteral("joined"));
    // Without withMessage a message in the answer is ignored and out.message stays empty, as for a
    // join by token.
    if (withMessage)
        out.message = textBeside(response.data, "message");
    out.community = communityOf(response);
    return out;
}

QString twoDigits(int n)
{
    // 7 becomes "07" and 12 stays "12"; the width is a minimum, so a longer number would not be
    // cut.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The community form's fields in the order the service's form reader
// expects them; the method override, when there is one, leads.
MultipartForm communityForm(const CommunityDraft &draft, const std::optional<QString> &method)
{
    MultipartForm form;
    const auto add = [&form](const char *key, const std::optional<QString> &value) {
        // Absent and empty differ here: an absent value leaves its field out, an empty text is
        // still appended and so clears the value.
        if (value)
            form.fields.append({QString::fromLatin1(key), *value});
    };
    add("_method", method);
    add("name", draft.name);
    add("slug", draft.slug);
    add("description", draft.description);
    add("privacy", draft.privacy);
    add("post_policy", draft.postPolicy);
    if (draft.avatar)
        form.files.append(draft.avatar->part(QStringLiteral("avatar")));
    return form;
}

MultipartForm fileForm(const UploadFile &file, const QString &field)
{
    MultipartForm form;
    form.files.append(file.part(field));
    return form;
}

} // namespace

Json EventDraft::toJson() const
{
    // These three keys are written even when their texts are empty, so an emptied description or
    // location reaches the service too.
    Json body{{"title", title.toStdString()},
              {"description", description.toStdString()},
              {"location", location.toStdString()}};
    // A time that is not valid cannot be written; it counts as none.
    if (startsAt && startsAt->isValid())
        body["starts_at"] = isoWithOffset(*startsAt).toStdString();
    // clearEnd wins over endsAt: with both set, "ends_at" still goes as null. With neither, the
    // key is left out altogether, which is a different message from null.
    if (clearEnd)
        body["ends_at"] = nullptr;
    else if (endsAt && endsAt->isValid())
        body["ends_at"] = isoWithOffset(*endsAt).toStdString();
    return body;
}

QString isoWithOffset(const QDateTime &value)
{
    // Date, time and offset are all taken from this one converted value, so they describe the same
    // moment; mixing in the unconverted value could pair a time with the wrong offset.
    // Milliseconds are not written.
    const QDateTime local = value.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // The sign is removed before dividing and written separately below. An offset of -12600
    // seconds becomes 210 minutes, thus "-03:30"; left negative, the remainder would be -30 and
    // spoil the two digits. An offset of zero is written "+00:00".
    const int offsetMinutes = std::abs(local.offsetFromUtc()) / 60;
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-')
           + twoDigits(date.day()) + QLatin1Char('T') + twoDigits(time.hour()) + QLatin1Char(':')
           + twoDigits(time.minute()) + QLatin1Char(':') + twoDigits(time.second())
           + QLatin1Char(local.offsetFromUtc() >= 0 ? '+' : '-') + twoDigits(offsetMinutes / 60) + QLatin1Char(':')
           + twoDigits(offsetMinutes % 60);
}

bool isWellFormedInviteToken(const QString &token)
{
    // Anchoring makes the whole text match. Unanchored, "ab/cd" would pass on its first two
    // letters alone. The pattern is static, so it is built once on first use.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
    return pattern.match(token).hasMatch();
}

// -- Communities --

Job<Paginated<Community>> CommunitiesRepository::list(QString filter, QString q, int page)
{
    // The filter goes out even when it is empty, unlike the search text, which addSearch drops
    // when nothing is left after trimming.
    QueryParams query{{QStringLiteral("filter"), filter}};
    addSearch(query, q);
    query.append({QStringLiteral("page"), page});
    const auto response = co_await m_api.get(QStringLiteral("/communities"), query);
    co_return Paginated<Community>::fromJson(response.data, &Community::fromJson);
}

Job<Community> CommunitiesRepository::show(QString slug)
{
    co_return communityOf(co_await m_api.get(communityPath(slug)));
}

Job<Community> CommunitiesRepository::create(CommunityDraft draft)
{
    // Without a method override the form has no "_method" field and goes as an ordinary POST.
    MultipartForm form = communityForm(draft, std::nullopt);
    co_return communityOf(co_await m_api.post(QStringLiteral("/communities"), std::move(form)));
}

Job<Community> CommunitiesRepository::update(QString slug, CommunityDraft draft)
{
    // The path takes the current slug, while draft.slug may carry a new one in the form. After a
    // rename, further calls need the slug from the returned community.
    const QString path = communityPath(slug);
    MultipartForm form = communityForm(draft, QStringLiteral("PATCH"));
    co_return communityOf(co_await m_api.post(path, std::move(form)));
}

Job<void> CommunitiesRepository::deleteCommunity(QString slug)
{
    // With no answer read, finishing without an exception is the sign of success.
    co_await m_api.del(communityPath(slug));
}

Job<Community> CommunitiesRepository::uploadCover(QString slug, UploadFile file)
{
    // The path is built before the form, so an empty slug fails before the file is touched.
    const QString path = communityPath(slug, QLatin1String("/cover"));
    MultipartForm form = fileForm(file, QStringLiteral("cover"));
    co_return communityOf(co_await m_api.post(path, std::move(form)));
}

Job<Community> CommunitiesRepository::uploadAvatar(QString slug, UploadFile file)
{
    const QString path = communityPath(slug, QLatin1String("/avatar"));
    // The file travels under the field name "avatar", the same name communityForm gives it for a
    // new community.
    MultipartForm form = fileForm(file, QStringLiteral("avatar"));
    co_return communityOf(co_await m_api.post(path, std::move(form)));
}

Job<Community> CommunitiesRepository::removeCover(QString slug)
{
    co_return communityOf(co_await m_api.del(communityPath(slug, QLatin1String("/cover"))));
}

Job<Community> CommunitiesRepository::removeAvatar(QString slug)
{
    co_return communityOf(co_await m_api.del(communityPath(slug, QLatin1String("/avatar"))));
}

Job<JoinResult> CommunitiesRepository::join(QString slug)
{
    // Joining is a POST on "/join" and leaving is a DELETE on the same path, so the two differ in
    // the verb alone.
    co_return joinResultOf(co_await m_api.post(communityPath(slug, QLatin1String("/join"))), true);
}

Job<Community> CommunitiesRepository::leave(QString slug)
{
    co_return communityOf(co_await m_api.del(communityPath(slug, QLatin1String("/join"))));
}

Job<JoinResult> CommunitiesRepository::joinByToken(QString token)
{
    // The token alone names the community here; its slug is known to the caller from the returned
    // community.
    co_return joinResultOf(co_await m_api.post(tokenPath(token)), false);
}

Job<InvitePreview> CommunitiesRepository::inviteByToken(QString token)
{
    const auto response = co_await m_api.get(tokenPath(token));
    // The preview's reader takes anything, so an answer that is no object
    // would show as a nameless community; it is a fault instead.
    if (!response.data.is_object())
        throw FormatError("the invite preview is no object");
    // The preview is read from the top of the answer, not from under "data" as the other single
    // records are.
    co_return InvitePreview::fromJson(response.data);
}

Job<void> CommunitiesRepository::muteCommunity(QString slug)
{
    co_await m_api.post(communityPath(slug, QLatin1String("/mute")));
    // Told after the await, so a refused request announces nothing. The pointer is tested here and
    // not earlier because the listener may be absent from the start or destroyed during the wait;
    // QPointer then reads as null.
    if (m_shutOut)
        m_shutOut->notifySourceMuted(true, slug, true);
}

Job<void> CommunitiesRepository::unmuteCommunity(QString slug)
{
    co_await m_api.del(communityPath(slug, QLatin1String("/mute")));
    // The last argument is the new state: false here, true in muteCommunity.
    if (m_shutOut)
        m_shutOut->notifySourceMuted(true, slug, false);
}

// -- Discussions --

Job<Paginated<Discussion>> CommunitiesRepository::discussions(QString slug, int page)
{
    const auto response = co_await m_api.get(communityPath(slug, QLatin1String("/discussions")), pageQuery(page));
    co_return Paginated<Discussion>::fromJson(response.data, &Discussion::fromJson);
}

Job<Discussion> CommunitiesRepository::discussion(QString slug, qint64 id)
{
    co_return discussionOf(co_await m_api.get(discussionPath(slug, id)));
}

Job<Discussion> CommunitiesRepository::createDiscussion(QString slug, QString title, std::optional<QString> body)
{
    const QString path = communityPath(slug, QLatin1String("/discussions"));
    Json json{{"title", title.toStdString()}};
    // An empty text that was given still goes as "body": ""; without a value the key is missing.
    if (body)
        json["body"] = body->toStdString();
    co_return discussionOf(co_await m_api.post(path, std::move(json)));
}

Job<Discussion> CommunitiesRepository::updateDiscussion(QString slug, qint64 id, QString title, QString body)
{
    const QString path = discussionPath(slug, id);
    // Both texts replace the old ones, so a caller changing just the title has to pass the present
    // body along.
    Json json{{"title", title.toStdString()}, {"body", body.toStdString()}};
    co_return discussionOf(co_await m_api.patch(path, std::move(json)));
}

Job<void> CommunitiesRepository::deleteDiscussion(QString slug, qint64 id)
{
    co_await m_api.del(discussionPath(slug, id));
}

Job<Discussion> CommunitiesRepository::closeDiscussion(QString slug, qint64 id, bool closed)
{
    const QString path = discussionPath(slug, id, QLatin1String("/close"));
    // The wanted state picks the verb: POST closes, DELETE on the same path reopens. It sets a
    // state rather than toggling one, so the caller passes the state it wants, not the present
    // one. pinDiscussion works alike.
    if (closed)
        co_return discussionOf(co_await m_api.post(path));
    co_return discussionOf(co_await m_api.del(path));
}

Job<Discussion> CommunitiesRepository::pinDiscussion(QString slug, qint64 id, bool pinned)
{
    const QString path = discussionPath(slug, id, QLatin1String("/pin"));
    if (pinned)
        co_return discussionOf(co_await m_api.post(path));
    co_return discussionOf(co_await m_api.del(path));
}

// -- Events --

Job<Paginated<CommunityEvent>> CommunitiesRepository::events(QString slug, bool upcoming, int page)
{
    const QString path = communityPath(slug, QLatin1String("/events"));
    // The flag is turned into a number for the query: past events on page 2 go as upcoming=0 and
    // page=2.
    const QueryParams query{{QStringLiteral("upcoming"), upcoming ? 1 : 0}, {QStringLiteral("page"), page}};
    const auto response = co_await m_api.get(path, query);
    co_return Paginated<CommunityEvent>::fromJson(response.data, &CommunityEvent::fromJson);
}

Job<CommunityEvent> CommunitiesRepository::event(QString slug, qint64 id)
{
    co_return eventOf(co_await m_api.get(eventPath(slug, id)));
}

Job<CommunityEvent> CommunitiesRepository::createEvent(QString slug, EventDraft draft)
{
    const QString path = communityPath(slug, QLatin1String("/events"));
    Json json = draft.toJson();
    co_return eventOf(co_await m_api.post(path, std::move(json)));
}

Job<CommunityEvent> CommunitiesRepository::updateEvent(QString slug, qint64 id, EventDraft draft)
{
    const QString path = eventPath(slug, id);
    // The draft goes as a whole, not as a difference: the title, description and location are sent
    // even when unchanged, so the caller has to fill them from the event being edited.
    Json json = draft.toJson();
    co_return eventOf(co_await m_api.patch(path, std::move(json)));
}

Job<CommunityEvent> CommunitiesRepository::respond(QString slug, qint64 id, QString response)
{
    const QString path = eventPath(slug, id, QLatin1String("/respond"));
    Json json{{"response", response.toStdString()}};
    co_return eventOf(co_await m_api.post(path, std::move(json)));
}

Job<CommunityEvent> CommunitiesRepository::retractResponse(QString slug, qint64 id)
{
    // The same path as respond, with DELETE in place of POST and no answer value to send.
    co_return eventOf(co_await m_api.del(eventPath(slug, id, QLatin1String("/respond"))));
}

Job<Paginated<User>> CommunitiesRepository::participants(QString slug, qint64 id, QString response)
{
    const QString path = eventPath(slug, id, QLatin1String("/participants"));
    // Only the first page is ever shown; the rest is reached on the site.
    const QueryParams query{{QStringLiteral("response"), response}, {QStringLiteral("page"), 1}};
    const auto answer = co_await m_api.get(path, query);
    co_return Paginated<User>::fromJson(answer.data, &User::fromJson);
}

Job<void> CommunitiesRepository::deleteEvent(QString slug, qint64 id)
{
    co_await m_api.del(eventPath(slug, id));
}

// -- Invitations --

Job<InviteResult> CommunitiesRepository::invite(QString slug, QList<qint64> userIds)
{
    const QString path = communityPath(slug, QLatin1String("/invite"));
    // Created as an array so that an empty userIds goes as []; a default Json value would be null.
    Json ids = Json::array();
    for (const qint64 id : userIds)
        ids.push_back(id);
    Json json{{"user_ids", std::move(ids)}};
    const auto response = co_await m_api.post(path, std::move(json));
    InviteResult out;
    // The ids come from the service's answer, not from userIds, so somebody it left out is not
    // reported as invited.
    out.invitedIds = parseInts(field::at(response.data, "invited_ids"));
    out.message = textBeside(response.data, "message");
    co_return out;
}

Job<QList<InvitableUser>> CommunitiesRepository::invitable(QString slug, QString q)
{
    const QString path = communityPath(slug, QLatin1String("/invitable"));
    // No page is asked for, and with a blank search the query stays empty, so the service decides
    // which friends to list.
    QueryParams query;
    addSearch(query, q);
    const auto response = co_await m_api.get(path, query);
    co_return field::list(response.data, "data", &InvitableUser::fromJson);
}

Job<QList<InviteLink>> CommunitiesRepository::inviteLinks(QString slug)
{
    const auto response = co_await m_api.get(communityPath(slug, QLatin1String("/invite-links")));
    co_return field::list(response.data, "data", &InviteLink::fromJson);
}

Job<InviteLink> CommunitiesRepository::createInviteLink(QString slug, int days, int uses)
{
    const QString path = communityPath(slug, QLatin1String("/invite-links"));
    Json json{{"days", days}, {"uses", uses}};
    const auto response = co_await m_api.post(path, std::move(json));
    // Unlike the lenient list in inviteLinks, a missing record throws here, since the caller needs
    // the new link itself.
    co_return InviteLink::fromJson(dataObject(response.data));
}

Job<void> CommunitiesRepository::revokeInviteLink(QString slug, qint64 id)
{
    // The id is appended after the whole community path because the tail already ends in a slash:
    // link 4 of "chess" is "/communities/chess/invite-links/4".
    co_await m_api.del(communityPath(slug, QLatin1String("/invite-links/")) + pathSegment(id));
}

// -- Members --

Job<Paginated<CommunityMember>> CommunitiesRepository::memberPage(QString path, QueryParams query)
{
    // The three member lists differ in path and query but share this one reading of the answer.
    const auto response = co_await m_api.get(path, query);
    co_return Paginated<CommunityMember>::fromJson(response.data, &CommunityMember::fromJson);
}

Job<Paginated<CommunityMember>> CommunitiesRepository::members(QString slug, int page, QString q,
                                                               std::optional<QString> role)
{
    const QString path = communityPath(slug, QLatin1String("/members"));
    QueryParams query;
    addSearch(query, q);
    // The test is for presence, not for text: an empty role that was given would still go out as a
    // parameter.
    if (role)
        query.append({QStringLiteral("role"), *role});
    query.append({QStringLiteral("page"), page});
    co_return co_await memberPage(path, query);
}

Job<Paginated<CommunityMember>> CommunitiesRepository::requests(QString slug, int page)
{
    const QString path = communityPath(slug, QLatin1String("/requests"));
    // Neither a search nor a role is sent for requests, and banned does the same;
    // MembersController::fetch drops both for these tabs.
    co_return co_await memberPage(path, pageQuery(page));
}

Job<Paginated<CommunityMember>> CommunitiesRepository::banned(QString slug, int page)
{
    const QString path = communityPath(slug, QLatin1String("/banned"));
    co_return co_await memberPage(path, pageQuery(page));
}

Job<void> CommunitiesRepository::setRole(QString slug, QString username, QString role)
{
    // Slug "chess" and user name "kim" give "/communities/chess/members/kim/role".
    const QString path = memberPath(slug, QLatin1String("/members/"), username, QLatin1String("/role"));
    Json json{{"role", role.toStdString()}};
    co_await m_api.post(path, std::move(json));
}

Job<void> CommunitiesRepository::ban(QString slug, QString username, QString reason)
{
    const QString path = memberPath(slug, QLatin1String("/members/"), username, QLatin1String("/ban"));
    // Starts as an object so that a ban without a reason sends {}; a default Json value would go
    // as null.
    Json json = Json::object();
    if (const QString trimmed = reason.trimmed(); !trimmed.isEmpty())
        json["reason"] = trimmed.toStdString();
    co_await m_api.post(path, std::move(json));
}

Job<void> CommunitiesRepository::unban(QString slug, QString username)
{
    // Lifts the ban with DELETE on the very path that ban posts to.
    co_await m_api.del(memberPath(slug, QLatin1String("/members/"), username, QLatin1String("/ban")));
}

Job<void> CommunitiesRepository::removeMember(QString slug, QString username)
{
    // This DELETE goes to the member's own path with no tail, so the refusal of an empty user name
    // matters most here: without it the address would be "/members/" itself.
    co_await m_api.del(memberPath(slug, QLatin1String("/members/"), username));
}

Job<void> CommunitiesRepository::acceptRequest(QString slug, QString username)
{
    // Somebody waiting is addressed under "/requests/", not "/members/".
    co_await m_api.post(memberPath(slug, QLatin1String("/requests/"), username, QLatin1String("/accept")));
}

Job<void> CommunitiesRepository::declineRequest(QString slug, QString username)
{
    // Declining is a POST to its own tail, not a DELETE of the request.
    co_await m_api.post(memberPath(slug, QLatin1String("/requests/"), username, QLatin1String("/decline")));
}

const Provider<CommunitiesRepository> communitiesRepositoryProvider{
    "communitiesRepository",
    [](ProviderContainer &c) {
        // The client is kept as a plain reference and must outlive the repository; the listener is
        // held through a QPointer and may go earlier.
        return std::make_unique<CommunitiesRepository>(c.read(apiClientProvider), &c.read(shutOutChangesProvider));
    }};

} // namespace pelm
