#pragma once

#include <pelm_engine_api.h>

#include <array>
#include <string>
#include <vector>

namespace pelm::host {

// What the engine starts from: where the application library and its assets
// lie, and what its entry point receives.
struct EngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appLibraryPath;
    std::string entryPoint;              // empty: the library's default entry point
    std::vector<std::string> arguments;  // UTF-8
    std::array<int, 3> settings{};
};

// The project over the folder "data" beside the executable, without arguments.
EngineProject projectOverData();

// A view of `project` for the engine; valid while `project` and `pointers`
// live and are not changed.
PelmWinProject describeProject(const EngineProject &project, std::vector<const char *> &pointers);

} // namespace pelm::host
