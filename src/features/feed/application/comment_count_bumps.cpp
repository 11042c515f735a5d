/*
 * Adds each change to its thread's sum before signalling it, so a slot calling value() already
 * reads the new sum.
 */
#include "features/feed/application/comment_count_bumps.h"

namespace pelm {

void CommentCountBumps::bump(const CommentsSource &source, qint64 delta)
{
    m_sums[source] += delta;
    if (delta != 0)
        emit bumped(source, delta);
}

const Provider<CommentCountBumps> commentCountBumpsProvider{
    "commentCountBumps", [](ProviderContainer &) { return std::make_unique<CommentCountBumps>(); }, Lifetime::Account};

} // namespace pelm
