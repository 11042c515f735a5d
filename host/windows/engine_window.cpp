#include "engine_window.h"

#include "plugin_registrant.h"

namespace pelm::host {

EngineWindow::EngineWindow(const EngineProject &project)
    : m_project(project)
{
}

// A controller left from a failed start goes with the object.
EngineWindow::~EngineWindow() = default;

bool EngineWindow::onCreate()
{
    if (!Win32Window::onCreate())
        return false;

    const RECT frame = clientArea();
    std::vector<const char *> arguments;
    const PelmWinProject description = describeProject(m_project, arguments);
    m_controller.reset(pelm_win_controller_create(frame.right - frame.left, frame.bottom - frame.top,
                                                  pelm_win_engine_create(&description)));
    PelmWinEngine *engine = m_controller ? pelm_win_controller_engine(m_controller.get()) : nullptr;
    PelmWinView *view = m_controller ? pelm_win_controller_view(m_controller.get()) : nullptr;
    if (engine == nullptr || view == nullptr)
        return false;

    registerPlugins(engine);
    setChildContent(pelm_win_view_window(view));
    // The window stays hidden until the application has drawn something.
    pelm_win_engine_on_next_frame(engine, &EngineWindow::showOnFrame, this);
    pelm_win_controller_force_redraw(m_controller.get());
    return true;
}

void EngineWindow::showOnFrame(void *self)
{
    static_cast<EngineWindow *>(self)->show();
}

LRESULT EngineWindow::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (m_controller) {
        LRESULT result = 0;
        if (pelm_win_controller_handle_top_level_message(m_controller.get(), window, message, wparam, lparam,
                                                         &result))
            return result;
        // The hook may have ended the controller; a failed start leaves one
        // without an engine.
        PelmWinEngine *engine = m_controller ? pelm_win_controller_engine(m_controller.get()) : nullptr;
        if (message == WM_FONTCHANGE && engine != nullptr)
            pelm_win_engine_reload_system_fonts(engine);
    }
    return Win32Window::messageHandler(window, message, wparam, lparam);
}

void EngineWindow::onDestroy()
{
    // reset clears the field before the engine ends, so messages sent while
    // it ends go straight to the base handler.
    m_controller.reset();
    Win32Window::onDestroy();
}

} // namespace pelm::host
