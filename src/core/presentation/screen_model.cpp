/*
 * Ties a model to its screen: the constructor takes the shared container and navigator, and
 * start() lets onStart() run once.
 */
#include "core/presentation/screen_model.h"

#include "core/navigation/navigator.h"
#include "core/widgets/dialogs.h"

#include <QQuickItem>

namespace pelm {

ScreenModel::ScreenModel(QObject *parent)
    : QObject(parent), m_container(&ProviderContainer::instance()),
      m_navigator(&ProviderContainer::instance().read(navigatorProvider))
{
}

ScreenModel::~ScreenModel() = default;

QQuickItem *ScreenModel::view() const
{
    return qobject_cast<QQuickItem *>(parent());
}

void ScreenModel::start()
{
    if (m_started)
        return;
    // Set first, so a start() from within onStart() returns at once.
    m_started = true;
    onStart();
}

void ScreenModel::confirmThen(const QVariantMap &options, std::function<void()> then)
{
    // A result that does not convert to true, an invalid one included, skips `then`.
    Dialogs::confirmDialog(view(), options, this, [then = std::move(then)](const QVariant &result) {
        if (result.toBool())
            then();
    });
}

} // namespace pelm
