#pragma once

#include "core/models/community.h"
#include "core/network/api_exception.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/application/join_by_link.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

// The screen an invite link opens: the community it leads to, whether the
// link still works, and the way in.
class JoinByLinkPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString token MEMBER m_token NOTIFY changed)
    // PageState: loading, failed, ready.
    Q_PROPERTY(int state READ state NOTIFY changed)
    // Failed because no such link exists (404): "Ссылка не найдена".
    Q_PROPERTY(bool notFound READ notFound NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The pelm::Community the link leads to, or nothing.
    Q_PROPERTY(QVariant community READ community NOTIFY changed)
    // "@slug · 12 участников · Закрытое".
    Q_PROPERTY(QString handleLine READ handleLine NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // The warning in the error colour, empty when there is none.
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    Q_PROPERTY(bool isMember READ isMember NOTIFY changed)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY changed)
    // A look at the community first, for one that is not private.
    Q_PROPERTY(bool canLookFirst READ canLookFirst NOTIFY changed)
    Q_PROPERTY(bool joining READ joining NOTIFY changed)

public:
    static inline const QString joinFailedText = QStringLiteral("Не удалось вступить.");
    static inline const QString unusableText = QStringLiteral("Ссылка истекла или исчерпана — попросите новую.");

    explicit JoinByLinkPage(QObject *parent = nullptr);
    ~JoinByLinkPage() override;

    int state() const;
    bool notFound() const;
    QString errorText() const;
    QVariant community() const;
    QString handleLine() const;
    QString description() const;
    QString note() const;
    QString warning() const;
    bool isMember() const;
    bool canJoin() const;
    bool canLookFirst() const;
    bool joining() const { return m_joining; }
    const std::optional<ApiException> &joinError() const { return m_joinError; }

    // "Вас приглашают в это сообщество. " and the link's term.
    static QString noteFor(const std::optional<QDateTime> &expiresAt);

    Q_INVOKABLE void join();
    // The community's page in place of this screen (a member's way in).
    Q_INVOKABLE void openCommunity();
    // The community's page over this screen.
    Q_INVOKABLE void lookFirst();
    Q_INVOKABLE void retry();

protected:
    void onStart() override;

private:
    const JoinPreview *preview() const;
    void watch();
    // Puts the community's page where this screen stands.
    void replaceWith(const QString &slug);
    Job<void> runJoin(JoinPreview preview, Job<JoinResult> joining);

    QString m_token;
    bool m_joining = false;
    std::optional<ApiException> m_joinError;
    Handle<InviteTokenPreview> m_preview;
};

} // namespace pelm
