#pragma once

#include "engine_project.h"
#include "win32_window.h"

#include <pelm_engine_api.h>

#include <memory>

namespace pelm::host {

// The main window: starts the engine on the project when its window is made,
// hosts the engine's view, shows itself once the first frame is presented and
// ends the engine with the window.
class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const EngineProject &project);
    ~EngineWindow() override;

protected:
    bool onCreate() override;
    LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    void onDestroy() override;

private:
    struct ControllerDeleter {
        void operator()(PelmWinViewController *controller) const;
    };

    static void showOnFrame(void *self);

    EngineProject m_project;
    std::unique_ptr<PelmWinViewController, ControllerDeleter> m_controller;
};

} // namespace pelm::host
