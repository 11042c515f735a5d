#pragma once

#include "core/providers/provider_container.h"

#include <QHash>
#include <QHashFunctions>
#include <QObject>
#include <QString>

#include <optional>

namespace pelm {

// Names one comment thread: the kind of item ("post", "discussion", "photo",
// "reel", "article"), its id (all but articles) and a slug (the community's
// for a discussion, the article's for an article).
struct CommentsSource {
    QString kind;
    std::optional<qint64> id;
    std::optional<QString> slug;

    bool operator==(const CommentsSource &) const = default;
};

inline size_t qHash(const CommentsSource &source, size_t seed = 0)
{
    return qHashMulti(seed, source.kind, source.id.value_or(-1), source.id.has_value(), source.slug.value_or(QString()),
                      source.slug.has_value());
}

// How far the comment counts of photos, reels and articles moved since the
// session began, by thread: the screens showing such an item add the change
// to the count they loaded. (A post's count lives in the post cache.)
class CommentCountBumps : public QObject {
    Q_OBJECT
public:
    explicit CommentCountBumps(QObject *parent = nullptr) : QObject(parent) {}

    // The running sum for the thread, 0 when nothing was reported.
    qint64 value(const CommentsSource &source) const { return m_sums.value(source); }
    // A comment added (+1) or deleted (−1) in the thread.
    void bump(const CommentsSource &source, qint64 delta);

signals:
    // The thread's sum moved by `delta` (never 0).
    void bumped(const pelm::CommentsSource &source, qint64 delta);

private:
    QHash<CommentsSource, qint64> m_sums;
};

// Per account: counts of another session mean nothing.
extern const Provider<CommentCountBumps> commentCountBumpsProvider;

} // namespace pelm
