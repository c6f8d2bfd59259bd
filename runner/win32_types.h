#pragma once

// The Win32 types and constants that the host program uses. On Windows they are the SDK's own;
// elsewhere (the host's tests with fakes) stand-ins of the same shape and values, so the host
// logic builds and runs everywhere.

#include <cstdint>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace w32 {

#ifdef _WIN32
using WChar = wchar_t;
using Hwnd = HWND;
using Hinstance = HINSTANCE;
using Hicon = HICON;
using Hcursor = HCURSOR;
using Hmonitor = HMONITOR;
using Hkey = HKEY;
using Wparam = WPARAM;
using Lparam = LPARAM;
using Lresult = LRESULT;
using Uint = UINT;
using Dword = DWORD;
using Long = LONG;
using Atom = ATOM;
using Hresult = HRESULT;
using Bool = BOOL;
using Rect = RECT;
using Point = POINT;
using Msg = MSG;
using WindowProc = WNDPROC;
using WndClass = WNDCLASSW;
using CreateStruct = CREATESTRUCTW;
using PowerStatus = SYSTEM_POWER_STATUS;
#define LUNOKA_WINAPI CALLBACK
#define LUNOKA_W(text) L##text
#else
using WChar = char16_t;
struct HwndTag;
struct HinstanceTag;
struct HiconTag;
struct HcursorTag;
struct HmonitorTag;
struct HkeyTag;
using Hwnd = HwndTag*;
using Hinstance = HinstanceTag*;
using Hicon = HiconTag*;
using Hcursor = HcursorTag*;
using Hmonitor = HmonitorTag*;
using Hkey = HkeyTag*;
using Wparam = std::uintptr_t;
using Lparam = std::intptr_t;
using Lresult = std::intptr_t;
using Uint = unsigned int;
using Dword = std::uint32_t;
using Long = std::int32_t;
using Atom = std::uint16_t;
using Hresult = std::int32_t;
using Bool = int;
struct Rect {
    Long left, top, right, bottom;
};
struct Point {
    Long x, y;
};
struct Msg {
    Hwnd hwnd;
    Uint message;
    Wparam wParam;
    Lparam lParam;
    Dword time;
    Point pt;
};
using WindowProc = Lresult (*)(Hwnd, Uint, Wparam, Lparam);
struct WndClass {
    Uint style;
    WindowProc lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    Hinstance hInstance;
    Hicon hIcon;
    Hcursor hCursor;
    void* hbrBackground;
    const WChar* lpszMenuName;
    const WChar* lpszClassName;
};
// Only the creation parameter is read; it comes first, as in the system's record.
struct CreateStruct {
    void* lpCreateParams;
};
struct PowerStatus {
    std::uint8_t ACLineStatus;
    std::uint8_t BatteryFlag;
    std::uint8_t BatteryLifePercent;
    std::uint8_t SystemStatusFlag;
    Dword BatteryLifeTime;
    Dword BatteryFullLifeTime;
};
#define LUNOKA_WINAPI
#define LUNOKA_W(text) u##text
#endif

using WString = std::basic_string<WChar>;

// Messages.
inline constexpr Uint kWmDestroy = 0x0002;
inline constexpr Uint kWmSize = 0x0005;
inline constexpr Uint kWmActivate = 0x0006;
inline constexpr Uint kWmClose = 0x0010;
inline constexpr Uint kWmFontChange = 0x001D;
inline constexpr Uint kWmGetMinMaxInfo = 0x0024;
inline constexpr Uint kWmNcCreate = 0x0081;
inline constexpr Uint kWmDropFiles = 0x0233;
inline constexpr Uint kWmDpiChanged = 0x02E0;
inline constexpr Uint kWmDwmColorizationColorChanged = 0x0320;

// Window and class styles, ShowWindow commands, SetWindowPos flags.
inline constexpr Uint kCsVRedraw = 0x0001;
inline constexpr Uint kCsHRedraw = 0x0002;
inline constexpr Dword kWsOverlappedWindow = 0x00CF0000;
inline constexpr Dword kWsVisible = 0x10000000;
inline constexpr int kSwShowNormal = 1;
inline constexpr Uint kSwpNoZOrder = 0x0004;
inline constexpr Uint kSwpNoActivate = 0x0010;
inline constexpr int kGwlpUserData = -21;

// Code pages and conversion flags.
inline constexpr Uint kCpUtf8 = 65001;
inline constexpr Dword kWcErrInvalidChars = 0x00000080;

// The registry.
inline constexpr Dword kRrfRtRegDword = 0x00000010;
inline constexpr long kErrorSuccess = 0;

// The desktop window manager's dark title bar.
inline constexpr Dword kDwmwaUseImmersiveDarkMode = 20;

// The icon resource of the program.
inline constexpr int kAppIconResource = 101;

// The longest command-line argument that is converted, in code units.
inline constexpr std::size_t kMaxArgumentUnits = 32767;

#ifdef _WIN32
static_assert(kWmDestroy == WM_DESTROY && kWmSize == WM_SIZE && kWmActivate == WM_ACTIVATE);
static_assert(kWmClose == WM_CLOSE && kWmFontChange == WM_FONTCHANGE);
static_assert(kWmGetMinMaxInfo == WM_GETMINMAXINFO && kWmNcCreate == WM_NCCREATE);
static_assert(kWmDropFiles == WM_DROPFILES && kWmDpiChanged == WM_DPICHANGED);
static_assert(kWmDwmColorizationColorChanged == WM_DWMCOLORIZATIONCOLORCHANGED);
static_assert(kCsVRedraw == CS_VREDRAW && kCsHRedraw == CS_HREDRAW);
static_assert(kWsOverlappedWindow == WS_OVERLAPPEDWINDOW && kWsVisible == WS_VISIBLE);
static_assert(kSwShowNormal == SW_SHOWNORMAL && kGwlpUserData == GWLP_USERDATA);
static_assert(kSwpNoZOrder == SWP_NOZORDER && kSwpNoActivate == SWP_NOACTIVATE);
static_assert(kCpUtf8 == CP_UTF8 && kWcErrInvalidChars == WC_ERR_INVALID_CHARS);
static_assert(kRrfRtRegDword == RRF_RT_REG_DWORD && kErrorSuccess == ERROR_SUCCESS);
static_assert(sizeof(WChar) == 2);
#endif

// Parts of a message's parameters, as the system's macros take them.
inline int loWord(Lparam value) { return int(std::uint16_t(std::uintptr_t(value) & 0xFFFF)); }
inline int hiWord(Lparam value) {
    return int(std::uint16_t((std::uintptr_t(value) >> 16) & 0xFFFF));
}

}  // namespace w32
