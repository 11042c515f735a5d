/*
 * Keeps the state behind the communities screen and reduces it to one query, filter plus trimmed
 * search text, which decides the list controller being held. A new filter reaches follow()
 * directly, while typed text gets there only through the single-shot timer and applySearch().
 * Until onStart() the setters merely record their values, so the first list is acquired for
 * whatever was set by then. Joining and leaving run through a list handle, and the shared busy set
 * keeps a second request for the same community from starting meanwhile.
 */
#include "features/communities/presentation/communities_page.h"

#include "core/models/paged_list_model.h"
#include "core/navigation/app_routes.h"

#include <QQuickItem>

#include <algorithm>

namespace pelm {

namespace {

const QString kCreateHint = QStringLiteral("Создайте своё — по интересам, по городу, по делу.");

bool knownFilter(const QString &filter)
{
    return filter == QLatin1String("all") || filter == QLatin1String("mine") || filter == QLatin1String("managed");
}

} // namespace

QString communitiesEmptyTitle(const QString &filter, const QString &query)
{
    if (!query.isEmpty())
        return QStringLiteral("Ничего не нашли");
    if (filter == QLatin1String("mine"))
        return QStringLiteral("Вы пока не состоите в сообществах");
    if (filter == QLatin1String("managed"))
        return QStringLiteral("Вы пока ничем не управляете");
    return QStringLiteral("Сообществ пока нет");
}

QString communitiesEmptySubtitle(const QString &query)
{
    return query.isEmpty() ? kCreateHint : QStringLiteral("Попробуйте другое название.");
}

CommunitiesPage::CommunitiesPage(QObject *parent) : ScreenModel(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(400);
    connect(&m_debounce, &QTimer::timeout, this, &CommunitiesPage::applySearch);
}

CommunitiesPage::~CommunitiesPage() = default;

void CommunitiesPage::onStart()
{
    m_started = true;
    follow();
}

// A link may name a filter the service does not know: the whole list
// stands in for it rather than a request the service would refuse.
void CommunitiesPage::setFilter(const QString &filter)
{
    const QString next = knownFilter(filter) ? filter : QStringLiteral("all");
    if (next == m_filter)
        return;
    m_filter = next;
    follow();
    // Needed besides the signal in follow(), which returns early before the start and would leave
    // bindings to the filter stale.
    emit changed();
}

void CommunitiesPage::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
    // Starting a running timer restarts it, so a burst of keys ends in one search, counted from
    // the last key.
    m_debounce.start();
}

void CommunitiesPage::applySearch()
{
    // Typing a space after "chess" trims to the same query, so the loaded list stays.
    const QString query = m_searchText.trimmed();
    if (query == m_query)
        return;
    m_query = query;
    follow();
    emit changed();
}

// The list of the current filter and search; the one shown before goes
// once nothing holds it, and coming back to it loads it afresh.
void CommunitiesPage::follow()
{
    if (!m_started)
        return;
    const CommunityQuery query{m_filter, m_query};
    // The same filter and search keep the list already held instead of acquiring it again.
    if (m_list && m_list->query() == query)
        return;
    m_list = container().acquire(communityListProvider, query);
    emit changed();
}

PagedListModel *CommunitiesPage::pages() const
{
    return m_list ? m_list->model() : nullptr;
}

QVariantList CommunitiesPage::busyIds() const
{
    QList<qint64> ids = m_busy.values();
    // A QSet has no fixed order; sorting makes {7, 3} come out as 3, 7 each time.
    std::sort(ids.begin(), ids.end());
    QVariantList out;
    // QML numbers are doubles, which hold whole numbers exactly up to 2^53.
    for (qint64 id : ids)
        out << double(id);
    return out;
}

void CommunitiesPage::setBusy(qint64 id, bool busy)
{
    if (busy == m_busy.contains(id))
        return;
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    emit busyChanged();
}

void CommunitiesPage::open(const QString &slug)
{
    if (!slug.isEmpty())
        navigator().push(AppRoutes::communityPath(slug));
}

void CommunitiesPage::create()
{
    navigator().push(QStringLiteral("/communities/new"));
}

MembershipRun CommunitiesPage::membershipRun(qint64 id, Handle<CommunityListController> list)
{
    // The run takes its own handle to the list, and the QPointer turns null if the view is
    // destroyed first.
    return {std::move(list), [this, id](bool busy) { setBusy(id, busy); }, QPointer<QObject>(view())};
}

void CommunitiesPage::join(const QVariant &value)
{
    const Community community = value.value<Community>();
    if (!m_list || community.slug.isEmpty() || isBusy(community.id))
        return;
    runJoin(this, m_list->join(community), membershipRun(community.id, m_list),
            QStringLiteral("Вы вступили в «") + community.name + QStringLiteral("»"));
}

void CommunitiesPage::leave(const QVariant &value)
{
    const Community community = value.value<Community>();
    if (!m_list || community.slug.isEmpty() || isBusy(community.id))
        return;
    // The list asked stays the one that hears the answer, whatever the
    // screen shows by the time the question is answered.
    askToLeave(view(), community, this, [this, community, list = m_list](bool) {
        // Checked again, since a request for this community may have started while the question
        // was open.
        if (!isBusy(community.id))
            runLeave(this, list->leave(community), membershipRun(community.id, list));
    });
}

} // namespace pelm
