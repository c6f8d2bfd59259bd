#pragma once

#include "runner/win32_api.h"
#include "runner/win32_types.h"

class EngineEmbedding;

// Sets the window's title bar dark or light as "AppsUseLightTheme" of the user's theme says;
// without that value (or with another type) nothing is set.
void applyTitleBarTheme(Win32Api& api, w32::Hwnd window);

// The host program's own top-level window: one window class for the process (registered with
// the first window, unregistered after the last object goes), a DPI-scaled overlapped window
// that starts hidden, one embedded child that always fills the client area, the title bar
// following the user's light or dark choice, and the quit message when it is destroyed, if
// asked. Messages go to the virtual handleWindowMessage. One thread only.
class Win32Window {
public:
    // `embedding` reports the monitors' DPI.
    Win32Window(Win32Api& api, EngineEmbedding& embedding);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window hidden at `origin` with `size` (logical pixels, scaled by the DPI of
    // the monitor at the origin, or the nearest one); an existing window is destroyed first.
    // False when the window or onWindowCreated failed.
    bool createNativeWindow(const w32::WString& title, w32::Point origin, w32::Point size);
    void destroyNativeWindow();
    w32::Rect clientArea();
    w32::Hwnd nativeHandle() const { return m_windowHandle; }
    // Makes `child` the window's child, over the whole client area, with the keyboard focus.
    void embedChildWindow(w32::Hwnd child);
    void setQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    // ShowWindow(SW_SHOWNORMAL); true when the window was visible before.
    bool showNormal();

    // The class's window procedure.
    static w32::Lresult LUNOKA_WINAPI staticWindowProc(w32::Hwnd window, w32::Uint message,
                                                       w32::Wparam wparam, w32::Lparam lparam);
    static int liveWindowCount();
    static bool isClassRegistered();
    static const w32::WChar* className();

protected:
    virtual w32::Lresult handleWindowMessage(w32::Hwnd window, w32::Uint message,
                                             w32::Wparam wparam, w32::Lparam lparam);
    // Called once the native window exists; false makes the creation fail.
    virtual bool onWindowCreated();
    virtual void onWindowDestroyed();

    Win32Api& api() const { return m_api; }
    EngineEmbedding& embedding() const { return m_embedding; }

private:
    Win32Api& m_api;
    EngineEmbedding& m_embedding;
    bool m_quitWhenClosed = false;
    w32::Hwnd m_windowHandle = nullptr;
    w32::Hwnd m_childWindow = nullptr;
};
