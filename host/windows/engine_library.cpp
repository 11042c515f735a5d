#include "engine_library.h"

#include "host_utils.h"

#include <optional>
#include <string>
#include <windows.h>

namespace pelm::host {

namespace {

std::optional<EngineLibrary> load()
{
    const std::wstring folder = executableFolder();
    // Without the folder, a bare name would be looked up along the search path.
    if (folder.empty())
        return std::nullopt;
    // A library that cannot be loaded is this program's to report, not the
    // system's in a dialog; its own dependencies are looked for beside it.
    const UINT previousMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = ::LoadLibraryExW((folder + kEngineLibraryFile).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ::SetErrorMode(previousMode);
    if (library == nullptr)
        return std::nullopt;
    EngineLibrary functions;
    bool complete = true;
#define PELM_ENGINE_RESOLVE(name)                                                                                   \
    functions.name =                                                                                                \
        reinterpret_cast<decltype(functions.name)>(reinterpret_cast<void *>(::GetProcAddress(library, #name)));     \
    complete = complete && functions.name != nullptr;
    PELM_ENGINE_FUNCTIONS(PELM_ENGINE_RESOLVE)
#undef PELM_ENGINE_RESOLVE
    if (!complete) {
        ::FreeLibrary(library);
        return std::nullopt;
    }
    // Loaded for the run: the engine and the views it made live until the end.
    return functions;
}

} // namespace

const EngineLibrary *loadEngineLibrary()
{
    static const std::optional<EngineLibrary> library = load();
    return library ? &*library : nullptr;
}

const EngineLibrary &engineLibrary()
{
    return *loadEngineLibrary();
}

} // namespace pelm::host
