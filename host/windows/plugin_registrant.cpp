#include "plugin_registrant.h"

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

std::wstring executableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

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
        registerPlugin(pelm_win_engine_registrar(engine, plugin.key));
    }
}

} // namespace pelm::host
