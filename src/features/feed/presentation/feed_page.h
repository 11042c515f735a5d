#pragma once

#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QList>

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class Session;
class FeedNewCountController;
class FeedScopeNotifier;
class PostListController;

// The feed tab: the scope chosen by the chips, the counter of new posts for
// the pill, the texts of an empty scope and where the screen's buttons lead.
// The list itself is a post list view of the scope's feed.
class FeedPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY changed)
    // The chips in order, each {key, label}.
    Q_PROPERTY(QVariantList scopes READ scopes CONSTANT)
    // Whether the feed is on screen; its counter asks only then.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
    Q_PROPERTY(int newCount READ newCount NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle CONSTANT)
    // The signed-in user, for the composer card's picture.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(double userId READ userId NOTIFY changed)
    Q_PROPERTY(QString userAvatar READ userAvatar NOTIFY changed)
    // The story groups and the checklist of a pull are on their way.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit FeedPage(QObject *parent = nullptr);
    ~FeedPage() override;

    QString scope() const;
    // Shows another scope's feed from its first page; the pill follows its
    // counter.
    void setScope(const QString &scope);
    static QVariantList scopes();
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    int newCount() const;
    QString pillText() const;
    QString emptyTitle() const;
    static QString emptySubtitle();
    bool hasUser() const;
    double userId() const;
    QString userAvatar() const;
    bool refreshing() const { return m_refreshes > 0; }

    // After the list was scrolled to its top: the pill goes and page 1
    // loads again.
    Q_INVOKABLE void showNew();
    // The feed was pulled: the story groups, the checklist and the
    // suggestions among the posts come again too; `refreshing` until the
    // story groups and the checklist are back.
    Q_INVOKABLE void refreshFriends();
    Q_INVOKABLE void compose();
    Q_INVOKABLE void findFriends();
    Q_INVOKABLE void chooseCommunities();

protected:
    void onStart() override;

private:
    void followScope();
    Job<void> awaitRefresh(QList<Job<void>> reloads);

    Guarded<FeedScopeNotifier> m_scope;
    Session &m_session;
    Handle<FeedNewCountController> m_counter;
    // The shown scope's list, held from the making of the page until its
    // counter holds it.
    Handle<PostListController> m_firstPage;
    bool m_shown = true;
    int m_refreshes = 0;
};

} // namespace pelm
