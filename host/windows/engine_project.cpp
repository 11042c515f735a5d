/*
 * Builds the engine's start description in two steps: a project that owns its strings, then a
 * plain structure of pointers into those strings and into the caller's vector.
 */
#include "engine_project.h"

namespace pelm::host {

EngineProject projectOverData()
{
    EngineProject project;
    project.assetsPath = L"data\\assets";
    project.icuDataPath = L"data\\icudtl.dat";
    project.appLibraryPath = L"data\\app.so";
    return project;
}

PelmWinProject describeProject(const EngineProject &project, std::vector<const char *> &pointers)
{
    pointers.clear();
    for (const std::string &argument : project.arguments)
        pointers.push_back(argument.c_str());
    PelmWinProject description{};
    description.assetsPath = project.assetsPath.c_str();
    description.icuDataPath = project.icuDataPath.c_str();
    description.appLibraryPath = project.appLibraryPath.c_str();
    description.entryPoint = project.entryPoint.c_str();
    description.argumentCount = static_cast<int>(pointers.size());
    // Without arguments the engine gets a count of 0 and a plain null, because data() of an empty
    // vector need not be null.
    description.arguments = pointers.empty() ? nullptr : pointers.data();
    for (size_t i = 0; i < project.settings.size(); ++i)
        description.settings[i] = project.settings[i];
    return description;
}

} // namespace pelm::host
