#include "features/feed/presentation/search_page.h"

#include "core/navigation/app_routes.h"
#include "core/network/api_exception.h"
#include "core/utils/text_format.h"
#include "core/widgets/feedback.h"
#include "features/feed/application/post_cache.h"
#include "features/feed/data/posts_repository.h"

#include <QSet>
#include <QVariantMap>

namespace pelm {

namespace {

// Appends the entries of `more` whose id `list` does not hold yet.
template<class T>
void appendNew(QList<T> &list, const QList<T> &more)
{
    QSet<qint64> held;
    for (const T &entry : list)
        held.insert(entry.id);
    for (const T &entry : more) {
        if (!held.contains(entry.id)) {
            held.insert(entry.id);
            list.append(entry);
        }
    }
}

} // namespace

SearchPage::SearchPage(QObject *parent)
    : ScreenModel(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(300);
    connect(&m_debounce, &QTimer::timeout, this, &SearchPage::search);
}

void SearchPage::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_debounce.start();
    emit textChanged();
    emit changed();
}

void SearchPage::setDebounceMs(int ms)
{
    if (ms == m_debounce.interval())
        return;
    m_debounce.setInterval(ms);
    emit changed();
}

QVariantList SearchPage::kinds()
{
    QVariantList list;
    for (const auto &[value, label] : {std::pair{"all", "Все"},
                                       {"users", "Люди"},
                                       {"communities", "Сообщества"},
                                       {"posts", "Записи"}}) {
        list.push_back(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value)},
                                   {QStringLiteral("label"), QString::fromUtf8(label)}});
    }
    return list;
}

QString SearchPage::view() const
{
    if (query().size() < minimumLength)
        return QStringLiteral("prompt");
    if (hasResults())
        return QStringLiteral("results");
    // A search about to start counts as running, so "nothing found" never
    // flashes between a keystroke and its search, nor stands under a text it
    // was not found for.
    if (m_loading || m_debounce.isActive())
        return QStringLiteral("loading");
    if (m_error)
        return QStringLiteral("error");
    return QStringLiteral("empty");
}

QString SearchPage::emptyText() const
{
    return QStringLiteral("По запросу «") + query() + QStringLiteral("» пусто. Попробуйте другое слово.");
}

QString SearchPage::userSubtitle(const User &user, qint64 mutualFriends)
{
    QStringList parts;
    if (user.username && !user.username->isEmpty())
        parts << QStringLiteral("@") + *user.username;
    if (mutualFriends > 0)
        parts << plural(mutualFriends, QStringLiteral("общий друг"), QStringLiteral("общих друга"),
                        QStringLiteral("общих друзей"));
    return parts.join(QStringLiteral(" · "));
}

QString SearchPage::communitySubtitle(const Community &community)
{
    QStringList parts{QStringLiteral("/") + community.slug};
    if (community.membersCount)
        parts << plural(*community.membersCount, QStringLiteral("участник"), QStringLiteral("участника"),
                        QStringLiteral("участников"));
    return parts.join(QStringLiteral(" · "));
}

QVariantList SearchPage::users() const
{
    QVariantList list;
    if (!m_result)
        return list;
    for (const User &user : m_result->users) {
        list.push_back(QVariantMap{
            {QStringLiteral("id"), user.id},
            {QStringLiteral("name"), user.name},
            {QStringLiteral("avatarUrl"), user.avatarUrl.value_or(QString())},
            {QStringLiteral("subtitle"), userSubtitle(user, m_result->mutualCounts.value(user.id))},
            {QStringLiteral("username"), user.username.value_or(QString())},
        });
    }
    return list;
}

QVariantList SearchPage::communities() const
{
    QVariantList list;
    if (!m_result)
        return list;
    for (const Community &community : m_result->communities) {
        list.push_back(QVariantMap{
            {QStringLiteral("id"), community.id},
            {QStringLiteral("name"), community.name},
            {QStringLiteral("avatarUrl"), community.avatarUrl.value_or(QString())},
            {QStringLiteral("subtitle"), communitySubtitle(community)},
            {QStringLiteral("slug"), community.slug},
        });
    }
    return list;
}

QVariantList SearchPage::postIds() const
{
    QVariantList list;
    if (m_result) {
        for (const Post &post : m_result->posts)
            list.push_back(post.id);
    }
    return list;
}

bool SearchPage::hasMore() const
{
    // Not while page 1 of a new search runs: its result replaces this one.
    return m_result && !m_loading
           && (m_result->usersHasMore || m_result->communitiesHasMore || m_result->postsHasMore);
}

void SearchPage::clear()
{
    m_debounce.stop();
    if (!m_text.isEmpty()) {
        m_text.clear();
        emit textChanged();
    }
    search();
}

void SearchPage::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    search();
}

void SearchPage::search()
{
    const QString text = query();
    // Every search starts a new number, also the one that sends nothing:
    // an answer still on its way is then older than the field and is
    // dropped rather than shown once the field holds a text again.
    const quint64 number = ++m_requestSeq;
    if (text.size() < minimumLength) {
        m_result.reset();
        m_error.reset();
        m_loading = false;
        m_loadingMore = false;
        emit changed();
        return;
    }
    m_loading = true;
    m_loadingMore = false; // a page of the result being replaced is dropped
    m_error.reset();
    emit changed();
    run(number, text, m_type, 1);
}

void SearchPage::loadMore()
{
    if (!hasMore() || m_loadingMore)
        return;
    const quint64 number = ++m_requestSeq;
    m_loadingMore = true;
    m_error.reset();
    emit changed();
    run(number, m_resultQuery, m_resultType, int(m_result->currentPage) + 1);
}

Job<void> SearchPage::run(quint64 number, QString query, QString type, int page)
{
    std::optional<SearchResult> answer;
    std::exception_ptr failure;
    try {
        answer = co_await container().read(postsRepositoryProvider).search(query, page, type);
    } catch (...) {
        failure = std::current_exception();
    }
    if (number != m_requestSeq)
        co_return;
    if (failure) {
        m_error = ApiException::fromFailure(failure, failedText).message;
        // The error state shows only without results; over them, a toast.
        if (hasResults())
            showError(this, failure, failedText, kBriefToastMs);
    } else {
        container().read(postCacheProvider).putAll(answer->posts);
        if (page == 1 || !m_result) {
            m_result = std::move(answer);
            m_resultQuery = query;
            m_resultType = type;
        } else {
            merge(*answer);
        }
    }
    m_loading = false;
    m_loadingMore = false;
    emit changed();
}

void SearchPage::merge(const SearchResult &next)
{
    SearchResult merged = *m_result;
    appendNew(merged.users, next.users);
    appendNew(merged.communities, next.communities);
    appendNew(merged.posts, next.posts);
    for (auto it = next.mutualCounts.cbegin(); it != next.mutualCounts.cend(); ++it)
        merged.mutualCounts.insert(it.key(), it.value());
    merged.q = next.q;
    merged.type = next.type;
    merged.usersHasMore = next.usersHasMore;
    merged.communitiesHasMore = next.communitiesHasMore;
    merged.postsHasMore = next.postsHasMore;
    merged.currentPage = next.currentPage;
    m_result = std::move(merged);
}

void SearchPage::openUser(const QString &username)
{
    if (!username.isEmpty())
        navigator().push(AppRoutes::userPath(username));
}

void SearchPage::openCommunity(const QString &slug)
{
    if (!slug.isEmpty())
        navigator().push(AppRoutes::communityPath(slug));
}

} // namespace pelm
