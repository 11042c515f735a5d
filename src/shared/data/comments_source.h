#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

namespace pelm {

// Names one comment thread: the kind of item ("post", "discussion", "photo",
// "reel", "article"), its id (all but articles) and a slug (the community's
// for a discussion, the article's for an article).
struct CommentsSource {
    QString kind;
    std::optional<qint64> id;
    std::optional<QString> slug;

    static CommentsSource post(qint64 id) { return {QStringLiteral("post"), id, std::nullopt}; }
    static CommentsSource discussion(const QString &communitySlug, qint64 id)
    {
        return {QStringLiteral("discussion"), id, communitySlug};
    }
    static CommentsSource photo(qint64 id) { return {QStringLiteral("photo"), id, std::nullopt}; }
    static CommentsSource reel(qint64 id) { return {QStringLiteral("reel"), id, std::nullopt}; }
    static CommentsSource article(const QString &slug) { return {QStringLiteral("article"), std::nullopt, slug}; }

    std::optional<qint64> postId() const;
    std::optional<qint64> discussionId() const;
    bool isDiscussion() const { return kind == QLatin1String("discussion"); }

    // The thread's path on the service, the slug as one encoded segment;
    // a std::logic_error for a kind that has no thread.
    QString path() const;
    // The order a thread opens in: discussions and articles read as a
    // conversation, oldest first; everything else newest first.
    QString defaultSort() const;
    // "post:42", "discussion:walks3": for diagnostics only.
    QString toString() const;

    bool operator==(const CommentsSource &) const = default;
    // Any order will do; threads key a provider family.
    std::strong_ordering operator<=>(const CommentsSource &other) const;
};

inline size_t qHash(const CommentsSource &source, size_t seed = 0)
{
    return qHashMulti(seed, source.kind, source.id.value_or(-1), source.id.has_value(), source.slug.value_or(QString()),
                      source.slug.has_value());
}

} // namespace pelm

Q_DECLARE_METATYPE(pelm::CommentsSource)
