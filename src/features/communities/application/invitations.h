#pragma once

#include "core/models/async_value.h"
#include "core/models/community.h"
#include "core/models/list_core.h"
#include "core/models/loaded_record.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/data/communities_repository.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace pelm {

// The friends one may invite into a community, for one search text:
// (community slug, trimmed search text).
using InvitableKey = std::pair<QString, QString>;

// The service answers them all at once.
struct InvitableAnswer {
    QList<InvitableUser> data;
    bool hasMore = false;
};

// The friends for one search text, asked for when first watched. Rows are
// pelm::InvitableUser records keyed by the friend's id.
class InvitableFriends : public QObject {
    Q_OBJECT
public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить друзей.");

    InvitableFriends(InvitableKey key, CommunitiesRepository &repository, QObject *parent = nullptr);

    const InvitableKey &key() const { return m_key; }
    PagedListModel *model() { return m_friends.model(); }
    std::optional<InvitableUser> find(qint64 id) const { return m_friends.find(id); }

private:
    Job<InvitableAnswer> fetch();

    InvitableKey m_key;
    CommunitiesRepository &m_repository;
    ListCore<InvitableUser, InvitableAnswer> m_friends;
};

// Per account, while the invitation screen shows that search.
extern const Family<InvitableFriends, InvitableKey> invitableFriendsProvider;

// A community's invite links, asked for when first watched.
class InviteLinks : public QObject {
    Q_OBJECT
public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить ссылки.");

    InviteLinks(QString slug, CommunitiesRepository &repository, QObject *parent = nullptr);

    const AsyncValue<QList<InviteLink>> &state() const { return m_links.state(); }
    QString errorMessage() const { return m_links.errorMessage(); }

signals:
    void changed();

private:
    QString m_slug;
    CommunitiesRepository &m_repository;
    LoadedRecord<QList<InviteLink>> m_links;
};

// Per account, while the links card shows them.
extern const Family<InviteLinks, QString> inviteLinksProvider;

} // namespace pelm
