#pragma once

#include "runner/win32_types.h"

// The Win32 calls of the host program, one virtual per call (named after it), so the host logic
// runs against fakes in tests. SystemWin32Api (win32_api_binding.h) makes the real calls.
// Calls whose arguments never vary here take only the varying ones; the comment says which
// system call with which fixed arguments is meant.
class Win32Api {
public:
    virtual ~Win32Api() = default;

    // Console and process.
    virtual bool attachConsoleToParent() = 0;  // AttachConsole(ATTACH_PARENT_PROCESS)
    virtual bool isDebuggerPresent() = 0;
    virtual bool allocConsole() = 0;
    enum class StdStream { output, error };
    // freopen_s of stdout or stderr on `device` for writing; false when it fails.
    virtual bool reopenStdStream(StdStream stream, const char* device) = 0;
    // _dup2 of stdout's descriptor onto `fd`.
    virtual void duplicateStdOutputDescriptor(int fd) = 0;
    // Brings the C++ stream objects back in line with the reopened C streams.
    virtual void syncStdStreams() = 0;
    virtual void
    coInitializeApartmentThreaded() = 0;  // CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)
    virtual void coUninitialize() = 0;
    virtual const w32::WChar* getCommandLine() = 0;
    virtual w32::WChar** commandLineToArgv(const w32::WChar* commandLine, int* count) = 0;
    virtual void localFree(void* memory) = 0;
    // WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, ...); 0 on failure.
    virtual int wideToUtf8(const w32::WChar* text, int length, char* out, int outSize) = 0;

    // The message loop.
    virtual w32::Bool getMessage(w32::Msg* msg) = 0;  // all windows of the thread
    virtual void translateMessage(const w32::Msg* msg) = 0;
    virtual w32::Lresult dispatchMessage(const w32::Msg* msg) = 0;
    virtual void postQuitMessage(int code) = 0;

    // Classes and windows.
    virtual w32::Hinstance getModuleHandle() = 0;  // the program itself
    virtual w32::Hicon loadIcon(w32::Hinstance instance, int resource) = 0;
    virtual w32::Hcursor loadArrowCursor() = 0;  // LoadCursorW(nullptr, IDC_ARROW)
    virtual w32::Atom registerClass(const w32::WndClass* windowClass) = 0;
    virtual w32::Bool unregisterClass(const w32::WChar* name, w32::Hinstance instance) = 0;
    virtual w32::Hmonitor monitorFromPointNearest(w32::Point point) = 0;
    virtual w32::Hwnd createWindowEx(w32::Dword exStyle, const w32::WChar* className,
                                     const w32::WChar* title, w32::Dword style, int x, int y,
                                     int width, int height, w32::Hwnd parent, void* menu,
                                     w32::Hinstance instance, void* param) = 0;
    virtual w32::Bool destroyWindow(w32::Hwnd window) = 0;
    virtual w32::Lresult defWindowProc(w32::Hwnd window, w32::Uint message, w32::Wparam wparam,
                                       w32::Lparam lparam) = 0;
    virtual std::intptr_t setWindowLongPtr(w32::Hwnd window, int index, std::intptr_t value) = 0;
    virtual std::intptr_t getWindowLongPtr(w32::Hwnd window, int index) = 0;
    // LoadLibraryA("User32.dll"), GetProcAddress("EnableNonClientDpiScaling"), the call when
    // found, FreeLibrary.
    virtual void enableNonClientDpiScaling(w32::Hwnd window) = 0;
    virtual w32::Bool getClientRect(w32::Hwnd window, w32::Rect* rect) = 0;
    virtual w32::Bool setWindowPos(w32::Hwnd window, w32::Hwnd insertAfter, int x, int y, int width,
                                   int height, w32::Uint flags) = 0;
    virtual w32::Bool moveWindow(w32::Hwnd window, int x, int y, int width, int height,
                                 w32::Bool repaint) = 0;
    virtual w32::Hwnd setFocus(w32::Hwnd window) = 0;
    virtual w32::Hwnd setParent(w32::Hwnd child, w32::Hwnd parent) = 0;
    virtual w32::Bool showWindow(w32::Hwnd window, int command) = 0;
    virtual w32::Bool isWindowVisible(w32::Hwnd window) = 0;

    // The registry (under HKEY_CURRENT_USER) and the desktop window manager.
    virtual long regGetValueCurrentUser(const w32::WChar* key, const w32::WChar* value,
                                        w32::Dword flags, w32::Dword* type, void* data,
                                        w32::Dword* size) = 0;
    virtual w32::Hresult dwmSetWindowAttribute(w32::Hwnd window, w32::Dword attribute,
                                               const void* value, w32::Dword size) = 0;

    // The plugins' calls.
    virtual void dragAcceptFiles(w32::Hwnd window, w32::Bool accept) = 0;
    // DragQueryFileW on the drop handle in a message's wparam.
    virtual w32::Uint dragQueryFile(w32::Wparam drop, w32::Uint index, w32::WChar* buffer,
                                    w32::Uint size) = 0;
    virtual void dragFinish(w32::Wparam drop) = 0;
    virtual w32::Bool getSystemPowerStatus(w32::PowerStatus* status) = 0;
    // ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL); above 32 on
    // success.
    virtual std::intptr_t shellExecuteOpen(const w32::WChar* target) = 0;
};
