#pragma once

#include "core/models/async_value.h"
#include "core/models/community.h"
#include "core/models/loaded_record.h"
#include "core/models/record_count_moves.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace pelm {

class CommentCountBumps;
class CommunitiesRepository;
struct CommentsSource;

// One discussion or one event: its community's slug and its id.
using CommunityRecordKey = std::pair<QString, qint64>;

// One discussion of a community, for its page, its edit form and its reply
// thread; loaded when made. Nothing changes before the service answers;
// every new version it receives goes into the community's discussions list
// too, where that list is open, in the same place. Replies added or deleted
// in its thread move its reply count, once whichever answer brings the
// discussion (CountedRecord).
class DiscussionController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A discussion comes from discussionProvider.")
    Q_PROPERTY(QString slug READ slug CONSTANT)
    Q_PROPERTY(qint64 discussionId READ discussionId CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasDiscussion READ hasDiscussion NOTIFY stateChanged)
    Q_PROPERTY(pelm::Discussion discussion READ discussionOrEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(int errorStatus READ errorStatus NOTIFY stateChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить тему.");
    // Far above any real thread, and still exact as a number in QML.
    static constexpr qint64 maxReplies = qint64(1) << 30;

    DiscussionController(QString slug, qint64 id, CommunitiesRepository &repository, ProviderContainer &container,
                         CommentCountBumps *bumps, QObject *parent = nullptr);

    const QString &slug() const { return m_slug; }
    qint64 discussionId() const { return m_id; }
    const AsyncValue<Discussion> &state() const { return m_discussion.state(); }
    // The discussion held: the data, or the one kept over a reload or a
    // failed reload. Raises the failure of a first load that failed.
    std::optional<Discussion> current() const { return m_discussion.current(); }

    bool loading() const { return state().isLoading(); }
    bool hasDiscussion() const { return state().hasValue(); }
    Discussion discussionOrEmpty() const { return state().value.value_or(Discussion()); }
    bool hasError() const { return state().hasError(); }
    std::optional<ApiException> error() const { return m_discussion.error(); }
    QString errorMessage() const { return m_discussion.errorMessage(); }
    int errorStatus() const { return m_discussion.errorStatus(); }

    // Shows loading over the discussion held, then the new one or the
    // failure. Never fails; a change answered meanwhile wins over its
    // answer, a reply count moved meanwhile does not (it counts by when the
    // reload was asked).
    Job<void> reload() { return m_discussion.load(); }
    // Each raises its failure and leaves everything as it was.
    Job<void> edit(QString title, QString body);
    Job<void> setClosed(bool closed);
    Job<void> setPinned(bool pinned);
    // Deletes it and drops it from the open list; its own state stays (the
    // page leaves).
    Job<void> deleteDiscussion();
    // The reply count moved by `delta` (kept between 0 and maxReplies) by a
    // request that went out at `sentAt` (CountMoves::sent): the discussion
    // shown moves, unless it was read after that moment, and so does the one
    // that a load asked before brings; the open list takes the count shown.
    // A reply added also makes now the time of the last reply. A reload on
    // its way still lands.
    void bumpReplies(quint64 sentAt, qint64 delta);

signals:
    void stateChanged();

private:
    void set(const Discussion &discussion);
    // The open list of the community shows this version too.
    void replaceInList(const Discussion &discussion);
    void followBumps(const CommentsSource &source, quint64 sentAt, qint64 delta);
    // The answer of a change that went out at `askedAt`, shown.
    void setAnswer(const Discussion &answer, quint64 askedAt);

    QString m_slug;
    qint64 m_id;
    CommunitiesRepository &m_repository;
    ProviderContainer &m_container;
    LoadedRecord<Discussion> m_discussion;
    // Replies written and deleted in its thread, for answers asked before.
    CountedRecord<Discussion> m_replies{&Discussion::repliesCount, maxReplies};
    // Set when the session ends: an answer that comes later belongs to
    // nobody's lists, not even to lists of the same name of the next session.
    bool m_sessionEnded = false;
};

// Keyed by (community slug, discussion id). Per account; lives while a view
// watches it.
extern const Family<DiscussionController, CommunityRecordKey> discussionProvider;

} // namespace pelm
