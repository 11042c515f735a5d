#include "features/friends/presentation/suggestions_strip.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/utils/text_format.h"
#include "core/widgets/feedback.h"
#include "features/friends/application/suggestions_controller.h"

namespace pelm {

void SuggestionsStripModel::onStart()
{
    m_suggestions = container().acquire(suggestionsProvider, std::monostate{});
    connect(m_suggestions->model(), &PagedListModel::stateChanged, this, &ScreenModel::changed);
    emit changed();
}

bool SuggestionsStripModel::shown() const
{
    // A list that failed before it ever came has no rows: nothing shows.
    return m_suggestions && m_suggestions->model()->count() > 0;
}

PagedListModel *SuggestionsStripModel::people() const
{
    return m_suggestions ? m_suggestions->model() : nullptr;
}

QString SuggestionsStripModel::lineOf(const User &user)
{
    if (const qint64 mutual = user.mutualFriendsCount.value_or(0); mutual > 0)
        return plural(mutual, QStringLiteral("общий друг"), QStringLiteral("общих друга"), QStringLiteral("общих друзей"));
    if (user.hasUsername())
        return *user.handle();
    return {};
}

void SuggestionsStripModel::openProfile(const QVariant &user)
{
    const User person = user.value<User>();
    if (person.hasUsername())
        navigator().push(AppRoutes::userPath(*person.username));
}

void SuggestionsStripModel::add(const QVariant &user)
{
    runAdd(user.value<User>());
}

Job<void> SuggestionsStripModel::runAdd(User user)
{
    const Handle<SuggestionsController> suggestions = m_suggestions;
    if (!suggestions || !user.hasUsername())
        co_return;
    // Told by the strip, not the card: the card has left by the time the
    // service answers.
    try {
        co_await suggestions->add(user);
    } catch (...) {
        if (!isCancellation(std::current_exception()))
            showError(this, std::current_exception());
        co_return;
    }
    showSnack(this, QStringLiteral("Заявка отправлена"));
}

void SuggestionsStripModel::showAll()
{
    navigator().go(QStringLiteral("/friends"));
}

} // namespace pelm
