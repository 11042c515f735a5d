// A plugin library of the stand-in kind: its registration writes itself down
// in the stand-in engine's record, so the tests see the order of registration.

#include "stand_in.h"

#include <pelm_engine_api.h>

#include <cstdio>
#include <cstring>

extern "C" __declspec(dllexport) void pelm_plugin_register(PelmWinPluginRegistrar *registrar)
{
    wchar_t path[1024];
    const DWORD length = ::GetEnvironmentVariableW(pelm::standin::kLogVariable, path, 1024);
    if (length == 0 || length >= 1024)
        return;
    if (FILE *file = ::_wfopen(path, L"ab")) {
        const char *line = registrar != nullptr ? "plugin.register " PELM_STAND_IN_PLUGIN "\n"
                                                : "plugin.register " PELM_STAND_IN_PLUGIN " without registrar\n";
        std::fwrite(line, 1, std::strlen(line), file);
        std::fclose(file);
    }
}
