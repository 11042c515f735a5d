/*
 * Runs a top-level Win32 window and keeps one child window fitted to its client area. create
 * registers the window class when needed and hands the object's pointer to CreateWindowExW;
 * windowProcedure stores it in the window's user data at WM_NCCREATE, and later messages then
 * reach the virtual messageHandler. Teardown is re-entrant: DestroyWindow sends WM_DESTROY before
 * it returns, and its handler calls destroy again. The object count and the registration flag are
 * shared by all windows without a lock, so the objects belong on one thread.
 */
#include "win32_window.h"

#include "engine_library.h"
#include "resources/resource.h"

#include <dwmapi.h>

namespace pelm::host {

WindowAttributeSetter setWindowAttribute = &::DwmSetWindowAttribute;

namespace {

constexpr wchar_t kClassName[] = L"PELM_TOP_LEVEL_WINDOW";
// The title bar's immersive dark mode; older SDK headers lack its name.
constexpr DWORD kDarkTitleBarAttribute = 20;

// Counts Win32Window objects, not window handles: an object whose window is closed still counts,
// and so keeps the class registered.
int liveWindows = 0;

// The class is registered with the first window made and given up when the
// last window object goes, so a later window registers it again.
class WindowClassRegistrar {
public:
    static WindowClassRegistrar &instance()
    {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    const wchar_t *ensureRegistered(WNDPROC procedure)
    {
        if (!m_registered) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            windowClass.lpszClassName = kClassName;
            ::RegisterClassW(&windowClass);
            m_registered = true;
        }
        return kClassName;
    }

    void unregister()
    {
        ::UnregisterClassW(kClassName, nullptr);
        m_registered = false;
    }

private:
    bool m_registered = false;
};

void enableNonClientDpiScaling(HWND window)
{
    // Looked up at run time because a direct import would stop the program from loading on a
    // system without the export. FreeLibrary below only gives back the reference taken here.
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (user32 == nullptr)
        return;
    using Enable = BOOL(WINAPI *)(HWND);
    // Missing before Windows 10 1607: the frame then keeps its unscaled size.
    if (auto enable = reinterpret_cast<Enable>(
            reinterpret_cast<void *>(::GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    ::FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window()
{
    ++liveWindows;
}

Win32Window::~Win32Window()
{
    // Counted down before destroy, which unregisters the class only when it reads 0. With two
    // objects alive, the first to go leaves 1 and the class stays.
    --liveWindows;
    // Virtual calls made from here reach only this class's onDestroy and messageHandler, since the
    // derived part is already gone. A derived class that needs its own override to run must call
    // destroy in its own destructor.
    destroy();
}

const wchar_t *Win32Window::className()
{
    return kClassName;
}

bool Win32Window::create(const std::wstring &title, const Point &origin, const Size &size)
{
    destroy();

    const wchar_t *windowClass = WindowClassRegistrar::instance().ensureRegistered(&Win32Window::windowProcedure);

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = ::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is 100 %, so a monitor at 144 DPI gives 1.5 and a logical width of 1280 becomes 1920
    // physical pixels.
    const double scale = engineLibrary().pelm_win_monitor_dpi(monitor) / 96.0;

    // Truncated, not rounded: 10 logical pixels at 175 % are 17.
    HWND window = ::CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                                    static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale),
                                    static_cast<int>(size.width * scale), static_cast<int>(size.height * scale),
                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    // On success m_window is already set, because WM_NCCREATE arrived inside CreateWindowExW, so
    // onCreate can use handle and clientArea. If onCreate returns false, the window still exists
    // until destroy.
    if (window == nullptr)
        return false;

    updateTheme(window);
    return onCreate();
}

bool Win32Window::show()
{
    // The first show after create returns false because the window was hidden; that is no failure.
    return ::ShowWindow(m_window, SW_SHOWNORMAL) != 0;
}

void Win32Window::destroy()
{
    // Runs on every call, even without a window, and again when DestroyWindow brings WM_DESTROY
    // back here. Overrides must therefore tolerate repeated calls.
    onDestroy();
    if (m_window != nullptr) {
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
    // The child went with the window; a later window must not move or focus
    // a dead handle before it gets content of its own.
    m_childContent = nullptr;
    if (liveWindows == 0)
        WindowClassRegistrar::instance().unregister();
}

void Win32Window::setChildContent(HWND content)
{
    // Kept so that WM_SIZE and WM_ACTIVATE can find the child. SetParent comes before MoveWindow
    // because a child's position is relative to its parent's client area.
    m_childContent = content;
    ::SetParent(content, m_window);
    const RECT frame = clientArea();
    ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    ::SetFocus(content);
}

void Win32Window::setQuitOnClose(bool quitOnClose)
{
    m_quitOnClose = quitOnClose;
}

RECT Win32Window::clientArea() const
{
    RECT frame{};
    ::GetClientRect(m_window, &frame);
    return frame;
}

bool Win32Window::onCreate()
{
    return true;
}

void Win32Window::onDestroy() {}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        auto *creation = reinterpret_cast<CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Has to happen during WM_NCCREATE, before the frame is laid out.
        enableNonClientDpiScaling(window);
        if (self != nullptr)
            self->m_window = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, find no pointer and get
    // the default handling. The object must outlive its window, since the pointer is used until
    // the last message.
    if (auto *self = reinterpret_cast<Win32Window *>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->messageHandler(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first so that destroy makes no second DestroyWindow.
        m_window = nullptr;
        destroy();
        if (m_quitOnClose)
            ::PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        const RECT frame = clientArea();
        if (m_childContent != nullptr)
            ::MoveWindow(m_childContent, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                         TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        if (m_childContent != nullptr)
            ::SetFocus(m_childContent);
        return 0;
    case WM_DPICHANGED: {
        // The suggested rectangle is already in physical pixels for the new DPI, so it isn't
        // scaled again. The size change brings a WM_SIZE, which refits the child.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        updateTheme(window);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

void updateTheme(HWND window)
{
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    const LSTATUS read = ::RegGetValueW(HKEY_CURRENT_USER,
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (read != ERROR_SUCCESS)
        return;
    // The value says whether apps are light, so it is inverted: 0 turns the dark title bar on, 1
    // turns it off.
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    setWindowAttribute(window, kDarkTitleBarAttribute, &dark, sizeof(dark));
}

} // namespace pelm::host
