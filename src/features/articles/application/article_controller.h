#pragma once

#include "core/models/article.h"
#include "core/models/async_value.h"
#include "core/models/reaction_taps.h"
#include "core/models/record_count_moves.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"
#include "posts/application/comment_count_bumps.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace pelm {

class ArticlesRepository;
class CommentCountBumps;
class EngagementRepository;
struct CommentsSource;

// One article by its slug, loaded when made. Every change it makes goes to
// the open lists that hold the article too, and comments written or deleted
// under it move its comment count, once whichever answer brings the article
// (CountedRecord): the open lists take the count shown here.
class ArticleController : public QObject {
    Q_OBJECT
public:
    ArticleController(QString slug, ProviderContainer &container, ArticlesRepository &articles,
                      EngagementRepository &engagement, CommentCountBumps *bumps, QObject *parent = nullptr);

    const QString &slug() const { return m_slug; }
    const AsyncValue<Article> &value() const { return m_value; }
    // The article on screen: the data, or the one kept while reloading or
    // after a failed reload.
    std::optional<Article> article() const { return m_value.value; }

    // Fetches the article again; the one shown stays meanwhile, and a failure
    // is kept in the state with it. A change made meanwhile (a publish, an
    // edit, a toggle) is newer than the answer, which is then dropped.
    Job<void> reload();
    // Raise their failures; the state is unchanged then.
    Job<void> publish();
    // Drops the article from every open list once the service agreed.
    Job<void> remove();
    // Optimistic: the change shows at once, and a failure puts back only the
    // field the toggle changed before it is raised again.
    Job<void> toggleBookmark();
    // Optimistic too; the taps go to the service one after another
    // (ReactionTaps), and a failure moves back only its own tap.
    Job<void> react(std::optional<QString> emoji);

    // Stores the article of an answer asked at `askedAt` (ChangeClock, when
    // its request went out), its comment count moved by the comments it
    // cannot count, and puts it into every open list that holds it.
    void set(const Article &article, quint64 askedAt);
    // The held article changed by `change`; nothing when none is held.
    void update(const std::function<Article(const Article &)> &change);

signals:
    void changed();

private:
    void followBumps(const CommentsSource &source, quint64 sentAt, qint64 delta);
    void publishValue(AsyncValue<Article> value);
    // Stores the article as it is and puts it into the open lists.
    void show(const Article &article);

    QString m_slug;
    ProviderContainer &m_container;
    ArticlesRepository &m_articles;
    EngagementRepository &m_engagement;
    AsyncValue<Article> m_value;
    // Every change of the held article renews it: a reload asked before
    // brings an older copy.
    Latest m_basis;
    // Comments written and deleted under it, for answers asked before.
    CountedRecord<Article> m_comments{&Article::commentsCount, kCountCeiling};
    ReactionTaps m_reactions;
};

// Per account; lives while a view shows the article.
extern const Family<ArticleController, QString> articleProvider;

} // namespace pelm
