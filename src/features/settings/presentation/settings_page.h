#pragma once

#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/models/async_value.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace pelm {

// What a page shows for the state of one of the account's controllers.
inline PageState pageStateOf(AsyncStatus status)
{
    switch (status) {
    case AsyncStatus::loading:
        return PageState::loading;
    case AsyncStatus::error:
        return PageState::failed;
    case AsyncStatus::data:
        break;
    }
    return PageState::ready;
}

// One of the account's controllers as a settings page follows it. The page
// takes it once, when it starts (taking it begins its first load), and
// never again: after the session has ended the page shows nothing rather
// than load another account's data. Until then, and once it has gone, the
// page is loading.
template<class Controller>
class FollowedController {
public:
    using Value = std::remove_cvref_t<decltype(std::declval<const Controller &>().state().value)>;

    // Calls `changed` at once, as the page now shows what the controller
    // holds, and on each change of the controller's state.
    void follow(ScreenModel &page, const Provider<Controller> &provider, std::function<void()> changed)
    {
        m_controller = &page.container().read(provider);
        QObject::connect(m_controller.data(), &Controller::stateChanged, &page, changed);
        changed();
    }

    Controller *get() const { return m_controller.data(); }
    PageState state() const { return m_controller ? pageStateOf(m_controller->state().status) : PageState::loading; }
    QString errorMessage() const { return m_controller ? m_controller->errorMessage() : QString(); }
    // The data held now: none while loading without it, after a failed first
    // load, or once the session has ended.
    Value value() const { return m_controller ? m_controller->state().value : Value(); }
    // Loads again; the controller keeps the outcome, so it never fails.
    void reload() const
    {
        if (m_controller)
            m_controller->reload();
    }

private:
    QPointer<Controller> m_controller;
};

} // namespace pelm
