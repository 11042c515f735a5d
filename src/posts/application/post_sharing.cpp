/*
 * Keeps one process-wide sharing callback in a function-local static, which installPostSharer
 * replaces and sharePost calls only when it is non-empty.
 */
#include "posts/application/post_sharing.h"

#include "core/models/post.h"

#include <utility>

namespace pelm {

namespace {

PostSharer &installed()
{
    static PostSharer sharer;
    return sharer;
}

} // namespace

void installPostSharer(PostSharer sharer)
{
    installed() = std::move(sharer);
}

void sharePost(QQuickItem *context, const Post &post, const QObject *owner)
{
    if (const PostSharer &sharer = installed())
        sharer(context, post, owner);
}

} // namespace pelm
