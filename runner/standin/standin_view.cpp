// A stand-in for the program library on Windows: it exports the embedding interface
// (embed/lunoka_embed.h) over a GDI view that draws the program's name, so the host program
// is built and run without the Qt view. A frame is drawn into an offscreen bitmap (so it is
// finished while the host is still hidden) and reported to the frame callback; painting
// copies it to the window. With LUNOKA_STANDIN_CLOSE_AFTER_MS set, the view closes the host
// window that long after it was first painted while visible, as a user would (smoke runs).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "embed/lunoka_embed.h"

namespace {

// Posted to the view's own window to ask for a frame; the range from WM_APP is left to programs,
// clear of system messages.
constexpr UINT kRenderMessage = WM_APP + 1;
constexpr UINT_PTR kCloseTimer = 1;
constexpr const wchar_t* kViewClass = L"LUNOKA_STANDIN_VIEW";
constexpr const wchar_t* kParkingClass = L"LUNOKA_STANDIN_PARKING";

// A message callback with the pointer it gets back on each call. The pointer's data is given up
// through the Release stored at the same registration.
struct Delegate {
    LunokaEmbedMessageDelegate function;
    void* userData;
};

struct Release {
    LunokaEmbedRelease function;
    void* userData;
};

struct Engine;

// What an opaque LunokaEmbedRegistrar pointer leads to here. The engine owns it, and its releases
// cover both the delegates' data and the method handlers'.
struct Registrar {
    Engine* engine = nullptr;
    HWND view = nullptr;
    std::string name;
    std::vector<Delegate> delegates;
    LunokaEmbedMethodHandler handler = nullptr;
    void* handlerData = nullptr;
    std::vector<Release> releases;
};

struct Engine {
    bool running = true;
    std::vector<std::string> arguments;
    LunokaEmbedCallback frameCallback = nullptr;
    void* frameData = nullptr;
    // Held by pointer, so that growing the vector does not move a Registrar whose address a plugin
    // already keeps.
    std::vector<std::unique_ptr<Registrar>> registrars;
    std::vector<std::string> dropped;
    int frames = 0;
    int fontReloads = 0;
    HWND view = nullptr;
};

// The view owns frame: _render deletes the old bitmap when it stores a new one, and the destroy
// call deletes the last. width and height are that bitmap's size, which can lag behind the
// window's until the next render.
struct View {
    HWND window = nullptr;
    HBITMAP frame = nullptr;
    int width = 0;
    int height = 0;
    bool announcedShown = false;
};

}  // namespace

// Holds the engine and the view by value, so the pointers given out for them are valid only as
// long as the controller. It must stay at one address, since the window keeps a pointer to it.
struct LunokaEmbedViewController {
    Engine engine;
    View view;
    HWND parking = nullptr;
};

struct LunokaEmbedReply {
    std::string answer;
};

namespace {

// Finds the module by an address inside it, which gives the library when this code is built as
// one, where GetModuleHandle(nullptr) would give the executable. The reference count is left
// alone, so the handle needs no release.
HINSTANCE _module() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&_module), &module);
    return module;
}

LunokaEmbedViewController* _controllerOf(HWND window) {
    return reinterpret_cast<LunokaEmbedViewController*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Draws a frame into the offscreen bitmap and reports it.
void _render(LunokaEmbedViewController* c) {
    RECT client{};
    ::GetClientRect(c->view.window, &client);
    // An empty client area, as in a minimised window, still gets a bitmap of 1 x 1.
    const int width = client.right > 0 ? client.right : 1;
    const int height = client.bottom > 0 ? client.bottom : 1;
    HDC screen = ::GetDC(c->view.window);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the window's DC and not from dc: a new memory DC holds a monochrome bitmap, so one
    // compatible with it would have no colour.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(c->view.window, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);

    HBRUSH paper = ::CreateSolidBrush(RGB(0xF7, 0xF2, 0xE8));
    RECT all{0, 0, width, height};
    ::FillRect(dc, &all, paper);
    ::DeleteObject(paper);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0x2B, 0x24, 0x1C));
    // The two text lines meet at the middle: for a height of 720 the title takes 320 to 360 and
    // the note 360 to 400.
    RECT title{0, height / 2 - 40, width, height / 2};
    ::DrawTextW(dc, L"[Lunoka]Reader", -1, &title, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    const std::wstring note = L"stand-in view " + std::to_wstring(width) + L" x " +
                              std::to_wstring(height) + L", dropped files: " +
                              std::to_wstring(c->engine.dropped.size());
    RECT line{0, height / 2, width, height / 2 + 40};
    ::DrawTextW(dc, note.c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER);

    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The new bitmap is out of its DC by now, so _paint can select it into another one.
    if (c->view.frame) ::DeleteObject(c->view.frame);
    c->view.frame = bitmap;
    c->view.width = width;
    c->view.height = height;
    ++c->engine.frames;
    ::InvalidateRect(c->view.window, nullptr, FALSE);

    // Taken out before the call, so the callback runs once and may set another for the following
    // frame without having it wiped here.
    LunokaEmbedCallback callback = c->engine.frameCallback;
    void* data = c->engine.frameData;
    c->engine.frameCallback = nullptr;
    c->engine.frameData = nullptr;
    if (callback) callback(data);
}

void _paint(LunokaEmbedViewController* c) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is no frame yet: they mark the area as painted,
    // without which Windows would keep sending WM_PAINT.
    HDC dc = ::BeginPaint(c->view.window, &ps);
    if (c->view.frame) {
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, c->view.frame);
        ::BitBlt(dc, 0, 0, c->view.width, c->view.height, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    }
    ::EndPaint(c->view.window, &ps);
    // While the view is parked its root is the parking window; once embedded, it is the host's
    // top-level window. The line below is printed once, at the first paint with that window
    // visible, and the close timer starts from there.
    const HWND root = ::GetAncestor(c->view.window, GA_ROOT);
    if (!c->view.announcedShown && root != c->parking && ::IsWindowVisible(root)) {
        c->view.announcedShown = true;
        wchar_t title[256] = {};
        ::GetWindowTextW(root, title, 256);
        char utf8[512] = {};
        ::WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof(utf8), nullptr, nullptr);
        std::printf("shown title=\"%s\" frames=%d\n", utf8, c->engine.frames);
        std::fflush(stdout);
        if (const char* after = std::getenv("LUNOKA_STANDIN_CLOSE_AFTER_MS"))
            ::SetTimer(c->view.window, kCloseTimer, UINT(std::atoi(after)), nullptr);
    }
}

LRESULT CALLBACK _viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Carries the controller, the last argument of CreateWindowExW. Storing it here lets the later
    // messages find it; one that comes earlier gets the default handling.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    LunokaEmbedViewController* c = _controllerOf(window);
    if (!c) return ::DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
        case kRenderMessage:
            _render(c);
            return 0;
        // Posted, not drawn at once: a size message can arrive while CreateWindowExW is still
        // running and view.window, which _render uses, is not yet set.
        case WM_SIZE:
            ::PostMessageW(window, kRenderMessage, 0, 0);
            return 0;
        case WM_PAINT:
            _paint(c);
            return 0;
        // Claims the background as erased: the frame covers it, and erasing first would flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_TIMER:
            // A window timer repeats until it is killed. WM_CLOSE is posted, so the host handles
            // it from its message loop and not inside this handler.
            if (wparam == kCloseTimer) {
                ::KillTimer(window, kCloseTimer);
                ::PostMessageW(::GetAncestor(window, GA_ROOT), WM_CLOSE, 0, 0);
            }
            return 0;
        default:
            return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

// A class name can be registered only once per module, so a second controller uses the classes
// already there.
void _registerClasses() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSW view{};
    view.lpfnWndProc = &_viewProc;
    view.hInstance = _module();
    view.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    view.lpszClassName = kViewClass;
    ::RegisterClassW(&view);
    WNDCLASSW parking{};
    parking.lpfnWndProc = &::DefWindowProcW;
    parking.hInstance = _module();
    parking.lpszClassName = kParkingClass;
    ::RegisterClassW(&parking);
    registered = true;
}

// Runs each stored release once, with the pointer from its registration; a null function means
// there is nothing to free.
void _releaseRegistrars(Engine& engine) {
    for (auto& r : engine.registrars)
        for (const Release& release : r->releases)
            if (release.function) release.function(release.userData);
    engine.registrars.clear();
}

}  // namespace

extern "C" {

LunokaEmbedViewController* LunokaEmbedCreateViewController(int width, int height,
                                                           const LunokaEmbedProject* project) {
    if (!project || width <= 0 || height <= 0) return nullptr;
    _registerClasses();
    auto controller = std::make_unique<LunokaEmbedViewController>();
    // The arguments are copied, so the project is needed only during this call.
    for (int i = 0; i < project->argument_count; ++i)
        controller->engine.arguments.emplace_back(project->arguments[i]);
    // The view is a child from the start; it waits in a hidden window of its own until the
    // host embeds it.
    controller->parking = ::CreateWindowExW(0, kParkingClass, L"", WS_POPUP, 0, 0, width, height,
                                            nullptr, nullptr, _module(), nullptr);
    // The controller goes along as the creation parameter for WM_NCCREATE. If the window cannot be
    // made the controller is returned all the same, and LunokaEmbedGetView then gives null.
    controller->view.window =
        ::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                          height, controller->parking, nullptr, _module(), controller.get());
    controller->engine.view = controller->view.window;
    return controller.release();
}

void LunokaEmbedDestroyViewController(LunokaEmbedViewController* controller) {
    if (!controller) return;
    // Cleared first, so a release function that asks for a registrar gets null and does not add to
    // the list being walked.
    controller->engine.running = false;
    _releaseRegistrars(controller->engine);
    // DestroyWindow sends messages to _viewProc, which still looks at the controller, so the
    // delete comes last.
    if (controller->view.window) ::DestroyWindow(controller->view.window);
    if (controller->parking) ::DestroyWindow(controller->parking);
    if (controller->view.frame) ::DeleteObject(controller->view.frame);
    std::printf("engine shut down after %d frames\n", controller->engine.frames);
    std::fflush(stdout);
    delete controller;
}

LunokaEmbedEngine* LunokaEmbedGetEngine(LunokaEmbedViewController* controller) {
    return reinterpret_cast<LunokaEmbedEngine*>(&controller->engine);
}

LunokaEmbedView* LunokaEmbedGetView(LunokaEmbedViewController* controller) {
    return controller->view.window ? reinterpret_cast<LunokaEmbedView*>(&controller->view)
                                   : nullptr;
}

void* LunokaEmbedGetViewWindow(LunokaEmbedView* view) {
    return reinterpret_cast<View*>(view)->window;
}

void LunokaEmbedForceRedraw(LunokaEmbedViewController* controller) {
    ::PostMessageW(controller->view.window, kRenderMessage, 0, 0);
}

int LunokaEmbedHandleTopLevelMessage(LunokaEmbedViewController* controller, void* window,
                                     uint32_t message, uintptr_t wparam, intptr_t lparam,
                                     intptr_t* result) {
    // Registrars are asked in the order they were made, and each one's delegates in the order they
    // were added; the first nonzero answer ends the search, and filling in result is left to that
    // delegate.
    for (auto& registrar : controller->engine.registrars)
        for (const Delegate& d : registrar->delegates)
            if (d.function(window, message, wparam, lparam, result, d.userData)) return 1;
    return 0;
}

void LunokaEmbedSetNextFrameCallback(LunokaEmbedEngine* engine, LunokaEmbedCallback callback,
                                     void* userData) {
    auto* e = reinterpret_cast<Engine*>(engine);
    // Replaces a callback that is still waiting, which is then not called.
    e->frameCallback = callback;
    e->frameData = userData;
}

void LunokaEmbedReloadSystemFonts(LunokaEmbedEngine* engine) {
    ++reinterpret_cast<Engine*>(engine)->fontReloads;
}

LunokaEmbedRegistrar* LunokaEmbedGetRegistrar(LunokaEmbedEngine* engine, const char* pluginName) {
    auto* e = reinterpret_cast<Engine*>(engine);
    if (!e->running) return nullptr;
    // Each call makes a new registrar, even for a name used before; the pointer is valid until the
    // controller is destroyed.
    auto registrar = std::make_unique<Registrar>();
    registrar->engine = e;
    registrar->view = e->view;
    registrar->name = pluginName ? pluginName : "";
    e->registrars.push_back(std::move(registrar));
    return reinterpret_cast<LunokaEmbedRegistrar*>(e->registrars.back().get());
}

unsigned LunokaEmbedGetDpiForMonitor(void* monitor) {
    // Windows 8.1 and later; shcore is a known system library.
    HMODULE shcore = ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shcore) return 96;
    using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    auto* get = reinterpret_cast<GetDpiForMonitorProc>(
        reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT x = 96, y = 96;
    // A failed query goes back to 96, whatever it left in x. Only the horizontal value is
    // returned.
    if (!get || get(static_cast<HMONITOR>(monitor), 0 /* effective */, &x, &y) != S_OK) x = 96;
    ::FreeLibrary(shcore);
    return x;
}

void LunokaEmbedResyncOutputStreams(void) {
    // The C run-time library is the program's: its reopened streams are ours already.
}

void LunokaEmbedRegistrarAddMessageDelegate(LunokaEmbedRegistrar* registrar,
                                            LunokaEmbedMessageDelegate delegate, void* userData,
                                            LunokaEmbedRelease release) {
    auto* r = reinterpret_cast<Registrar*>(registrar);
    r->delegates.push_back(Delegate{delegate, userData});
    r->releases.push_back(Release{release, userData});
}

void LunokaEmbedRegistrarSetMethodHandler(LunokaEmbedRegistrar* registrar,
                                          LunokaEmbedMethodHandler handler, void* userData,
                                          LunokaEmbedRelease release) {
    auto* r = reinterpret_cast<Registrar*>(registrar);
    r->handler = handler;
    r->handlerData = userData;
    // Replacing a handler does not free the earlier one's data: its release stays in the list and
    // runs at teardown.
    r->releases.push_back(Release{release, userData});
}

void LunokaEmbedRegistrarSendEvent(LunokaEmbedRegistrar* registrar, const char* event,
                                   const char* const* values, int count) {
    auto* r = reinterpret_cast<Registrar*>(registrar);
    std::printf("event %s.%s:", r->name.c_str(), event);
    for (int i = 0; i < count; ++i) std::printf(" %s", values[i]);
    std::printf("\n");
    std::fflush(stdout);
    // The paths add up over all drops: after one of 2 files and one of 3, the next frame's note
    // says 5. The render is posted, so this call returns before anything is drawn.
    if (std::string(event) == "dropped") {
        for (int i = 0; i < count; ++i) r->engine->dropped.emplace_back(values[i]);
        ::PostMessageW(r->view, kRenderMessage, 0, 0);
    }
}

void LunokaEmbedReplySuccess(LunokaEmbedReply* reply, const char* value) {
    reply->answer = std::string("ok:") + value;
}

void LunokaEmbedReplyError(LunokaEmbedReply* reply, const char* code, const char* message) {
    reply->answer = std::string("error:") + code + ":" + message;
}

void LunokaEmbedReplyNotImplemented(LunokaEmbedReply* reply) { reply->answer = "notImplemented"; }

}  // extern "C"
