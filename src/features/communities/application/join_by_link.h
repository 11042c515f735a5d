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

} // namespace pelm
