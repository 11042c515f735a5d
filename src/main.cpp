// The application library's entry point, called by the engine.

#include "app/app_bootstrap.h"

#include <QtGlobal>
#include "pelm_engine_api.h"

extern "C" Q_DECL_EXPORT int pelm_app_main(const PelmEngineContext *context, int argc, const char *const *argv)
{
    // The command line is handed over for completeness; the client takes no options.
    (void)argc;
    (void)argv;
    if (!context || context->abiVersion != PELM_ENGINE_ABI)
        return 2;
    return pelm::bootstrap(*context);
}
