#pragma once

#include "core/models/community.h"
#include "core/models/paginated.h"
#include "core/models/user.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/providers/shut_out_changes.h"
#include "core/utils/job.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace pelm {

class ApiClient;

// How a join ended: "joined", "requested" (the community takes requests) or
// "already" (the viewer was a member before).
struct JoinResult {
    QString result = QStringLiteral("joined");
    // A text the service wants shown, if any.
    std::optional<QString> message;
    // The community with the viewer's membership after the request.
    Community community;

    bool joined() const { return result == QLatin1String("joined") || result == QLatin1String("already"); }
    bool requested() const { return result == QLatin1String("requested"); }
};

// What the community form sends. An absent value is not sent; a present one
// is, empty text included (that is how a description is cleared).
struct CommunityDraft {
    std::optional<QString> name;
    std::optional<QString> slug;
    std::optional<QString> description;
    std::optional<QString> privacy;    // "open", "closed" or "private"
    std::optional<QString> postPolicy; // "everyone" or "staff"
    // Only a new community carries its avatar along.
    std::optional<UploadFile> avatar;

    // Nothing to send: an edit that changed nothing.
    bool isEmpty() const { return !name && !slug && !description && !privacy && !postPolicy && !avatar; }

    bool operator==(const CommunityDraft &) const = default;
};

// What the event form sends.
struct EventDraft {
    QString title;
    QString description;
    QString location;
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
    // An edited event loses its end: "ends_at" goes as null.
    bool clearEnd = false;

    // {"title", "description", "location"} always, then "starts_at" when
    // there is a start, and "ends_at": null with clearEnd, else the end when
    // there is one. Times go in the viewer's zone with its offset.
    Json toJson() const;

    bool operator==(const EventDraft &) const = default;
};

// "2025-03-05T09:07:03+03:00": the moment in the machine's local time with
// the zone's offset at that moment (summer time included). The service reads
// the wall-clock time the user picked together with where they picked it.
QString isoWithOffset(const QDateTime &value);

// Who an invitation reached, and the service's word on it.
struct InviteResult {
    QList<qint64> invitedIds;
    std::optional<QString> message;

    bool operator==(const InviteResult &) const = default;
};

// Whether a text can be an invite token at all: 1 to 128 of the letters A-Z
// and a-z, the digits, "_" and "-". Anything else came from a broken or
// forged link and is never sent.
bool isWellFormedInviteToken(const QString &token);

// The communities feature's only way to the service: one request per call,
// no cache, no retries. Every slug, user name and token goes into a path as
// exactly one encoded segment, and an empty one is refused before any
// request (it would address the collection instead). Failures of the service
// arrive as ApiException; an answer that lacks the record it should carry
// fails with a FormatError.
class CommunitiesRepository {
public:
    // `shutOut` hears of every community muted or let back, when given.
    explicit CommunitiesRepository(ApiClient &api, ShutOutChanges *shutOut = nullptr)
        : m_api(api), m_shutOut(shutOut)
    {
    }

    // -- Communities --

    // A page of communities for a filter ("all", "mine", "managed"); "q" goes
    // trimmed and only when something is left. A page of another shape reads
    // as empty.
    Job<Paginated<Community>> list(QString filter, QString q = {}, int page = 1);
    // One community; an answer without it under "data" fails.
    Job<Community> show(QString slug);
    // A new community from the form (avatar included); answers the community.
    Job<Community> create(CommunityDraft draft);
    // The changed settings, sent as a form under the method override PATCH
    // (files travel only in a POST); answers the community.
    Job<Community> update(QString slug, CommunityDraft draft);
    // Dissolves the community; the answer is not read.
    Job<void> deleteCommunity(QString slug);
    // A new cover or avatar, streamed from its file; answers the community.
    Job<Community> uploadCover(QString slug, UploadFile file);
    Job<Community> uploadAvatar(QString slug, UploadFile file);
    // Drops the cover or avatar; answers the community.
    Job<Community> removeCover(QString slug);
    Job<Community> removeAvatar(QString slug);
    // Joins or asks to; a "result" or "message" that is not text reads as
    // none (a result of none is "joined").
    Job<JoinResult> join(QString slug);
    // Leaves, or withdraws a pending request; answers the community.
    Job<Community> leave(QString slug);
    // Joins through an invite link's token; a malformed token is answered as
    // an unknown one (404 "Ссылка не найдена") without asking the service.
    Job<JoinResult> joinByToken(QString token);
    // What an invite link leads to; a malformed token fails as in
    // joinByToken, an answer that is no JSON object fails.
    Job<InvitePreview> inviteByToken(QString token);
    // The community's posts out of, or back into, the viewer's feed.
    Job<void> muteCommunity(QString slug);
    Job<void> unmuteCommunity(QString slug);

    // -- Discussions --

    // A page of the community's discussions, in the service's order.
    Job<Paginated<Discussion>> discussions(QString slug, int page = 1);
    // One discussion; an answer without it under "data" fails.
    Job<Discussion> discussion(QString slug, qint64 id);
    // Opens a discussion; "body" goes only when given.
    Job<Discussion> createDiscussion(QString slug, QString title, std::optional<QString> body = std::nullopt);
    // Edits it; "body" always goes, empty text included.
    Job<Discussion> updateDiscussion(QString slug, qint64 id, QString title, QString body);
    // The answer is not read.
    Job<void> deleteDiscussion(QString slug, qint64 id);
    // Closes or reopens, pins or unpins; answers the discussion.
    Job<Discussion> closeDiscussion(QString slug, qint64 id, bool closed);
    Job<Discussion> pinDiscussion(QString slug, qint64 id, bool pinned);

    // -- Events --

    // A page of upcoming or past events ("upcoming" goes as 1 or 0).
    Job<Paginated<CommunityEvent>> events(QString slug, bool upcoming, int page = 1);
    // One event; an answer without it under "data" fails.
    Job<CommunityEvent> event(QString slug, qint64 id);
    Job<CommunityEvent> createEvent(QString slug, EventDraft draft);
    Job<CommunityEvent> updateEvent(QString slug, qint64 id, EventDraft draft);
    // Answers "going", "maybe" or "not_going"; answers the event.
    Job<CommunityEvent> respond(QString slug, qint64 id, QString response);
    // Withdraws the viewer's answer; answers the event.
    Job<CommunityEvent> retractResponse(QString slug, qint64 id);
    // The first page of the people with that answer, whatever their number.
    Job<Paginated<User>> participants(QString slug, qint64 id, QString response);
    // The answer is not read.
    Job<void> deleteEvent(QString slug, qint64 id);

    // -- Invitations --

    // Invites friends; answers who was invited (unreadable ids dropped, a
    // non-list as none) and the service's message (not text: none).
    Job<InviteResult> invite(QString slug, QList<qint64> userIds);
    // Friends who may be invited; "q" trimmed, only when something is left.
    // Entries that are no object are skipped, no list reads as none.
    Job<QList<InvitableUser>> invitable(QString slug, QString q = {});
    // The community's invite links, read as leniently.
    Job<QList<InviteLink>> inviteLinks(QString slug);
    // A link for `days` days and `uses` entries (0: no limit); an answer
    // without the link under "data" fails.
    Job<InviteLink> createInviteLink(QString slug, int days, int uses);
    // The answer is not read.
    Job<void> revokeInviteLink(QString slug, qint64 id);

    // -- Members --

    // A page of members; "q" trimmed and only when something is left, "role"
    // only when given.
    Job<Paginated<CommunityMember>> members(QString slug, int page = 1, QString q = {},
                                            std::optional<QString> role = std::nullopt);
    // Pages of pending join requests and of banned users.
    Job<Paginated<CommunityMember>> requests(QString slug, int page = 1);
    Job<Paginated<CommunityMember>> banned(QString slug, int page = 1);
    // The moderation actions, addressed by user name; none reads its answer.
    Job<void> setRole(QString slug, QString username, QString role);
    // The reason goes trimmed, and only when something is left.
    Job<void> ban(QString slug, QString username, QString reason = {});
    Job<void> unban(QString slug, QString username);
    Job<void> removeMember(QString slug, QString username);
    Job<void> acceptRequest(QString slug, QString username);
    Job<void> declineRequest(QString slug, QString username);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    Job<Paginated<CommunityMember>> memberPage(QString path, QueryParams query);

    ApiClient &m_api;
    QPointer<ShutOutChanges> m_shutOut;
    Lifeline m_lifeline;
};

extern const Provider<CommunitiesRepository> communitiesRepositoryProvider;

} // namespace pelm
