#pragma once

#include <pelm_engine_api.h>

namespace pelm::host {

// Every function of the engine's Windows library that the host calls.
#define PELM_ENGINE_FUNCTIONS(X)                                                                                    \
    X(pelm_win_engine_create)                                                                                      \
    X(pelm_win_engine_destroy)                                                                                     \
    X(pelm_win_engine_registrar)                                                                                   \
    X(pelm_win_engine_on_next_frame)                                                                               \
    X(pelm_win_engine_reload_system_fonts)                                                                         \
    X(pelm_win_controller_create)                                                                                  \
    X(pelm_win_controller_destroy)                                                                                 \
    X(pelm_win_controller_engine)                                                                                  \
    X(pelm_win_controller_view)                                                                                    \
    X(pelm_win_controller_force_redraw)                                                                            \
    X(pelm_win_controller_handle_top_level_message)                                                                \
    X(pelm_win_view_window)                                                                                        \
    X(pelm_win_monitor_dpi)                                                                                        \
    X(pelm_win_resync_output_streams)

// The engine's Windows library, loaded while the program runs rather than
// by the system's loader before it starts: a library that is missing, or
// that lacks one of these functions, ends the start with exit code 1 and no
// window, not with the loader's error dialog.
struct EngineLibrary {
#define PELM_ENGINE_POINTER(name) decltype(&::name) name = nullptr;
    PELM_ENGINE_FUNCTIONS(PELM_ENGINE_POINTER)
#undef PELM_ENGINE_POINTER
};

// The file of the library, beside the executable.
inline constexpr wchar_t kEngineLibraryFile[] = L"pelm_engine.dll";

// Loads the library from the executable's folder on first use and keeps it
// for the run; null when it cannot be loaded whole.
const EngineLibrary *loadEngineLibrary();

// The loaded library: only once loadEngineLibrary() has given it.
const EngineLibrary &engineLibrary();

} // namespace pelm::host
