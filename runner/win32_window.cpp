/*
 * Runs a top-level Win32 window on behalf of a C++ object, with system calls going through an
 * injected Win32Api. Creation registers the shared window class if needed and passes the object's
 * pointer to the system; the window procedure stores that pointer with the window when it is first
 * offered, and from then on hands messages to the object's virtual handler. Destruction can start
 * from the program or from the system's destroy message, and both meet in destroyNativeWindow. The
 * live-object count and the class registry are process-wide and unlocked, so everything must stay
 * on one thread.
 */
#include "runner/win32_window.h"

#include "runner/engine_embedding.h"

namespace {

constexpr const w32::WChar* kWindowClassName = LUNOKA_W("LUNOKA_READER_WINDOW");
constexpr const w32::WChar* kPersonalizeKey =
    LUNOKA_W("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
constexpr const w32::WChar* kLightThemeValue = LUNOKA_W("AppsUseLightTheme");

// Objects alive in the process (construction +1, destruction -1).
int g_liveWindowCount = 0;

// The one window class of the process: whether it is registered now, and the calls of the
// latest window (messages that arrive before a window knows its object use them).
struct WindowClassRegistry {
    bool registered = false;
    Win32Api* api = nullptr;
};

WindowClassRegistry& _registry() {
    static WindowClassRegistry registry;
    return registry;
}

}  // namespace

// Reads the setting afresh at each call, so it serves both a new window and a later theme change.
// A stored 0 means dark and gives the attribute 1; a stored 1 gives 0.
void applyTitleBarTheme(Win32Api& api, w32::Hwnd window) {
    w32::Dword light = 0;
    w32::Dword size = sizeof(light);
    const long status = api.regGetValueCurrentUser(kPersonalizeKey, kLightThemeValue,
                                                   w32::kRrfRtRegDword, nullptr, &light, &size);
    // Without a readable value the title bar keeps whatever it had; going on would treat the
    // initial 0 as a choice of dark.
    if (status != w32::kErrorSuccess) return;
    // A four-byte boolean: a light setting turns the dark title bar off explicitly.
    const w32::Bool dark = light == 0 ? 1 : 0;
    api.dwmSetWindowAttribute(window, w32::kDwmwaUseImmersiveDarkMode, &dark, sizeof(dark));
}

Win32Window::Win32Window(Win32Api& api, EngineEmbedding& embedding)
    : m_api(api), m_embedding(embedding) {
    ++g_liveWindowCount;
}

// A subclass's part is already gone here, so virtual calls made during this teardown reach this
// class's own versions. A subclass that must clean up does so in its own destructor.
Win32Window::~Win32Window() {
    // Counted out first, so that the last object's destruction unregisters the class.
    --g_liveWindowCount;
    destroyNativeWindow();
}

int Win32Window::liveWindowCount() { return g_liveWindowCount; }

bool Win32Window::isClassRegistered() { return _registry().registered; }

const w32::WChar* Win32Window::className() { return kWindowClassName; }

bool Win32Window::createNativeWindow(const w32::WString& title, w32::Point origin,
                                     w32::Point size) {
    destroyNativeWindow();

    WindowClassRegistry& registry = _registry();
    const w32::Hinstance instance = m_api.getModuleHandle();
    // Later windows reuse the class, since Windows refuses a second registration under the same
    // name.
    if (!registry.registered) {
        w32::WndClass windowClass{};
        windowClass.style = w32::kCsHRedraw | w32::kCsVRedraw;
        windowClass.lpfnWndProc = &Win32Window::staticWindowProc;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = instance;
        windowClass.hIcon = m_api.loadIcon(instance, w32::kAppIconResource);
        windowClass.hCursor = m_api.loadArrowCursor();
        // With no background brush the system does not erase the client area; painting it is left
        // to the embedded child.
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = kWindowClassName;
        // Not examined: a failed registration shows as a failed window creation below.
        m_api.registerClass(&windowClass);
        registry.registered = true;
    }
    // Must be set before createWindowEx, because the system sends messages from inside that call
    // and staticWindowProc needs these calls for those that come before WM_NCCREATE.
    registry.api = &m_api;

    const w32::Hmonitor monitor = m_api.monitorFromPointNearest(origin);
    // 96 DPI is the scale of 100%. On a monitor of 144 DPI the factor is 1.5, so a size of 800 by
    // 600 becomes 1200 by 900, and the origin is scaled the same way.
    const double scale = m_embedding.dpiForMonitor(monitor) / 96.0;
    // Cut, not rounded: 10 at 1.25 is 12.
    const w32::Hwnd window =
        m_api.createWindowEx(0, kWindowClassName, title.c_str(), w32::kWsOverlappedWindow,
                             int(origin.x * scale), int(origin.y * scale), int(size.x * scale),
                             int(size.y * scale), nullptr, nullptr, instance, this);
    if (!window) return false;

    applyTitleBarTheme(m_api, window);
    return onWindowCreated();
}

// May run with no window at all, and createNativeWindow calls it that way. When it does destroy
// one, the system's WM_DESTROY brings control back here before destroyWindow returns, so
// onWindowDestroyed runs more than once and an override must bear repetition.
void Win32Window::destroyNativeWindow() {
    onWindowDestroyed();
    if (m_windowHandle) {
        const w32::Hwnd window = m_windowHandle;
        // Cleared before the call, so that the nested run started by WM_DESTROY finds no handle
        // and does not destroy the window twice.
        m_windowHandle = nullptr;
        m_api.destroyWindow(window);
    }
    WindowClassRegistry& registry = _registry();
    // Comes after the window is gone, since Windows does not unregister a class that still has
    // windows. The count is of objects, not native windows: an object that has lost its window
    // still keeps the class registered.
    if (g_liveWindowCount == 0) {
        m_api.unregisterClass(kWindowClassName, nullptr);
        registry.registered = false;
    }
}

w32::Rect Win32Window::clientArea() {
    w32::Rect rect{};
    m_api.getClientRect(m_windowHandle, &rect);
    return rect;
}

// The child is remembered so that later size and activation messages can reach it. It gets its
// parent before it is moved, because a child's position is measured from the parent's client area.
void Win32Window::embedChildWindow(w32::Hwnd child) {
    m_childWindow = child;
    m_api.setParent(child, m_windowHandle);
    const w32::Rect frame = clientArea();
    m_api.moveWindow(child, frame.left, frame.top, frame.right - frame.left,
                     frame.bottom - frame.top, 1);
    m_api.setFocus(child);
}

bool Win32Window::showNormal() { return m_api.showWindow(m_windowHandle, w32::kSwShowNormal) != 0; }

bool Win32Window::onWindowCreated() { return true; }

void Win32Window::onWindowDestroyed() {}

// Finds the object behind a system callback. WM_NCCREATE carries the pointer given to
// createWindowEx; it is stored in the window's user data, from which later messages fetch it.
// Messages that come earlier find no pointer and get the default handling.
w32::Lresult LUNOKA_WINAPI Win32Window::staticWindowProc(w32::Hwnd window, w32::Uint message,
                                                         w32::Wparam wparam, w32::Lparam lparam) {
    if (message == w32::kWmNcCreate) {
        const auto* create = reinterpret_cast<const w32::CreateStruct*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        Win32Api& api = self->m_api;
        api.setWindowLongPtr(window, w32::kGwlpUserData, reinterpret_cast<std::intptr_t>(self));
        api.enableNonClientDpiScaling(window);
        // Set here, before createWindowEx has returned, so that messages handled during creation,
        // such as the first WM_SIZE, already see a valid handle.
        self->m_windowHandle = window;
        return api.defWindowProc(window, message, wparam, lparam);
    }
    Win32Api* api = _registry().api;
    if (!api) return 0;
    auto* self = reinterpret_cast<Win32Window*>(api->getWindowLongPtr(window, w32::kGwlpUserData));
    if (self) return self->handleWindowMessage(window, message, wparam, lparam);
    return api->defWindowProc(window, message, wparam, lparam);
}

w32::Lresult Win32Window::handleWindowMessage(w32::Hwnd window, w32::Uint message,
                                              w32::Wparam wparam, w32::Lparam lparam) {
    switch (message) {
        case w32::kWmDestroy:
            // The window is going already: only onWindowDestroyed and the class check run.
            m_windowHandle = nullptr;
            destroyNativeWindow();
            // Depends on the flag alone, so a destruction started by the program posts the quit
            // message just as closing by the user does.
            if (m_quitWhenClosed) m_api.postQuitMessage(0);
            return 0;
        // The system suggests a rectangle for the new DPI as edges, while setWindowPos wants a
        // size: left 100 and right 1300 give a width of 1200. The resize brings a WM_SIZE, which
        // refits the child.
        case w32::kWmDpiChanged: {
            const auto* suggested = reinterpret_cast<const w32::Rect*>(lparam);
            m_api.setWindowPos(window, nullptr, suggested->left, suggested->top,
                               suggested->right - suggested->left,
                               suggested->bottom - suggested->top,
                               w32::kSwpNoZOrder | w32::kSwpNoActivate);
            return 0;
        }
        case w32::kWmSize:
            if (m_childWindow) {
                const w32::Rect frame = clientArea();
                m_api.moveWindow(m_childWindow, frame.left, frame.top, frame.right - frame.left,
                                 frame.bottom - frame.top, 1);
            }
            return 0;
        case w32::kWmActivate:
            // Keyboard input belongs to the child; without this the frame would not pass the focus
            // on when the window is activated.
            if (m_childWindow) m_api.setFocus(m_childWindow);
            return 0;
        case w32::kWmDwmColorizationColorChanged:
            applyTitleBarTheme(m_api, window);
            return 0;
        default:
            return m_api.defWindowProc(window, message, wparam, lparam);
    }
}
