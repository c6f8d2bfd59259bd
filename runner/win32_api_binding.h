/*
 * Declares the Win32Api implementation that reaches the real system, so the host can be given it
 * where tests pass a fake. It adds no members or state of its own; what has to be paired or
 * ordered is left to the caller, such as freeing memory and ending COM.
 */
#pragma once

#include "runner/win32_api.h"

// The real Win32 calls (Windows only).
class SystemWin32Api : public Win32Api {
public:
    bool attachConsoleToParent() override;
    bool isDebuggerPresent() override;
    bool allocConsole() override;
    bool reopenStdStream(StdStream stream, const char* device) override;
    void duplicateStdOutputDescriptor(int fd) override;
    void syncStdStreams() override;
    // Belongs to the calling thread; each successful call needs one coUninitialize on that same
    // thread.
    void coInitializeApartmentThreaded() override;
    void coUninitialize() override;
    const w32::WChar* getCommandLine() override;
    // The array and its strings are one block, released by a single localFree of the returned
    // pointer. It is null on failure.
    w32::WChar** commandLineToArgv(const w32::WChar* commandLine, int* count) override;
    void localFree(void* memory) override;
    int wideToUtf8(const w32::WChar* text, int length, char* out, int outSize) override;
    // Has three outcomes: above 0 for a message, 0 for WM_QUIT and -1 for an error, so a loop
    // testing only for nonzero would go on after an error.
    w32::Bool getMessage(w32::Msg* msg) override;
    void translateMessage(const w32::Msg* msg) override;
    w32::Lresult dispatchMessage(const w32::Msg* msg) override;
    void postQuitMessage(int code) override;
    w32::Hinstance getModuleHandle() override;
    w32::Hicon loadIcon(w32::Hinstance instance, int resource) override;
    w32::Hcursor loadArrowCursor() override;
    w32::Atom registerClass(const w32::WndClass* windowClass) override;
    // Fails while a window of the class still exists, so windows are destroyed first.
    w32::Bool unregisterClass(const w32::WChar* name, w32::Hinstance instance) override;
    w32::Hmonitor monitorFromPointNearest(w32::Point point) override;
    w32::Hwnd createWindowEx(w32::Dword exStyle, const w32::WChar* className,
                             const w32::WChar* title, w32::Dword style, int x, int y, int width,
                             int height, w32::Hwnd parent, void* menu, w32::Hinstance instance,
                             void* param) override;
    w32::Bool destroyWindow(w32::Hwnd window) override;
    w32::Lresult defWindowProc(w32::Hwnd window, w32::Uint message, w32::Wparam wparam,
                               w32::Lparam lparam) override;
    std::intptr_t setWindowLongPtr(w32::Hwnd window, int index, std::intptr_t value) override;
    std::intptr_t getWindowLongPtr(w32::Hwnd window, int index) override;
    void enableNonClientDpiScaling(w32::Hwnd window) override;
    w32::Bool getClientRect(w32::Hwnd window, w32::Rect* rect) override;
    w32::Bool setWindowPos(w32::Hwnd window, w32::Hwnd insertAfter, int x, int y, int width,
                           int height, w32::Uint flags) override;
    w32::Bool moveWindow(w32::Hwnd window, int x, int y, int width, int height,
                         w32::Bool repaint) override;
    w32::Hwnd setFocus(w32::Hwnd window) override;
    w32::Hwnd setParent(w32::Hwnd child, w32::Hwnd parent) override;
    w32::Bool showWindow(w32::Hwnd window, int command) override;
    w32::Bool isWindowVisible(w32::Hwnd window) override;
    // `size` goes in as the buffer's size in bytes and comes back as the bytes of data.
    long regGetValueCurrentUser(const w32::WChar* key, const w32::WChar* value, w32::Dword flags,
                                w32::Dword* type, void* data, w32::Dword* size) override;
    w32::Hresult dwmSetWindowAttribute(w32::Hwnd window, w32::Dword attribute, const void* value,
                                       w32::Dword size) override;
    void dragAcceptFiles(w32::Hwnd window, w32::Bool accept) override;
    w32::Uint dragQueryFile(w32::Wparam drop, w32::Uint index, w32::WChar* buffer,
                            w32::Uint size) override;
    // Releases the drop's memory, so it comes after the last dragQueryFile on the same handle.
    void dragFinish(w32::Wparam drop) override;
    w32::Bool getSystemPowerStatus(w32::PowerStatus* status) override;
    std::intptr_t shellExecuteOpen(const w32::WChar* target) override;
};
