#include "features/communities/application/join_by_link.h"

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

const Family<InviteTokenPreview, QString> inviteTokenPreviewProvider{
    "inviteTokenPreview",
    [](ProviderContainer &c, const QString &token) {
        return std::make_unique<InviteTokenPreview>(token, c.read(communitiesRepositoryProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
