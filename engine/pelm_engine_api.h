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
