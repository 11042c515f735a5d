/*
 * Keeps the toast rows of a list model and ends each one's countdown through a single shared
 * timer. A row moves from counting to leaving, by dismissal or by running out, and is removed
 * kExitMs later; show() and remove() can take it out earlier. Time is read through now(), and the
 * deadlines are stored in the entries, not in the timer. Whatever changes an entry's deadline must
 * therefore call reschedule() afterwards, which aims the timer at the earliest one. The timer
 * leads back to expireDue(), which acts on what is due and schedules again.
 */
#include "core/widgets/toast_controller.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QWindow>

#include <algorithm>

namespace pelm {

namespace {

int nextToastId()
{
    static int counter = 0;
    // Counting up before returning makes the first id 1, so the default id 0 of an AppToast is
    // never handed out here.
    return ++counter;
}

} // namespace

AppToast AppToast::create(const QString &message, ToastTone tone)
{
    return AppToast{nextToastId(), message, tone, ToastController::kLifetimeMs};
}

ToastController::ToastController(QObject *parent)
    : QAbstractListModel(parent)
    , m_elapsed(std::make_unique<QElapsedTimer>())
{
    m_elapsed->start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ToastController::expireDue);
}

ToastController::~ToastController() = default;

ToastController *ToastController::create(QQmlEngine *, QJSEngine *)
{
    auto *controller = &ProviderContainer::instance().read(toastControllerProvider);
    // The provider container holds this object. Without the explicit ownership the QML engine
    // could delete the singleton along with itself.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

int ToastController::limitForWidth(qreal width)
{
    return width >= kWideWidth ? 3 : 2;
}

int ToastController::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ToastController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case IdRole:
        return entry.toast.id;
    case MessageRole:
    case Qt::DisplayRole:
        return entry.toast.message;
    case ToneRole:
        return int(entry.toast.tone);
    case DurationRole:
        return entry.toast.durationMs;
    case RemainingRole:
        // Worked out at the moment of reading. No dataChanged is sent while the time runs down, so
        // a view has to animate from this value by itself.
        return remainingAt(entry, now());
    case PausedRole:
        return entry.paused;
    case LeavingRole:
        return entry.leaving;
    default:
        return {};
    }
}

QHash<int, QByteArray> ToastController::roleNames() const
{
    return {
        {IdRole, "toastId"},
        {MessageRole, "message"},
        {ToneRole, "tone"},
        {DurationRole, "durationMs"},
        {RemainingRole, "remainingMs"},
        {PausedRole, "paused"},
        {LeavingRole, "leaving"},
    };
}

QList<AppToast> ToastController::toasts() const
{
    QList<AppToast> out;
    out.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        out.append(entry.toast);
    return out;
}

void ToastController::show(const AppToast &toast, int limit)
{
    const qint64 at = now();
    Entry entry;
    entry.toast = toast;
    entry.remainingMs = toast.durationMs;
    entry.resumedAt = at;
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
    // With a limit of 2 and two toasts standing, the append makes 3, the overflow is 1 and row 0,
    // the oldest, goes. A limit of 0 or less removes every row, the new one included.
    const int overflow = int(m_entries.size()) - std::max(limit, 0);
    if (overflow > 0) {
        beginRemoveRows({}, 0, overflow - 1);
        m_entries.remove(0, overflow);
        endRemoveRows();
    }
    emit countChanged();
    reschedule();
}

void ToastController::remove(int id)
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, int(row), int(row));
    m_entries.removeAt(row);
    endRemoveRows();
    emit countChanged();
    reschedule();
}

void ToastController::showToast(const QString &message, int tone)
{
    // QML passes a plain int, so anything outside the enum's range, such as -1 or 3, falls back to
    // info before the cast.
    const auto value = (tone >= int(ToastTone::success) && tone <= int(ToastTone::info)) ? ToastTone(tone) : ToastTone::info;
    showToast(message, value, 0);
}

void ToastController::showToast(const QString &message, ToastTone value, int durationMs)
{
    qreal width = m_windowWidth;
    // Until a width has been set, the first top-level window stands in for it. With no GUI
    // application or no window the width stays 0, which gives the narrow limit of 2.
    if (width <= 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const auto windows = QGuiApplication::topLevelWindows();
        if (!windows.isEmpty())
            width = windows.first()->width();
    }
    AppToast toast = AppToast::create(message, value);
    if (durationMs > 0)
        toast.durationMs = durationMs;
    show(toast, limitForWidth(width));
}

void ToastController::dismiss(int id)
{
    const qsizetype row = indexOf(id);
    if (row < 0 || m_entries.at(row).leaving)
        return;
    beginLeaving(row, now());
    reschedule();
}

void ToastController::setHovered(int id, bool hovered)
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return;
    Entry &entry = m_entries[row];
    // Repeated events must stop here: a second "left" would move resumedAt forward while
    // remainingMs stayed as it was, and the toast would gain time.
    if (entry.leaving || entry.paused == hovered)
        return;
    const qint64 at = now();
    if (hovered) {
        // Banks the time left. A toast of 10000 ms shown at 0 and entered at 4000 keeps 6000; left
        // at 9000, it counts from there and is due at 15000.
        entry.remainingMs = remainingAt(entry, at);
        entry.paused = true;
    } else {
        entry.resumedAt = at;
        entry.paused = false;
    }
    notifyRow(row);
    reschedule();
}

void ToastController::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(m_windowWidth, width))
        return;
    // Toasts already standing are not trimmed here; the new width counts from the next
    // showToast().
    m_windowWidth = width;
    emit windowWidthChanged();
}

void ToastController::setClock(Clock clock)
{
    m_clock = std::move(clock);
    reschedule();
}

void ToastController::expireDue()
{
    // One reading serves both passes. A toast that starts leaving in the first gets a removeAt
    // later than this, so the second cannot remove it before its exit has played.
    const qint64 at = now();
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        const Entry &entry = m_entries.at(row);
        if (!entry.leaving && !entry.paused && remainingAt(entry, at) <= 0)
            beginLeaving(row, at);
    }
    // Ids are gathered first because remove() shifts the rows and changes the list being walked.
    QList<int> gone;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.leaving && entry.removeAt <= at)
            gone.append(entry.toast.id);
    }
    for (int id : gone)
        remove(id);
    // Needed even after remove(), which schedules by itself: toasts that only began to leave have
    // a new deadline too.
    reschedule();
}

qint64 ToastController::now() const
{
    return m_clock ? m_clock() : m_elapsed->elapsed();
}

qsizetype ToastController::indexOf(int id) const
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).toast.id == id)
            return row;
    }
    return -1;
}

qint64 ToastController::remainingAt(const Entry &entry, qint64 at) const
{
    // The order of the cases matters: leaving wins over paused, and a paused toast does not look
    // at the clock. Only a running one subtracts the time since resumedAt, never going below 0.
    if (entry.leaving)
        return 0;
    if (entry.paused)
        return entry.remainingMs;
    return std::max<qint64>(0, entry.remainingMs - (at - entry.resumedAt));
}

void ToastController::beginLeaving(qsizetype row, qint64 at)
{
    Entry &entry = m_entries[row];
    entry.remainingMs = 0;
    entry.paused = false;
    entry.leaving = true;
    entry.removeAt = at + kExitMs;
    notifyRow(row);
}

void ToastController::reschedule()
{
    const qint64 at = now();
    // -1 stands for no deadline. A paused toast has none, so when every toast is paused, or the
    // list is empty, the timer stops.
    qint64 next = -1;
    for (const Entry &entry : std::as_const(m_entries)) {
        qint64 due = -1;
        if (entry.leaving)
            due = entry.removeAt;
        else if (!entry.paused)
            due = entry.resumedAt + entry.remainingMs;
        if (due >= 0 && (next < 0 || due < next))
            next = due;
    }
    if (next < 0) {
        m_timer.stop();
        return;
    }
    // A deadline already past fires at once. The upper bound keeps the value within an int; a
    // toast that lasts longer just wakes expireDue() early, which finds nothing due and schedules
    // again.
    m_timer.start(int(std::clamp<qint64>(next - at, 0, kLifetimeMs * 10)));
}

void ToastController::notifyRow(qsizetype row)
{
    const QModelIndex index = this->index(int(row));
    emit dataChanged(index, index, {RemainingRole, PausedRole, LeavingRole});
}

} // namespace pelm
