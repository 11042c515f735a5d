// A stand-in for the engine's Windows library: it starts no toolkit and loads
// no application library, but it answers the host's calls the way the engine
// does, draws a frame into the view it hands out and writes down every call.

#include "stand_in.h"

#include <pelm_engine_api.h>

#include <cstdio>
#include <map>
#include <memory>
#include <objbase.h>
#include <string>
#include <vector>

struct PelmWinPluginRegistrar {
    std::string key;
};

// Owns the registrars, one for each plugin key, and holds at most one pending frame callback with
// its user pointer.
struct PelmWinEngine {
    std::map<std::string, std::unique_ptr<PelmWinPluginRegistrar>> registrars;
    void (*nextFrame)(void *) = nullptr;
    void *nextFrameUser = nullptr;
};

// The child window handed to the host, and the top-level window that is its parent from creation.
// Both handles are kept because a host may move the child to another parent, after which
// destroying one no longer destroys the other.
struct PelmWinView {
    HWND parking = nullptr;
    HWND window = nullptr;
};

// Owns its engine and view. Either can be null after a failed start, so a controller that exists
// does not prove that the start succeeded.
struct PelmWinViewController {
    PelmWinEngine *engine = nullptr;
    PelmWinView *view = nullptr;
    // Being destroyed: nothing may be asked of it any more.
    bool ending = false;
};

namespace {

using namespace pelm::standin;

constexpr UINT kPresentMessage = WM_APP + 1;
constexpr UINT_PTR kFrameTimer = 1;
constexpr wchar_t kViewClass[] = L"PelmStandInView";
constexpr wchar_t kParkingClass[] = L"PelmStandInParking";

// Unset, empty and overlong values all come back as the empty string. A value of 1023 characters
// still fits; for a longer one the call returns the size it needs, which is above the limit.
std::wstring variable(const wchar_t *name)
{
    wchar_t value[1024];
    const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// No flag rejects invalid input here, so an unpaired surrogate becomes a replacement character and
// the rest of the line is still recorded.
std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string converted(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr,
                          nullptr);
    return converted;
}

// The file is opened and closed for each line, so a test can read what is recorded so far while
// the host still runs. Binary mode keeps the line end a single newline.
void record(const std::string &line)
{
    const std::wstring path = variable(kLogVariable);
    if (path.empty())
        return;
    if (FILE *file = ::_wfopen(path.c_str(), L"ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

std::wstring executableFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::string apartment()
{
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    // The call fails on a thread where COM was not initialised, which is recorded as "none".
    if (FAILED(::CoGetApartmentType(&type, &qualifier)))
        return "none";
    return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "sta" : "other";
}

void drawFrame(HDC context, const RECT &area)
{
    HBRUSH background = ::CreateSolidBrush(RGB(0xF4, 0xF5, 0xF9));
    ::FillRect(context, &area, background);
    ::DeleteObject(background);
    RECT text = area;
    ::SetBkMode(context, TRANSPARENT);
    ::SetTextColor(context, RGB(0x4F, 0x46, 0xE5));
    ::DrawTextW(context, L"Пелм", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The engine renders whether or not its window is shown; so does the
// stand-in, into a bitmap of the view's size.
void presentFrame(HWND view)
{
    RECT area{};
    ::GetClientRect(view, &area);
    HDC screen = ::GetDC(view);
    HDC memory = ::CreateCompatibleDC(screen);
    // The bitmap is made compatible with the window's context, not the memory one, which starts
    // with a monochrome bitmap and would give a monochrome copy. An empty view still gets 1 by 1
    // pixel.
    HBITMAP bitmap =
        ::CreateCompatibleBitmap(screen, area.right > 0 ? area.right : 1, area.bottom > 0 ? area.bottom : 1);
    // The earlier bitmap has to be selected back before the new one is deleted, since a bitmap
    // still selected into a context cannot be deleted.
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    drawFrame(memory, area);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(view, screen);

    // Visibility is read from the top-level window and recorded before the callback runs. A host
    // that shows its window from that callback therefore leaves "visible=0" for its first frame.
    const bool shown = ::IsWindowVisible(::GetAncestor(view, GA_ROOT));
    record(std::string("frame.presented visible=") + (shown ? "1" : "0"));
    auto *controller = reinterpret_cast<PelmWinViewController *>(::GetWindowLongPtrW(view, GWLP_USERDATA));
    if (controller != nullptr && controller->engine != nullptr && controller->engine->nextFrame != nullptr) {
        auto callback = controller->engine->nextFrame;
        // Cleared before the call, so the callback runs for one frame only, and a new one that it
        // registers from inside is not wiped out afterwards.
        controller->engine->nextFrame = nullptr;
        callback(controller->engine->nextFrameUser);
    }
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC context = ::BeginPaint(window, &paint);
        RECT area{};
        ::GetClientRect(window, &area);
        drawFrame(context, area);
        ::EndPaint(window, &paint);
        return 0;
    }
    // A window timer repeats until it is killed; without this, one delayed redraw would present
    // frame after frame.
    case WM_TIMER:
        ::KillTimer(window, kFrameTimer);
        presentFrame(window);
        return 0;
    case kPresentMessage:
        presentFrame(window);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

void registerClasses()
{
    // Window classes last for the whole process and a second registration of the same name fails,
    // so later controllers skip this.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW view{};
    view.lpfnWndProc = &viewProcedure;
    view.hInstance = ::GetModuleHandleW(nullptr);
    view.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    view.lpszClassName = kViewClass;
    ::RegisterClassW(&view);
    WNDCLASSW parking{};
    parking.lpfnWndProc = &::DefWindowProcW;
    parking.hInstance = ::GetModuleHandleW(nullptr);
    parking.lpszClassName = kParkingClass;
    ::RegisterClassW(&parking);
    registered = true;
}

std::string messageName(UINT message)
{
    switch (message) {
    case WM_CLOSE:
        return "WM_CLOSE";
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_FONTCHANGE:
        return "WM_FONTCHANGE";
    default:
        return {};
    }
}

} // namespace

extern "C" {

// The call and its project are recorded before anything can fail, so a failed start leaves them in
// the log too. The result is null when the application library is absent or the environment asks
// for an engine failure.
PelmWinEngine *pelm_win_engine_create(const PelmWinProject *project)
{
    record("engine.create");
    record("apartment " + apartment());
    DWORD attached[4];
    // The count is 0 without a console. With more than four processes attached the call returns
    // the size it needs, which is still above 0, so the small array is enough.
    record(std::string("console ") + (::GetConsoleProcessList(attached, 4) > 0 ? "attached" : "none"));
    std::string settings;
    for (int setting : project->settings)
        settings += (settings.empty() ? "" : ",") + std::to_string(setting);
    record("project assets=" + utf8(project->assetsPath) + " icu=" + utf8(project->icuDataPath)
           + " app=" + utf8(project->appLibraryPath) + " entry=" + project->entryPoint + " settings=" + settings);
    record("args " + std::to_string(project->argumentCount));
    for (int i = 0; i < project->argumentCount; ++i)
        record("arg " + std::to_string(i) + " " + project->arguments[i]);

    const std::wstring library = executableFolder() + project->appLibraryPath;
    if (::GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES) {
        record("engine.failed no application library");
        return nullptr;
    }
    if (variable(kFailVariable) == L"engine") {
        record("engine.failed entry point");
        return nullptr;
    }
    return new PelmWinEngine;
}

void pelm_win_engine_destroy(PelmWinEngine *engine)
{
    record("engine.destroy");
    delete engine;
}

// Asking again with the same key returns the same registrar, which stays valid until the engine is
// destroyed.
PelmWinPluginRegistrar *pelm_win_engine_registrar(PelmWinEngine *engine, const char *pluginKey)
{
    record(std::string("engine.registrar ") + pluginKey);
    auto &registrar = engine->registrars[pluginKey];
    if (!registrar)
        registrar = std::make_unique<PelmWinPluginRegistrar>(PelmWinPluginRegistrar{pluginKey});
    return registrar.get();
}

void pelm_win_engine_on_next_frame(PelmWinEngine *engine, void (*callback)(void *), void *user)
{
    record("engine.on_next_frame");
    engine->nextFrame = callback;
    engine->nextFrameUser = user;
}

void pelm_win_engine_reload_system_fonts(PelmWinEngine *)
{
    record("engine.reload_system_fonts");
}

// Takes over the engine, even when it is null, and always returns a controller. A failed start
// shows only in the null engine or view that the accessors return.
PelmWinViewController *pelm_win_controller_create(int width, int height, PelmWinEngine *engine)
{
    record("controller.create " + std::to_string(width) + "x" + std::to_string(height));
    auto *controller = new PelmWinViewController;
    controller->engine = engine;
    if (engine == nullptr || variable(kFailVariable) == L"view")
        return controller;
    registerClasses();
    auto *view = new PelmWinView;
    // This parent is never shown, so the child stays invisible in spite of its own WS_VISIBLE
    // style until it is moved under a visible window.
    view->parking = ::CreateWindowExW(0, kParkingClass, L"", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
    view->window = ::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, view->parking,
                                     nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(view->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
    controller->view = view;
    return controller;
}

void pelm_win_controller_destroy(PelmWinViewController *controller)
{
    if (controller == nullptr)
        return;
    record("controller.destroy");
    // Set before the windows go, because destroying them can send messages that lead the host back
    // into the hook, which then records the late call.
    controller->ending = true;
    if (controller->view != nullptr) {
        // The view window may already be gone, destroyed together with the host window it was
        // moved into. The parking window is not part of that tree and is destroyed separately.
        if (::IsWindow(controller->view->window))
            ::DestroyWindow(controller->view->window);
        ::DestroyWindow(controller->view->parking);
        delete controller->view;
    }
    if (controller->engine != nullptr)
        pelm_win_engine_destroy(controller->engine);
    delete controller;
}

PelmWinEngine *pelm_win_controller_engine(PelmWinViewController *controller)
{
    return controller->engine;
}

PelmWinView *pelm_win_controller_view(PelmWinViewController *controller)
{
    return controller->view;
}

// Needs a controller that has a view. The frame is not presented within this call: it arrives as a
// posted message or a timer, so the host must pump messages first. With a delay of "200" it comes
// after about 200 milliseconds.
void pelm_win_controller_force_redraw(PelmWinViewController *controller)
{
    record("controller.force_redraw");
    HWND view = controller->view->window;
    ::InvalidateRect(view, nullptr, FALSE);
    const std::wstring delay = variable(kFrameDelayVariable);
    if (!delay.empty())
        ::SetTimer(view, kFrameTimer, static_cast<UINT>(std::stoul(delay)), nullptr);
    else
        ::PostMessageW(view, kPresentMessage, 0, 0);
}

// Returns 1 and fills the result only for the one message it answers itself. For the others it
// returns 0 and leaves the result untouched, so the host goes on with its own handling.
int pelm_win_controller_handle_top_level_message(PelmWinViewController *controller, HWND, UINT message, WPARAM,
                                                 LPARAM, LRESULT *result)
{
    if (controller->ending)
        record("hook while the controller ends");
    if (message == kHandledMessage) {
        record("hook handled");
        *result = kHandledResult;
        return 1;
    }
    // Only messages that have a name here are recorded, which keeps the rest of the window traffic
    // out of the log.
    if (const std::string name = messageName(message); !name.empty())
        record("hook " + name);
    return 0;
}

HWND pelm_win_view_window(PelmWinView *view)
{
    return view->window;
}

// The monitor is ignored, so one value holds for all of them. A variable of "144" makes a host see
// a scale of 1.5.
UINT pelm_win_monitor_dpi(HMONITOR)
{
    const std::wstring dpi = variable(kDpiVariable);
    const UINT value = dpi.empty() ? 96 : static_cast<UINT>(std::stoul(dpi));
    record("monitor.dpi " + std::to_string(value));
    return value;
}

void pelm_win_resync_output_streams()
{
    record("output.resync");
}
}
