#pragma once

#include "core/models/community.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "features/communities/application/discussion_list_controller.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class PagedListModel;

// The line under a discussion's title in the list: the author's name (when
// there is an author), the reply count and when the last reply came (when
// known), joined by " · ". `now` is the moment the times are told from.
QString discussionCardMeta(const Discussion &discussion, const QDateTime &now);

// What one card of the list shows: {title, body (trimmed; empty when
// blank), meta, pinned, closed, hasAuthor, authorName, seed, avatarUrl}.
QVariantMap discussionCardOf(const Discussion &discussion, const QDateTime &now);

// The discussions tab of a community page. The list is asked for the first
// time the tab is shown (`active`), and kept while the tab stands; tapping a
// card opens the discussion.
class DiscussionsTabModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The page's pelm::Community.
    Q_PROPERTY(QVariant community READ communityValue WRITE setCommunity NOTIFY changed)
    // Off: the list is not asked for until this turns on; once on, the list
    // is kept.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(pelm::PagedListModel *list READ list NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)

public:
    static constexpr qreal pagingDistance = 500;
    static inline const QString emptyTitle = QStringLiteral("Тем пока нет");
    static inline const QString emptyInvitation = QStringLiteral("Откройте первую — с вопроса или предложения.");

    using ScreenModel::ScreenModel;

    QVariant communityValue() const { return QVariant::fromValue(m_community); }
    void setCommunity(const QVariant &community);
    bool active() const { return m_active; }
    void setActive(bool active);
    PagedListModel *list() const;
    DiscussionsController *controller() const { return m_list.get(); }
    // Only those who may post are asked to open the first one.
    QString emptySubtitle() const { return m_community.can.post ? emptyInvitation : QString(); }

    Q_INVOKABLE QVariantMap cardOf(const QVariant &item) const;
    Q_INVOKABLE void open(double discussionId);

protected:
    void onStart() override;

private:
    void acquire();

    Community m_community;
    bool m_active = true;
    bool m_started = false;
    Handle<DiscussionsController> m_list;
};

} // namespace pelm
