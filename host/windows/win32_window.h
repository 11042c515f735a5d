#pragma once

#include <string>
#include <windows.h>

namespace pelm::host {

// The host's top-level window: a DPI-scaled overlapped window whose messages go
// to a virtual handler, with one child window filling its client area and a
// title bar that follows the system's light or dark app theme.
class Win32Window {
public:
    struct Point {
        unsigned x = 0;
        unsigned y = 0;
    };
    struct Size {
        unsigned width = 0;
        unsigned height = 0;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Makes the window hidden; origin and size are logical pixels, scaled by
    // the DPI of the monitor nearest the origin. Any earlier window goes first.
    bool create(const std::wstring &title, const Point &origin, const Size &size);
    // Whether the window was visible before.
    bool show();
    void destroy();

    void setChildContent(HWND content);
    void setQuitOnClose(bool quitOnClose);
    HWND handle() const { return m_window; }
    RECT clientArea() const;

    static const wchar_t *className();

protected:
    virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool onCreate();
    virtual void onDestroy();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    bool m_quitOnClose = false;
    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
};

// Sets the title bar's dark mode from "AppsUseLightTheme"; an unreadable value
// leaves the title bar alone.
void updateTheme(HWND window);

// How the title bar's attribute reaches the window manager; tests replace it
// to see what was asked.
using WindowAttributeSetter = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
extern WindowAttributeSetter setWindowAttribute;

} // namespace pelm::host
