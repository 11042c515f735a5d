#pragma once

#include "core/models/community.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/data/communities_repository.h"
#include "features/communities/presentation/forms/community_form_base.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class EventController;

// Creates an event of a community (no id) or edits one: what, where, and
// when it starts and, if it is said, ends, all in the device's local time.
// A new event reloads the community's open list of coming events; an edited
// one shows at once in every open list that holds it.
class EventFormPage : public pelm::CommunityRecordForm {
    Q_OBJECT
    QML_ELEMENT
    // The event to edit; undefined for a new one.
    Q_PROPERTY(QVariant eventId READ eventIdValue WRITE setEventId NOTIFY routeChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasStart READ hasStart NOTIFY timesChanged)
    Q_PROPERTY(bool hasEnd READ hasEnd NOTIFY timesChanged)
    // "7 марта 2025, 18:30", else "Не задано" / "Необязательно".
    Q_PROPERTY(QString startText READ startText NOTIFY timesChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY timesChanged)

public:
    static inline const QString saveFailedText = QStringLiteral("Не удалось сохранить событие.");
    static inline const QString titleShortText = QStringLiteral("Название — не короче трёх символов.");
    static inline const QString startMissingText = QStringLiteral("Укажите, когда начнётся встреча.");
    static constexpr int maxTitleLength = 150;
    static constexpr int maxLocationLength = 255;
    static constexpr int maxDescriptionLength = 5000;

    // Where the date and time sheet opens and what it lets pick.
    struct PickerStart {
        // The day shown first with the hour and minute set first.
        QDateTime shown;
        QDate firstDay;
        QDate lastDay;
    };
    // From 1 January of last year to 1 January three years ahead; the day
    // of `initial` (now plus 24 hours without one), or today for a time
    // already past, at the time of `initial` either way. A day outside the
    // range (an event stored far ahead) opens on the nearest end of it.
    static PickerStart pickerStart(const std::optional<QDateTime> &initial, const QDateTime &now);
    // "d MMMM yyyy, HH:mm" in Russian.
    static QString formatMoment(const QDateTime &moment);
    // The local time the date and time sheet answered ("2025-03-30T02:30");
    // a time the clocks skip when summer time starts is the one the clocks
    // show that far past the jump (03:30). None for an answer that is no
    // time (the sheet dismissed).
    static std::optional<QDateTime> pickedMoment(const QString &answer);

    explicit EventFormPage(QObject *parent = nullptr);
    ~EventFormPage() override;

    QVariant eventIdValue() const { return recordIdValue(); }
    void setEventId(const QVariant &id) { setRecordId(id); }
    std::optional<qint64> eventId() const { return recordId(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { keepText(m_title, title, maxTitleLength); }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { keepText(m_description, description, maxDescriptionLength); }
    QString location() const { return m_location; }
    void setLocation(const QString &location) { keepText(m_location, location, maxLocationLength); }
    bool hasStart() const { return m_start.has_value(); }
    bool hasEnd() const { return m_end.has_value(); }
    QString startText() const;
    QString endText() const;

    std::optional<QDateTime> startTime() const { return m_start; }
    std::optional<QDateTime> endTime() const { return m_end; }
    void setStartTime(const std::optional<QDateTime> &start);
    void setEndTime(const std::optional<QDateTime> &end);
    // Where picking the end starts: the end, else two hours after the start.
    std::optional<QDateTime> endPickInitial() const;
    // What the form sends now.
    EventDraft draft() const;

    // Open the date and time sheet; a confirmed choice sets the time.
    Q_INVOKABLE void pickStart();
    Q_INVOKABLE void pickEnd();
    Q_INVOKABLE void clearEnd();
    // The sheet's answer for the end (else the start); nothing when it was
    // dismissed.
    void takePicked(bool end, const QString &answer);
    // Checks the title and the start, then creates or saves the event.
    Q_INVOKABLE void save();

signals:
    void timesChanged();

protected:
    void onStart() override;
    RecordLoad recordLoad() const override;
    void fill() override;

private:
    void pick(bool end, const std::optional<QDateTime> &initial);

    QString m_title;
    QString m_description;
    QString m_location;
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
    Handle<EventController> m_controller;
};

} // namespace pelm
