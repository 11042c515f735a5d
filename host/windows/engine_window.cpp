#include "engine_window.h"

#include "engine_library.h"
#include "plugin_registrant.h"

namespace pelm::host {

void EngineWindow::ControllerDeleter::operator()(PelmWinViewController *controller) const
{
    engineLibrary().pelm_win_controller_destroy(controller);
}

EngineWindow::EngineWindow(const EngineProject &project)
    : m_project(project)
{
}

// A controller left from a failed start, or from a loop that ended without a
// close, goes with the object. reset() clears the field before the engine
// ends, so the messages its end sends to the window (its view window goes)
// reach the base handler, never a controller half taken down.
EngineWindow::~EngineWindow()
{
    m_controller.reset();
}

bool EngineWindow::onCreate()
{
    if (!Win32Window::onCreate())
        return false;

    const EngineLibrary &api = engineLibrary();
    const RECT frame = clientArea();
    std::vector<const char *> arguments;
    const PelmWinProject description = describeProject(m_project, arguments);
    m_controller.reset(api.pelm_win_controller_create(frame.right - frame.left, frame.bottom - frame.top,
                                                      api.pelm_win_engine_create(&description)));
    PelmWinEngine *engine = m_controller ? api.pelm_win_controller_engine(m_controller.get()) : nullptr;
    PelmWinView *view = m_controller ? api.pelm_win_controller_view(m_controller.get()) : nullptr;
    if (engine == nullptr || view == nullptr)
        return false;

    registerPlugins(engine);
    setChildContent(api.pelm_win_view_window(view));
    // The window stays hidden until the application has drawn something.
    api.pelm_win_engine_on_next_frame(engine, &EngineWindow::showOnFrame, this);
    api.pelm_win_controller_force_redraw(m_controller.get());
    return true;
}

void EngineWindow::showOnFrame(void *self)
{
    static_cast<EngineWindow *>(self)->show();
}

LRESULT EngineWindow::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (m_controller) {
        const EngineLibrary &api = engineLibrary();
        LRESULT result = 0;
        if (api.pelm_win_controller_handle_top_level_message(m_controller.get(), window, message, wparam, lparam,
                                                             &result))
            return result;
        // The hook may have ended the controller; a failed start leaves one
        // without an engine.
        PelmWinEngine *engine = m_controller ? api.pelm_win_controller_engine(m_controller.get()) : nullptr;
        if (message == WM_FONTCHANGE && engine != nullptr)
            api.pelm_win_engine_reload_system_fonts(engine);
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
