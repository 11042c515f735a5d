/*
 * Turns one event into the texts, flags and lists its page shows, and carries out the viewer's
 * answer, edit and delete. Two handles from the container feed it: the event's controller,
 * acquired once in onStart(), and the participants of the chosen answer, swapped by
 * watchParticipants(). The getters keep no copies: they compute from the controller on each read,
 * mostly through held(), and give empty values while there is no event. All properties share the
 * signal changed(), so whatever alters a handle, the filter or the responding flag has to emit it.
 */
#include "features/communities/presentation/event_page.h"

#include "core/navigation/app_routes.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/communities/application/event_controller.h"
#include "features/communities/application/family_refresh.h"
#include "features/communities/data/communities_repository.h"
#include "features/communities/presentation/event_times.h"

#include <QQuickItem>

namespace pelm {

EventPage::EventPage(QObject *parent) : ScreenModel(parent) {}

EventPage::~EventPage() = default;

// QML numbers are doubles, which hold whole ids exactly up to 2^53. The id has to be set before
// onStart(), which builds the controller's key from it once.
void EventPage::setEventId(double id)
{
    m_id = qint64(id);
}

void EventPage::onStart()
{
    m_event = container().acquire(eventProvider, CommunityRecordKey{m_slug, m_id});
    // Each state change of the controller may be the one that brings the event, so the
    // participants are tried again before the views are told.
    connect(m_event.get(), &EventController::stateChanged, this, [this] {
        watchParticipants();
        emit changed();
    });
    // Whoever dropped the lists of participants, the one shown comes anew.
    onInvalidated(container(), eventParticipantsProvider, this, [this] { watchParticipants(); });
    // The controller may already hold the event, and then no state change need follow to trigger
    // this.
    watchParticipants();
}

// The people are asked for once there is an event to show them under: an
// event that is gone has none.
void EventPage::watchParticipants()
{
    if (!m_event || !m_event->hasEvent())
        return;
    // The key includes the filter, so each answer has participants of its own. Getting the same
    // handle back means nothing changed, and returning then spares the views a needless changed()
    // on every state change of the event.
    Handle<EventParticipants> next = container().acquire(eventParticipantsProvider, ParticipantsKey{m_slug, m_id, m_filter});
    if (next == m_participants)
        return;
    m_participants = std::move(next);
    emit changed();
}

// Looks only at whether an event is there, not at loading or errors, so the texts can stay filled
// while state() says loading.
std::optional<CommunityEvent> EventPage::held() const
{
    if (!m_event || !m_event->hasEvent())
        return std::nullopt;
    return m_event->eventOrEmpty();
}

// Loading is tested before the error, so a retry after a failure shows as loading. With no event,
// no error and no load running, the page counts as loading too.
int EventPage::state() const
{
    if (!m_event || m_event->loading())
        return PageState::loading;
    if (m_event->hasError())
        return PageState::failed;
    return m_event->hasEvent() ? PageState::ready : PageState::loading;
}

bool EventPage::missing() const
{
    // The failed state implies a controller, so the test on the left also guards the dereference
    // on the right.
    return state() == PageState::failed && m_event->errorStatus() == 404;
}

QString EventPage::errorText() const
{
    return state() == PageState::failed ? m_event->errorMessage() : QString();
}

QVariant EventPage::event() const
{
    const auto e = held();
    return e ? QVariant::fromValue(*e) : QVariant();
}

QString EventPage::whenText() const
{
    const auto e = held();
    return e ? eventWhen(*e) : QString();
}

QString EventPage::countdownText() const
{
    const auto e = held();
    return e ? eventCountdown(*e) : QString();
}

QString EventPage::tileDay() const
{
    const auto e = held();
    return e ? eventTileDay(e->startsAt) : QString();
}

QString EventPage::tileMonth() const
{
    const auto e = held();
    return e ? eventTileMonth(e->startsAt) : QString();
}

bool EventPage::hasMenu() const
{
    const auto e = held();
    return e && !menuEntries(*e).isEmpty();
}

QString EventPage::answersTitle() const
{
    const auto e = held();
    return e && e->hasPassed ? QStringLiteral("Кто был") : QStringLiteral("Вы пойдёте?");
}

// The right to respond is tested first, so a viewer who may still answer sees their own answer
// even for a passed event. With "going" it reads "Ваш ответ: пойду — тап снимает".
QString EventPage::answersSubtitleFor(const CommunityEvent &event)
{
    if (event.can.respond) {
        if (!event.myResponse || event.myResponse->isEmpty())
            return QStringLiteral("Ответ виден участникам сообщества");
        return QStringLiteral("Ваш ответ: ") + eventResponseLabel(*event.myResponse).toLower()
               + QStringLiteral(" — тап снимает");
    }
    return event.hasPassed ? QString() : QStringLiteral("Отвечают участники сообщества");
}

QString EventPage::answersSubtitle() const
{
    const auto e = held();
    return e ? answersSubtitleFor(*e) : QString();
}

bool EventPage::canRespond() const
{
    const auto e = held();
    return e && e->can.respond;
}

namespace {

// Any value other than the first two counts as "not_going"; the callers pass only what
// eventResponseValues() lists.
qint64 countOf(const EventResponses &responses, const QString &value)
{
    if (value == QLatin1String("going"))
        return responses.going;
    if (value == QLatin1String("maybe"))
        return responses.maybe;
    return responses.notGoing;
}

} // namespace

QVariantList EventPage::responseButtons() const
{
    const auto e = held();
    if (!e)
        return {};
    QVariantList buttons;
    for (const QString &value : eventResponseValues()) {
        const qint64 count = countOf(e->responses, value);
        QString text = eventResponseLabel(value);
        // A zero is left off the button: 4 gives "Пойду · 4", 0 just "Пойду". The chips in chips()
        // show the zero as well.
        if (count >= 1)
            text += QStringLiteral(" · ") + QString::number(count);
        buttons << QVariantMap{{QStringLiteral("value"), value},
                               {QStringLiteral("text"), text},
                               {QStringLiteral("selected"), e->myResponse == value}};
    }
    return buttons;
}

QVariantList EventPage::chips() const
{
    const auto e = held();
    if (!e)
        return {};
    QVariantList chips;
    for (const QString &value : eventResponseValues()) {
        chips << QVariantMap{
            {QStringLiteral("value"), value},
            {QStringLiteral("text"),
             eventResponseLabel(value) + QStringLiteral(" · ") + QString::number(countOf(e->responses, value))},
            {QStringLiteral("selected"), value == m_filter}};
    }
    return chips;
}

// Unknown values are dropped, so the participants' key only ever holds a listed answer. The first
// changed() moves the selected chip at once; watchParticipants() emits again when the new list is
// in place. Without an event the choice is kept and used once one arrives.
void EventPage::setFilter(const QString &filter)
{
    if (filter == m_filter || !eventResponseValues().contains(filter))
        return;
    m_filter = filter;
    emit changed();
    watchParticipants();
}

PagedListModel *EventPage::participants() const
{
    return m_participants ? m_participants->model() : nullptr;
}

QVariantList EventPage::menuEntries(const CommunityEvent &event)
{
    QVariantList entries;
    if (event.can.edit)
        entries << menuEntry(QStringLiteral("Изменить"), "edit", "edit");
    if (event.can.delete_)
        entries << menuEntry(QStringLiteral("Удалить"), "trash", "delete", MenuTone::danger);
    return entries;
}

void EventPage::respond(const QString &value, QQuickItem *control)
{
    // The responding flag lets one answer run at a time; further taps are ignored until it ends.
    if (!m_event || m_responding || !canRespond())
        return;
    runRespond(value, QPointer<QObject>(control ? static_cast<QObject *>(control) : view()));
}

// The arguments are taken by value because the coroutine outlives the call that starts it, and
// references could dangle after the first suspension.
Job<void> EventPage::runRespond(QString value, QPointer<QObject> control)
{
    m_responding = true;
    emit changed();
    // A handle of its own keeps the controller alive across the await.
    const Handle<EventController> controller = m_event;
    try {
        // A failure jumps to the catch and skips the invalidation. After success the lists of all
        // answers are dropped, since moving from "going" to "maybe" alters two of them; the
        // handler set in onStart() then fetches the one shown.
        co_await controller->respond(value);
        // Who stands behind which answer changed: the open list comes again.
        invalidateEvery(container(), eventParticipantsProvider);
    } catch (...) {
        // The tapped control may be destroyed during the wait; its pointer is then null and this
        // object stands in.
        showError(control ? control.data() : this, std::current_exception());
    }
    // Reached after success and failure alike, because the catch lets nothing through; otherwise
    // the buttons would stay blocked.
    m_responding = false;
    emit changed();
}

void EventPage::reload()
{
    if (m_event)
        m_event->reload();
}

void EventPage::openAuthor()
{
    const auto e = held();
    const QString username = e && e->author ? e->author->usernameOrEmpty() : QString();
    if (!username.isEmpty())
        navigator().push(AppRoutes::userPath(username));
}

void EventPage::openMenu(QQuickItem *anchor)
{
    const auto e = held();
    if (!e)
        return;
    const QVariantList entries = menuEntries(*e);
    if (entries.isEmpty())
        return;
    Dialogs::showAppMenu(anchor ? anchor : view(), entries, this, [this](const QVariant &key) {
        if (key.isValid())
            menuChosen(key.toString());
    });
}

void EventPage::menuChosen(const QString &key)
{
    const auto e = held();
    // Read anew, because the event may have changed while the menu was open.
    if (!e || !m_event)
        return;
    if (key == QLatin1String("edit")) {
        navigator().push(AppRoutes::eventEditPath(m_slug, m_id));
    } else if (key == QLatin1String("delete")) {
        const QString question = QStringLiteral("Удалить событие «") + e->title + QStringLiteral("»?");
        Dialogs::confirm(view(), question, {}, this, [this](const QVariant &confirmed) {
            // The controller is checked again, as time passes between the question and its answer.
            if (!confirmed.toBool() || !m_event)
                return;
            const QPointer<QObject> context = view() ? static_cast<QObject *>(view()) : this;
            runUserAction(this, m_event->deleteEvent(), context, deletedText,
                          [this] { navigator().back(AppRoutes::communityPath(m_slug)); });
        });
    }
}

} // namespace pelm
