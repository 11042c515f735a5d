#include "engine_library.h"
#include "engine_project.h"
#include "engine_window.h"
#include "host_utils.h"

#include <memory>
#include <objbase.h>
#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Nothing starts without the engine's library; looked for here rather
    // than by the system's loader, its absence ends the start quietly.
    if (pelm::host::loadEngineLibrary() == nullptr)
        return 1;

    // Diagnostics reach the console the program was started from; under a
    // debugger without one, a console of its own.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        pelm::host::createConsole();

    // Dialogs and the shell's services need a single-threaded apartment; the
    // start goes on without one.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    pelm::host::EngineProject project = pelm::host::projectOverData();
    project.arguments = pelm::host::argumentList();

    auto window = std::make_unique<pelm::host::EngineWindow>(project);
    if (!window->create(L"Пелм", {10, 10}, {1280, 720})) {
        window.reset();
        return 1;
    }
    window->setQuitOnClose(true);

    // GetMessageW answers -1 on failure: that ends the loop too.
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    // After a close the engine has already ended with the window; a loop ended
    // otherwise still has both, and they go before the apartment does.
    window.reset();
    ::CoUninitialize();
    return 0;
}
