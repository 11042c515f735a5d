// The host program as the user starts it: its own folder with the stand-in
// engine and plugin libraries, a command line, and the window it opens.

#include "host_test_support.h"

#include <chrono>
#include <cstring>

using namespace hosttest;
using namespace pelm::standin;

namespace {

constexpr wchar_t kWindowClass[] = L"PELM_TOP_LEVEL_WINDOW";
constexpr std::chrono::seconds kStartLimit(20);
const std::vector<std::wstring> kLibraries = {
    L"pelm.exe", L"pelm_engine.dll", L"file_selection_plugin.dll", L"secure_storage_plugin.dll",
    L"audio_recorder_plugin.dll", L"share_plugin.dll", L"url_launcher_plugin.dll",
};

// A folder of its own for each run: the host, the stand-in libraries and,
// unless left out, the application library in "data".
std::wstring hostFolder(const std::wstring &name, bool withApplication)
{
    // The path ends with a backslash, so callers append a bare file name. The folder outlives a
    // run, which is why the files below are renewed or removed each time instead of being taken as
    // absent.
    const std::wstring folder = ownFolder() + L"runs\\" + name + L"\\";
    ::CreateDirectoryW((ownFolder() + L"runs").c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::CreateDirectoryW((folder + L"data").c_str(), nullptr);
    // FALSE lets the copy overwrite, so a library that a case deleted from this folder in an
    // earlier run is back before the next one starts.
    for (const std::wstring &file : kLibraries)
        ::CopyFileW((ownFolder() + file).c_str(), (folder + file).c_str(), FALSE);
    // The application library is an empty file, created and closed at once. Without it, a leftover
    // from an earlier run has to be deleted, as does the old record, whose lines would otherwise
    // mix with the new ones.
    const std::wstring application = folder + L"data\\app.so";
    if (withApplication)
        ::CloseHandle(::CreateFileW(application.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    else
        ::DeleteFileW(application.c_str());
    ::DeleteFileW((folder + L"record.log").c_str());
    return folder;
}

// Holds raw handles and has no destructor: exitCode closes them after the process has ended, so it
// is called once for a run, and the handles are not used after it.
struct Run {
    PROCESS_INFORMATION process{};
    std::wstring folder;

    // Reads the file anew at each call. Lines written while the process ends, such as
    // "engine.destroy", are there for certain only after exitCode has returned.
    std::vector<std::string> record() const { return readRecord(folder + L"record.log"); }
};

// `launcher` runs the host's command line when given, as a console window's
// shell would.
Run start(const std::wstring &folder, const std::wstring &arguments, DWORD flags = 0,
          const std::wstring &launcher = {})
{
    Run run;
    run.folder = folder;
    // Set before CreateProcessW, which is given no environment block of its own and so hands the
    // child a copy of this process's variables as they are at that moment.
    setVariable(kLogVariable, folder + L"record.log");
    // The quotes keep a folder with spaces in one piece. `arguments` brings its own leading space:
    // L" a b" gives "...pelm.exe" a b. The string is not const because CreateProcessW may write
    // into the buffer it is given.
    std::wstring commandLine = launcher + L"\"" + folder + L"pelm.exe\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Started from elsewhere: the paths of the project are the host's business.
    CHECK(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, ownFolder().c_str(),
                           &startup, &run.process));
    return run;
}

// The host's window; of any process when `processId` is 0.
HWND windowOf(DWORD processId)
{
    // The callback can capture nothing, as EnumWindows takes a plain function pointer, so both the
    // wanted process and the result travel through this struct and the LPARAM.
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *search = reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // Zeroed first, so a window whose class name cannot be read compares as an empty name
            // and is passed over.
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            if ((search->processId == 0 || owner == search->processId) && std::wcscmp(name, kWindowClass) == 0) {
                search->found = window;
                // FALSE stops the enumeration at the first match; without a match `found` stays
                // null, which callers take as "not there yet" and ask again.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits up to a minute for the end, then closes both handles. A host that hangs is terminated and
// reported as 99, which differs from the 0 and 1 the cases expect, so the check on the result
// fails.
DWORD exitCode(const Run &run)
{
    // Window destruction under Xvfb without a window manager takes seconds.
    if (::WaitForSingleObject(run.process.hProcess, 60000) != WAIT_OBJECT_0) {
        ::TerminateProcess(run.process.hProcess, 99);
        return 99;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(run.process.hProcess, &code);
    ::CloseHandle(run.process.hThread);
    ::CloseHandle(run.process.hProcess);
    return code;
}

// Gives position and size instead of the four edges, so a failed comparison reads easily: {12, 12,
// 1612, 912} becomes "12,12 1600x900".
std::string text(const RECT &rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left)
           + "x" + std::to_string(rect.bottom - rect.top);
}

// Starts the host with `arguments`, waits for its window to show, closes it
// and gives the record of the run.
std::vector<std::string> runAndClose(const std::wstring &folder, const std::wstring &arguments, DWORD flags = 0,
                                     const std::wstring &launcher = {})
{
    // The record is read only after exitCode, when the host has finished writing. With a launcher,
    // the exit code is the launcher's, so the launcher must wait for the host and pass its code
    // on.
    Run run = start(folder, arguments, flags, launcher);
    // Started through a launcher, the host is not the process started here.
    const DWORD owner = launcher.empty() ? run.process.dwProcessId : 0;
    HWND window = nullptr;
    // The lambda stores the window it found on each try, so `window` is usable after the wait.
    // Visibility is part of the condition because the host creates its window hidden and shows it
    // later.
    CHECK(pumpUntil([&] { return (window = windowOf(owner)) && ::IsWindowVisible(window); }, kStartLimit));
    // When no window was found nothing is posted, and the host is ended by the time limit in
    // exitCode instead.
    if (window != nullptr)
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    CHECK_EQ(exitCode(run), DWORD(0));
    return run.record();
}

// Runs the host as its debugger would until it ends, closing its window once
// it shows.
void debugUntilEnd(const Run &run)
{
    // A debugged process stands still at each debug event until it is continued, so merely waiting
    // for the window or the exit would never finish. Events have to be fetched on the thread that
    // created the process, which is why the loop also looks for the window itself.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool closed = false;
    for (bool ended = false; !ended;) {
        if (std::chrono::steady_clock::now() > end) {
            // A string literal is never null, so its negation is false and the check fails, with
            // the reason in its expression.
            CHECK(!"the debugged host did not end");
            ::TerminateProcess(run.process.hProcess, 99);
            return;
        }
        DEBUG_EVENT event{};
        // The wait is limited to 50 ms so that the loop still reaches the window check below while
        // the host is idle and raises no events.
        if (::WaitForDebugEvent(&event, 50)) {
            DWORD status = DBG_CONTINUE;
            switch (event.dwDebugEventCode) {
            case EXCEPTION_DEBUG_EVENT:
                // The system raises a breakpoint in a debugged process as it starts; that one is
                // answered as handled. Other exceptions go back to the host, whose own handlers
                // would not run if the debugger claimed them.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                    status = DBG_EXCEPTION_NOT_HANDLED;
                break;
            // The file handles in this event and in the library event belong to the debugger,
            // which has to close them.
            case CREATE_PROCESS_DEBUG_EVENT:
                ::CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                ::CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                // Only a flag, not a return: the exit event must still be continued below, or the
                // process would not finish ending and exitCode would wait in vain.
                ended = true;
                break;
            default:
                break;
            }
            ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        }
        // Once WM_CLOSE has been posted the search stops, so the window gets it one time. `closed`
        // takes the result of the post, so a failed post is tried again on the next round.
        const HWND window = closed ? nullptr : windowOf(run.process.dwProcessId);
        if (window != nullptr && ::IsWindowVisible(window))
            closed = ::PostMessageW(window, WM_CLOSE, 0, 0) != 0;
    }
}

std::wstring resourceText(HMODULE module, const wchar_t *type, int id)
{
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (found == nullptr)
        return {};
    // The bytes carry no terminating zero, so the length comes from SizeofResource.
    const char *bytes = static_cast<const char *>(::LockResource(::LoadResource(module, found)));
    const std::string utf8(bytes, ::SizeofResource(module, found));
    // UTF-16 never needs more units than UTF-8 has bytes: "ж" is two bytes and one unit. The
    // buffer is therefore large enough and is then cut to the count the conversion returns.
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                      static_cast<int>(wide.size())));
    return wide;
}

std::wstring versionValue(const std::vector<char> &block, const std::wstring &name)
{
    wchar_t *value = nullptr;
    UINT length = 0;
    // Only this one language and code page block is searched; a value stored under another one
    // counts as missing and gives an empty string.
    const std::wstring path = L"\\StringFileInfo\\040904b0\\" + name;
    if (!::VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length) || length == 0)
        return {};
    // The length counts the terminating zero, so "pelm" is reported as 5 and 4 characters are
    // taken. The result is a copy, as `value` points into `block`.
    return std::wstring(value, length - 1);
}

std::string narrow(const std::wstring &text)
{
    // Four bytes for each unit is more than UTF-8 can need. "Пелм" gets room for 16 bytes and is
    // cut to the 8 it takes.
    std::string converted(text.size() * 4, '\0');
    converted.resize(::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                                           static_cast<int>(converted.size()), nullptr, nullptr));
    return converted;
}

const std::vector<check::Case> cases = {
    {"start-up, first frame, messages and close on a scaled screen",
     [] {
         setVariable(kDpiVariable, L"120");
         // The delay holds back the first frame long enough for the polling below to catch the
         // window while it is still hidden; `seenHidden` depends on it.
         setVariable(kFrameDelayVariable, L"300");
         // The line holds five arguments: the empty pair of quotes counts as one, the quoted words
         // stay together, and the last character takes two UTF-16 units and four UTF-8 bytes.
         Run run = start(hostFolder(L"scaled", true), L" a \"\" b \"Пелм ёж\" \U0001D11E");
         HWND window = nullptr;
         bool seenHidden = false;
         CHECK(pumpUntil(
             [&] {
                 window = windowOf(run.process.dwProcessId);
                 if (window != nullptr && !::IsWindowVisible(window))
                     seenHidden = true;
                 return window != nullptr && ::IsWindowVisible(window);
             },
             kStartLimit));
         // The running host has its own copy of the environment, so clearing the variables here
         // affects only the cases after this one.
         setVariable(kDpiVariable, L"");
         setVariable(kFrameDelayVariable, L"");
         if (!CHECK(window != nullptr)) {
             ::TerminateProcess(run.process.hProcess, 99);
             return;
         }
         // Hidden until the application has drawn its first frame.
         CHECK(seenHidden);
         // At 120 dpi the scale is 120 / 96 = 1.25. The 1600x900 window is thus 1280x720 at 96
         // dpi, and an offset of 10 becomes 12.5, cut to 12.
         CHECK_EQ(text([&] {
                      RECT rect{};
                      ::GetWindowRect(window, &rect);
                      return rect;
                  }()),
                  std::string("12,12 1600x900"));
         wchar_t title[32] = {};
         ::GetWindowTextW(window, title, 32);
         CHECK(std::wstring(title) == L"Пелм");

         // The sends wait for the host's answer, but at most five seconds, so a hung host cannot
         // hang the test. Both messages are dealt with before WM_CLOSE is posted, which fixes
         // their order in the record. `answer` ends up with the result of the second.
         DWORD_PTR answer = 0;
         ::SendMessageTimeoutW(window, WM_FONTCHANGE, 0, 0, SMTO_BLOCK, 5000, &answer);
         ::SendMessageTimeoutW(window, kHandledMessage, 0, 0, SMTO_BLOCK, 5000, &answer);
         CHECK_EQ(answer, DWORD_PTR(kHandledResult));
         RECT client{};
         ::GetClientRect(window, &client);

         ::PostMessageW(window, WM_CLOSE, 0, 0);
         CHECK_EQ(exitCode(run), DWORD(0));
         // The client size was read before closing, since the window is gone by now. The view has
         // to be created with that size, not with the 1600x900 of the whole window including its
         // frame.
         CHECK_IN_ORDER(
             run.record(),
             (std::vector<std::string>{
                 "monitor.dpi 120", "engine.create", "apartment sta",
                 "project assets=data\\assets icu=data\\icudtl.dat app=data\\app.so entry= settings=0,0,0", "args 5",
                 "arg 0 a", "arg 1 ", "arg 2 b", "arg 3 Пелм ёж", "arg 4 \xF0\x9D\x84\x9E",
                 "controller.create " + std::to_string(client.right) + "x" + std::to_string(client.bottom),
                 "engine.registrar PelmFileSelectionPlugin", "plugin.register file_selection",
                 "engine.registrar PelmSecureStoragePlugin", "plugin.register secure_storage",
                 "engine.registrar PelmAudioRecorderPlugin", "plugin.register audio_recorder",
                 "engine.registrar PelmSharePlugin", "plugin.register share",
                 "engine.registrar PelmUrlLauncherPlugin", "plugin.register url_launcher", "engine.on_next_frame",
                 "controller.force_redraw", "frame.presented visible=0", "hook WM_FONTCHANGE",
                 "engine.reload_system_fonts", "hook handled", "hook WM_CLOSE", "hook WM_DESTROY",
                 "controller.destroy", "engine.destroy"}));
         // A separate check that nothing is recorded once the engine is gone.
         CHECK_EQ(run.record().back(), std::string("engine.destroy"));
     }},

    {"arguments reach the application in order",
     [] {
         struct Row {
             const char *name;
             std::wstring arguments;
             std::vector<std::string> expected;
         };
         // An argument that cannot be converted, like the lone surrogate in the last row, arrives
         // as an empty one, so those after it keep their index.
         const std::vector<Row> rows = {
             {"none", L"", {"args 0"}},
             {"empty between two", L" a \"\" b", {"args 3", "arg 0 a", "arg 1 ", "arg 2 b"}},
             {"unpaired surrogate", L" x " + std::wstring(1, wchar_t(0xD800)) + L" y",
              {"args 3", "arg 0 x", "arg 1 ", "arg 2 y"}},
         };
         int index = 0;
         for (const Row &row : rows) {
             check::currentCase() = std::string("arguments: ") + row.name;
             const std::vector<std::string> record = runAndClose(
                 hostFolder(L"arguments-" + std::to_wstring(index++), true), row.arguments);
             CHECK_IN_ORDER(record, row.expected);
             // The first entry of `expected` is the count, so its size less one is the first index
             // that must not occur: four entries for three arguments mean there is no "arg 3".
             CHECK(!hasLine(record, "arg " + std::to_string(row.expected.size() - 1)));
         }
     }},

    {"a console when there is one to attach to or a debugger is present",
     [] {
         enum class Start { Shell, ConsoleWindow, Debugger };
         struct Row {
             const char *name;
             Start how;
             std::string console;
         };
         const std::vector<Row> rows = {
             {"started from the desktop shell", Start::Shell, "console none"},
             {"started from a console window", Start::ConsoleWindow, "console attached"},
             {"started by a debugger without a console", Start::Debugger, "console attached"},
         };
         int index = 0;
         for (const Row &row : rows) {
             check::currentCase() = std::string("console: ") + row.name;
             const std::wstring folder = hostFolder(L"console-" + std::to_wstring(index++), true);
             std::vector<std::string> record;
             switch (row.how) {
             // DETACHED_PROCESS starts the host without a console and keeps it from inheriting the
             // one this test runs in, which would otherwise be found.
             case Start::Shell:
                 record = runAndClose(folder, L"", DETACHED_PROCESS);
                 break;
             // The launcher gets a console of its own, to which the host can attach. The empty
             // quotes after `start` are the window title; without them the quoted program path
             // would be taken for it.
             case Start::ConsoleWindow:
                 // A console window's shell that waits for the program and
                 // ends with its exit code.
                 record = runAndClose(folder, L"", CREATE_NEW_CONSOLE, L"cmd.exe /c start \"\" /wait ");
                 break;
             case Start::Debugger: {
                 // DEBUG_ONLY_THIS_PROCESS makes the test the host's debugger, so debugUntilEnd
                 // has to see it to its end before exitCode can wait for it.
                 Run run = start(folder, L"", DETACHED_PROCESS | DEBUG_ONLY_THIS_PROCESS);
                 debugUntilEnd(run);
                 CHECK_EQ(exitCode(run), DWORD(0));
                 record = run.record();
                 break;
             }
             }
             CHECK(hasLine(record, row.console));
             // Only a console of its own makes the engine follow the new streams.
             CHECK_EQ(hasLine(record, "output.resync"), row.how == Start::Debugger);
         }
     }},

    {"plugin libraries that are not there are passed over",
     [] {
         // The libraries are deleted after hostFolder, which copies the full set. The first and
         // the last plugin stay, so the url_launcher lines show that the gap between them does not
         // stop the registration.
         const std::wstring folder = hostFolder(L"two-plugins", true);
         for (const wchar_t *missing : {L"secure_storage_plugin.dll", L"audio_recorder_plugin.dll",
                                        L"share_plugin.dll"})
             ::DeleteFileW((folder + missing).c_str());
         const std::vector<std::string> record = runAndClose(folder, L"");
         CHECK_IN_ORDER(record, (std::vector<std::string>{"engine.registrar PelmFileSelectionPlugin",
                                                          "plugin.register file_selection",
                                                          "engine.registrar PelmUrlLauncherPlugin",
                                                          "plugin.register url_launcher"}));
         CHECK(!hasLine(record, "engine.registrar PelmSharePlugin"));
     }},

    {"a failed start exits with 1 and never shows a window",
     [] {
         struct Row {
             const char *name;
             bool withApplication;
             bool withEngine;
             const wchar_t *failure;
             // Empty: the engine was never reached, nothing is recorded.
             std::string failureLine;
         };
         // The rows fail at successively different points: with "no view" the controller already
         // exists and is destroyed again, while without the engine library there is nobody to
         // write a record.
         const std::vector<Row> rows = {
             {"no application library", false, true, L"", "engine.failed no application library"},
             {"engine entry point fails", true, true, L"engine", "engine.failed entry point"},
             {"no view", true, true, L"view", "controller.destroy"},
             {"no engine library", true, false, L"", ""},
         };
         int index = 0;
         for (const Row &row : rows) {
             check::currentCase() = std::string("failed start: ") + row.name;
             setVariable(kFailVariable, row.failure);
             const std::wstring folder = hostFolder(L"failed-" + std::to_wstring(index++), row.withApplication);
             if (!row.withEngine)
                 ::DeleteFileW((folder + L"pelm_engine.dll").c_str());
             Run run = start(folder, L"");
             bool seenVisible = false;
             // A start stopped by the system's loader would wait for its dialog.
             const auto end = std::chrono::steady_clock::now() + kStartLimit;
             // The host is watched for its whole life in steps of 10 ms, and one sight of a
             // visible window is kept in `seenVisible`. If the limit passes first, exitCode still
             // waits and then gives 99 instead of 1.
             while (::WaitForSingleObject(run.process.hProcess, 10) == WAIT_TIMEOUT
                    && std::chrono::steady_clock::now() < end) {
                 const HWND window = windowOf(run.process.dwProcessId);
                 seenVisible = seenVisible || (window != nullptr && ::IsWindowVisible(window));
             }
             setVariable(kFailVariable, L"");
             CHECK_EQ(exitCode(run), DWORD(1));
             CHECK(!seenVisible);
             const std::vector<std::string> record = run.record();
             if (row.failureLine.empty())
                 CHECK(record.empty());
             else
                 CHECK(hasLine(record, row.failureLine));
             CHECK(!hasLine(record, "frame.presented"));
             CHECK(!hasLine(record, "engine.registrar"));
         }
     }},

    {"resources: icon group, version block and manifest",
     [] {
         const std::wstring path = ownFolder() + L"pelm.exe";
         // Maps the program as data only: its resources can be read while none of its code runs
         // and its imports are not loaded.
         HMODULE module =
             ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
         if (!CHECK(module != nullptr))
             return;

         HRSRC group = ::FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
         if (CHECK(group != nullptr)) {
#pragma pack(push, 2)
             // The packing makes an entry 14 bytes long, as it is stored. With default alignment
             // the size would be rounded up to 16, and each entry after the first would be read
             // from the wrong place.
             struct Entry {
                 BYTE width, height, colours, reserved;
                 WORD planes, bitCount;
                 DWORD bytes;
                 WORD id;
             };
#pragma pack(pop)
             const auto *bytes = static_cast<const BYTE *>(::LockResource(::LoadResource(module, group)));
             // The group starts with three WORDs, the last of which is the count. It stands at
             // byte 4 and the entries begin at byte 6, so the second is at 6 + 14 = 20.
             const WORD count = *reinterpret_cast<const WORD *>(bytes + 4);
             CHECK_EQ(count, WORD(9));
             std::string sizes;
             for (WORD i = 0; i < count; ++i) {
                 const auto *entry = reinterpret_cast<const Entry *>(bytes + 6 + i * sizeof(Entry));
                 // The width is a single byte, which cannot hold 256; an icon of that size is
                 // stored with 0.
                 sizes += std::to_string(entry->width == 0 ? 256 : entry->width) + " ";
                 CHECK_EQ(entry->bitCount, WORD(32));
             }
             CHECK_EQ(sizes, std::string("16 20 24 32 40 48 64 128 256 "));
         }

         const std::wstring manifest = resourceText(module, RT_MANIFEST, 1);
         CHECK(manifest.find(L"level=\"asInvoker\" uiAccess=\"false\"") != std::wstring::npos);
         CHECK(manifest.find(L">PerMonitorV2<") != std::wstring::npos);
         CHECK(manifest.find(L"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::wstring::npos);
         ::FreeLibrary(module);

         DWORD ignored = 0;
         // The size is 0 when the file has no version block, which leaves the vector empty and
         // ends the case at the check below.
         std::vector<char> block(::GetFileVersionInfoSizeW(path.c_str(), &ignored));
         if (!CHECK(!block.empty() && ::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()),
                                                             block.data())))
             return;
         struct Row {
             const wchar_t *name;
             std::string expected;
         };
         const std::vector<Row> rows = {
             {L"ProductVersion", "1.4.0+1004"}, {L"FileVersion", "1.4.0+1004"}, {L"ProductName", "Пелм"},
             {L"FileDescription", "Пелм"},       {L"InternalName", "pelm"},      {L"OriginalFilename", "pelm.exe"},
             {L"CompanyName", "Pelm"},
         };
         for (const Row &row : rows)
             CHECK_EQ(narrow(versionValue(block, row.name)), row.expected);
         CHECK(!versionValue(block, L"LegalCopyright").empty());
     }},
};

} // namespace

int wmain()
{
    return check::run(cases);
}
