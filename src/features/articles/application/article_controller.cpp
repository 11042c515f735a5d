/*
 * Holds one article and keeps it in step with the service, the open lists and the comment counts.
 * Answers of the service come in through set(), which corrects the comment count; local changes
 * come in through update(), which edits the held copy. Both end in show(), which outdates reloads
 * still under way, publishes the value and hands it to the open lists. A failed reload takes a
 * path of its own: it publishes the error beside the old article and leaves the lists alone.
 */
#include "features/articles/application/article_controller.h"

#include "features/articles/application/article_list_controller.h"
#include "features/articles/data/articles_repository.h"
#include "posts/application/comment_count_bumps.h"
#include "posts/data/comments_source.h"
#include "posts/data/engagement_repository.h"

namespace pelm {

namespace {

const QString kArticleType = QStringLiteral("article");

} // namespace

ArticleController::ArticleController(QString slug, ProviderContainer &container, ArticlesRepository &articles,
                                     EngagementRepository &engagement, CommentCountBumps *bumps, QObject *parent)
    : QObject(parent), m_slug(std::move(slug)), m_container(container), m_articles(articles), m_engagement(engagement)
{
    // Without a source of bumps the controller still works, but its count then moves only with the
    // answers it fetches.
    if (bumps)
        connect(bumps, &CommentCountBumps::bumped, this, &ArticleController::followBumps);
    // Nobody awaits this job, which is why reload() turns its failures into state instead of
    // raising them.
    reload();
}

void ArticleController::publishValue(AsyncValue<Article> value)
{
    m_value = std::move(value);
    emit changed();
}

Job<void> ArticleController::reload()
{
    // A newer reload also renews the basis, so of two that overlap only the later one may store
    // its answer or its error.
    const Latest::Ticket ticket = m_basis.renew();
    // Read before the request goes out, so that comments landing while it is under way can be told
    // from those the answer may count.
    const quint64 askedAt = ChangeClock::now();
    try {
        const Article article = co_await m_articles.show(m_slug);
        if (m_basis.isCurrent(ticket))
            set(article, askedAt);
    } catch (...) {
        const auto failure = std::current_exception();
        // A cancelled or outdated request says nothing about the article now shown, so the state
        // stays untouched.
        if (isCancellation(failure) || !m_basis.isCurrent(ticket))
            co_return;
        publishValue({AsyncStatus::error, m_value.value, failure});
    }
}

Job<void> ArticleController::publish()
{
    const quint64 askedAt = ChangeClock::now();
    const Article article = co_await m_articles.publish(m_slug);
    set(article, askedAt);
}

Job<void> ArticleController::remove()
{
    // Copied before the wait, since m_value may change during it. The id and the author are needed
    // afterwards to find the lists.
    const std::optional<Article> held = m_value.value;
    co_await m_articles.remove(m_slug);
    if (!held)
        co_return;
    for (ArticleListController *list : openListsOf(m_container, *held))
        list->remove(held->id);
}

Job<void> ArticleController::toggleBookmark()
{
    const std::optional<Article> held = m_value.value;
    if (!held)
        co_return;
    // The old flag is remembered, not the old article: putting back a whole copy would undo other
    // changes made during the wait.
    const bool was = held->isBookmarked;
    update([was](const Article &a) { return withEngagement(a, {.isBookmarked = !was}); });
    try {
        if (was)
            co_await m_engagement.unbookmark(kArticleType, held->id);
        else
            co_await m_engagement.bookmark(kArticleType, held->id);
    } catch (...) {
        update([was](const Article &a) { return withEngagement(a, {.isBookmarked = was}); });
        throw;
    }
}

Job<void> ArticleController::react(std::optional<QString> emoji)
{
    const std::optional<Article> held = m_value.value;
    if (!held)
        co_return;
    // The tap queue decides what to show and when to send. Its steps are applied to the article
    // held at that moment, not to the copy taken above.
    co_await m_reactions.tap(held->id, held->myReaction, std::move(emoji),
                             {.show = [this](const ReactionStep &step) {
                                  update([&step](const Article &a) { return step.on(a); });
                              },
                              .send = [this](std::optional<QString> sent, std::optional<QString>) {
                                  return m_engagement.react(EngagementTarget::article(m_slug), std::move(sent));
                              }});
}

void ArticleController::set(const Article &article, quint64 askedAt)
{
    show(m_comments.on(article, askedAt));
}

void ArticleController::show(const Article &article)
{
    // Comes before publishing, so a slot that answers changed() with a reload gets a ticket that
    // is still current afterwards.
    m_basis.renew();
    publishValue({AsyncStatus::data, article, nullptr});
    putInOpenLists(m_container, article);
}

void ArticleController::update(const std::function<Article(const Article &)> &change)
{
    if (m_value.value)
        show(change(*m_value.value));
}

void ArticleController::followBumps(const CommentsSource &source, quint64 sentAt, qint64 delta)
{
    // The signal carries the bumps of every source, so those for other kinds or slugs are passed
    // over.
    if (source.kind != CommentsSource::Kind::article || source.slug != m_slug)
        return;
    // Also when the article here counts the comment already: an open list
    // that read it before the comment went out takes the count from here.
    const qint64 move = m_comments.landed(sentAt, delta);
    update([this, move](const Article &a) { return m_comments.moved(a, move); });
}

const Family<ArticleController, QString> articleProvider{
    "article",
    [](ProviderContainer &c, const QString &slug) {
        return std::make_unique<ArticleController>(slug, c, c.read(articlesRepositoryProvider),
                                                   c.read(engagementRepositoryProvider),
                                                   &c.read(commentCountBumpsProvider));
    },
    true, Lifetime::Account};

} // namespace pelm
