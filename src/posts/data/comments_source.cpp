/*
 * Translates the identity of a comment thread between the words views use, the service's paths and
 * a sortable key. One name table serves both fromName and kindName, so the two directions agree.
 * path relies on the id or slug its kind needs being set, as the named factories and fromName do.
 */
#include "posts/data/comments_source.h"

#include "core/network/api_client.h"
#include "core/utils/named_values.h"

namespace pelm {

namespace {

// QString::compare gives a negative, zero or positive int; comparing that with 0 turns it into a
// strong ordering.
std::strong_ordering compareText(const QString &a, const QString &b)
{
    return a.compare(b) <=> 0;
}

constexpr Named<CommentsSource::Kind> kCommentKindNames[] = {
    {CommentsSource::Kind::post, "post"},
    {CommentsSource::Kind::discussion, "discussion"},
    {CommentsSource::Kind::photo, "photo"},
    {CommentsSource::Kind::reel, "reel"},
    {CommentsSource::Kind::article, "article"},
};

} // namespace

std::optional<CommentsSource> CommentsSource::fromName(const QString &kind, qint64 id, const QString &slug)
{
    const auto named = valueNamed(kCommentKindNames, kind);
    if (!named)
        return std::nullopt;
    // A value the kind does not take is dropped, so it cannot make two names of one thread differ:
    // "post" with 42 and "walks" keeps only the id, "article" keeps only the slug, and
    // "discussion" keeps both.
    const bool bySlug = *named == Kind::discussion || *named == Kind::article;
    const bool byId = *named != Kind::article;
    return CommentsSource{*named, byId ? std::optional<qint64>(id) : std::nullopt,
                          bySlug ? std::optional<QString>(slug) : std::nullopt};
}

QString CommentsSource::kindName() const
{
    return nameOf(kCommentKindNames, kind);
}

std::optional<qint64> CommentsSource::postId() const
{
    return kind == Kind::post ? id : std::nullopt;
}

std::optional<qint64> CommentsSource::discussionId() const
{
    return isDiscussion() ? id : std::nullopt;
}

QString CommentsSource::path() const
{
    // The fallbacks avoid dereferencing an absent part; a kind that lacks a part does not use it
    // below.
    const QString number = pathSegment(id.value_or(0));
    const QString name = pathSegment(slug.value_or(QString()));
    switch (kind) {
    case Kind::post:
        return QStringLiteral("/posts/") + number + QStringLiteral("/comments");
    case Kind::discussion:
        return QStringLiteral("/communities/") + name + QStringLiteral("/discussions/") + number + QStringLiteral("/replies");
    case Kind::photo:
        return QStringLiteral("/photos/") + number + QStringLiteral("/comments");
    case Kind::reel:
        return QStringLiteral("/reels/") + number + QStringLiteral("/comments");
    case Kind::article:
        return QStringLiteral("/articles/") + name + QStringLiteral("/comments");
    }
    // The cases cover the whole enum. A new kind needs its own case, since reaching this point is
    // undefined behaviour.
    Q_UNREACHABLE();
}

QString CommentsSource::defaultSort() const
{
    return isDiscussion() || kind == Kind::article ? QStringLiteral("old") : QStringLiteral("new");
}

QString CommentsSource::toString() const
{
    return kindName() + QLatin1Char(':') + slug.value_or(QString()) + (id ? QString::number(*id) : QString());
}

std::strong_ordering CommentsSource::operator<=>(const CommentsSource &other) const
{
    if (const auto byKind = kind <=> other.kind; byKind != 0)
        return byKind;
    if (const auto byId = id <=> other.id; byId != 0)
        return byId;
    // Presence is settled first, so below this either both slugs exist or neither does, and
    // dereferencing the other one is valid. An absent slug sorts before an empty one.
    if (slug.has_value() != other.slug.has_value())
        return slug.has_value() <=> other.slug.has_value();
    return slug ? compareText(*slug, *other.slug) : std::strong_ordering::equal;
}

} // namespace pelm
