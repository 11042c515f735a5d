#pragma once

#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"
#include "core/utils/poll_scheduler.h"

#include <QObject>
#include <QString>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace pelm {

class PostListController;
class PostsRepository;

// How many posts arrived in a feed scope above the newest one shown: asked
// for every minute while the feed is on screen, as a topic of the poll
// scheduler, and back to 0 whenever a load of the feed's first page ends
// with the feed loaded. A count asked for before such a reset (or before the
// pill was tapped) belongs to what the feed showed then and is dropped.
class FeedNewCountController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A new-post counter comes from feedNewCountProvider.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Whether the feed is on screen; the counter asks only then.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    static inline const QString topicName = QStringLiteral("newPosts");
    static constexpr std::chrono::milliseconds defaultInterval{60000};

    // Follows `feed`, the list of the scope's feed, which it keeps alive.
    FeedNewCountController(QString scope, PostsRepository &repository, Handle<PostListController> feed,
                           PollScheduler &scheduler, std::chrono::milliseconds interval = defaultInterval,
                           QObject *parent = nullptr);

    const QString &scope() const { return m_scope; }
    int count() const { return m_count; }
    bool shown() const { return m_shown; }
    // The first ask comes one interval after the feed is shown, not at once.
    void setShown(bool shown);
    PollTopic *topic() const { return m_topic; }

    // Asks once, unless the feed is empty or an ask runs already. A failure
    // passes on (the topic then waits longer) and keeps the count.
    Job<void> check();
    Q_INVOKABLE void reset();

signals:
    void countChanged();
    void shownChanged();

private:
    void followFeed();
    void setCount(int count);

    QString m_scope;
    PostsRepository &m_repository;
    Handle<PostListController> m_feed;
    QPointer<PollTopic> m_topic;
    int m_count = 0;
    bool m_shown = true;
    bool m_feedLoading = false;
    bool m_checking = false;
    // Renewed by every reset: an answer asked for before one is dropped.
    Latest m_basis;
};

// Per account and scope; lives while the feed screen holds it, and its timer
// with it.
extern const Family<FeedNewCountController, QString> feedNewCountProvider;

} // namespace pelm
