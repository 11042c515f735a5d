/*
 * Joins the feed tab's view to shared application state: the chosen scope, that scope's counter of
 * new posts, its post list and the session. The constructor asks for the first page, onStart
 * begins following the scope, and followScope swaps the counter whenever the scope changes. The
 * getters read the current state when asked, and the single changed signal tells the view to read
 * them again. A pull starts its reloads side by side, and a count of running refreshes drives the
 * progress shown.
 */
#include "features/feed/presentation/feed_page.h"

#include "core/utils/text_format.h"
#include "core/providers/session.h"
#include "features/feed/application/feed_new_count_controller.h"
#include "posts/application/feed_scope.h"
#include "features/friends/application/onboarding_controller.h"
#include "features/friends/application/suggestions_controller.h"
#include "features/stories/application/stories_controller.h"
#include "posts/application/post_list_controller.h"

#include <QVariantMap>

namespace pelm {

FeedPage::FeedPage(QObject *parent)
    : ScreenModel(parent), m_scope(container().guard(feedScopeProvider)), m_session(container().read(sessionProvider))
{
    connect(&m_session, &Session::changed, this, &FeedPage::changed);
    // The first page is asked for as the screen starts being made, not once
    // it is built: the answer is on its way while the views are made.
    if (const auto scope = m_scope.lock()) {
        m_firstPage = container().acquire(postListProvider, PostSource::feed(scope->scope()));
        m_firstPage->start();
    }
}

FeedPage::~FeedPage() = default;

void FeedPage::onStart()
{
    if (const auto scope = m_scope.lock())
        connect(scope.get(), &FeedScopeNotifier::scopeChanged, this, &FeedPage::followScope);
    followScope();
    // Let go only after followScope has taken the counter. Released earlier, the list could lose
    // its last holder and the page already asked for with it.
    m_firstPage = {};
}

// The counter of the scope shown; the old one (with its timer and the
// scope's list) goes when nothing else holds it.
void FeedPage::followScope()
{
    const auto scope = m_scope.lock();
    if (!scope)
        return;
    m_counter = container().acquire(feedNewCountProvider, scope->scope());
    // A counter just acquired does not know whether the feed is on screen, so the kept flag is
    // passed on before its changes are listened to.
    m_counter->setShown(m_shown);
    connect(m_counter.get(), &FeedNewCountController::countChanged, this, &FeedPage::changed);
    emit changed();
}

QString FeedPage::scope() const
{
    const auto scope = m_scope.lock();
    return scope ? scope->scope() : QString();
}

void FeedPage::setScope(const QString &scope)
{
    if (const auto shown = m_scope.lock())
        shown->setScope(scope);
}

QVariantList FeedPage::scopes()
{
    // The keys are the scope values that emptyTitle compares with; "all" has no branch there and
    // gets its last, general text.
    static const QList<std::pair<const char *, const char *>> table{
        {"all", "Все записи"}, {"friends", "Друзья"}, {"subscriptions", "Подписки"}, {"communities", "Сообщества"}};
    QVariantList out;
    for (const auto &[key, label] : table)
        out.append(QVariantMap{{QStringLiteral("key"), QString::fromUtf8(key)}, {QStringLiteral("label"), QString::fromUtf8(label)}});
    return out;
}

void FeedPage::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Before onStart there is no counter; the flag is still stored, and followScope hands it over
    // later.
    if (m_counter)
        m_counter->setShown(shown);
    emit changed();
}

int FeedPage::newCount() const
{
    return m_counter ? m_counter->count() : 0;
}

QString FeedPage::pillText() const
{
    return plural(newCount(), QStringLiteral("новая запись"), QStringLiteral("новые записи"),
                  QStringLiteral("новых записей"));
}

QString FeedPage::emptyTitle() const
{
    const QString scope = this->scope();
    if (scope == QLatin1String("friends"))
        return QStringLiteral("Друзья пока ничего не писали");
    if (scope == QLatin1String("subscriptions"))
        return QStringLiteral("Подписки пока ничего не писали");
    if (scope == QLatin1String("communities"))
        return QStringLiteral("В ваших сообществах пока тихо");
    return QStringLiteral("В ленте пока пусто");
}

QString FeedPage::emptySubtitle()
{
    return QStringLiteral("Лента наполняется записями друзей, подписок и ваших сообществ.");
}

bool FeedPage::hasUser() const
{
    return m_session.user().has_value();
}

double FeedPage::userId() const
{
    // A double because QML numbers are doubles; ids stay exact up to 2^53. With nobody signed in
    // this is the id of the empty user, so hasUser has to be asked to tell the two apart.
    return double(m_session.userOrEmpty().id);
}

QString FeedPage::userAvatar() const
{
    return m_session.userOrEmpty().avatarUrlOrEmpty();
}

void FeedPage::showNew()
{
    if (!m_counter)
        return;
    // The count goes to zero at once, without waiting for the page that the next line loads.
    m_counter->reset();
    container().acquire(postListProvider, PostSource::feed(scope()))->load();
}

void FeedPage::refreshFriends()
{
    // Started here, side by side, and not inside the job that waits for
    // them: a feed left meanwhile stops waiting, but never calls off their
    // reads.
    QList<Job<void>> reloads;
    // Reloads only what has already been made; a pull does not create the checklist or the stories
    // just to refresh them.
    if (container().exists(onboardingProvider))
        reloads.append(container().read(onboardingProvider).reload());
    if (container().exists(storiesProvider))
        reloads.append(container().read(storiesProvider).reload());
    // These reloads are not added to the list, so the progress does not wait for the suggestions.
    container().forEach(suggestionsProvider,
                        [](const std::monostate &, SuggestionsController &suggestions) { suggestions.reload(); });
    awaitRefresh(std::move(reloads));
}

Job<void> FeedPage::awaitRefresh(QList<Job<void>> reloads)
{
    // A count and not a flag, because pulls can overlap: two of them take it 1, 2, 1, 0, and
    // refreshing stays true until the later one ends. The jobs already run, so waiting for them in
    // turn lasts as long as the slowest: 1 s and 3 s take 3 s, not 4.
    ++m_refreshes;
    emit changed();
    for (const Job<void> &reload : std::as_const(reloads)) {
        try {
            co_await reload;
        } catch (...) {
            // Each keeps its failure in its own state.
        }
    }
    --m_refreshes;
    emit changed();
}

void FeedPage::compose()
{
    navigator().push(QStringLiteral("/compose"));
}

void FeedPage::findFriends()
{
    navigator().go(QStringLiteral("/friends"));
}

void FeedPage::chooseCommunities()
{
    navigator().push(QStringLiteral("/communities"));
}

} // namespace pelm
