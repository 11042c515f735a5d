#pragma once
// What the engine hands to the application library's entry point. Header only:
// the application library links against nothing of ours, so everything it may
// use of the engine crosses through this table.

class QQmlEngine;
class QQuickWindow;

extern "C" {

struct PelmEngineContext {
    int abiVersion;              // PELM_ENGINE_ABI
    QQmlEngine *qmlEngine;       // the engine of the view
    QQuickWindow *view;          // the view the application renders into
    const char *projectPath;     // the folder "data" beside the host, UTF-8
    void *opaque;                // passed back to the functions below
    void (*scheduleFrame)(void *opaque);
    void (*reloadSystemFonts)(void *opaque);
};

// The application library's entry point: takes the context and the argument
// list (UTF-8, program name left out); returns 0 when its root view is up.
typedef int (*PelmAppMain)(const PelmEngineContext *context, int argc, const char *const *argv);
}

#define PELM_ENGINE_ABI 1
#define PELM_APP_ENTRY_SYMBOL "pelm_app_main"

#if defined(_WIN32)
// The engine's Windows library, as the Win32 host sees it. The host builds a
// project, starts an engine from it, hands the engine to a view controller and
// hosts the controller's view window in its own top-level window. Everything
// crosses as plain C so that the host needs no part of the engine's toolkit.
#include <windows.h>

#if defined(PELM_ENGINE_BUILD)
#define PELM_WIN_ENGINE_API __declspec(dllexport)
#else
#define PELM_WIN_ENGINE_API __declspec(dllimport)
#endif

extern "C" {

typedef struct PelmWinEngine PelmWinEngine;
typedef struct PelmWinViewController PelmWinViewController;
typedef struct PelmWinView PelmWinView;
typedef struct PelmWinPluginRegistrar PelmWinPluginRegistrar;

// Paths are relative to the folder of the executable.
struct PelmWinProject {
    const wchar_t *assetsPath;      // "data\\assets"
    const wchar_t *icuDataPath;     // "data\\icudtl.dat"
    const wchar_t *appLibraryPath;  // "data\\app.so"
    const char *entryPoint;         // empty: the library's default entry point
    int argumentCount;
    const char *const *arguments;   // UTF-8, program name left out
    int settings[3];
};

// The engine copies what it keeps of the project during the call. Null when
// the engine cannot start (the application library is missing or its entry
// point fails).
PELM_WIN_ENGINE_API PelmWinEngine *pelm_win_engine_create(const PelmWinProject *project);
PELM_WIN_ENGINE_API void pelm_win_engine_destroy(PelmWinEngine *engine);
PELM_WIN_ENGINE_API PelmWinPluginRegistrar *pelm_win_engine_registrar(PelmWinEngine *engine, const char *pluginKey);
// `callback` runs once, on the thread of the window, after the engine has
// presented its next frame.
PELM_WIN_ENGINE_API void pelm_win_engine_on_next_frame(PelmWinEngine *engine, void (*callback)(void *user), void *user);
PELM_WIN_ENGINE_API void pelm_win_engine_reload_system_fonts(PelmWinEngine *engine);

// Takes the engine over whatever happens (a null engine included). The
// controller it gives has no engine when none was handed over and no view when
// the view could not be made; destroying it ends both.
PELM_WIN_ENGINE_API PelmWinViewController *pelm_win_controller_create(int width, int height, PelmWinEngine *engine);
PELM_WIN_ENGINE_API void pelm_win_controller_destroy(PelmWinViewController *controller);
PELM_WIN_ENGINE_API PelmWinEngine *pelm_win_controller_engine(PelmWinViewController *controller);
PELM_WIN_ENGINE_API PelmWinView *pelm_win_controller_view(PelmWinViewController *controller);
PELM_WIN_ENGINE_API void pelm_win_controller_force_redraw(PelmWinViewController *controller);
// Offers a top-level window's message to the engine first; a non-zero answer
// means it was handled and `*result` is the message's result.
PELM_WIN_ENGINE_API int pelm_win_controller_handle_top_level_message(PelmWinViewController *controller, HWND window,
                                                                     UINT message, WPARAM wparam, LPARAM lparam,
                                                                     LRESULT *result);
// A window the host may re-parent.
PELM_WIN_ENGINE_API HWND pelm_win_view_window(PelmWinView *view);

// 96 means 100 %.
PELM_WIN_ENGINE_API UINT pelm_win_monitor_dpi(HMONITOR monitor);
// After the process got a console, the engine's own output follows it.
PELM_WIN_ENGINE_API void pelm_win_resync_output_streams(void);

// What a plugin library exports: one registration function taking the
// registrar the engine gave for the plugin's key.
typedef void (*PelmWinPluginRegister)(PelmWinPluginRegistrar *registrar);
}

#define PELM_WIN_PLUGIN_REGISTER_SYMBOL "pelm_plugin_register"
#endif
