/*
 * Forwards the host's virtual calls to Windows, filling in the arguments that Win32Api leaves out
 * and converting types at the border. Most methods are a single system call, and none keeps state
 * in the object. The w32 handles and structures go in mostly without a cast, so in this build they
 * must be the system's own types or convert to them.
 */
#include "runner/win32_api_binding.h"

#include <dwmapi.h>
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

// Fails when the process already has a console or the parent has none.
bool SystemWin32Api::attachConsoleToParent() { return ::AttachConsole(ATTACH_PARENT_PROCESS); }

bool SystemWin32Api::isDebuggerPresent() { return ::IsDebuggerPresent(); }

bool SystemWin32Api::allocConsole() { return ::AllocConsole(); }

bool SystemWin32Api::reopenStdStream(StdStream stream, const char* device) {
    // freopen_s demands this out pointer, but `target` itself is redirected, so its value is not
    // needed.
    FILE* reopened = nullptr;
    FILE* target = stream == StdStream::output ? stdout : stderr;
    return freopen_s(&reopened, device, "w", target) == 0;
}

// Closes what `fd` referred to and makes it share stdout's file. With fd 2, bytes written straight
// to descriptor 2 go where stdout goes, so stdout has to be reopened first.
void SystemWin32Api::duplicateStdOutputDescriptor(int fd) { _dup2(_fileno(stdout), fd); }

void SystemWin32Api::syncStdStreams() { std::ios::sync_with_stdio(); }

void SystemWin32Api::coInitializeApartmentThreaded() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void SystemWin32Api::coUninitialize() { ::CoUninitialize(); }

const w32::WChar* SystemWin32Api::getCommandLine() { return ::GetCommandLineW(); }

w32::WChar** SystemWin32Api::commandLineToArgv(const w32::WChar* commandLine, int* count) {
    return ::CommandLineToArgvW(commandLine, count);
}

void SystemWin32Api::localFree(void* memory) { ::LocalFree(memory); }

int SystemWin32Api::wideToUtf8(const w32::WChar* text, int length, char* out, int outSize) {
    // With outSize 0 the system writes nothing and returns the bytes needed. An explicit length
    // leaves the terminating zero out of both the count and the output.
    return ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, out, outSize, nullptr,
                                 nullptr);
}

w32::Bool SystemWin32Api::getMessage(w32::Msg* msg) { return ::GetMessageW(msg, nullptr, 0, 0); }

void SystemWin32Api::translateMessage(const w32::Msg* msg) { ::TranslateMessage(msg); }

w32::Lresult SystemWin32Api::dispatchMessage(const w32::Msg* msg) {
    // Runs the window procedure before it returns, and hands back that procedure's result.
    return ::DispatchMessageW(msg);
}

void SystemWin32Api::postQuitMessage(int code) { ::PostQuitMessage(code); }

w32::Hinstance SystemWin32Api::getModuleHandle() { return ::GetModuleHandleW(nullptr); }

w32::Hicon SystemWin32Api::loadIcon(w32::Hinstance instance, int resource) {
    // The macro packs the number into the pointer argument, so 101 is looked up as resource id 101
    // and not read as a string.
    return ::LoadIconW(instance, MAKEINTRESOURCEW(resource));
}

w32::Hcursor SystemWin32Api::loadArrowCursor() { return ::LoadCursorW(nullptr, IDC_ARROW); }

w32::Atom SystemWin32Api::registerClass(const w32::WndClass* windowClass) {
    return ::RegisterClassW(windowClass);
}

w32::Bool SystemWin32Api::unregisterClass(const w32::WChar* name, w32::Hinstance instance) {
    return ::UnregisterClassW(name, instance);
}

w32::Hmonitor SystemWin32Api::monitorFromPointNearest(w32::Point point) {
    // The flag makes a point outside every monitor yield the closest one instead of null.
    return ::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
}

w32::Hwnd SystemWin32Api::createWindowEx(w32::Dword exStyle, const w32::WChar* className,
                                         const w32::WChar* title, w32::Dword style, int x, int y,
                                         int width, int height, w32::Hwnd parent, void* menu,
                                         w32::Hinstance instance, void* param) {
    // The window procedure already runs inside this call; `param` reaches it as lpCreateParams of
    // WM_NCCREATE and WM_CREATE, before the handle is returned.
    return ::CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent,
                             static_cast<HMENU>(menu), instance, param);
}

// WM_DESTROY is handled inside this call, so state used by the window procedure must still be
// valid here.
w32::Bool SystemWin32Api::destroyWindow(w32::Hwnd window) { return ::DestroyWindow(window); }

w32::Lresult SystemWin32Api::defWindowProc(w32::Hwnd window, w32::Uint message, w32::Wparam wparam,
                                           w32::Lparam lparam) {
    return ::DefWindowProcW(window, message, wparam, lparam);
}

std::intptr_t SystemWin32Api::setWindowLongPtr(w32::Hwnd window, int index, std::intptr_t value) {
    // Returns the former value, so 0 may mean a failure or just that 0 was stored before.
    return ::SetWindowLongPtrW(window, index, value);
}

std::intptr_t SystemWin32Api::getWindowLongPtr(w32::Hwnd window, int index) {
    return ::GetWindowLongPtrW(window, index);
}

void SystemWin32Api::enableNonClientDpiScaling(w32::Hwnd window) {
    // Windows 10 1607 and later; a known system library, so the name cannot be planted.
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    // The scaling call is optional: without the library or the function the window is simply left
    // as it is.
    if (!user32) return;
    using EnableNonClientDpiScalingProc = BOOL(WINAPI*)(HWND);
    // Looked up at run time, because a direct import would keep the program from starting on a
    // Windows that lacks the function. The step through void* avoids a compiler warning about
    // unlike function types.
    auto* enable = reinterpret_cast<EnableNonClientDpiScalingProc>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable) enable(window);
    ::FreeLibrary(user32);
}

w32::Bool SystemWin32Api::getClientRect(w32::Hwnd window, w32::Rect* rect) {
    return ::GetClientRect(window, rect);
}

w32::Bool SystemWin32Api::setWindowPos(w32::Hwnd window, w32::Hwnd insertAfter, int x, int y,
                                       int width, int height, w32::Uint flags) {
    return ::SetWindowPos(window, insertAfter, x, y, width, height, flags);
}

w32::Bool SystemWin32Api::moveWindow(w32::Hwnd window, int x, int y, int width, int height,
                                     w32::Bool repaint) {
    return ::MoveWindow(window, x, y, width, height, repaint);
}

w32::Hwnd SystemWin32Api::setFocus(w32::Hwnd window) { return ::SetFocus(window); }

w32::Hwnd SystemWin32Api::setParent(w32::Hwnd child, w32::Hwnd parent) {
    return ::SetParent(child, parent);
}

w32::Bool SystemWin32Api::showWindow(w32::Hwnd window, int command) {
    // The result tells whether the window was visible before, not whether the call succeeded.
    return ::ShowWindow(window, command);
}

w32::Bool SystemWin32Api::isWindowVisible(w32::Hwnd window) { return ::IsWindowVisible(window); }

long SystemWin32Api::regGetValueCurrentUser(const w32::WChar* key, const w32::WChar* value,
                                            w32::Dword flags, w32::Dword* type, void* data,
                                            w32::Dword* size) {
    // Returns the error code itself, 0 for success, not through GetLastError.
    return ::RegGetValueW(HKEY_CURRENT_USER, key, value, flags, type, data, size);
}

w32::Hresult SystemWin32Api::dwmSetWindowAttribute(w32::Hwnd window, w32::Dword attribute,
                                                   const void* value, w32::Dword size) {
    return ::DwmSetWindowAttribute(window, attribute, value, size);
}

void SystemWin32Api::dragAcceptFiles(w32::Hwnd window, w32::Bool accept) {
    ::DragAcceptFiles(window, accept);
}

w32::Uint SystemWin32Api::dragQueryFile(w32::Wparam drop, w32::Uint index, w32::WChar* buffer,
                                        w32::Uint size) {
    // Index 0xFFFFFFFF returns the number of files. A null buffer returns the length of that
    // file's path without its terminating zero, so a buffer needs one unit more.
    return ::DragQueryFileW(reinterpret_cast<HDROP>(drop), index, buffer, size);
}

void SystemWin32Api::dragFinish(w32::Wparam drop) { ::DragFinish(reinterpret_cast<HDROP>(drop)); }

w32::Bool SystemWin32Api::getSystemPowerStatus(w32::PowerStatus* status) {
    return ::GetSystemPowerStatus(status);
}

std::intptr_t SystemWin32Api::shellExecuteOpen(const w32::WChar* target) {
    // The HINSTANCE is no real handle but a status number, so it is turned into an integer for
    // comparing.
    return reinterpret_cast<std::intptr_t>(
        ::ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL));
}
