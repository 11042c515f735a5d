/*
 * Turns the calls of the friends feature into requests on the shared ApiClient and their answers
 * into models. Small helpers build the encoded paths and decide how strictly an answer body is
 * read: pages, requests and onboarding need a body, list reads take the "data" array, relationship
 * changes may come back without a value. The methods are coroutines that take their arguments by
 * value, so the values live in the coroutine's own frame while the request is under way.
 */
#include "features/friends/data/friends_repository.h"

#include "core/models/json_utils.h"
#include "core/network/answer_readers.h"
#include "core/network/api_client.h"
#include "core/providers/root_providers.h"

namespace pelm {

namespace {

// The user name is encoded, the tail is appended as it is, so the tail must bring its own slash:
// "ann" with "/block" gives "/users/ann/block".
QString userPath(const QString &username, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/users/") + pathSegment(username) + tail;
}

// The same scheme for a list: 7 with "/members/" gives "/friend-lists/7/members/", ready for one
// more segment.
QString listPath(qint64 id, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/friend-lists/") + pathSegment(id) + tail;
}

Json idsJson(const QList<qint64> &ids)
{
    // Starting from an explicit array keeps an empty `ids` an array in the body instead of a null.
    Json out = Json::array();
    for (const qint64 id : ids)
        out.push_back(id);
    return out;
}

// The per-entry reader that suggestions() and blocked() hand to field::list.
User userOf(const Json &json)
{
    return User::fromJson(json);
}

// The relationship after a change, when the answer carries one. Without it
// the caller keeps the outcome it expected rather than showing "none".
std::optional<Relationship> relationshipOf(const ApiResponse &response)
{
    return field::nested(response.data, "relationship", &Relationship::fromJson);
}

// A list that comes back after a change is what the screen shows next, so a
// shapeless answer is an error rather than an empty list.
FriendList friendListOf(const ApiResponse &response)
{
    return FriendList::fromJson(dataObject(response.data));
}

// People pages, requests and the checklist are read from the whole answer; an
// empty one would otherwise read as "nothing there" and hide a fault.
const Json &requiredBody(const ApiResponse &response)
{
    // Rejects a null body alone; an empty object passes and is left to the model's fromJson.
    if (response.data.is_null())
        throw FormatError("the answer has no body");
    // The reference points into `response`, so callers keep the response in a local until the
    // parsing is done.
    return response.data;
}

} // namespace

const QList<PeopleTab> &allPeopleTabs()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<PeopleTab> tabs{PeopleTab::friends, PeopleTab::subscribers, PeopleTab::subscriptions};
    return tabs;
}

Job<PeopleList> FriendsRepository::people(QString username, PeopleTab tab, QString q, bool online,
                                          std::optional<qint64> listId)
{
    QueryParams query;
    // "  ann " is sent as q=ann; three spaces send no q at all.
    if (const QString trimmed = q.trimmed(); !trimmed.isEmpty())
        query.append({QStringLiteral("q"), trimmed});
    if (online)
        query.append({QStringLiteral("online"), 1});
    // Presence decides, not the value, so every id the caller passes is sent as it is.
    if (listId)
        query.append({QStringLiteral("list_id"), *listId});
    const QString path = QStringLiteral("/users/") + pathSegment(username) + QLatin1Char('/') + peopleTabKey(tab);
    const auto response = co_await m_api.get(path, query);
    co_return PeopleList::fromJson(requiredBody(response));
}

Job<FriendRequests> FriendsRepository::requests()
{
    const auto response = co_await m_api.get(QStringLiteral("/friends/requests"));
    co_return FriendRequests::fromJson(requiredBody(response));
}

Job<QList<User>> FriendsRepository::suggestions()
{
    const auto response = co_await m_api.get(QStringLiteral("/friends/suggestions"));
    co_return field::list(response.data, "data", &userOf);
}

Job<QList<User>> FriendsRepository::blocked()
{
    const auto response = co_await m_api.get(QStringLiteral("/me/blocked"));
    co_return field::list(response.data, "data", &userOf);
}

Job<std::optional<Relationship>> FriendsRepository::sendRequest(QString username)
{
    // The awaited response is a temporary that lives to the end of this full expression, long
    // enough for relationshipOf to read it by reference. The other relationship changes lean on
    // the same rule.
    co_return relationshipOf(co_await m_api.post(userPath(username, QLatin1String("/friendship"))));
}

Job<std::optional<Relationship>> FriendsRepository::accept(QString username)
{
    co_return relationshipOf(co_await m_api.post(userPath(username, QLatin1String("/friendship/accept"))));
}

Job<std::optional<Relationship>> FriendsRepository::decline(QString username)
{
    co_return relationshipOf(co_await m_api.post(userPath(username, QLatin1String("/friendship/decline"))));
}

Job<std::optional<Relationship>> FriendsRepository::removeFriendship(QString username)
{
    // The path is the one sendRequest posts to; just the verb tells ending a friendship from
    // asking for one.
    co_return relationshipOf(co_await m_api.del(userPath(username, QLatin1String("/friendship"))));
}

Job<std::optional<Relationship>> FriendsRepository::subscribe(QString username)
{
    co_return relationshipOf(co_await m_api.post(userPath(username, QLatin1String("/subscription"))));
}

Job<std::optional<Relationship>> FriendsRepository::unsubscribe(QString username)
{
    co_return relationshipOf(co_await m_api.del(userPath(username, QLatin1String("/subscription"))));
}

Job<std::optional<Relationship>> FriendsRepository::block(QString username)
{
    co_return relationshipOf(co_await m_api.post(userPath(username, QLatin1String("/block"))));
}

Job<std::optional<Relationship>> FriendsRepository::unblock(QString username)
{
    co_return relationshipOf(co_await m_api.del(userPath(username, QLatin1String("/block"))));
}

Job<QList<FriendList>> FriendsRepository::lists()
{
    const auto response = co_await m_api.get(QStringLiteral("/friend-lists"));
    co_return field::list(response.data, "data", &FriendList::fromJson);
}

Job<FriendList> FriendsRepository::createList(QString name, std::optional<QList<qint64>> userIds)
{
    // The double braces make an object with one key. It is not const, unlike the body in
    // renameList, because "user_ids" may still be added.
    Json body{{"name", name.trimmed().toStdString()}};
    if (userIds)
        body["user_ids"] = idsJson(*userIds);
    co_return friendListOf(co_await m_api.post(QStringLiteral("/friend-lists"), body));
}

Job<FriendList> FriendsRepository::renameList(qint64 id, QString name)
{
    const Json body{{"name", name.trimmed().toStdString()}};
    // PATCH carries the name alone, so the request says nothing about the members.
    co_return friendListOf(co_await m_api.patch(listPath(id), body));
}

Job<void> FriendsRepository::deleteList(qint64 id)
{
    // The answer is not read; a failure shows itself as an exception out of the awaited call.
    co_await m_api.del(listPath(id));
}

Job<FriendList> FriendsRepository::addMember(qint64 id, QString username)
{
    // The name is encoded apart from the tail, which listPath leaves untouched: 7 and "ann" give
    // "/friend-lists/7/members/ann".
    const QString path = listPath(id, QLatin1String("/members/")) + pathSegment(username);
    co_return friendListOf(co_await m_api.post(path));
}

Job<FriendList> FriendsRepository::removeMember(qint64 id, QString username)
{
    const QString path = listPath(id, QLatin1String("/members/")) + pathSegment(username);
    co_return friendListOf(co_await m_api.del(path));
}

Job<FriendList> FriendsRepository::syncMembers(qint64 id, QList<qint64> userIds)
{
    // The whole membership goes in one body: 5 and 2 become {"user_ids": [5, 2]}, and no ids
    // become an empty array.
    const Json body{{"user_ids", idsJson(userIds)}};
    co_return friendListOf(co_await m_api.put(listPath(id, QLatin1String("/members")), body));
}

Job<Onboarding> FriendsRepository::onboarding()
{
    const auto response = co_await m_api.get(QStringLiteral("/me/onboarding"));
    co_return Onboarding::fromJson(requiredBody(response));
}

Job<void> FriendsRepository::dismissOnboarding()
{
    co_await m_api.post(QStringLiteral("/me/onboarding/dismiss"));
}

Job<QList<Interest>> FriendsRepository::interests()
{
    const auto response = co_await m_api.get(QStringLiteral("/interests"));
    co_return field::list(response.data, "data", &Interest::fromJson);
}

// The repository stores a reference to the client read here, so the client must outlive it.
const Provider<FriendsRepository> friendsRepositoryProvider{
    "friendsRepository",
    [](ProviderContainer &c) { return std::make_unique<FriendsRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
