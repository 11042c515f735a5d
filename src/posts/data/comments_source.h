#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

namespace pelm {

// Names one comment thread: the kind of item, its id (all but articles) and
// a slug (the community's for a discussion, the article's for an article).
struct CommentsSource {
    enum class Kind { post, discussion, photo, reel, article };

    Kind kind = Kind::post;
    std::optional<qint64> id;
    std::optional<QString> slug;

    static CommentsSource post(qint64 id) { return {Kind::post, id, std::nullopt}; }
    static CommentsSource discussion(const QString &communitySlug, qint64 id)
    {
        return {Kind::discussion, id, communitySlug};
    }
    static CommentsSource photo(qint64 id) { return {Kind::photo, id, std::nullopt}; }
    static CommentsSource reel(qint64 id) { return {Kind::reel, id, std::nullopt}; }
    static CommentsSource article(const QString &slug) { return {Kind::article, std::nullopt, slug}; }
    // The thread a view names by its kind's word ("post", "discussion",
    // "photo", "reel", "article") with the id and slug that kind takes;
    // none for any other word.
    static std::optional<CommentsSource> fromName(const QString &kind, qint64 id, const QString &slug);
    // The kind's word, as views name it.
    QString kindName() const;

    std::optional<qint64> postId() const;
    std::optional<qint64> discussionId() const;
    bool isDiscussion() const { return kind == Kind::discussion; }

    // The thread's path on the service, the slug as one encoded segment.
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
    return qHashMulti(seed, int(source.kind), source.id.value_or(-1), source.id.has_value(), source.slug.value_or(QString()),
                      source.slug.has_value());
}

} // namespace pelm

Q_DECLARE_METATYPE(pelm::CommentsSource)
