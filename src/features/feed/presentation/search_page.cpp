/*
 * Searches people, communities and posts with one request and shows the answer as a single
 * sectioned list. Typing restarts a timer, whose end calls search(); choosing a kind or clearing
 * the field calls it directly. search() records the query and kind and refreshes the paged list,
 * which calls back into fetch() for each page and hands the answer over for the post cache. Two
 * pairs of query and kind are kept: the one last asked for and the one whose results are on
 * screen, so further pages continue the right search. view() then derives the screen's state from
 * the field, the timer and the list.
 */
#include "features/feed/presentation/search_page.h"

#include "core/navigation/app_routes.h"
#include "core/network/api_exception.h"
#include "core/utils/named_values.h"
#include "core/utils/text_format.h"
#include "core/widgets/feedback.h"
#include "posts/application/post_cache.h"
#include "posts/data/posts_repository.h"

#include <QSet>
#include <QVariantMap>

namespace pelm {

namespace {

constexpr Named<SearchHit::Section> kSectionNames[] = {
    {SearchHit::Section::users, "users"},
    {SearchHit::Section::communities, "communities"},
    {SearchHit::Section::posts, "posts"},
};

// Takes the map by value so that section and id can be added to the caller's fields. Post hits
// pass an empty map and end up with just these two.
SearchHit hitOf(SearchHit::Section section, qint64 id, QVariantMap view)
{
    view.insert(QStringLiteral("section"), nameOf(kSectionNames, section));
    view.insert(QStringLiteral("id"), id);
    return {section, id, std::move(view)};
}

} // namespace

SearchPage::SearchPage(QObject *parent)
    : ScreenModel(parent),
      m_hits({
          .load = [this](const ListCursor &c) { return fetch(c); },
          .failureText = failedText,
          .key = [](const SearchHit &hit) { return hit.key(); },
          .value = [](const SearchHit &hit) { return QVariant(hit.view); },
          .received =
              [this](const SearchAnswer &answer, const ListCursor &cursor) {
                  PostCache &posts = container().read(postCacheProvider);
                  if (!m_postHolds) {
                      // Made once, with the first answer, and before that answer's posts go into
                      // the cache. The function turns a row's key into a post id; rows of people
                      // and communities give nothing, so their ids are not mistaken for posts.
                      m_postHolds = std::make_unique<PostHolds>(*m_hits.model(), posts, [](qint64 key) {
                          return SearchHit::sectionOfKey(key) == SearchHit::Section::posts
                                     ? std::optional<qint64>(SearchHit::idOfKey(key))
                                     : std::nullopt;
                      });
                  }
                  posts.putAnswer(answer.result.posts, cursor.askedAt);
                  // The shown query moves on only when a first page arrives. With results for
                  // "кот" on screen and "котик" just typed, the button still asks for page 2 of
                  // "кот" until the new search starts.
                  if (cursor.kind == ListCursor::Kind::first) {
                      m_resultQuery = m_searchQuery;
                      m_resultType = m_searchType;
                  }
              },
          // Further pages come by the button alone.
          .pagingDistance = 0,
          .loadsAtOnce = false,
      })
{
    // Each start() begins the wait anew, so keystrokes at 0, 100 and 200 ms lead to one search at
    // 500 ms.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(300);
    connect(&m_debounce, &QTimer::timeout, this, &SearchPage::search);
    PagedListModel *results = m_hits.model();
    // A further page adds to the end of each section, not of the list.
    results->setSections([](qint64 key, const QVariant &) { return int(SearchHit::sectionOfKey(key)); });
    // Gives the row delegates the section's name, while setSections above groups the rows by its
    // number taken from the key.
    results->addRole("section", [](qint64, const QVariant &value) { return value.toMap().value(QStringLiteral("section")); });
    connect(results, &PagedListModel::stateChanged, this, &SearchPage::followResults);
}

SearchPage::~SearchPage() = default;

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
    // Changing the interval of a running timer makes it count again from this moment, so a waiting
    // search is put off by the new interval.
    m_debounce.setInterval(ms);
    emit changed();
}

QVariantList SearchPage::kinds()
{
    // The values after "all" match kSectionNames; the chosen one is passed to the repository as it
    // stands.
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

SearchPage::View SearchPage::view() const
{
    const PagedListModel &results = *m_hits.model();
    // The order of the checks decides. A text that is too short wins even over rows still in the
    // list, and rows win over a running load or a failure, so old results stay while a new search
    // runs.
    if (query().size() < minimumLength)
        return Prompt;
    if (results.count() > 0)
        return Results;
    // A search about to start counts as running, so "nothing found" never
    // flashes between a keystroke and its search, nor stands under a text it
    // was not found for.
    if (results.loading() || results.refreshing() || m_debounce.isActive() || results.generation() == 0)
        return Loading;
    if (results.error())
        return Failed;
    return Empty;
}

QString SearchPage::errorMessage() const
{
    return m_hits.model()->errorText();
}

QString SearchPage::emptyText() const
{
    // Names the text now in the field. view() does not answer Empty while the timer runs, so this
    // text is the one that was searched for.
    return QStringLiteral("По запросу «") + query() + QStringLiteral("» пусто. Попробуйте другое слово.");
}

QString SearchPage::userSubtitle(const User &user, qint64 mutualFriends)
{
    // Either part may be missing: the dot stands only between two parts, and a user with neither
    // gets an empty string.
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
    // Tests whether the number is known, not its value: a community with 0 members still shows its
    // count, while 0 mutual friends are left out of a user's subtitle.
    if (community.membersCount)
        parts << plural(*community.membersCount, QStringLiteral("участник"), QStringLiteral("участника"),
                        QStringLiteral("участников"));
    return parts.join(QStringLiteral(" · "));
}

// People, then communities, then posts, each in the answer's own order. A user absent from
// mutualCounts counts as having 0 mutual friends. Posts carry no fields because their content is
// read from the cache.
QList<SearchHit> SearchPage::hitsOf(const SearchResult &result)
{
    QList<SearchHit> hits;
    for (const User &user : result.users) {
        hits.append(hitOf(SearchHit::Section::users, user.id,
                          {{QStringLiteral("name"), user.name},
                           {QStringLiteral("avatarUrl"), user.avatarUrl.value_or(QString())},
                           {QStringLiteral("subtitle"), userSubtitle(user, result.mutualCounts.value(user.id))},
                           {QStringLiteral("username"), user.username.value_or(QString())}}));
    }
    for (const Community &community : result.communities) {
        hits.append(hitOf(SearchHit::Section::communities, community.id,
                          {{QStringLiteral("name"), community.name},
                           {QStringLiteral("avatarUrl"), community.avatarUrl.value_or(QString())},
                           {QStringLiteral("subtitle"), communitySubtitle(community)},
                           {QStringLiteral("slug"), community.slug}}));
    }
    for (const Post &post : result.posts)
        hits.append(hitOf(SearchHit::Section::posts, post.id, {}));
    return hits;
}

QList<SearchHit> SearchPage::hits(SearchHit::Section section) const
{
    // Rebuilds the hits from the list's keys, which hold both section and id; that keeps user 7
    // and post 7 apart in one list.
    QList<SearchHit> hits;
    const PagedListModel &results = *m_hits.model();
    for (qint64 key : results.ids()) {
        if (SearchHit::sectionOfKey(key) == section)
            hits.append({section, SearchHit::idOfKey(key), results.value(key).toMap()});
    }
    return hits;
}

bool SearchPage::loadingMore() const
{
    return m_hits.model()->loadingMore();
}

bool SearchPage::hasMore() const
{
    // Not while the first page of a new search runs: its result replaces
    // this one.
    const PagedListModel &results = *m_hits.model();
    return results.count() > 0 && !results.atEnd() && !results.refreshing() && !results.loading();
}

void SearchPage::clear()
{
    // Stopped first, so that a keystroke still waiting does not start a second search after the
    // one below. search() runs even when the field was already empty.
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
    // A choice is a single act, unlike typing, so it does not wait for the timer.
    search();
}

void SearchPage::search()
{
    const QString text = query();
    if (text.size() < minimumLength) {
        // Also drops an answer still on its way: it is older than the field
        // and is not shown once the field holds a text again.
        m_hits.clear();
        emit changed();
        return;
    }
    // Both are set before refresh(), because fetch() reads them when the list asks for the first
    // page.
    m_searchQuery = text;
    m_searchType = m_type;
    m_hits.refresh();
    emit changed();
}

void SearchPage::loadMore()
{
    if (hasMore())
        m_hits.loadMore();
}

// The cursor is taken by value: the coroutine goes on after the caller's reference may have ended,
// and a copy lives in its own frame.
Job<SearchAnswer> SearchPage::fetch(ListCursor cursor)
{
    const bool first = cursor.kind == ListCursor::Kind::first;
    // The posts it brings come into the cache; changes made while it is out
    // outlive it.
    const PostCache::Ask ask = container().read(postCacheProvider).ask(cursor.askedAt);
    SearchAnswer answer;
    answer.result = co_await container().read(postsRepositoryProvider).search(first ? m_searchQuery : m_resultQuery,
                                                                              cursor.page,
                                                                              first ? m_searchType : m_resultType);
    answer.data = hitsOf(answer.result);
    // One flag for the whole list: with people and communities exhausted but more posts left, the
    // button stays.
    answer.more = answer.result.usersHasMore || answer.result.communitiesHasMore || answer.result.postsHasMore;
    co_return answer;
}

// A failure over results on screen is told by a toast; without results the
// error state shows it.
void SearchPage::followResults()
{
    const PagedListModel &results = *m_hits.model();
    const bool error = results.error().has_value() || results.loadMoreError().has_value();
    // The list reports its state many times, so the toast comes only on the step from no error to
    // an error. A failure that stays is told once; after it clears, the next one is told again.
    // When both errors are set, the one of the first page is shown.
    if (error && !m_hadError && results.count() > 0)
        showError(this, results.error() ? *results.error() : *results.loadMoreError(), {}, kBriefToastMs);
    m_hadError = error;
    emit changed();
}

void SearchPage::openUser(const QString &username)
{
    // hitsOf gives an empty string for a user without a username, and such a row leads nowhere.
    if (!username.isEmpty())
        navigator().push(AppRoutes::userPath(username));
}

void SearchPage::openCommunity(const QString &slug)
{
    if (!slug.isEmpty())
        navigator().push(AppRoutes::communityPath(slug));
}

} // namespace pelm
