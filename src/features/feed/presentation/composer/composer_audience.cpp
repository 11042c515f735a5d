/*
 * Turns the composer's choice of readers and publishing time into labels, menu rows and the values
 * the composer page sends. One table of audiences feeds the validation, the labels and the menu,
 * so they cannot disagree. The chosen friend list is kept as a bare id and looked up again among
 * the offered lists at each read, since a list may vanish after it was chosen. A publishing time
 * counts as set while it is valid; it is compared with the clock when chosen and again through
 * schedulePassed.
 */
#include "features/feed/presentation/composer/composer_audience.h"

#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "features/friends/application/friend_lists_controller.h"

#include <QVariantMap>

namespace pelm {

namespace {

const QString kEveryone = QStringLiteral("everyone");
const QString kFriends = QStringLiteral("friends");
const QString kOnlyMe = QStringLiteral("only_me");

// The value is what is stored and sent; the label and the icon are for the screen.
struct Audience {
    QString value;
    QString label;
    QString icon;
};

// Built on the first call and kept for the life of the program, so audienceOf can hand out
// references into it. The order is the menu's, and the first entry is also the fallback for
// unknown values.
const QList<Audience> &audiences()
{
    static const QList<Audience> all{{kEveryone, QStringLiteral("Все"), QStringLiteral("globe")},
                                     {kFriends, QStringLiteral("Только друзья"), QStringLiteral("friends")},
                                     {kOnlyMe, QStringLiteral("Только я"), QStringLiteral("lock")}};
    return all;
}

// An unknown value reads as the first, "everyone".
const Audience &audienceOf(const QString &value)
{
    for (const Audience &audience : audiences()) {
        if (audience.value == value)
            return audience;
    }
    return audiences().first();
}

} // namespace

void ComposerAudience::setVisibility(const QString &value)
{
    // audienceOf gives back "everyone" for a value it does not know, so a result that differs from
    // the value asked for means the table lacks it: "public" is refused this way.
    if (audienceOf(value).value != value || value == m_visibility)
        return;
    m_visibility = value;
    emit visibilityChanged();
    // The friend-list chip and label depend on the visibility too. The chosen list id is not
    // cleared, so going to "only_me" and back to "friends" brings the same list back.
    emit friendListChanged();
}

QString ComposerAudience::visibilityLabel() const
{
    return audienceOf(m_visibility).label;
}

QString ComposerAudience::visibilityIcon() const
{
    return audienceOf(m_visibility).icon;
}

QVariantList ComposerAudience::visibilityEntries() const
{
    QVariantList entries;
    for (const Audience &audience : audiences()) {
        entries.append(QVariantMap{{QStringLiteral("label"), audience.label},
                                   {QStringLiteral("icon"), audience.icon},
                                   {QStringLiteral("key"), audience.value},
                                   {QStringLiteral("checked"), audience.value == m_visibility}});
    }
    return entries;
}

void ComposerAudience::offerFriendLists(FriendListsController *lists)
{
    m_lists = lists;
    if (lists)
        connect(lists, &FriendListsController::changed, this, &ComposerAudience::friendListChanged);
    emit friendListChanged();
}

bool ComposerAudience::showFriendListChip() const
{
    return m_visibility == kFriends && m_lists && m_lists->loaded() && !m_lists->lists().isEmpty();
}

std::optional<qint64> ComposerAudience::audienceList() const
{
    if (m_visibility != kFriends || !m_friendListId || !m_lists || !m_lists->find(*m_friendListId))
        return std::nullopt;
    return m_friendListId;
}

QString ComposerAudience::friendListLabel() const
{
    const auto id = audienceList();
    if (!id)
        return QStringLiteral("Все друзья");
    return QStringLiteral("Список: ") + m_lists->find(*id)->name;
}

QVariantList ComposerAudience::friendListRows() const
{
    const auto chosen = audienceList();
    QVariantList rows{QVariantMap{{QStringLiteral("id"), qint64(-1)},
                                  {QStringLiteral("label"), QStringLiteral("Все друзья")},
                                  {QStringLiteral("detail"), QString()},
                                  {QStringLiteral("checked"), !chosen}}};
    if (!m_lists)
        return rows;
    for (const FriendList &list : m_lists->lists()) {
        // With no list chosen, comparing the empty optional with an id is false, so only the first
        // row is checked.
        rows.append(QVariantMap{{QStringLiteral("id"), list.id},
                                {QStringLiteral("label"), list.name},
                                {QStringLiteral("detail"), QString::number(list.membersCount) + QStringLiteral(" чел.")},
                                {QStringLiteral("checked"), chosen == list.id}});
    }
    return rows;
}

void ComposerAudience::chooseFriendList(qint64 id)
{
    if (!showFriendListChip())
        return;
    // The id is not looked up here; audienceList gives none for an id the lists do not hold.
    m_friendListId = id < 0 ? std::nullopt : std::optional<qint64>(id);
    emit friendListChanged();
}

QString ComposerAudience::scheduleLabel() const
{
    return scheduled() ? QStringLiteral("Выйдет ") + dayMonthTime(m_scheduledAt) : QString();
}

QDateTime ComposerAudience::scheduleOffer() const
{
    if (scheduled())
        return m_scheduledAt;
    // Adding an hour and then cutting the minutes gives the top of the next hour: 13:40 becomes
    // 14:40 and then 14:00.
    const QDateTime later = currentTime().toLocalTime().addSecs(60 * 60);
    return QDateTime(later.date(), QTime(later.time().hour(), 0));
}

bool ComposerAudience::setSchedule(const QDateTime &when)
{
    if (!when.isValid())
        return false;
    if (when < currentTime()) {
        emit notice(pastScheduleText);
        return false;
    }
    m_scheduledAt = when;
    emit scheduleChanged();
    return true;
}

void ComposerAudience::clearSchedule()
{
    if (!m_scheduledAt.isValid())
        return;
    m_scheduledAt = QDateTime();
    emit scheduleChanged();
}

bool ComposerAudience::schedulePassed() const
{
    return scheduled() && m_scheduledAt < currentTime();
}

} // namespace pelm
