/*
 * Drives the friends screen for the signed-in user or for another person. Segment, search text,
 * online filter and chosen friend list together describe what to show, and a change of any of them
 * runs follow(), which takes the matching controllers from the container, lets the former ones go
 * and rewires their signals. Rows reach QML as maps with the actions they offer; a press returns
 * through act(), which checks it against the same rule before a coroutine sends it. Those
 * coroutines hold their own handles, so an answer reaches the list it began with even after the
 * segment has changed.
 */
#include "features/friends/presentation/friends_page.h"

#include "core/navigation/navigator.h"
#include "core/providers/session.h"
#include "core/utils/text_format.h"
#include "core/widgets/feedback.h"
#include "features/friends/application/requests_controller.h"
#include "features/friends/application/suggestions_controller.h"
#include "features/friends/presentation/person_menu.h"

#include <QQuickItem>

namespace pelm {

namespace {

// Fills the same six keys as iconButton, so a delegate can read either kind of button without
// testing for missing ones.
QVariantMap button(const char *key, const QString &label, bool primary, const char *icon = "")
{
    return {{QStringLiteral("key"), QLatin1String(key)},
            {QStringLiteral("label"), label},
            {QStringLiteral("icon"), QLatin1String(icon)},
            {QStringLiteral("tooltip"), label},
            {QStringLiteral("primary"), primary},
            {QStringLiteral("iconOnly"), false}};
}

QVariantMap iconButton(const char *key, const char *icon, const QString &tooltip)
{
    return {{QStringLiteral("key"), QLatin1String(key)},
            {QStringLiteral("label"), QString()},
            {QStringLiteral("icon"), QLatin1String(icon)},
            {QStringLiteral("tooltip"), tooltip},
            {QStringLiteral("primary"), false},
            {QStringLiteral("iconOnly"), true}};
}

// Every action a row may offer, by key.
QVariantMap actionOf(const QString &key)
{
    // The keys are shared by three places: actionKeys() offers them, this function draws them and
    // act() carries them out. A new action needs an entry in each.
    if (key == QLatin1String("menu"))
        return iconButton("menu", "dots", QStringLiteral("Ещё"));
    if (key == QLatin1String("acceptSubscriber"))
        return button("acceptSubscriber", QStringLiteral("Добавить"), true, "user-plus");
    if (key == QLatin1String("unsubscribe"))
        return button("unsubscribe", QStringLiteral("Отписаться"), false);
    if (key == QLatin1String("declineRequest"))
        return iconButton("declineRequest", "x", QStringLiteral("Отклонить"));
    if (key == QLatin1String("acceptRequest"))
        return button("acceptRequest", QStringLiteral("Принять"), true);
    if (key == QLatin1String("cancelRequest"))
        return button("cancelRequest", QStringLiteral("Отменить"), false);
    // Reached by any key not tested above, so a new action needs its own branch before this line
    // or it will look like an added suggestion.
    return button("addSuggestion", QStringLiteral("Добавить"), true, "user-plus");
}

std::optional<PeopleTab> tabOf(FriendsPage::Segment segment)
{
    // There is no default label, so a compiler can point out a segment added later. Requests and
    // suggestions have no people tab and end in none, which peopleQuery() and isPeople() rely on.
    switch (segment) {
    case FriendsPage::Segment::friends:
        return PeopleTab::friends;
    case FriendsPage::Segment::subscribers:
        return PeopleTab::subscribers;
    case FriendsPage::Segment::subscriptions:
        return PeopleTab::subscriptions;
    case FriendsPage::Segment::requests:
    case FriendsPage::Segment::suggestions:
        break;
    }
    return std::nullopt;
}

// The user a row of any of the lists shows.
User userOf(const QVariant &item)
{
    // The type inside the variant tells the lists apart: request rows wrap their user, the other
    // lists hold the user itself.
    if (item.metaType() == QMetaType::fromType<FriendRequestRow>())
        return item.value<FriendRequestRow>().request.user;
    return item.value<User>();
}

} // namespace

FriendsPage::FriendsPage(QObject *parent)
    : ScreenModel(parent), m_session(container().read(sessionProvider))
{
    // Single shot, and started again by each edit, so the search waits for a pause in the typing.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(searchDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, &FriendsPage::applySearch);
}

FriendsPage::~FriendsPage()
{
    // Done before the member handles are destroyed, so a signal sent while they are let go no
    // longer reaches a page that is half gone.
    for (const auto &connection : std::as_const(m_following))
        disconnect(connection);
}

QVariant FriendsPage::username() const
{
    // The own page answers with an invalid value, which setUsername() takes back as the own page.
    return m_username ? QVariant(*m_username) : QVariant();
}

void FriendsPage::setUsername(const QVariant &username)
{
    // QML's undefined and null both name the own page.
    const std::optional<QString> next = username.isValid() && !username.isNull()
                                            ? std::optional<QString>(username.toString())
                                            : std::nullopt;
    if (next == m_username)
        return;
    m_username = next;
    // Before the start the name is just stored; onStart calls follow() once everything is set.
    if (m_started)
        follow();
    emit changed();
}

void FriendsPage::setTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    // The route chooses the first segment; once the user chose, theirs stands.
    if (!m_started) {
        // Any word other than the two tested below, including an unknown one, opens the friends
        // segment.
        const auto routeTab = peopleTabByKey(tab);
        m_segment = routeTab == PeopleTab::subscribers     ? Segment::subscribers
                    : routeTab == PeopleTab::subscriptions ? Segment::subscriptions
                                                           : Segment::friends;
    }
    emit changed();
}

void FriendsPage::onStart()
{
    // Set first, because needsUsername() and list() read it during the follow() below.
    m_started = true;
    m_actions = container().guard(relationshipActionsProvider);
    // On another person's page the requests stay unset, so their count reads as 0 and they have no
    // list.
    if (isSelf()) {
        m_requests = container().guard(requestsProvider);
        if (const auto requests = m_requests.lock())
            connect(requests.get(), &RequestsController::countsChanged, this, &FriendsPage::changed);
    }
    // Stored before follow(), which builds the own page's query from this copy of the name.
    m_sessionUsername = m_session.userOrEmpty().usernameOrEmpty();
    connect(&m_session, &Session::changed, this, &FriendsPage::followSession);
    follow();
}

void FriendsPage::followSession()
{
    // Only the own page follows the signed-in user, and only a new user name
    // changes what it lists.
    const QString now = m_session.userOrEmpty().usernameOrEmpty();
    if (now == m_sessionUsername)
        return;
    // Kept up to date on another person's page too, so the name is right if the page later turns
    // into the own one.
    m_sessionUsername = now;
    if (isSelf())
        follow();
}

QString FriendsPage::shownUsername() const
{
    return m_username ? *m_username : m_sessionUsername;
}

bool FriendsPage::needsUsername() const
{
    // The own page cannot ask for anything without a name. follow() then holds no controllers
    // until followSession() brings one.
    return isSelf() && m_started && m_sessionUsername.isEmpty();
}

QString FriendsPage::title() const
{
    return isSelf() ? QStringLiteral("Друзья") : QStringLiteral("@") + shownUsername();
}

QString FriendsPage::segmentKey(Segment segment)
{
    // selectSegment() finds a segment by comparing these words, so each must stay unique.
    switch (segment) {
    case Segment::friends:
        return QStringLiteral("friends");
    case Segment::requests:
        return QStringLiteral("requests");
    case Segment::subscribers:
        return QStringLiteral("subscribers");
    case Segment::subscriptions:
        return QStringLiteral("subscriptions");
    case Segment::suggestions:
        break;
    }
    return QStringLiteral("suggestions");
}

bool FriendsPage::isPeople(Segment segment)
{
    return tabOf(segment).has_value();
}

QVariantList FriendsPage::segments() const
{
    const PeopleController *source = countsSource();
    // Without a good answer the counts are unknown, and the pills get -1 instead of a misleading
    // 0.
    const bool counted = metaLoaded(source);
    // The caller names the field by a pointer to member. `source` is read only when `counted` is
    // true, which rules out a null one.
    auto count = [&](qint64 PeopleMeta::*field) { return counted ? double(source->meta().*field) : -1.0; };
    int incoming = 0;
    if (const auto requests = m_requests.lock())
        incoming = requests->incomingCount();

    // One row of the table below; `ownOnly` marks what makes sense for the signed-in user alone.
    struct Pill {
        Segment segment;
        const char *label;
        double count;
        bool ownOnly;
    };
    // The table sets the order on the screen. Incoming requests show a number from 1 up: 2 gives
    // 2, while 0 becomes -1, as for an unknown count.
    const QList<Pill> pills{
        {Segment::friends, "Друзья", count(&PeopleMeta::friendsCount), false},
        {Segment::requests, "Заявки", incoming >= 1 ? double(incoming) : -1.0, true},
        {Segment::subscribers, "Подписчики", count(&PeopleMeta::subscribersCount), false},
        {Segment::subscriptions, "Подписки", count(&PeopleMeta::subscriptionsCount), false},
        {Segment::suggestions, "Возможные", -1.0, true},
    };
    QVariantList out;
    for (const Pill &pill : pills) {
        // Another person's page is left with friends, subscribers and subscriptions.
        if (pill.ownOnly && !isSelf())
            continue;
        out.append(QVariantMap{{QStringLiteral("key"), segmentKey(pill.segment)},
                               {QStringLiteral("label"), QString::fromUtf8(pill.label)},
                               {QStringLiteral("count"), pill.count},
                               {QStringLiteral("selected"), pill.segment == m_segment}});
    }
    return out;
}

void FriendsPage::selectSegment(const QString &key)
{
    // Tries the segments in turn; a key that fits none ends the loop with nothing changed.
    for (Segment segment : {Segment::friends, Segment::requests, Segment::subscribers, Segment::subscriptions,
                            Segment::suggestions}) {
        if (segmentKey(segment) != key)
            continue;
        // The pills for these are left out on another person's page, but a key can still arrive by
        // a call, so it is refused here as well.
        if (!isSelf() && !isPeople(segment))
            return;
        // A pill always shows the whole segment: the chosen friend list goes,
        // the search and the online filter stay.
        if (segment == m_segment && !m_listId)
            return;
        m_segment = segment;
        m_listId.reset();
        if (m_started)
            follow();
        emit changed();
        return;
    }
}

void FriendsPage::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The field's text is announced at once while the query waits for the timer: "a", "an", "ann"
    // typed quickly lead to one search for "ann".
    emit textChanged();
    m_debounce.start();
}

void FriendsPage::applySearch()
{
    // The search is compared trimmed, so "ann" followed by a space does not change the query.
    const QString next = m_text.trimmed();
    if (next == m_search)
        return;
    m_search = next;
    if (m_started)
        follow();
    emit changed();
}

void FriendsPage::clearSearch()
{
    // The pending timeout is dropped because the empty search is applied right below without
    // waiting.
    m_debounce.stop();
    if (!m_text.isEmpty()) {
        m_text.clear();
        emit textChanged();
    }
    applySearch();
}

void FriendsPage::setOnline(bool online)
{
    if (online == m_online)
        return;
    m_online = online;
    if (m_started)
        follow();
    emit changed();
}

void FriendsPage::setDebounceMs(int ms)
{
    if (ms == m_debounce.interval())
        return;
    m_debounce.setInterval(ms);
    emit changed();
}

PeopleQuery FriendsPage::baseQuery() const
{
    // Plain friends without any filter. follow() holds this query while requests or suggestions
    // are shown, so the pills still have a source for their counts.
    return PeopleQuery{shownUsername(), PeopleTab::friends, {}, false, std::nullopt};
}

std::optional<PeopleQuery> FriendsPage::peopleQuery() const
{
    const auto tab = tabOf(m_segment);
    // None has two causes: the segment is not a people list, or the own name is not known yet.
    if (!tab || needsUsername())
        return std::nullopt;
    // Friend lists are the viewer's own, and filter only the own friends.
    const bool byList = isSelf() && m_segment == Segment::friends;
    return PeopleQuery{shownUsername(), *tab, m_search, m_online, byList ? m_listId : std::nullopt};
}

void FriendsPage::follow()
{
    // The old signals are cut first, so nothing they send during the exchange can announce a state
    // that is half old and half new.
    for (const auto &connection : std::as_const(m_following))
        disconnect(connection);
    m_following.clear();

    // Taken before the old ones go, so that a list both name stays loaded.
    Handle<PeopleController> people;
    Handle<PeopleController> base;
    Handle<SuggestionsController> suggestions;
    // With a name known, either `people` or `base` is taken, not both; without one all three
    // handles stay empty and the assignments below clear the page.
    if (!needsUsername()) {
        if (const auto query = peopleQuery())
            people = container().acquire(peopleProvider, *query);
        else
            base = container().acquire(peopleProvider, baseQuery());
        if (m_segment == Segment::suggestions)
            suggestions = container().acquire(suggestionsProvider, std::monostate{});
    }
    // The assignments release the former handles, and by now the new ones are already held.
    m_people = std::move(people);
    m_base = std::move(base);
    m_suggestions = std::move(suggestions);

    // One of the two is empty, or both are. metaChanged covers totals, counts and friend lists,
    // stateChanged covers loading and errors.
    for (PeopleController *controller : {m_people.get(), m_base.get()}) {
        if (!controller)
            continue;
        m_following << connect(controller, &PeopleController::metaChanged, this, &FriendsPage::changed);
        m_following << connect(controller->model(), &PagedListModel::stateChanged, this, &FriendsPage::changed);
    }
    if (m_suggestions)
        m_following << connect(m_suggestions->model(), &PagedListModel::stateChanged, this, &FriendsPage::changed);

    // Models are compared by address, so QML rebinds its list only when another model takes over,
    // not on every filter that leads to the same one. The new one is stored before the signal, so
    // a nested call does not announce it again.
    if (list() != m_shownList) {
        m_shownList = list();
        emit listChanged();
    }
    emit changed();
}

bool FriendsPage::metaLoaded(const PeopleController *people) const
{
    if (!people)
        return false;
    // The cast is there because model() is not const; the result is used through a const pointer
    // and just read.
    const PagedListModel *model = const_cast<PeopleController *>(people)->model();
    return model->loaded() && !model->error();
}

const PeopleController *FriendsPage::countsSource() const
{
    // The list on show gives the counts if there is one, else the unfiltered friends; while the
    // name is missing the answer is null.
    return m_people ? m_people.get() : m_base.get();
}

bool FriendsPage::showsListFilter() const
{
    // The chips come from the answer's meta, so they wait until it has loaded without an error.
    return isSelf() && m_segment == Segment::friends && metaLoaded(m_people.get());
}

QVariantList FriendsPage::listChips() const
{
    QVariantList out;
    if (!showsListFilter())
        return out;
    // The first chip has its own flag, so QML can call chooseAllLists() without giving the id 0 a
    // meaning.
    out.append(QVariantMap{{QStringLiteral("all"), true},
                           {QStringLiteral("id"), 0},
                           {QStringLiteral("label"), QStringLiteral("Все")},
                           {QStringLiteral("selected"), !m_listId.has_value()}});
    for (const FriendList &list : m_people->meta().lists) {
        // The label joins name and size: "Близкие" with 3 members reads "Близкие 3". With no list
        // chosen the comparison is false for each of these chips.
        out.append(QVariantMap{{QStringLiteral("all"), false},
                               {QStringLiteral("id"), double(list.id)},
                               {QStringLiteral("label"), list.name + QLatin1Char(' ') + QString::number(list.membersCount)},
                               {QStringLiteral("selected"), m_listId == list.id}});
    }
    return out;
}

QString FriendsPage::listsActionLabel() const
{
    // A page that has not loaded yet has no lists in its meta and gets the wording for a first
    // list.
    const bool any = m_people && !m_people->meta().lists.isEmpty();
    return any ? QStringLiteral("Списки") : QStringLiteral("Новый список");
}

void FriendsPage::chooseList(double id)
{
    const qint64 chosen = qint64(id);
    // An unset choice equals no id, so the first pick goes through.
    if (m_listId == chosen)
        return;
    m_listId = chosen;
    if (m_started)
        follow();
    emit changed();
}

void FriendsPage::chooseAllLists()
{
    if (!m_listId)
        return;
    m_listId.reset();
    if (m_started)
        follow();
    emit changed();
}

void FriendsPage::openLists()
{
    navigator().push(QStringLiteral("/friends/lists"));
}

PagedListModel *FriendsPage::list() const
{
    if (m_segment == Segment::requests) {
        // The controller may be there before the page is ready, so its model is held back until
        // the page has started and knows the name.
        if (const auto requests = m_requests.lock(); requests && m_started && !needsUsername())
            return requests->model();
        return nullptr;
    }
    if (m_segment == Segment::suggestions)
        return m_suggestions ? m_suggestions->model() : nullptr;
    return m_people ? m_people->model() : nullptr;
}

QString FriendsPage::totalText() const
{
    // An empty list gets no text here, because the empty state speaks for it.
    if (!m_people || m_people->model()->count() == 0)
        return {};
    // The number is the total from the meta, not the count of rows loaded so far. The first and
    // third forms are the same word: 1 человек, 2 человека, 5 человек.
    return plural(m_people->meta().total, QStringLiteral("человек"), QStringLiteral("человека"),
                  QStringLiteral("человек"));
}

QString FriendsPage::incomingTitle() const
{
    const auto requests = m_requests.lock();
    // This counts through incomingListed(), whereas the pill uses incomingCount(), so the two need
    // not be the same figure.
    return QStringLiteral("Входящие · ") + QString::number(requests ? requests->incomingListed() : 0);
}

QString FriendsPage::outgoingTitle() const
{
    const auto requests = m_requests.lock();
    return QStringLiteral("Исходящие · ") + QString::number(requests ? requests->outgoingListed() : 0);
}

bool FriendsPage::listHidden() const
{
    if (!m_people)
        return false;
    const PagedListModel *model = m_people->model();
    // Rows that are already there win: the hidden notice needs an empty list as well as that
    // particular error.
    return model->count() == 0 && model->error() && model->error()->isProfileHidden();
}

QString FriendsPage::hiddenText() const
{
    return listHidden() ? m_people->model()->errorText() : QString();
}

int FriendsPage::skeletonCount() const
{
    switch (m_segment) {
    case Segment::requests:
        return 2;
    case Segment::suggestions:
        return 3;
    default:
        return 4;
    }
}

QString FriendsPage::emptyIcon() const
{
    switch (m_segment) {
    case Segment::requests:
        return QStringLiteral("mail-check");
    case Segment::suggestions:
        return QStringLiteral("user-search");
    default:
        break;
    }
    // The query is asked, not the raw fields, so text still waiting for the timer or a list that
    // this segment ignores does not count as a filter. The title and the subtitle repeat this test
    // and must agree with it.
    const auto query = peopleQuery();
    const bool filtered = query && (!query->q.isEmpty() || query->online || query->listId);
    return filtered ? QStringLiteral("search-off") : QStringLiteral("friends");
}

QString FriendsPage::emptyTitle() const
{
    switch (m_segment) {
    case Segment::requests:
        return QStringLiteral("Заявок нет");
    case Segment::suggestions:
        return QStringLiteral("Пока некого предложить");
    default:
        break;
    }
    const auto query = peopleQuery();
    // The online wording needs the filter without a search text; with text, or with just a friend
    // list chosen, the general one is used.
    if (query && (!query->q.isEmpty() || query->online || query->listId))
        return query->online && query->q.isEmpty() ? QStringLiteral("Сейчас никого нет онлайн")
                                                   : QStringLiteral("Никого не нашли");
    // The tab as the service names it in its answer.
    const QString tab = m_people ? m_people->meta().tab : QStringLiteral("friends");
    if (tab == QLatin1String("subscribers"))
        return isSelf() ? QStringLiteral("Подписчиков пока нет") : QStringLiteral("Подписчиков нет");
    if (tab == QLatin1String("subscriptions"))
        return isSelf() ? QStringLiteral("Вы ни на кого не подписаны") : QStringLiteral("Подписок нет");
    // Also the answer for any tab word other than the two tested above.
    return isSelf() ? QStringLiteral("Друзей пока нет") : QStringLiteral("Список друзей пуст");
}

QString FriendsPage::emptySubtitle() const
{
    switch (m_segment) {
    case Segment::requests:
        return QStringLiteral("Здесь появятся входящие и отправленные вами заявки в друзья.");
    case Segment::suggestions:
        return QStringLiteral("Рекомендации появятся, когда у вас будут общие друзья с другими людьми.");
    default:
        break;
    }
    const auto query = peopleQuery();
    if (query && (!query->q.isEmpty() || query->online || query->listId)) {
        // With the friend list as the sole filter the list itself is empty, so the hint tells how
        // to fill it; otherwise loosening the filter is the advice.
        return query->listId && query->q.isEmpty() && !query->online
                   ? QStringLiteral("Добавляйте в список из меню «⋮» у друга.")
                   : QStringLiteral("Попробуйте другое имя или снимите фильтр.");
    }
    // The hints below speak to the user about their own contacts, so another person's page gets
    // none.
    if (!isSelf())
        return {};
    const QString tab = m_people ? m_people->meta().tab : QStringLiteral("friends");
    if (tab == QLatin1String("subscribers"))
        return QStringLiteral("Подписчики — те, кто отправил вам заявку.");
    if (tab == QLatin1String("subscriptions"))
        return QStringLiteral("Заявка в друзья — это и подписка: записи человека уже в ленте.");
    return QStringLiteral("Загляните в «Возможные» или найдите знакомых поиском.");
}

QStringList FriendsPage::actionKeys(const QVariant &item) const
{
    // No buttons on another person's page, and since act() asks here too, no action can be started
    // from it.
    if (!isSelf())
        return {};
    // Request rows are told by their type before the segment is looked at, because value<User>()
    // would give an empty user for them.
    if (item.metaType() == QMetaType::fromType<FriendRequestRow>()) {
        // A request from someone without a user name still shows its
        // buttons; they do nothing.
        if (item.value<FriendRequestRow>().incoming)
            return {QStringLiteral("declineRequest"), QStringLiteral("acceptRequest")};
        return {QStringLiteral("cancelRequest")};
    }
    // Comes before the user name test, so a suggestion without a name keeps its button;
    // runAddSuggestion() returns early for it.
    if (m_segment == Segment::suggestions)
        return {QStringLiteral("addSuggestion")};
    // The actions below address people by user name, so a row without one offers nothing.
    if (!item.value<User>().hasUsername())
        return {};
    switch (m_segment) {
    case Segment::friends:
        return {QStringLiteral("menu")};
    case Segment::subscribers:
        return {QStringLiteral("acceptSubscriber")};
    case Segment::subscriptions:
        return {QStringLiteral("unsubscribe")};
    default:
        return {};
    }
}

QVariantMap FriendsPage::rowOf(const QVariant &item) const
{
    QVariantMap row;
    // Plain users carry no such number here, and -1 keeps that apart from a request with 0 mutual
    // friends.
    double mutual = -1;
    QString extra;
    User user;
    if (item.metaType() == QMetaType::fromType<FriendRequestRow>()) {
        const FriendRequest request = item.value<FriendRequestRow>().request;
        user = request.user;
        mutual = double(request.mutualFriendsCount);
        // A missing or an invalid time leaves the text empty.
        if (request.requestedAt && request.requestedAt->isValid())
            extra = humanTime(*request.requestedAt);
    } else {
        user = item.value<User>();
    }
    QVariantList actions;
    // Built from the same rule that act() checks, so the buttons drawn and the presses accepted
    // cannot drift apart.
    for (const QString &key : actionKeys(item))
        actions.append(actionOf(key));
    row.insert(QStringLiteral("user"), QVariant::fromValue(user));
    row.insert(QStringLiteral("mutualFriends"), mutual);
    row.insert(QStringLiteral("extra"), extra);
    row.insert(QStringLiteral("actions"), actions);
    return row;
}

void FriendsPage::act(const QString &key, const QVariant &item, QQuickItem *control)
{
    // Only what the row offers now: a stale press of a recycled row does
    // nothing.
    if (!actionKeys(item).contains(key))
        return;
    const User user = userOf(item);
    if (key == QLatin1String("menu"))
        openPersonMenu(QVariant::fromValue(user), control);
    else if (key == QLatin1String("acceptSubscriber"))
        peopleAction(RelationshipAction::accept, user);
    else if (key == QLatin1String("unsubscribe"))
        peopleAction(RelationshipAction::unsubscribe, user);
    else if (key == QLatin1String("declineRequest"))
        runRequest(RequestCall::decline, user);
    else if (key == QLatin1String("acceptRequest"))
        runRequest(RequestCall::accept, user);
    else if (key == QLatin1String("cancelRequest"))
        runRequest(RequestCall::cancel, user);
    else if (key == QLatin1String("addSuggestion"))
        runAddSuggestion(user);
}

void FriendsPage::peopleAction(RelationshipAction action, const User &user)
{
    if (!m_people || !user.hasUsername())
        return;
    // The job gets its own copy of the handle, so a failed action can put the row back into the
    // list it left, even if follow() has since replaced m_people.
    runPeopleAction(action, user, m_people);
}

Job<Relationship> FriendsPage::sendRelationship(RelationshipAction action, const QString &username)
{
    // The actions belong to the session: once it ended nothing is sent.
    const auto actions = m_actions.lock();
    // This is not a coroutine, so the exception leaves at the call itself. Callers must make the
    // call inside their try block, as runPeopleAction() does.
    if (!actions)
        throw JobCancelled();
    return actions->run(action, username);
}

Job<void> FriendsPage::runPeopleAction(RelationshipAction action, User user, Handle<PeopleController> people)
{
    // The row leaves at once, the total with it; only this removal comes
    // back when the service refuses.
    const auto taken = people->remove(user.id);
    // `taken` is empty when the list did not hold the user; there is then nothing to restore or
    // settle, but the request is still sent.
    try {
        // The name is passed by reference into `user`, which belongs to this coroutine and lives
        // through the wait. peopleAction() has made sure that there is a name.
        co_await sendRelationship(action, *user.username);
    } catch (...) {
        // A removal that was called off may not have been made: the row and
        // the total come back all the same, only without a word.
        if (taken)
            people->restore(*taken);
        if (!isCancellation(std::current_exception()))
            showError(this, std::current_exception());
        co_return;
    }
    // Each removal is closed once, by restore() after a failure or by settle() here.
    if (taken)
        people->settle(*taken);
    showSnack(this, RelationshipActions::message(action, user.name));
}

Job<Relationship> FriendsPage::sendRequestCall(RequestCall call, const QString &username)
{
    // The same rule as in sendRelationship(): without a live controller the call counts as
    // cancelled, and the caller stays silent about it.
    const auto requests = m_requests.lock();
    if (!requests)
        throw JobCancelled();
    switch (call) {
    case RequestCall::accept:
        return requests->accept(username);
    case RequestCall::decline:
        return requests->decline(username);
    case RequestCall::cancel:
        break;
    }
    return requests->cancel(username);
}

Job<void> FriendsPage::runRequest(RequestCall call, User user)
{
    // Covers the buttons that actionKeys() still offers for a request from someone without a user
    // name.
    if (!user.hasUsername())
        co_return;
    // Unlike runPeopleAction(), this takes no row out beforehand, so a failure leaves nothing to
    // put back.
    try {
        co_await sendRequestCall(call, *user.username);
    } catch (...) {
        if (!isCancellation(std::current_exception()))
            showError(this, std::current_exception());
        co_return;
    }
    // Reached after success alone, since the catch block returns.
    switch (call) {
    case RequestCall::accept:
        showSnack(this, RelationshipActions::message(RelationshipAction::accept, user.name));
        break;
    case RequestCall::decline:
        showSnack(this, declinedText);
        break;
    case RequestCall::cancel:
        showSnack(this, cancelledText);
        break;
    }
}

Job<void> FriendsPage::runAddSuggestion(User user)
{
    // The copied handle keeps the controller alive during the wait, even if another segment is
    // chosen and m_suggestions is replaced.
    const Handle<SuggestionsController> suggestions = m_suggestions;
    if (!suggestions || !user.hasUsername())
        co_return;
    try {
        co_await suggestions->add(user);
    } catch (...) {
        if (!isCancellation(std::current_exception()))
            showError(this, std::current_exception());
        co_return;
    }
    showSnack(this, requestSentText);
}

void FriendsPage::openPersonMenu(const QVariant &user, QQuickItem *control)
{
    Q_UNUSED(control);
    const User person = user.value<User>();
    // Request and suggestion segments hold no m_people, so the menu opens from people lists only.
    if (!person.hasUsername() || !m_people || !view())
        return;
    // The row leaves the list it stood in when the menu opened, even when
    // another segment is shown by the time the service answers.
    showPersonMenu(view(), person, this, [this, person, people = m_people](std::optional<PersonMenuAction> action) {
        // None means that the menu was closed without a choice.
        if (!action)
            return;
        // The inner callback keeps the handle and the id, not the page's current list, and
        // `sentAt` is passed on to remove() unchanged. When `removed` is false the row stays.
        runPersonMenu(view(), container(), person, *action, this,
                      [people, id = person.id](bool removed, quint64 sentAt) {
                          if (removed)
                              people->remove(id, sentAt);
                      });
    });
}

} // namespace pelm
