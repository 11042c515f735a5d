// Bytes of an answer, decoded as the service client decodes them, through
// every record reader and the error mapping. A reader may refuse an answer
// with FormatError; nothing else may escape, crash or misbehave.
#include "core/models/account.h"
#include "core/models/article.h"
#include "core/models/attachment.h"
#include "core/models/bookmark.h"
#include "core/models/comment.h"
#include "core/models/community.h"
#include "core/models/media.h"
#include "core/models/message.h"
#include "core/models/notification.h"
#include "core/models/paginated.h"
#include "core/models/people.h"
#include "core/models/post.h"
#include "core/models/reaction.h"
#include "core/models/search_result.h"
#include "core/models/user.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "fuzz_support.h"

#include <array>

using namespace pelm;

namespace {

// The record itself is thrown away: what is tested is that building it either succeeds or throws
// FormatError, which passes through to the loop in LLVMFuzzerTestOneInput.
template<class T>
void record(const Json &json)
{
    (void)T::fromJson(json);
}

// Reads the body as a page of T, with T's own reader handed over for the items.
template<class T>
void page(const Json &json)
{
    (void)Paginated<T>::fromJson(json, [](const Json &item) { return T::fromJson(item); });
}

// Stands in the table instead of record<Post>, because the reader takes a second argument and both
// forms are to be run. If the first call refuses the body, the second is skipped.
void post(const Json &json)
{
    (void)Post::fromJson(json);
    (void)Post::fromJson(json, true);
}

// Treats the body as that of a failed request. The accessors are called for their effect alone, as
// they may look into a body of any shape.
void errorBody(const Json &json)
{
    // The same body is mapped under each status, since the status may change how it is read.
    for (const int status : {401, 403, 404, 422, 500}) {
        const ApiException error = ApiException::fromTransport(
            TransportFailure{.kind = TransportFailureKind::BadStatus, .statusCode = status, .body = json});
        fuzz::expect(!error.message.isEmpty(), "every failure has a text");
        (void)error.data();
        (void)error.errorFor(QStringLiteral("email"));
        (void)error.isEmailUnverified();
        (void)error.isProfileHidden();
    }
}

using Reader = void (*)(const Json &);

// Spelling the first entry as a Reader fixes the element type that std::array deduces; the other
// entries must have exactly that function pointer type. Nothing registers itself here: a new model
// is covered only once it is added to this list.
constexpr std::array readers{
    Reader(&record<User>), &record<Relationship>, &record<PrivacySettings>, &record<MutedCommunity>,
    &record<AccountSettings>, &record<ApiTokenInfo>, &record<AppRelease>, &record<AppReleases>,
    &record<ArticleCan>, &record<ArticleHeading>, &record<Article>, &record<Attachment>, &record<Bookmark>,
    &record<CommentCan>, &record<Comment>, &record<CommunityMembership>, &record<CommunityCan>,
    &record<Community>, &record<CommunityMember>, &record<InvitableUser>, &record<DiscussionCan>,
    &record<Discussion>, &record<EventResponses>, &record<EventCan>, &record<CommunityEvent>,
    &record<InviteLink>, &record<InvitePreview>, &record<PhotoCan>, &record<Photo>, &record<AlbumCan>,
    &record<Album>, &record<StoryOverlay>, &record<StoryPoll>, &record<StoryCan>, &record<Story>,
    &record<StoryGroup>, &record<ReelCan>, &record<Reel>, &record<ReplyPreview>, &record<ForwardedFrom>,
    &record<MessageReaction>, &record<Message>, &record<Conversation>, &record<MessageThreadPage>,
    &record<MessageSearchHit>, &record<NotificationActor>, &record<NotificationTarget>,
    &record<AppNotification>, &record<FriendList>, &record<FriendRequest>, &record<FriendRequests>,
    &record<PeopleMeta>, &record<PeopleList>, &record<OnboardingStep>, &record<Onboarding>,
    &record<Interest>, &record<PostCan>, &record<PostOwner>, &record<PollOption>, &record<Poll>, &post,
    &record<ReactionCount>, &record<ReactionState>, &record<Reactor>, &record<SearchResult>,
    &page<User>, &page<Comment>, &page<Community>, &page<Message>, &page<AppNotification>, &page<Photo>,
    &errorBody,
};

} // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Decoding stands outside the try below, so an exception thrown here, even a FormatError, ends
    // the run as a finding. Bytes that give no body leave nothing to read.
    const std::optional<Json> body = decodeBody(fuzz::bytesOf(data, size));
    if (!body)
        return 0;
    for (const Reader read : readers) {
        // The try sits inside the loop so that one reader's refusal does not keep the later ones
        // from seeing the same body. Exceptions of other types are not caught and stop the fuzzer.
        try {
            read(*body);
        } catch (const FormatError &) {
        }
    }
    return 0;
}
