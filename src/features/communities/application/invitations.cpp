/*
 * Loads what is needed to invite people into a community: the friends for one search text, and the
 * invite links. The friends fill a list core through fetch, while the links are one record, loaded
 * as a whole and announced through the changed signal.
 */
#include "features/communities/application/invitations.h"

namespace pelm {

// The key callback makes the nested user's id the identity of a row, and find looks rows up by
// that id.
InvitableFriends::InvitableFriends(InvitableKey key, CommunitiesRepository &repository, QObject *parent)
    : QObject(parent),
      m_key(std::move(key)),
      m_repository(repository),
      m_friends({
          .load = [this](const ListCursor &) { return fetch(); },
          .failureText = loadFailedText,
          .key = [](const InvitableUser &row) { return row.user.id; },
      })
{
}

Job<InvitableAnswer> InvitableFriends::fetch()
{
    QList<InvitableUser> rows = co_await m_repository.invitable(m_key.first, m_key.second);
    // The repository returns a plain list with no paging data, so the end of the list is stated
    // here.
    InvitableAnswer answer{std::move(rows), false};
    co_return answer;
}

const Family<InvitableFriends, InvitableKey> invitableFriendsProvider{
    "invitableFriends",
    [](ProviderContainer &c, const InvitableKey &key) {
        return std::make_unique<InvitableFriends>(key, c.read(communitiesRepositoryProvider));
    },
    true, Lifetime::Account};

InviteLinks::InviteLinks(QString slug, CommunitiesRepository &repository, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_repository(repository),
      m_links(this, &InviteLinks::changed, loadFailedText, [this] { return m_repository.inviteLinks(m_slug); })
{
    // The loader reads m_slug and m_repository, so the load starts only after the members are set.
    m_links.load();
}

const Family<InviteLinks, QString> inviteLinksProvider{
    "inviteLinks",
    [](ProviderContainer &c, const QString &slug) {
        return std::make_unique<InviteLinks>(slug, c.read(communitiesRepositoryProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
