#include "features/communities/application/join_by_link.h"

#include "features/communities/application/community_controller.h"
#include "features/communities/application/community_list_controller.h"

namespace pelm {

InviteTokenPreview::InviteTokenPreview(QString token, CommunitiesRepository &repository, QObject *parent)
    : QObject(parent), m_token(std::move(token)), m_repository(repository),
      m_preview(this, &InviteTokenPreview::changed, loadFailedText, [this] { return fetch(); })
{
    m_preview.load();
}

// The community is read here, so that one the service described badly is
// the preview's failure rather than a blank card.
Job<JoinPreview> InviteTokenPreview::fetch()
{
    const InvitePreview answer = co_await m_repository.inviteByToken(m_token);
    JoinPreview preview{Community::fromJson(answer.data), answer.usable, answer.expiresAt};
    co_return preview;
}

void InviteTokenPreview::joined(const Community &community)
{
    const std::optional<JoinPreview> &held = m_preview.value();
    if (!held)
        return;
    JoinPreview preview = *held;
    preview.community = community;
    m_preview.replace(std::move(preview));
}

const Family<InviteTokenPreview, QString> inviteTokenPreviewProvider{
    "inviteTokenPreview",
    [](ProviderContainer &c, const QString &token) {
        return std::make_unique<InviteTokenPreview>(token, c.read(communitiesRepositoryProvider));
    },
    true, Lifetime::Account};

Job<JoinResult> joinByInviteLink(CommunitiesRepository *repository, ProviderContainer *container, QString token,
                                 QString previewedSlug)
{
    // The session's own: gone once the session that asked has ended.
    const Guarded<CommunityListSync> session = container->guard(communityListSyncProvider);
    const quint64 sentAt = CountMoves::sent();
    JoinResult result = co_await repository->joinByToken(token);
    const Handle<CommunityListSync> lists = session.lock();
    if (!lists)
        co_return result;
    // An open page of the community takes the answer, and every list loads
    // again with it; without one, the lists load again all the same.
    if (!previewedSlug.isEmpty() && container->exists(communityProvider, previewedSlug))
        container->acquire(communityProvider, previewedSlug)->apply(result.community, sentAt);
    else
        lists->invalidateAll();
    if (container->exists(inviteTokenPreviewProvider, token))
        container->acquire(inviteTokenPreviewProvider, token)->joined(result.community);
    co_return result;
}

} // namespace pelm
