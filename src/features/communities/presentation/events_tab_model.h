#pragma once

#include "core/models/community.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class EventsController;
class PagedListModel;

// The events tab of a community's page: its upcoming or its past events,
// page by page. Nothing is asked for until the tab is first shown.
class EventsTabModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The page's pelm::Community.
    Q_PROPERTY(QVariant community READ community WRITE setCommunity NOTIFY changed)
    // Set once the tab is shown; the list loads from then on.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool upcoming READ upcoming WRITE setUpcoming NOTIFY changed)
    // Rows of pelm::CommunityEvent; none before the tab was shown.
    Q_PROPERTY(pelm::PagedListModel *list READ list NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)

public:
    // The list pages once the view stands this near its end.
    static constexpr qreal pagingDistance = 500;

    explicit EventsTabModel(QObject *parent = nullptr);
    ~EventsTabModel() override;

    QVariant community() const { return QVariant::fromValue(m_community); }
    void setCommunity(const QVariant &community);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool upcoming() const { return m_upcoming; }
    void setUpcoming(bool upcoming);
    PagedListModel *list() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;

    static QString emptyTitleFor(bool upcoming);
    static QString emptySubtitleFor(bool upcoming, bool canManage);

    Q_INVOKABLE void open(double eventId);
    // Pull to refresh: page 1 again, the events staying until it comes.
    Q_INVOKABLE void refresh();

protected:
    void onStart() override;

private:
    void follow();

    Community m_community;
    bool m_active = false;
    bool m_upcoming = true;
    bool m_started = false;
    Handle<EventsController> m_events;
};

} // namespace pelm
