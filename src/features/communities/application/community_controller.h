#pragma once

#include "core/models/async_value.h"
#include "core/models/community.h"
#include "core/models/loaded_record.h"
#include "core/models/record_count_moves.h"
#include "core/network/api_exception.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/data/communities_repository.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class CommunityListSync;

// One community by its slug, for its page, its settings form and the
// invitation screen; loaded when made. Changes wait for the service's
// answer and then show the community it returns, and every community list
// loads again so that it shows the new membership, name or pictures. Muting
// alone shows at once and is taken back when the service refuses.
//
// The member count is the service's, moved by the viewer's own changes of
// the membership (joining, leaving, a moderator's removals, bans and
// acceptances) by the rule of CountedRecord: each counts once, whichever
// answer brings the community.
class CommunityController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A community comes from communityProvider.")
    Q_PROPERTY(QString slug READ slug CONSTANT)
    // A load is running (the first one, or a reload over the community held).
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasCommunity READ hasCommunity NOTIFY stateChanged)
    // The community held: the loaded one, or the one kept over a reload or a
    // failed reload; an empty record while there is none.
    Q_PROPERTY(pelm::Community community READ communityOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(int errorStatus READ errorStatus NOTIFY stateChanged)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить сообщество.");
    // Member counts moved here stay within this.
    static constexpr qint64 maxMembers = qint64(1) << 30;

    CommunityController(QString slug, CommunitiesRepository &repository, Guarded<CommunityListSync> sync,
                        QObject *parent = nullptr);

    const QString &slug() const { return m_slug; }
    const AsyncValue<Community> &state() const { return m_community.state(); }
    // The community the operations work on: the data, or the one kept over a
    // reload or a failed reload. Raises the failure of a first load that
    // failed; none while the first load runs.
    std::optional<Community> current() const { return m_community.current(); }

    bool loading() const { return state().isLoading(); }
    bool hasCommunity() const { return state().hasValue(); }
    Community communityOrEmpty() const { return state().value.value_or(Community()); }
    bool hasError() const { return state().hasError(); }
    // The failure of the failed state as the service described it (a closed
    // or banning community, one that is gone); none in any other state.
    std::optional<ApiException> error() const { return m_community.error(); }
    QString errorMessage() const { return m_community.errorMessage(); }
    int errorStatus() const { return m_community.errorStatus(); }
    QString errorCode() const;

    // Shows loading over the community held, then the new one or the
    // failure. Never fails. A change answered meanwhile is newer than its
    // answer, which is then dropped; a mute or a member count moved
    // meanwhile is not, and the answer lands.
    Job<void> reload() { return m_community.load(); }

    // Each raises its failure and leaves the state as it was.
    Job<void> save(CommunityDraft draft);
    // Dissolves the community; every list loads again. The state stays: the
    // page leaves.
    Job<void> deleteCommunity();
    Job<void> setCover(UploadFile file);
    Job<void> setAvatar(UploadFile file);
    Job<void> removeCover();
    Job<void> removeAvatar();
    // Joins, asks to join, or finds the viewer already in; the answer's
    // community is shown either way.
    Job<JoinResult> join();
    // Leaves, or withdraws a pending request.
    Job<void> leave();
    // Shows the muted flag at once, then tells the service. A refusal puts
    // back only the flag (whatever else changed meanwhile stays) and passes
    // on. A first load that failed is raised before anything is sent.
    Job<void> setMuted(bool muted);

    // Shows a community that another screen got from the service by joining
    // (by link) with a request that went out at `sentAt` (CountMoves::sent),
    // and every list loads again.
    void apply(const Community &community, quint64 sentAt);
    // The member count moved by `delta` by a request that went out at
    // `sentAt` (CountMoves::sent), never below 0, for a community that has
    // one: the community shown moves, unless it was read after that moment,
    // and so does the one that a load asked before brings. No list loads
    // again, and a reload on its way still lands.
    void bumpMembers(quint64 sentAt, qint64 delta);

signals:
    void stateChanged();

private:
    // The answer of a change that went out at `askedAt`: shown, and every
    // list loads again.
    void set(const Community &community, quint64 askedAt);
    // The answer of a change of the viewer's membership that went out at
    // `sentAt`, which moved the member count by `delta`.
    void setJoined(const Community &community, quint64 sentAt, qint64 delta);

    QString m_slug;
    CommunitiesRepository &m_repository;
    Guarded<CommunityListSync> m_sync;
    LoadedRecord<Community> m_community;
    CountedRecord<Community, std::optional<qint64>> m_members{&Community::membersCount, maxMembers};
};

// Per account; lives while something watches the slug.
extern const Family<CommunityController, QString> communityProvider;

} // namespace pelm
