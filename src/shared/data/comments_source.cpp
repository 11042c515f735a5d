/*
 * Turns the name of a comment thread into a request path, an opening sort order and a diagnostic
 * string, and orders such names so that they can serve as keys. The path, the sort order and the
 * typed id getters choose by the exact, case-sensitive text in kind, so a new kind needs its own
 * branch in path(), which throws otherwise.
 */
#include "shared/data/comments_source.h"

#include "core/network/api_client.h"

#include <stdexcept>

namespace pelm {

namespace {

std::strong_ordering compareText(const QString &a, const QString &b)
{
    // QString::compare() gives a negative, zero or positive int; comparing that with 0 turns it
    // into an ordering, so -3 becomes less.
    return a.compare(b) <=> 0;
}

} // namespace

std::optional<qint64> CommentsSource::postId() const
{
    return kind == QLatin1String("post") ? id : std::nullopt;
}

std::optional<qint64> CommentsSource::discussionId() const
{
    return isDiscussion() ? id : std::nullopt;
}

QString CommentsSource::path() const
{
    // Both segments are prepared whatever the kind, and a photo has no slug while an article has
    // no id, hence the fallbacks instead of value(), which would throw.
    const QString number = pathSegment(id.value_or(0));
    const QString name = pathSegment(slug.value_or(QString()));
    if (kind == QLatin1String("post"))
        return QStringLiteral("/posts/") + number + QStringLiteral("/comments");
    if (kind == QLatin1String("discussion"))
        return QStringLiteral("/communities/") + name + QStringLiteral("/discussions/") + number + QStringLiteral("/replies");
    if (kind == QLatin1String("photo"))
        return QStringLiteral("/photos/") + number + QStringLiteral("/comments");
    if (kind == QLatin1String("reel"))
        return QStringLiteral("/reels/") + number + QStringLiteral("/comments");
    if (kind == QLatin1String("article"))
        return QStringLiteral("/articles/") + name + QStringLiteral("/comments");
    throw std::logic_error(("Неизвестный источник комментариев " + kind).toStdString());
}

QString CommentsSource::defaultSort() const
{
    return isDiscussion() || kind == QLatin1String("article") ? QStringLiteral("old") : QStringLiteral("new");
}

QString CommentsSource::toString() const
{
    return kind + QLatin1Char(':') + slug.value_or(QString()) + (id ? QString::number(*id) : QString());
}

std::strong_ordering CommentsSource::operator<=>(const CommentsSource &other) const
{
    if (const auto byKind = compareText(kind, other.kind); byKind != 0)
        return byKind;
    // An empty optional sorts before one that holds a value.
    if (const auto byId = id <=> other.id; byId != 0)
        return byId;
    // With presence settled here, the last line can dereference both slugs once it has checked its
    // own. An absent slug comes first, as false orders before true.
    if (slug.has_value() != other.slug.has_value())
        return slug.has_value() <=> other.slug.has_value();
    return slug ? compareText(*slug, *other.slug) : std::strong_ordering::equal;
}

} // namespace pelm
