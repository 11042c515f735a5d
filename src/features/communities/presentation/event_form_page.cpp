/*
 * Drives the form for a community event, with a required start and an optional end. When editing,
 * onStart acquires the event's controller, and fill copies the event into the fields. A time is
 * chosen through pick, which opens the sheet, and takePicked, which passes the answer to
 * setStartTime or setEndTime. save checks the title and start, then sends draft() through the
 * controller for an edit or through the repository for a new event.
 */
#include "features/communities/presentation/event_form_page.h"

#include "core/navigation/app_routes.h"
#include "core/utils/clock.h"
#include "core/widgets/date_time_picker.h"
#include "core/widgets/dialogs.h"
#include "features/communities/application/event_controller.h"
#include "features/communities/application/events_list_controller.h"

#include <QLocale>

namespace pelm {

namespace {

// Both times pass through here before they are stored, so m_start and m_end are either empty or
// valid local times, and testing the optional is enough elsewhere.
std::optional<QDateTime> localOf(const std::optional<QDateTime> &moment)
{
    if (!moment || !moment->isValid())
        return std::nullopt;
    return moment->toLocalTime();
}

// Runs for the account, not for the form: the community's list of coming
// events shows a new event even when the form was closed meanwhile. Gives
// the new event's page, in the form's place.
Job<FormExit> createEvent(CommunitiesRepository *repository, ProviderContainer *container, QString slug,
                         EventDraft draft)
{
    const CommunityEvent created = co_await repository->createEvent(slug, std::move(draft));
    const EventsQuery upcoming{slug, true};
    // Checked first so that acquire does not create a list nobody has asked for. The list is
    // loaded anew instead of having the event inserted here.
    if (container->exists(eventsProvider, upcoming))
        container->acquire(eventsProvider, upcoming)->load();
    co_return FormExit{AppRoutes::eventPath(slug, created.id), FormExit::Move::replace};
}

// The edit, then back to the event's page.
Job<FormExit> editEvent(EventController *controller, EventDraft draft, QString location)
{
    Job<void> editing = controller->edit(std::move(draft));
    co_await editing;
    co_return FormExit{location, FormExit::Move::back};
}

} // namespace

// Works out the days the sheet offers and the moment it opens on. With no initial time at 14:30 on
// 10 May 2025, it offers 1 January 2024 to 1 January 2028 and opens on 11 May at 14:30.
EventFormPage::PickerStart EventFormPage::pickerStart(const std::optional<QDateTime> &initial, const QDateTime &now)
{
    const QDateTime localNow = now.toLocalTime();
    const QDateTime wanted = initial && initial->isValid() ? initial->toLocalTime() : localNow.addSecs(24 * 3600);
    PickerStart out;
    out.firstDay = QDate(localNow.date().year() - 1, 1, 1);
    out.lastDay = QDate(localNow.date().year() + 3, 1, 1);
    // A past moment moves to today but keeps its time of day: 3 May 09:15, seen on 10 May at
    // 14:30, becomes 10 May 09:15.
    QDate day = wanted < localNow ? localNow.date() : wanted.date();
    // The sheet cannot show a day it does not offer.
    if (day < out.firstDay)
        day = out.firstDay;
    // For example, an event in 2030 opened in 2025 is shown on 1 January 2028.
    if (day > out.lastDay)
        day = out.lastDay;
    // Seconds are dropped, so 14:30:45 becomes 14:30:00.
    out.shown = QDateTime(day, QTime(wanted.time().hour(), wanted.time().minute()));
    return out;
}

QString EventFormPage::formatMoment(const QDateTime &moment)
{
    // Built once, on first use, and fixed to Russian so that month names do not follow the
    // system's language.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(moment.toLocalTime(), QStringLiteral("d MMMM yyyy, HH:mm"));
}

EventFormPage::EventFormPage(QObject *parent)
    : CommunityRecordForm({QStringLiteral("title"), QStringLiteral("location"), QStringLiteral("description"),
                           QStringLiteral("starts_at"), QStringLiteral("ends_at")},
                          saveFailedText, QStringLiteral("Новое событие"), QStringLiteral("Изменить событие"), parent)
{
}

EventFormPage::~EventFormPage() = default;

void EventFormPage::onStart()
{
    if (!isEdit())
        return;
    // Dereferencing the id relies on the isEdit check above.
    m_controller = container().acquire(eventProvider, CommunityRecordKey{slug(), *eventId()});
    connect(m_controller.get(), &EventController::stateChanged, this, &EventFormPage::follow);
    // Takes up the state the controller already has, for which no signal may come.
    follow();
}

CommunityRecordForm::RecordLoad EventFormPage::recordLoad() const
{
    if (!m_controller)
        return {};
    return {m_controller->hasEvent(), m_controller->hasError(), m_controller->state().error};
}

// The times show with the fields: every value is set before any change is
// told.
void EventFormPage::fill()
{
    const CommunityEvent event = m_controller->eventOrEmpty();
    m_title = event.title;
    m_description = event.descriptionOrEmpty();
    m_location = event.locationOrEmpty();
    m_start = localOf(event.startsAt);
    m_end = localOf(event.endsAt);
    emit timesChanged();
}

QString EventFormPage::startText() const
{
    return m_start ? formatMoment(*m_start) : QStringLiteral("Не задано");
}

QString EventFormPage::endText() const
{
    // The placeholder says that an end is optional, while startText says that the start is not
    // set; save refuses only a missing start.
    return m_end ? formatMoment(*m_end) : QStringLiteral("Необязательно");
}

void EventFormPage::setStartTime(const std::optional<QDateTime> &start)
{
    m_start = localOf(start);
    emit timesChanged();
}

void EventFormPage::setEndTime(const std::optional<QDateTime> &end)
{
    m_end = localOf(end);
    emit timesChanged();
}

// The moment the end picker opens on: the end already set, otherwise two hours after the start, so
// a start at 23:00 suggests 01:00 the next day. With neither, pickerStart falls back to this time
// tomorrow.
std::optional<QDateTime> EventFormPage::endPickInitial() const
{
    if (m_end)
        return m_end;
    if (m_start)
        return m_start->addSecs(2 * 3600);
    return std::nullopt;
}

void EventFormPage::pickStart()
{
    pick(false, m_start);
}

void EventFormPage::pickEnd()
{
    pick(true, endPickInitial());
}

void EventFormPage::pick(bool end, const std::optional<QDateTime> &initial)
{
    // While an event is still loading, a picked time would be overwritten by fill.
    if (state() != PageState::ready)
        return;
    const PickerStart start = pickerStart(initial, currentTime());
    // The first and last day travel as ISO text such as 2024-01-01, because a QDate would reach
    // QML as a JavaScript Date, which also carries a time.
    const QVariantMap options{{QStringLiteral("title"), end ? QStringLiteral("Конец") : QStringLiteral("Начало")},
                              {QStringLiteral("initial"), start.shown},
                              {QStringLiteral("firstDay"), start.firstDay.toString(Qt::ISODate)},
                              {QStringLiteral("lastDay"), start.lastDay.toString(Qt::ISODate)},
                              {QStringLiteral("withTime"), true}};
    // The end flag is captured with the callback, as the answer itself does not say which of the
    // two times it is for.
    Dialogs::open(view(), QStringLiteral("DateTimeSheet.qml"), options, this,
                  [this, end](const QVariant &result) { takePicked(end, result.toString()); });
}

std::optional<QDateTime> EventFormPage::pickedMoment(const QString &answer)
{
    const QDateTime moment = DateTimePicker::parseResult(answer);
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

void EventFormPage::takePicked(bool end, const QString &answer)
{
    // An answer that does not parse leaves the time as it was, so the sheet cannot clear an end;
    // clearEnd does that.
    const std::optional<QDateTime> moment = pickedMoment(answer);
    if (!moment)
        return;
    if (end)
        setEndTime(moment);
    else
        setStartTime(moment);
}

void EventFormPage::clearEnd()
{
    if (!m_end)
        return;
    setEndTime(std::nullopt);
}

EventDraft EventFormPage::draft() const
{
    EventDraft out;
    // Trimmed in the same way as in save, so the title that is sent is the one whose length was
    // checked.
    out.title = m_title.trimmed();
    out.description = m_description.trimmed();
    out.location = m_location.trimmed();
    out.startsAt = m_start;
    out.endsAt = m_end;
    // An edit without an end asks for the stored one to be removed. A new event has none to
    // remove, so the flag stays false there.
    out.clearEnd = isEdit() && !m_end;
    return out;
}

void EventFormPage::save()
{
    // A second tap during a save must not start another job, and an event that has not loaded must
    // not be saved from unfilled fields.
    if (saving() || state() != PageState::ready)
        return;
    emit releaseFocus();
    // The title is checked before the start, and the first refusal ends the attempt, so one
    // problem is reported at a time.
    if (m_title.trimmed().size() < 3) {
        refuse(QStringLiteral("title"), titleShortText);
        return;
    }
    if (!m_start) {
        refuse(QStringLiteral("starts_at"), startMissingText);
        return;
    }
    if (isEdit()) {
        // draft() is taken by value before the job runs, so later typing does not alter what is
        // sent.
        runSave(editEvent(m_controller.get(), draft(), AppRoutes::eventPath(slug(), *eventId())),
                QStringLiteral("Событие обновлено"));
        return;
    }
    // The job is given the repository and container instead of the form, which lets it finish its
    // work on the events list without the form.
    runSave(createEvent(&container().read(communitiesRepositoryProvider), &container(), slug(), draft()),
            QStringLiteral("Событие создано"));
}

} // namespace pelm
