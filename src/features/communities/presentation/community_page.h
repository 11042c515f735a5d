#pragma once

#include "core/models/community.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/presentation/community_texts.h"
#include "features/communities/presentation/membership_actions.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class CommunityController;

// The page of one community: its state (loading, the community, or why it
// cannot be shown), the tab in view, the floating action of that tab, and
// the viewer's actions — joining, leaving, the menu's entries. The tab the
// user is on survives a reload of the community: the page is built afresh
// then, on that tab rather than the one the link named.
class CommunityPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug NOTIFY changed)
    // The tab the link asked for; kept inside the six when the page starts.
    Q_PROPERTY(int tab MEMBER m_tab NOTIFY changed)
    // PageState: loading (also while the community loads again), ready,
    // failed.
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The pelm::Community shown: the loaded one, or the private community
    // the failure carries; nothing otherwise.
    Q_PROPERTY(QVariant community READ community NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int currentTab READ currentTab WRITE selectTab NOTIFY changed)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    // "@" and the slug, then the meta line when there is one.
    Q_PROPERTY(QString handleLine READ handleLine NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString wallEmptySubtitle READ wallEmptySubtitle NOTIFY changed)
    Q_PROPERTY(bool hasFab READ hasFab NOTIFY changed)
    Q_PROPERTY(QString fabIcon READ fabIcon NOTIFY changed)
    Q_PROPERTY(QString fabTooltip READ fabTooltip NOTIFY changed)
    // "private", "banned", "missing" or "failed" while the page failed.
    Q_PROPERTY(QString failureKind READ failureKind NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)

public:
    explicit CommunityPage(QObject *parent = nullptr);
    ~CommunityPage() override;

    int state() const;
    QString title() const;
    QVariant community() const;
    bool busy() const { return m_busy; }
    int currentTab() const { return m_currentTab; }
    void selectTab(int tab);
    QStringList tabLabels() const;
    QString handleLine() const;
    QString description() const;
    QString wallEmptySubtitle() const;
    bool hasFab() const;
    QString fabIcon() const;
    QString fabTooltip() const;
    QString failureKind() const;
    QString failureMessage() const;

    // Loads the community again (the retry, and the wall's pull).
    Q_INVOKABLE void reload();
    // Joins, asks to join or accepts the invitation; also the private
    // community's "Попробовать вступить".
    Q_INVOKABLE void join();
    // Leaves (after asking a member) or withdraws a pending request.
    Q_INVOKABLE void leave();
    Q_INVOKABLE void openMenu(QQuickItem *anchor);
    Q_INVOKABLE void pressFab();

protected:
    void onStart() override;

private:
    // The loaded community; none while loading or failed.
    std::optional<Community> shown() const;
    // Why the page failed; only while it did.
    CommunityFailureView failure() const;
    void setBusy(bool busy);
    void menuChosen(const QString &key);
    void reloadWall();
    // A join or leave of this page: the page busy meanwhile.
    MembershipRun membershipRun();
    Job<void> runJoin(Job<JoinResult> joining);
    Job<void> runDelete(QPointer<QObject> context);

    QString m_slug;
    int m_tab = 0;
    int m_currentTab = 0;
    bool m_busy = false;
    Handle<CommunityController> m_controller;
};

} // namespace pelm
