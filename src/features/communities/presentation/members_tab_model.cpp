/*
 * Drives a community's member lists: which list is watched, what its rows show and which
 * moderation they start. The setters for community, activity, sub-tab, search and role store their
 * value and end in follow(), which builds a key with query() and swaps the watched controller only
 * if the key differs. Typed text takes a detour through the debounce timer before it becomes part
 * of the key. Row buttons go through act(), while the menu goes from openMenu() to menuChosen(),
 * which may ask a further question first. Both paths hold on to the controller the row came from,
 * so a later switch of list does not redirect the action.
 */
#include "features/communities/presentation/members_tab_model.h"

#include "core/models/paged_list_model.h"
#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/communities/presentation/community_texts.h"

#include <QQuickItem>
#include <QStringList>

namespace pelm {

namespace {

const QString kMembers = QStringLiteral("members");
const QString kRequests = QStringLiteral("requests");
const QString kBanned = QStringLiteral("banned");

// A time counts only when it is present and valid; callers may dereference it after a true result.
bool known(const std::optional<QDateTime> &time)
{
    return time && time->isValid();
}

QVariantMap action(const char *key, const QString &label, bool primary = false)
{
    return {{QStringLiteral("key"), QLatin1String(key)},
            {QStringLiteral("label"), label},
            {QStringLiteral("primary"), primary}};
}

} // namespace

// The same joinedAt field is read as the time of the request on the requests tab and as the time
// of the ban on the banned tab.
QString memberRowExtra(const QString &tab, const CommunityMember &member, const QDateTime &now)
{
    if (tab == kRequests)
        return known(member.joinedAt) ? QStringLiteral("заявка ") + humanTime(*member.joinedAt, now) : QString();
    if (tab == kBanned) {
        // Time and reason are each optional, and join() puts the separator only between parts that
        // exist: with a reason "спам" and no known time the text is "спам", without a stray dot.
        QStringList parts;
        if (known(member.joinedAt))
            parts << QStringLiteral("бан ") + humanTime(*member.joinedAt, now);
        if (!member.reasonOrEmpty().isEmpty())
            parts << member.reasonOrEmpty();
        return parts.join(QStringLiteral(" · "));
    }
    const QString role = member.roleOrEmpty();
    return role == QLatin1String("member") ? QString() : roleName(role);
}

bool memberHasMenu(const Community &community, const CommunityMember &member)
{
    return community.can.manageRoles && member.roleOrEmpty() != QLatin1String("owner")
        && member.user.hasUsername();
}

// The current role is skipped, so a moderator gets "role:admin", "role:member", "remove" and
// "ban", in that order. menuChosen() matches these same keys, so a key changed here must change
// there too.
QVariantList memberMenuEntries(const CommunityMember &member)
{
    QVariantList entries;
    for (const char *role : {"admin", "moderator", "member"}) {
        const QString value = QLatin1String(role);
        if (member.roleOrEmpty() == value)
            continue;
        const QString key = QStringLiteral("role:") + value;
        QVariantMap entry = menuEntry(QStringLiteral("Назначить: ") + roleName(value).toLower(), "user-check", "");
        // The key is built at run time, so it is inserted after menuEntry() was given an empty
        // one; insert() replaces a value already stored under that name.
        entry.insert(QStringLiteral("key"), key);
        entries << entry;
    }
    QVariantMap remove = menuEntry(QStringLiteral("Исключить"), "user-minus", "remove");
    remove.insert(QStringLiteral("subtitle"), QStringLiteral("Сможет вступить снова"));
    entries << remove;
    QVariantMap ban = menuEntry(QStringLiteral("Забанить"), "ban", "ban", MenuTone::danger);
    ban.insert(QStringLiteral("subtitle"), QStringLiteral("Закрыть вход: ни заявка, ни приглашение не пустят"));
    entries << ban;
    return entries;
}

QObject *showMemberMenu(QQuickItem *context, const CommunityMember &member, const QObject *owner,
                        std::function<void(const QVariant &key)> done)
{
    const QVariantMap header{{QStringLiteral("name"), member.user.name},
                             {QStringLiteral("role"), roleName(member.roleOrEmpty())}};
    return Dialogs::open(context, QStringLiteral("MemberMenuSheet.qml"),
                         {{QStringLiteral("header"), header}, {QStringLiteral("entries"), memberMenuEntries(member)}},
                         owner, [done = std::move(done)](const QVariant &key) {
                             // Calling an empty std::function throws, so a caller that passes no
                             // callback is allowed for here.
                             if (done)
                                 done(key);
                         });
}

MembersTabModel::MembersTabModel(QObject *parent) : ScreenModel(parent)
{
    // Single shot, so one pause in typing leads to one applySearch() call and the timer then rests
    // until the next edit.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(searchDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, &MembersTabModel::applySearch);
}

MembersTabModel::~MembersTabModel() = default;

void MembersTabModel::setCommunity(const QVariant &community)
{
    const Community next = community.value<Community>();
    // An equal community stops here without a signal. One that differs only in name or rights does
    // emit changed, but query() takes just the slug from it, so follow() finds the same key and
    // keeps the list.
    if (next == m_community)
        return;
    m_community = next;
    emit changed();
    follow();
}

void MembersTabModel::setActive(bool active)
{
    if (m_active == active)
        return;
    // Going inactive keeps the current list, because follow() returns early. Going active again
    // lets follow() catch up with key changes made in between.
    m_active = active;
    emit changed();
    follow();
}

void MembersTabModel::onStart()
{
    // Properties may be set before the screen starts; follow() ignores them until this flag is up,
    // then reads their latest values in one go.
    m_started = true;
    follow();
}

QVariantList MembersTabModel::subTabs() const
{
    const QList<std::pair<QString, QString>> tabs{{kMembers, QStringLiteral("Участники")},
                                                  {kRequests, QStringLiteral("Заявки")},
                                                  {kBanned, QStringLiteral("Забаненные")}};
    QVariantList out;
    for (const auto &[key, label] : tabs) {
        out << QVariantMap{{QStringLiteral("key"), key},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("selected"), key == m_tab}};
    }
    return out;
}

void MembersTabModel::setSubTab(const QString &tab)
{
    // Unknown keys are refused, so m_tab stays one of the three constants. The final return of
    // query(), emptyIcon() and emptyTitle() can therefore stand for the members tab.
    if (tab == m_tab || (tab != kMembers && tab != kRequests && tab != kBanned))
        return;
    m_tab = tab;
    emit changed();
    follow();
}

void MembersTabModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    // start() on a running timer begins the wait anew. With the default 400 ms, edits at 0, 200
    // and 350 ms lead to one search at 750 ms.
    m_debounce.start();
}

void MembersTabModel::applySearch()
{
    // The comparison is made on trimmed text, so typing "anna " after "anna" was applied changes
    // the field but not the key, and no list is replaced.
    const QString q = m_text.trimmed();
    if (q == m_q)
        return;
    m_q = q;
    emit changed();
    follow();
}

void MembersTabModel::setDebounceMs(int ms)
{
    if (ms == m_debounce.interval())
        return;
    m_debounce.setInterval(ms);
    emit changed();
}

QVariantList MembersTabModel::roleChips() const
{
    const QList<std::pair<QString, QString>> chips{{QString(), QStringLiteral("Все")},
                                                   {QStringLiteral("owner"), QStringLiteral("Владелец")},
                                                   {QStringLiteral("admin"), QStringLiteral("Админы")},
                                                   {QStringLiteral("moderator"), QStringLiteral("Модераторы")},
                                                   {QStringLiteral("member"), QStringLiteral("Участники")}};
    QVariantList out;
    for (const auto &[value, label] : chips) {
        // No role filter is held as nullopt; value_or() maps it to the empty string, which is the
        // value of the "Все" chip and marks it selected.
        out << QVariantMap{{QStringLiteral("value"), value},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("selected"), value == m_role.value_or(QString())}};
    }
    return out;
}

void MembersTabModel::chooseRole(const QString &role)
{
    // The empty chip value becomes nullopt, so "no filter" has a single form and the comparison
    // below recognises a repeated choice.
    const std::optional<QString> next = role.isEmpty() ? std::nullopt : std::optional<QString>(role);
    if (next == m_role)
        return;
    m_role = next;
    emit changed();
    follow();
}

// Only the members key carries the search text and role. A search applied on another sub-tab
// leaves that tab's key as it was, and the stored filters take effect again on return to the
// members.
MembersQuery MembersTabModel::query() const
{
    if (m_tab == kRequests)
        return MembersQuery::requests(m_community.slug);
    if (m_tab == kBanned)
        return MembersQuery::banned(m_community.slug);
    return MembersQuery::members(m_community.slug, m_q, m_role);
}

// The one place where m_list changes. It does nothing until the screen has started, the tab is
// active and the community has a slug, so setters can call it at any time and in any order.
void MembersTabModel::follow()
{
    if (!m_started || !m_active || m_community.slug.isEmpty())
        return;
    const MembersQuery next = query();
    // With an equal key the current handle stays, which spares the view a changed signal for a
    // list that is the same.
    if (m_list && m_list->query() == next)
        return;
    // The new list first: a key shared with the old one keeps its rows.
    Handle<MembersController> list = container().acquire(membersProvider, next);
    // Set before the list is published through m_list and changed, so a view never sees the model
    // without its paging distance.
    list->model()->setPagingDistance(pagingDistance);
    m_list = std::move(list);
    emit changed();
}

PagedListModel *MembersTabModel::list() const
{
    // Null until follow() has acquired a first list.
    return m_list ? m_list->model() : nullptr;
}

QString MembersTabModel::emptyIcon() const
{
    if (m_tab == kRequests)
        return QStringLiteral("user-check");
    if (m_tab == kBanned)
        return QStringLiteral("ban");
    return QStringLiteral("friends");
}

QString MembersTabModel::emptyTitle() const
{
    if (m_tab == kRequests)
        return QStringLiteral("Заявок нет");
    if (m_tab == kBanned)
        return QStringLiteral("Забаненных нет");
    // An applied search or a role filter means that others may exist, hence "nobody found" instead
    // of "no members yet".
    return !m_q.isEmpty() || m_role ? QStringLiteral("Никого не нашли") : QStringLiteral("Участников пока нет");
}

QVariantMap MembersTabModel::rowOf(const QVariant &item, const QVariant &community) const
{
    const CommunityMember member = item.value<CommunityMember>();
    // The default argument is an invalid QVariant, which can't convert to a Community, so the
    // tab's own community is used then.
    const Community rights = community.canConvert<Community>() ? community.value<Community>() : m_community;
    QVariantList actions;
    if (m_tab == kRequests)
        actions << action("accept", QStringLiteral("Принять"), true) << action("decline", QStringLiteral("Отклонить"));
    else if (m_tab == kBanned)
        actions << action("unban", QStringLiteral("Снять бан"));
    // The menu flag needs both the members tab and the viewer's rights; on the other tabs the row
    // offers only the buttons collected above.
    return {{QStringLiteral("extra"), memberRowExtra(m_tab, member, currentTime())},
            {QStringLiteral("actions"), actions},
            {QStringLiteral("menu"), m_tab == kMembers && memberHasMenu(rights, member)}};
}

QPointer<QObject> MembersTabModel::outcomeContext()
{
    // Without a view the model itself serves as context. The QPointer turns null once its object
    // is destroyed, so an outcome that arrives late finds no dangling pointer.
    return QPointer<QObject>(view() ? static_cast<QObject *>(view()) : this);
}

void MembersTabModel::act(const QString &key, const QVariant &item, QQuickItem *control)
{
    if (!m_list)
        return;
    const CommunityMember member = item.value<CommunityMember>();
    // The row's button may be handed to another row meanwhile: the outcome
    // is the tab's to tell.
    (void)control;
    const Handle<MembersController> list = m_list;
    if (key == QLatin1String("accept"))
        runUserAction(this, list->accept(member), outcomeContext(), acceptedText);
    else if (key == QLatin1String("decline"))
        runUserAction(this, list->decline(member), outcomeContext(), declinedText);
    else if (key == QLatin1String("unban"))
        runUserAction(this, list->unban(member), outcomeContext(), unbannedText);
}

void MembersTabModel::openMenu(const QVariant &item, QQuickItem *control)
{
    if (!m_list)
        return;
    const CommunityMember member = item.value<CommunityMember>();
    // The handle is captured now: if the user switches sub-tab while the sheet is open, the choice
    // still goes to the list this row belongs to.
    showMemberMenu(control ? control : view(), member, this,
                   [this, member, list = m_list](const QVariant &key) {
                       // A dismissed sheet answers with an invalid value, which ends here without
                       // any action.
                       if (key.isValid() && !key.toString().isEmpty())
                           menuChosen(key.toString(), member, list);
                   });
}

void MembersTabModel::menuChosen(const QString &key, const CommunityMember &member, Handle<MembersController> list)
{
    if (!list)
        return;
    if (key.startsWith(QLatin1String("role:"))) {
        // "role:" is five characters long, so mid(5) turns "role:admin" into "admin".
        runUserAction(this, list->setRole(member, key.mid(5)), outcomeContext(), roleChangedText);
    } else if (key == QLatin1String("remove")) {
        const QString question = QStringLiteral("Исключить ") + member.user.name + QStringLiteral(" из «")
                               + m_community.name + QStringLiteral("»?");
        Dialogs::confirmDialog(view(), {{QStringLiteral("message"), question}, {QStringLiteral("action"), QStringLiteral("Исключить")}},
                               this, [this, member, list](const QVariant &confirmed) {
                                   // An invalid QVariant converts to false, so a dismissed dialog
                                   // counts as a refusal.
                                   if (confirmed.toBool())
                                       runUserAction(this, list->remove(member), outcomeContext(), removedText);
                               });
    } else if (key == QLatin1String("ban")) {
        const QVariantMap options{{QStringLiteral("maxLength"), 500},
                                  {QStringLiteral("title"), QStringLiteral("Забанить ") + member.user.name + QStringLiteral("?")},
                                  {QStringLiteral("label"), QStringLiteral("Причина (необязательно)")},
                                  {QStringLiteral("maxLines"), 3},
                                  {QStringLiteral("action"), QStringLiteral("Забанить")},
                                  {QStringLiteral("danger"), true},
                                  {QStringLiteral("allowEmpty"), true},
                                  {QStringLiteral("capitalization"), QStringLiteral("none")}};
        Dialogs::promptSheet(view(), options, this, [this, member, list](const QVariant &reason) {
            // Validity is tested, not emptiness: a valid empty answer is a ban without a reason,
            // which allowEmpty permits, while an invalid one means the prompt was dismissed.
            if (reason.isValid())
                runUserAction(this, list->ban(member, reason.toString().trimmed()), outcomeContext(), bannedText);
        });
    }
}

} // namespace pelm
