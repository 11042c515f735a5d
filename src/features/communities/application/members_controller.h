#pragma once

#include "core/models/community.h"
#include "core/models/count_moves.h"
#include "core/models/list_core.h"
#include "core/models/paginated.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QHashFunctions>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <tuple>

namespace pelm {

class CommunitiesRepository;

// Which member list of a community: its members (searched by `q`, filtered
// by `role`), its pending join requests ("requests") or its banned users
// ("banned"). The requests and banned lists are always asked for with no
// search and no role. Equal queries share one list.
struct MembersQuery {
    QString slug;
    QString tab = QStringLiteral("members");
    QString q;
    std::optional<QString> role;

    static MembersQuery members(const QString &slug, const QString &q = {}, const std::optional<QString> &role = {})
    {
        return {slug, QStringLiteral("members"), q, role};
    }
    static MembersQuery requests(const QString &slug) { return {slug, QStringLiteral("requests"), {}, {}}; }
    static MembersQuery banned(const QString &slug) { return {slug, QStringLiteral("banned"), {}, {}}; }

    bool operator==(const MembersQuery &) const = default;
    bool operator<(const MembersQuery &other) const
    {
        return std::tie(slug, tab, q, role) < std::tie(other.slug, other.tab, other.q, other.role);
    }
};

inline size_t qHash(const MembersQuery &query, size_t seed = 0)
{
    return qHashMulti(seed, query.slug, query.tab, query.q, query.role.has_value(), query.role.value_or(QString()));
}

// One member list of a community, page by page in the service's order (a
// row's `item` is a pelm::CommunityMember; rows are keyed by the member's
// user id), with the moderation actions of the members tab.
//
// Nothing changes before the service agrees: a refusal passes to the caller
// and leaves the row where it is. Once it agrees, the row changes or goes
// (and the total loses one for a row that went), whatever page came
// meanwhile; the community's member count follows and the other list that
// the change reaches loads again when it is open. A member without a user
// name cannot be addressed: the action fails at once, sending nothing.
class MembersController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A member list comes from membersProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(QString slug READ slug CONSTANT)
    Q_PROPERTY(QString tab READ tab CONSTANT)
    // The service's count of the list, less the rows the viewer's actions
    // took off it since.
    Q_PROPERTY(qint64 total READ total NOTIFY metaChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить список.");
    // Counters changed locally stay within this.
    static constexpr qint64 maxCount = qint64(1) << 30;

    MembersController(MembersQuery query, CommunitiesRepository &repository, ProviderContainer &container,
                      QObject *parent = nullptr);

    const MembersQuery &query() const { return m_query; }
    QString slug() const { return m_query.slug; }
    QString tab() const { return m_query.tab; }
    PagedListModel *model() { return m_members.model(); }
    QList<CommunityMember> members() const { return m_members.rows(); }
    std::optional<CommunityMember> find(qint64 userId) const { return m_members.find(userId); }
    const PageMeta &meta() const { return m_meta; }
    qint64 total() const { return m_meta.total; }

    // Page 1 again: the pull-to-refresh and the retry. The rows stay until
    // it arrives; a failure keeps them.
    Q_INVOKABLE void load();
    // The next page, unless a load runs or the list is at its end; members
    // already listed are not added twice.
    Q_INVOKABLE void loadMore();

    Job<void> setRole(CommunityMember member, QString role);
    // The members list's count drops with a ban from it; the banned list
    // loads again when it is open.
    Job<void> ban(CommunityMember member, QString reason = {});
    Job<void> unban(CommunityMember member);
    // The community's member count drops by one.
    Job<void> remove(CommunityMember member);
    // The community's member count rises by one; the unfiltered members
    // list loads again when it is open.
    Job<void> accept(CommunityMember member);
    Job<void> decline(CommunityMember member);

signals:
    void metaChanged();

private:
    enum class Call { ban, unban, remove, accept, decline };

    Job<Paginated<CommunityMember>> fetch(int page);
    void received(const Paginated<CommunityMember> &page, const ListCursor &cursor);
    Job<void> sendAndDrop(CommunityMember member, Call call, QString reason);
    // The member's row goes, and one off the total with it, unless the
    // total shown was read after the request went out at `sentAt`.
    void drop(qint64 userId, quint64 sentAt);
    void setTotal(qint64 total);
    // Only after the service agreed to the request that went out at
    // `sentAt`; never fails, whatever the community page holds.
    void bumpCommunityMembers(quint64 sentAt, int delta);
    // Page 1 again for the list of `query`, when it is open.
    void reloadList(const MembersQuery &query);

    MembersQuery m_query;
    CommunitiesRepository &m_repository;
    ProviderContainer &m_container;
    bool m_sessionEnded = false;
    PageMeta m_meta;
    // Members dropped here, for totals asked before them.
    CountMoves m_totalMoves;
    ListCore<CommunityMember> m_members;
};

// Per account, while a view shows the list.
extern const Family<MembersController, MembersQuery> membersProvider;

} // namespace pelm
