#pragma once

#include "core/models/async_value.h"
#include "core/models/community.h"
#include "core/models/loaded_record.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/data/communities_repository.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace pelm {

// What an invite link leads to: the community as the service showed it,
// whether the link still lets anyone in, and until when.
struct JoinPreview {
    Community community;
    bool usable = false;
    std::optional<QDateTime> expiresAt;
};

// The preview of one invite token, asked for when first watched. A token
// that cannot be one is answered as an unknown one, without a request.
class InviteTokenPreview : public QObject {
    Q_OBJECT
public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось открыть приглашение.");

    InviteTokenPreview(QString token, CommunitiesRepository &repository, QObject *parent = nullptr);

    const AsyncValue<JoinPreview> &state() const { return m_preview.state(); }
    std::optional<ApiException> error() const { return m_preview.error(); }
    QString errorMessage() const { return m_preview.errorMessage(); }
    int errorStatus() const { return m_preview.errorStatus(); }

    // The viewer got in: the preview shows the community as the join's
    // answer has it (a member now).
    void joined(const Community &community);

signals:
    void changed();

private:
    Job<JoinPreview> fetch();

    QString m_token;
    CommunitiesRepository &m_repository;
    LoadedRecord<JoinPreview> m_preview;
};

// Per account, while the screen of that token is shown; a link opened
// again asks afresh.
extern const Family<InviteTokenPreview, QString> inviteTokenPreviewProvider;

// Joins through the invite link of `token`, for the account rather than for
// the screen that asked: once the service let the viewer in, every community
// list loads again and the community's page (where one is open, under
// `previewedSlug`) and the link's preview show the joined community, also
// when the screen was closed meanwhile. Nothing of a session that ended
// meanwhile is touched. Raises the service's refusal. Start it outside the
// screen's jobs (from the screen's handler, not from a job of the screen):
// a job started inside another is called off with it, and so would be the
// lists' loads it starts.
Job<JoinResult> joinByInviteLink(CommunitiesRepository *repository, ProviderContainer *container, QString token,
                                 QString previewedSlug);

} // namespace pelm
