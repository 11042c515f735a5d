#include "plugin_registrant.h"

#include "engine_library.h"
#include "host_utils.h"

#include <string>
#include <windows.h>

namespace pelm::host {

namespace {

struct PluginLibrary {
    const char *key;
    const wchar_t *file;
};

// In the order of registration.
constexpr PluginLibrary kPlugins[] = {
    {"PelmFileSelectionPlugin", L"file_selection_plugin.dll"},
    {"PelmSecureStoragePlugin", L"secure_storage_plugin.dll"},
    {"PelmAudioRecorderPlugin", L"audio_recorder_plugin.dll"},
    {"PelmSharePlugin", L"share_plugin.dll"},
    {"PelmUrlLauncherPlugin", L"url_launcher_plugin.dll"},
};

} // namespace

void registerPlugins(PelmWinEngine *engine)
{
    const std::wstring folder = executableFolder();
    // Without the folder, a bare name would be looked up along the search path.
    if (folder.empty())
        return;
    for (const PluginLibrary &plugin : kPlugins) {
        // A full path, so that no library of the same name elsewhere on the
        // search path is taken instead. The library stays loaded for the run:
        // the engine keeps what it registered.
        HMODULE library = ::LoadLibraryExW((folder + plugin.file).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (library == nullptr)
            continue;
        auto registerPlugin = reinterpret_cast<PelmWinPluginRegister>(
            reinterpret_cast<void *>(::GetProcAddress(library, PELM_WIN_PLUGIN_REGISTER_SYMBOL)));
        if (registerPlugin == nullptr) {
            ::FreeLibrary(library);
            continue;
        }
        registerPlugin(engineLibrary().pelm_win_engine_registrar(engine, plugin.key));
    }
}

} // namespace pelm::host
