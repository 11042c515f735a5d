// The host's pieces in the test's own process, over the stand-in engine: text
// conversion, argument splitting, the top-level window and the engine window.

#include "../engine_library.h"
#include "../engine_window.h"
#include "../host_utils.h"
#include "../win32_window.h"
#include "host_test_support.h"

#include <memory>

using namespace pelm::host;
using namespace hosttest;
using namespace pelm::standin;

namespace {

const std::wstring kRecord = ownFolder() + L"units-record.log";
constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

void startRecord()
{
    ::DeleteFileW(kRecord.c_str());
    setVariable(kLogVariable, kRecord);
    setVariable(kDpiVariable, L"");
    setVariable(kFailVariable, L"");
    setVariable(kFrameDelayVariable, L"");
}

RECT windowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

std::string text(const RECT &rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left)
           + "x" + std::to_string(rect.bottom - rect.top);
}

// The query succeeds only while the class is registered for this module. The size field has to be
// filled in first, as the call relies on it.
bool classRegistered()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return ::GetClassInfoExW(::GetModuleHandleW(nullptr), Win32Window::className(), &info) != 0;
}

// The filter takes nothing but WM_QUIT and leaves other messages queued. `code` is untouched when
// there is none, so callers can preset a value to see whether it was written.
bool takeQuit(WPARAM *code)
{
    MSG message;
    if (!::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *code = message.wParam;
    return true;
}

// Counts the calls and then passes them on to the base class, so the window behaves as it would
// without the counters.
class CountingWindow : public Win32Window {
public:
    int created = 0;
    int destroyed = 0;

protected:
    bool onCreate() override
    {
        ++created;
        return Win32Window::onCreate();
    }
    void onDestroy() override
    {
        ++destroyed;
        Win32Window::onDestroy();
    }
};

struct AttributeCall {
    DWORD attribute;
    BOOL value;
};
// Global because the setter is a plain function pointer with no room for a context of its own.
std::vector<AttributeCall> attributeCalls;

// Takes the place of the real setter and reports success. A value of another size is not read but
// noted as -1, which is neither TRUE nor FALSE and so fails the comparison.
HRESULT WINAPI recordAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size)
{
    attributeCalls.push_back({attribute, size == sizeof(BOOL) ? *static_cast<const BOOL *>(value) : -1});
    return S_OK;
}

// A null `type` deletes the value, "dword" writes `number`, and any other name writes the text "0"
// and ignores `number`. That text with its terminator is 4 bytes, as long as a DWORD, so only the
// stored type tells the two apart.
void setThemeValue(const wchar_t *type, DWORD number)
{
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, kThemeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (type == nullptr)
        ::RegDeleteValueW(key, L"AppsUseLightTheme");
    else if (std::wstring(type) == L"dword")
        ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number),
                         sizeof(number));
    else
        ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(L"0"),
                         2 * sizeof(wchar_t));
    ::RegCloseKey(key);
}

// One bad unit makes the whole text empty: the valid letters on both sides of it are not kept, and
// no replacement character appears.
std::string surrogateText()
{
    const wchar_t unpaired[] = {L'a', 0xD800, L'b', 0};
    return utf8FromUtf16(unpaired);
}

// Only builds the object. The engine's start belongs to `create`, so variables may still be set in
// between. The pointer lets a case end the window with `reset` and look at the record afterwards.
std::unique_ptr<EngineWindow> makeEngineWindow(std::vector<std::string> arguments = {})
{
    EngineProject project = projectOverData();
    project.arguments = std::move(arguments);
    return std::make_unique<EngineWindow>(project);
}

const std::vector<check::Case> cases = {
    {"utf8 conversion",
     [] {
         struct Row {
             const char *name;
             std::wstring input;
             bool none;
             std::string expected;
         };
         // Each "ж" is one UTF-16 unit and two UTF-8 bytes, so 32767 of them give 65534 bytes.
         // With "xyz" added the input has 32770 units, and the last three are dropped.
         const std::wstring longest(32767, L'ж');
         std::string longestUtf8;
         for (int i = 0; i < 32767; ++i)
             longestUtf8 += "ж";
         const std::vector<Row> rows = {
             {"none", L"", true, ""},
             {"empty", L"", false, ""},
             {"ascii", L"pelm --debug", false, "pelm --debug"},
             {"cyrillic", L"Пелм ёж", false, "Пелм ёж"},
             {"outside the basic plane", L"\U0001D11E", false, "\xF0\x9D\x84\x9E"},
             {"the longest kept whole", longest, false, longestUtf8},
             {"units past 32767 dropped", longest + L"xyz", false, longestUtf8},
         };
         for (const Row &row : rows) {
             check::currentCase() = std::string("utf8 conversion: ") + row.name;
             // A null pointer and an empty string are separate inputs here, though both have to
             // give an empty result.
             const std::string converted = utf8FromUtf16(row.none ? nullptr : row.input.c_str());
             CHECK(converted == row.expected);
         }
         check::currentCase() = "utf8 conversion: unpaired surrogate";
         CHECK_EQ(surrogateText(), std::string());
         const wchar_t lonelyLow[] = {0xDC00, 0};
         CHECK_EQ(utf8FromUtf16(lonelyLow), std::string());
     }},

    {"argument list",
     [] {
         struct Row {
             const char *name;
             std::wstring commandLine;
             std::vector<std::string> expected;
         };
         const std::wstring surrogate(1, wchar_t(0xD800));
         // The first item of the command line is the program itself and is left out, quoted or
         // not, so the two rows without arguments expect an empty list.
         const std::vector<Row> rows = {
             {"program alone", L"pelm.exe", {}},
             {"quoted program path", L"\"C:\\Program Files\\Pelm\\pelm.exe\"", {}},
             {"empty argument keeps its place", L"pelm.exe a \"\" b", {"a", "", "b"}},
             {"spaces inside quotes", L"pelm.exe \"Мои документы\\a b.md\"",
              {"Мои документы\\a b.md"}},
             {"unpaired surrogate", L"pelm.exe x " + surrogate + L" y", {"x", "", "y"}},
             {"link argument", L"pelm.exe pelm://post/42?ref=ж", {"pelm://post/42?ref=ж"}},
         };
         for (const Row &row : rows) {
             check::currentCase() = std::string("argument list: ") + row.name;
             const std::vector<std::string> arguments = argumentsFromCommandLine(row.commandLine.c_str());
             // The elements are compared only when the sizes agree, which keeps the index inside
             // `expected`.
             if (CHECK_EQ(arguments.size(), row.expected.size()))
                 for (size_t i = 0; i < arguments.size(); ++i)
                     CHECK_EQ(arguments[i], row.expected[i]);
         }
     }},

    {"window size and position follow the monitor's scale",
     [] {
         // The rectangles hold edges, not sizes. At 168 dpi the scale is 168 / 96 = 1.75: the
         // width 1280 becomes 2240, and with the left edge at 17 the right one is 17 + 2240 =
         // 2257.
         struct Row {
             const wchar_t *dpi;
             RECT expected;
         };
         // 10 × 1.75 is 17.5: truncated to 17, not rounded up.
         const std::vector<Row> rows = {
             {L"96", {10, 10, 1290, 730}},
             {L"120", {12, 12, 1612, 912}},
             {L"144", {15, 15, 1935, 1095}},
             {L"168", {17, 17, 2257, 1277}},
         };
         for (const Row &row : rows) {
             startRecord();
             // Has to follow startRecord, which clears this variable, and precede `create`, which
             // asks for the scale.
             setVariable(kDpiVariable, row.dpi);
             Win32Window window;
             CHECK(window.create(L"Пелм", {10, 10}, {1280, 720}));
             CHECK_EQ(text(windowRect(window.handle())), text(row.expected));
             CHECK(!::IsWindowVisible(window.handle()));
             // The class's icon is the executable's icon group 101.
             CHECK(::GetClassLongPtrW(window.handle(), GCLP_HICON) != 0);
         }
         setVariable(kDpiVariable, L"");
     }},

    {"creating again destroys the first window",
     [] {
         startRecord();
         CountingWindow window;
         CHECK(window.create(L"a", {10, 10}, {300, 200}));
         const HWND first = window.handle();
         // Taken after the first `create`, so that only calls caused by the second one are
         // counted, whatever the first did.
         const int destroyedBefore = window.destroyed;
         CHECK(window.create(L"b", {10, 10}, {300, 200}));
         // The object now stands for a new window; the old handle must be dead, not merely hidden
         // or forgotten.
         CHECK(!::IsWindow(first));
         CHECK(::IsWindow(window.handle()));
         // Once before DestroyWindow and once more as the window announces its end.
         CHECK(window.destroyed > destroyedBefore);
         CHECK_EQ(window.created, 2);
     }},

    {"two windows share one registration until both are gone",
     [] {
         startRecord();
         // Held by pointers so that each object can be ended at a chosen point. Ending the window
         // and ending the object are separate steps, and the class must survive both for `first`,
         // as a window of `second` still uses it.
         auto first = std::make_unique<Win32Window>();
         auto second = std::make_unique<Win32Window>();
         CHECK(first->create(L"a", {10, 10}, {300, 200}));
         CHECK(second->create(L"b", {40, 40}, {300, 200}));
         first->destroy();
         CHECK(classRegistered());
         first.reset();
         CHECK(classRegistered());
         CHECK(::IsWindow(second->handle()));
         second.reset();
         CHECK(!classRegistered());

         // A later window registers the class again.
         Win32Window third;
         CHECK(third.create(L"c", {10, 10}, {300, 200}));
         CHECK(classRegistered());
     }},

    {"closing posts the quit message only when asked",
     [] {
         for (const bool quitOnClose : {true, false}) {
             check::currentCase() = quitOnClose ? "quit on close: set" : "quit on close: not set";
             startRecord();
             WPARAM code = 99;
             // Removes quit messages left by earlier cases, which would otherwise be taken for the
             // answer of this one.
             while (takeQuit(&code)) {
             }
             Win32Window window;
             CHECK(window.create(L"a", {10, 10}, {300, 200}));
             window.setQuitOnClose(quitOnClose);
             ::DestroyWindow(window.handle());
             // The window was destroyed from outside, not through the object, which still has to
             // notice and drop its handle.
             CHECK(window.handle() == nullptr);
             // Set to a value the window does not post, so the check for 0 proves that the code
             // came from the message.
             code = 99;
             CHECK_EQ(takeQuit(&code), quitOnClose);
             if (quitOnClose)
                 CHECK_EQ(code, WPARAM(0));
         }
     }},

    {"title bar follows the app theme",
     [] {
         struct Row {
             const char *name;
             const wchar_t *type;
             DWORD value;
             std::vector<BOOL> dark;
         };
         // `dark` holds the value expected for one update and is empty where no attribute may be
         // set: a missing value or one of the wrong type leaves the title bar alone.
         const std::vector<Row> rows = {
             {"dark apps", L"dword", 0, {TRUE}},
             {"light apps", L"dword", 1, {FALSE}},
             {"no value", nullptr, 0, {}},
             {"value of another type", L"string", 0, {}},
         };
         const WindowAttributeSetter realSetter = setWindowAttribute;
         // From here on every window in this case reports to recordAttribute. The real setter is
         // put back at the end, as later cases create windows too.
         setWindowAttribute = &recordAttribute;
         for (const Row &row : rows) {
             check::currentCase() = std::string("title bar: ") + row.name;
             startRecord();
             // Written before `create`, because the theme is already read while the window is
             // being created.
             setThemeValue(row.type, row.value);
             attributeCalls.clear();
             Win32Window window;
             CHECK(window.create(L"a", {10, 10}, {300, 200}));
             // At creation, then again on every colour change the system announces.
             ::SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
             // One update at creation and one for the message: a row with one entry expects two
             // calls, a row without entries expects none.
             CHECK_EQ(attributeCalls.size(), row.dark.size() * 2);
             for (const AttributeCall &call : attributeCalls) {
                 CHECK_EQ(call.attribute, DWORD(20));
                 CHECK_EQ(call.value, row.dark.front());
             }
         }

         check::currentCase() = "title bar: switching while running";
         setThemeValue(L"dword", 1);
         Win32Window window;
         CHECK(window.create(L"a", {10, 10}, {300, 200}));
         setThemeValue(L"dword", 0);
         // Cleared after creation, so the single call left to find is the answer to the message,
         // with the new dark value.
         attributeCalls.clear();
         ::SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
         CHECK(attributeCalls.size() == 1 && attributeCalls[0].value == TRUE);

         setWindowAttribute = realSetter;
         setThemeValue(nullptr, 0);
     }},

    {"the child fills the client area and takes the focus",
     [] {
         startRecord();
         Win32Window window;
         CHECK(window.create(L"a", {10, 10}, {640, 480}));
         // A child window cannot be created without a parent, so this hidden window holds it until
         // setChildContent moves it into the window under test.
         HWND holder = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                         nullptr, nullptr);
         HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, holder, nullptr,
                                        nullptr, nullptr);
         window.setChildContent(child);
         CHECK(::GetParent(child) == window.handle());
         // Client rectangles start at 0,0, so equal texts mean equal width and height. The check
         // is repeated after resizing to show that the child follows.
         auto childMatchesClient = [&] {
             RECT client = window.clientArea();
             RECT area{};
             ::GetClientRect(child, &area);
             return text(area) == text(client);
         };
         CHECK(childMatchesClient());

         ::SetWindowPos(window.handle(), nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
         CHECK(childMatchesClient());

         // The focus is taken away after showing the window, so that finding it on the child
         // proves that the activation message put it there.
         window.show();
         ::SetFocus(nullptr);
         ::SendMessageW(window.handle(), WM_ACTIVATE, WA_ACTIVE, 0);
         CHECK(::GetFocus() == child);
         ::DestroyWindow(holder);
     }},

    {"a new monitor scale moves the window to the suggested place",
     [] {
         startRecord();
         Win32Window window;
         CHECK(window.create(L"a", {10, 10}, {640, 480}));
         // The place is 960x720 at 100,50, which is 640x480 times 144 / 96 = 1.5. The message
         // carries a pointer to this local, valid because SendMessageW returns only after it is
         // handled.
         RECT suggested{100, 50, 1060, 770};
         ::SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
         CHECK_EQ(text(windowRect(window.handle())), text(suggested));
     }},

    {"engine window starts the engine and shows itself with the first frame",
     [] {
         startRecord();
         // Keeps the first frame away while `create` returns, so the window can be seen to be
         // still hidden before the wait begins.
         setVariable(kFrameDelayVariable, L"200");
         auto window = makeEngineWindow({"a", "", "b"});
         CHECK(window->create(L"Пелм", {10, 10}, {800, 600}));
         CHECK(!::IsWindowVisible(window->handle()));
         CHECK(pumpUntil([&] { return ::IsWindowVisible(window->handle()) != FALSE; }));
         const HWND view = ::GetWindow(window->handle(), GW_CHILD);
         CHECK(view != nullptr);
         RECT client = window->clientArea();
         // "visible=0" means that the window was still hidden when the frame was presented, so
         // showing it is a result of the frame and not the other way round.
         CHECK_IN_ORDER(readRecord(kRecord),
                        (std::vector<std::string>{"monitor.dpi 96", "engine.create", "args 3", "arg 0 a", "arg 1 ",
                                                  "arg 2 b",
                                                  "controller.create " + std::to_string(client.right) + "x"
                                                      + std::to_string(client.bottom),
                                                  "engine.on_next_frame", "controller.force_redraw",
                                                  "frame.presented visible=0"}));
         CHECK(::GetFocus() == view);
     }},

    {"engine window hands messages to the engine first",
     [] {
         startRecord();
         auto window = makeEngineWindow();
         CHECK(window->create(L"Пелм", {10, 10}, {800, 600}));
         // The engine's answer has to come back as the result of the message, unchanged by the
         // window's own handling.
         CHECK_EQ(::SendMessageW(window->handle(), kHandledMessage, 0, 0), kHandledResult);
         ::SendMessageW(window->handle(), WM_FONTCHANGE, 0, 0);
         // The hook sees WM_FONTCHANGE first, yet the window still acts on it and has the engine
         // reload its fonts: being asked first does not end the handling.
         CHECK_IN_ORDER(readRecord(kRecord), (std::vector<std::string>{"hook handled", "hook WM_FONTCHANGE",
                                                                        "engine.reload_system_fonts"}));
     }},

    {"closing the engine window ends the engine before the loop",
     [] {
         startRecord();
         WPARAM code = 0;
         while (takeQuit(&code)) {
         }
         auto window = makeEngineWindow();
         CHECK(window->create(L"Пелм", {10, 10}, {800, 600}));
         window->setQuitOnClose(true);
         ::SendMessageW(window->handle(), WM_CLOSE, 0, 0);
         // WM_CLOSE was sent, so the whole teardown is over here: the handle is gone and the
         // record is complete.
         CHECK(window->handle() == nullptr);
         CHECK_IN_ORDER(readRecord(kRecord), (std::vector<std::string>{"hook WM_CLOSE", "hook WM_DESTROY",
                                                                        "controller.destroy", "engine.destroy"}));
         CHECK(takeQuit(&code));
         // Messages after the end go to the base handler, not to an ended engine.
         window.reset();
         // Deleting the object after its window has closed must not end the engine a second time
         // or add another line.
         CHECK_EQ(readRecord(kRecord).back(), std::string("engine.destroy"));
     }},

    {"an engine window ended while its window stands hands nothing to the ending engine",
     [] {
         startRecord();
         auto window = makeEngineWindow();
         CHECK(window->create(L"Пелм", {10, 10}, {800, 600}));
         // The view window goes with the controller; the top-level window
         // hears of it while the controller ends.
         window.reset();
         // The object was deleted with its window still open and no WM_CLOSE before it, so the
         // destructor alone has to end the controller and then the engine.
         const std::vector<std::string> record = readRecord(kRecord);
         CHECK_IN_ORDER(record, (std::vector<std::string>{"controller.destroy", "engine.destroy"}));
         CHECK(!hasLine(record, "hook while the controller ends"));
     }},

    {"a failed engine start fails the creation",
     [] {
         struct Row {
             const char *name;
             const wchar_t *failure;
             std::vector<std::string> recordAfterEnd;
         };
         // In both rows a controller is created and later destroyed. Only the view row lists
         // "engine.destroy", since there the engine had started before the failure.
         const std::vector<Row> rows = {
             {"engine", L"engine", {"engine.failed entry point", "controller.create", "controller.destroy"}},
             {"view", L"view", {"controller.create", "controller.destroy", "engine.destroy"}},
         };
         for (const Row &row : rows) {
             check::currentCase() = std::string("failed start: ") + row.name;
             startRecord();
             setVariable(kFailVariable, row.failure);
             auto window = makeEngineWindow();
             CHECK(!window->create(L"Пелм", {10, 10}, {800, 600}));
             CHECK(!::IsWindowVisible(window->handle()));
             // The controller of the attempt stays with the window object.
             CHECK(!hasLine(readRecord(kRecord), "controller.destroy"));
             // Deleting the object is what releases the controller, so the full record can be
             // checked only after this step.
             window.reset();
             CHECK_IN_ORDER(readRecord(kRecord), row.recordAfterEnd);
             CHECK(!hasLine(readRecord(kRecord), "engine.registrar"));
         }
         setVariable(kFailVariable, L"");
     }},
};

} // namespace

int wmain()
{
    // Loaded before any case because the engine windows depend on it. Without it the program ends
    // with 1 at once, instead of reporting a failure for each case that needs the engine.
    if (pelm::host::loadEngineLibrary() == nullptr) {
        std::printf("FAIL the engine's library (the stand-in) did not load\n");
        return 1;
    }
    return check::run(cases);
}
