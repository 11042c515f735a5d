#pragma once
// What both host tests need: the stand-in's record, the environment it reads
// and the messages of the test's own thread.

#include "check.h"
#include "stand_in/stand_in.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>
#include <windows.h>

namespace hosttest {

inline std::wstring folderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

inline std::wstring ownFolder()
{
    wchar_t path[MAX_PATH];
    return folderOf(std::wstring(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH)));
}

inline void setVariable(const wchar_t *name, const std::wstring &value)
{
    ::SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

inline std::vector<std::string> readRecord(const std::wstring &path)
{
    std::vector<std::string> lines;
    std::ifstream file(path.c_str(), std::ios::binary);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

inline bool hasLine(const std::vector<std::string> &lines, const std::string &prefix)
{
    for (const std::string &line : lines)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The first expected line (by prefix) not found after the ones before it;
// empty when all are there in order.
inline std::string missingInOrder(const std::vector<std::string> &lines, const std::vector<std::string> &expected)
{
    size_t at = 0;
    for (const std::string &wanted : expected) {
        while (at < lines.size() && lines[at].rfind(wanted, 0) != 0)
            ++at;
        if (at == lines.size())
            return wanted;
        ++at;
    }
    return {};
}

inline std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += "\n    " + line;
    return text;
}

// Pumps this thread's messages until `done` holds or the time is up.
template <typename Condition>
bool pumpUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
    return true;
}

} // namespace hosttest

#define CHECK_IN_ORDER(lines, expected)                                                                             \
    ::check::that(::hosttest::missingInOrder((lines), (expected)).empty(),                                        \
                  "in order, missing \"" + ::hosttest::missingInOrder((lines), (expected)) + "\" in:"              \
                      + ::hosttest::joined(lines),                                                                 \
                  __FILE__, __LINE__)
