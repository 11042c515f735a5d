#pragma once

#include "core/models/post.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace pelm {

class PostActions;

// The poll of a post as its card shows it, and the vote in progress. The
// poll itself always comes from the post handed in (the cached one): a vote
// goes through PostActions, which stores the service's answer, and the card
// hands the new post back. Only the answers ticked before "Проголосовать"
// and the busy flag live here, and both outlast a new poll record.
class PollViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A pelm::Post.
    Q_PROPERTY(QVariant post READ postValue WRITE setPostValue NOTIFY changed)
    // The theme is dark: picks the background's colours.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)

    Q_PROPERTY(bool hasBackground READ hasBackground NOTIFY changed)
    // The three gradient colours of the background, top-left to bottom-right.
    Q_PROPERTY(QVariantList gradient READ gradient NOTIFY changed)
    // The text colour on the background; invalid without one (the theme's).
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(bool resultsShown READ resultsShown NOTIFY changed)
    // One map per option: {id, text, selected, mine, percent}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool rowsEnabled READ rowsEnabled NOTIFY changed)
    Q_PROPERTY(bool multiple READ multiple NOTIFY changed)
    Q_PROPERTY(bool voteShown READ voteShown NOTIFY changed)
    Q_PROPERTY(bool voteEnabled READ voteEnabled NOTIFY changed)
    Q_PROPERTY(QString voteLabel READ voteLabel NOTIFY changed)
    Q_PROPERTY(QString votersText READ votersText NOTIFY changed)
    Q_PROPERTY(bool retractShown READ retractShown NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit PollViewModel(QObject *parent = nullptr);
    // Tests hand in the actions; QML takes the account's.
    PollViewModel(Guarded<PostActions> actions, QObject *parent = nullptr);
    ~PollViewModel() override;

    Post post() const { return m_post; }
    void setPost(const Post &post);
    QVariant postValue() const { return QVariant::fromValue(m_post); }
    void setPostValue(const QVariant &post) { setPost(qvariant_cast<Post>(post)); }
    bool dark() const { return m_dark; }
    void setDark(bool dark);

    bool hasBackground() const;
    QVariantList gradient() const;
    QColor foreground() const;
    QString headline() const;
    QString question() const { return poll().question; }
    bool resultsShown() const { return poll().resultsVisible; }
    QVariantList rows() const;
    bool rowsEnabled() const { return !poll().isClosed && !m_busy; }
    bool multiple() const { return poll().multiple; }
    bool voteShown() const;
    bool voteEnabled() const { return !m_selected.isEmpty() && !m_busy; }
    QString voteLabel() const;
    QString votersText() const;
    bool retractShown() const { return poll().voted && !poll().isClosed; }
    bool busy() const { return m_busy; }
    // The ticked answers, in the order they were ticked.
    QList<qint64> selected() const { return m_selected; }

    // A tap on an answer: votes at once in a single-choice poll (and in any
    // poll already voted in), ticks or unticks in a multiple-choice one.
    Q_INVOKABLE void tapOption(double optionId, QQuickItem *context = nullptr);
    // Sends every ticked answer in one vote.
    Q_INVOKABLE void submit(QQuickItem *context = nullptr);
    Q_INVOKABLE void retract(QQuickItem *context = nullptr);

signals:
    void changed();

private:
    Poll poll() const { return m_post.pollOrEmpty(); }
    Job<void> run(Job<void> action, QPointer<QQuickItem> context);

    Guarded<PostActions> m_actions;
    Post m_post;
    // The post shown: the end of a vote for another one is not ours.
    Latest m_shownPost;
    bool m_dark = false;
    QList<qint64> m_selected;
    bool m_busy = false;
};

} // namespace pelm
