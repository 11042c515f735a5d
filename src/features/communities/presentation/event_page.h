#pragma once

#include "core/models/community.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/application/event_participants.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <tuple>

class QQuickItem;

namespace pelm {

class EventController;

// One community event: when and where, what and who leads it, the viewer's
// answer with the counts of all three, and the people behind each answer.
// Those who may edit or delete it reach that from the header's menu.
class EventPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug NOTIFY changed)
    Q_PROPERTY(double eventId READ eventId WRITE setEventId NOTIFY changed)
    // PageState: loading (also while it loads again), failed, ready.
    Q_PROPERTY(int state READ state NOTIFY changed)
    // Failed because the event does not exist (404): "События нет".
    Q_PROPERTY(bool missing READ missing NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // A pelm::CommunityEvent, or nothing.
    Q_PROPERTY(QVariant event READ event NOTIFY changed)
    Q_PROPERTY(QString whenText READ whenText NOTIFY changed)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed)
    Q_PROPERTY(QString tileDay READ tileDay NOTIFY changed)
    Q_PROPERTY(QString tileMonth READ tileMonth NOTIFY changed)
    Q_PROPERTY(bool hasMenu READ hasMenu NOTIFY changed)
    Q_PROPERTY(QString answersTitle READ answersTitle NOTIFY changed)
    Q_PROPERTY(QString answersSubtitle READ answersSubtitle NOTIFY changed)
    Q_PROPERTY(bool canRespond READ canRespond NOTIFY changed)
    // The answer buttons, in order: maps {value, text, selected}.
    Q_PROPERTY(QVariantList responseButtons READ responseButtons NOTIFY changed)
    // The filter chips, in order: maps {value, text, selected}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    // An answer is on its way: the answer buttons do nothing meanwhile.
    Q_PROPERTY(bool responding READ responding NOTIFY changed)
    // The people of the filter's answer (rows of pelm::User).
    Q_PROPERTY(pelm::PagedListModel *participants READ participants NOTIFY changed)

public:
    static inline const QString deletedText = QStringLiteral("Событие удалено");

    explicit EventPage(QObject *parent = nullptr);
    ~EventPage() override;

    double eventId() const { return double(m_id); }
    void setEventId(double id);

    int state() const;
    bool missing() const;
    QString errorText() const;
    QVariant event() const;
    QString whenText() const;
    QString countdownText() const;
    QString tileDay() const;
    QString tileMonth() const;
    bool hasMenu() const;
    QString answersTitle() const;
    QString answersSubtitle() const;
    bool canRespond() const;
    QVariantList responseButtons() const;
    QVariantList chips() const;
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    bool responding() const { return m_responding; }
    PagedListModel *participants() const;

    // The header menu's entries for the event: "edit" and "delete", each
    // only as far as the event allows.
    static QVariantList menuEntries(const CommunityEvent &event);
    // The answers card's subtitle.
    static QString answersSubtitleFor(const CommunityEvent &event);

    // Sends the answer, or withdraws it when it is the viewer's own.
    Q_INVOKABLE void respond(const QString &value, QQuickItem *control);
    // Pull to refresh and retry.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void openMenu(QQuickItem *anchor);
    Q_INVOKABLE void openAuthor();

    // What the menu's entry `key` does.
    void menuChosen(const QString &key);

protected:
    void onStart() override;

private:
    std::optional<CommunityEvent> held() const;
    void watchParticipants();
    Job<void> runRespond(QString value, QPointer<QObject> control);

    QString m_slug;
    qint64 m_id = 0;
    QString m_filter = QStringLiteral("going");
    bool m_responding = false;
    Handle<EventController> m_event;
    Handle<EventParticipants> m_participants;
};

} // namespace pelm
