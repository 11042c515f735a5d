/*
 * Gives the host its console, its own folder and its arguments in UTF-8. The Windows calls used
 * here report sizes and failures in different ways, and the functions turn those failures into an
 * empty result or an early return.
 */
#include "host_utils.h"

#include "engine_library.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <shellapi.h>
#include <windows.h>

namespace pelm::host {

// The engine library must already be loaded, since the last step calls into it.
void createConsole()
{
    if (!::AllocConsole())
        return;
    FILE *stream = nullptr;
    if (::freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        ::_dup2(::_fileno(stdout), 1);
    // Errors go where the output goes when the console refuses them.
    if (::freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        ::_dup2(::_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    engineLibrary().pelm_win_resync_output_streams();
}

std::wstring executableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A path that does not fit is cut and the returned length equals the buffer size, so the
        // buffer doubles, from 260 to 520 and so on, until the length is smaller.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::vector<std::string> argumentList()
{
    return argumentsFromCommandLine(::GetCommandLineW());
}

std::vector<std::string> argumentsFromCommandLine(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **split = ::CommandLineToArgvW(commandLine, &count);
    if (split == nullptr)
        return arguments;
    // An argument that cannot be converted keeps its place, so the ones after
    // it are not read as something they are not.
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8FromUtf16(split[i]));
    ::LocalFree(split);
    return arguments;
}

std::string utf8FromUtf16(const wchar_t *text)
{
    if (text == nullptr)
        return {};
    constexpr size_t kMaxUnits = 32767;
    const int units = static_cast<int>(::wcsnlen(text, kMaxUnits));
    // With an explicit length no terminator is counted or written, so the string gets exactly this
    // size. Empty text also yields 0 here.
    const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::string converted(static_cast<size_t>(size), '\0');
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, converted.data(), size, nullptr, nullptr)
        == 0)
        return {};
    return converted;
}

} // namespace pelm::host
