/*
 * Holds the feed scope and signals when it really changes, storing the new value first so slots
 * read it.
 */
#include "posts/application/feed_scope.h"

namespace pelm {

void FeedScopeNotifier::setScope(const QString &scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit scopeChanged();
}

const Provider<FeedScopeNotifier> feedScopeProvider{
    "feedScope", [](ProviderContainer &) { return std::make_unique<FeedScopeNotifier>(); }, Lifetime::Account};

} // namespace pelm
