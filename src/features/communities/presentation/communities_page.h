#pragma once

#include "core/models/community.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/application/community_list_controller.h"
#include "features/communities/presentation/membership_actions.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace pelm {

class PagedListModel;

// The empty list's title and text for a filter and the search in effect.
QString communitiesEmptyTitle(const QString &filter, const QString &query);
QString communitiesEmptySubtitle(const QString &query);

// The communities screen: one list at a time, the one of the chosen filter
// ("all", "mine", "managed") and the search in effect, which follows the
// field 400 ms after the last key; joining and leaving from the tiles, each
// tile busy while its own request runs.
class CommunitiesPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The filter the screen opens with, then the one chosen.
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    // The field's text as typed.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The trimmed text the list is searched by.
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(pelm::CommunityListController *list READ list NOTIFY changed)
    Q_PROPERTY(pelm::PagedListModel *pages READ pages NOTIFY changed)
    // Ids of the communities whose join or leave runs.
    Q_PROPERTY(QVariantList busyIds READ busyIds NOTIFY busyChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)

public:
    explicit CommunitiesPage(QObject *parent = nullptr);
    ~CommunitiesPage() override;

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString query() const { return m_query; }
    CommunityListController *list() const { return m_list.get(); }
    PagedListModel *pages() const;
    QVariantList busyIds() const;
    bool isBusy(qint64 id) const { return m_busy.contains(id); }
    QString emptyTitle() const { return communitiesEmptyTitle(m_filter, m_query); }
    QString emptySubtitle() const { return communitiesEmptySubtitle(m_query); }

    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }
    Q_INVOKABLE void open(const QString &slug);
    Q_INVOKABLE void create();
    // `community` is the tile's pelm::Community.
    Q_INVOKABLE void join(const QVariant &community);
    // A member is asked first; a pending request is withdrawn at once.
    Q_INVOKABLE void leave(const QVariant &community);

    // Tests shorten the search's wait.
    void setDebounceInterval(int ms) { m_debounce.setInterval(ms); }

signals:
    void searchTextChanged();
    void busyChanged();

protected:
    void onStart() override;

private:
    void follow();
    void applySearch();
    void setBusy(qint64 id, bool busy);
    // A join or leave of the tile of `id` asked of `list`: that tile busy
    // meanwhile.
    MembershipRun membershipRun(qint64 id, Handle<CommunityListController> list);

    QString m_filter = QStringLiteral("all");
    QString m_searchText;
    QString m_query;
    QTimer m_debounce;
    QSet<qint64> m_busy;
    bool m_started = false;
    Handle<CommunityListController> m_list;
};

} // namespace pelm
