// The Windows side of the embedded program: the host's top-level window as the placement's
// desktop window, the minimum size through WM_GETMINMAXINFO, the view made a child window and
// the close posted to the host. Built with Qt for Windows only.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/window_placement.h"
#include "embed/embedded_program.h"

namespace {

constexpr qreal kBaseDpi = 96.0;

unsigned _dpiOfWindow(HWND window) {
    const UINT dpi = window ? ::GetDpiForWindow(window) : 0;
    return dpi ? dpi : 96;
}

// The placement's window: the host's top-level window around the view. Rectangles are the
// client area in physical pixels divided by the window's DPI scale. Until the host has made
// the view its child (the first turn of its message loop) the requests are kept and applied
// then, before the first frame lets the host show the window.
class HostDesktopWindow final : public DesktopWindow {
public:
    explicit HostDesktopWindow(QWidget* view) : m_view(view) {
        QTimer::singleShot(0, view, [this] { _attach(); });
    }

    void setTitle(const QString& title) override {
        m_title = title;
        if (m_host) ::SetWindowTextW(m_host, reinterpret_cast<const wchar_t*>(title.utf16()));
    }
    void setMinimumSize(QSizeF size) override { m_minimum = size; }
    void setSize(QSizeF size) override {
        m_pending = QRectF(m_pending.topLeft(), size);
        if (m_host) _place(QRectF(bounds().topLeft(), size));
    }
    void setBounds(const QRectF& rect) override {
        m_pending = rect;
        m_centre = false;
        if (m_host) _place(rect);
    }
    void center() override {
        m_centre = true;
        if (m_host) _centre();
    }
    void show() override {
        m_show = true;
        if (m_host) ::ShowWindow(m_host, SW_SHOWNORMAL);
    }
    void maximize() override {
        m_maximize = true;
        if (m_host) ::ShowWindow(m_host, SW_MAXIMIZE);
    }
    QRectF bounds() const override {
        if (!m_host) return m_pending;
        RECT client{};
        ::GetClientRect(m_host, &client);
        POINT origin{0, 0};
        ::ClientToScreen(m_host, &origin);
        const qreal scale = _scale();
        return QRectF(origin.x / scale, origin.y / scale, client.right / scale,
                      client.bottom / scale);
    }
    bool isMaximized() const override { return m_host && ::IsZoomed(m_host); }
    bool isMinimized() const override { return m_host && ::IsIconic(m_host); }
    bool isFullScreen() const override { return false; }
    void setEventListener(std::function<void(WindowEvent)> listener) override {
        m_listener = std::move(listener);
    }
    QList<QRectF> workAreas() const override {
        QList<QRectF> areas;
        for (const MONITORINFO& info : _monitors()) areas.append(_logical(info.rcWork));
        return areas;
    }
    std::optional<QRectF> primaryWorkArea() const override {
        for (const MONITORINFO& info : _monitors())
            if (info.dwFlags & MONITORINFOF_PRIMARY) return _logical(info.rcWork);
        return std::nullopt;
    }

    std::optional<intptr_t> handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (!m_host) m_host = window;
        switch (message) {
            case WM_GETMINMAXINFO: {
                if (m_minimum.isEmpty()) return std::nullopt;
                const qreal scale = _scale();
                RECT frame{0, 0, LONG(m_minimum.width() * scale), LONG(m_minimum.height() * scale)};
                ::AdjustWindowRectExForDpi(&frame, DWORD(::GetWindowLongPtrW(window, GWL_STYLE)),
                                           FALSE, DWORD(::GetWindowLongPtrW(window, GWL_EXSTYLE)),
                                           _dpiOfWindow(window));
                auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
                info->ptMinTrackSize.x = frame.right - frame.left;
                info->ptMinTrackSize.y = frame.bottom - frame.top;
                return 0;
            }
            case WM_SIZE:
                if (m_listener) {
                    m_listener(wparam == SIZE_MAXIMIZED   ? WindowEvent::maximized
                               : wparam == SIZE_MINIMIZED ? WindowEvent::minimized
                                                          : WindowEvent::resized);
                }
                return std::nullopt;
            case WM_MOVE:
                if (m_listener) m_listener(WindowEvent::moved);
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

private:
    void _attach() {
        if (!m_view || m_host) return;
        const HWND root = ::GetAncestor(reinterpret_cast<HWND>(m_view->winId()), GA_ROOT);
        if (!root || root == reinterpret_cast<HWND>(m_view->winId())) return;
        m_host = root;
        if (!m_title.isEmpty()) setTitle(m_title);
        if (m_centre) {
            _place(QRectF(bounds().topLeft(), m_pending.size()));
            _centre();
        } else if (!m_pending.isEmpty()) {
            _place(m_pending);
        }
        if (m_show) ::ShowWindow(m_host, SW_SHOWNORMAL);
        if (m_maximize) ::ShowWindow(m_host, SW_MAXIMIZE);
    }

    qreal _scale() const { return _dpiOfWindow(m_host) / kBaseDpi; }

    QRectF _logical(const RECT& r) const {
        const qreal scale = _scale();
        return QRectF(r.left / scale, r.top / scale, (r.right - r.left) / scale,
                      (r.bottom - r.top) / scale);
    }

    // The window around a client rectangle.
    void _place(const QRectF& client) {
        const qreal scale = _scale();
        RECT frame{LONG(client.left() * scale), LONG(client.top() * scale),
                   LONG(client.right() * scale), LONG(client.bottom() * scale)};
        ::AdjustWindowRectExForDpi(&frame, DWORD(::GetWindowLongPtrW(m_host, GWL_STYLE)), FALSE,
                                   DWORD(::GetWindowLongPtrW(m_host, GWL_EXSTYLE)),
                                   _dpiOfWindow(m_host));
        ::SetWindowPos(m_host, nullptr, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void _centre() {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!::GetMonitorInfoW(::MonitorFromWindow(m_host, MONITOR_DEFAULTTOPRIMARY), &info))
            return;
        RECT window{};
        ::GetWindowRect(m_host, &window);
        const LONG w = window.right - window.left;
        const LONG h = window.bottom - window.top;
        const RECT& work = info.rcWork;
        ::SetWindowPos(m_host, nullptr, work.left + (work.right - work.left - w) / 2,
                       work.top + (work.bottom - work.top - h) / 2, 0, 0,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    }

    static BOOL CALLBACK _collect(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (::GetMonitorInfoW(monitor, &info))
            reinterpret_cast<std::vector<MONITORINFO>*>(list)->push_back(info);
        return TRUE;
    }

    static std::vector<MONITORINFO> _monitors() {
        std::vector<MONITORINFO> monitors;
        ::EnumDisplayMonitors(nullptr, nullptr, &_collect, reinterpret_cast<LPARAM>(&monitors));
        return monitors;
    }

    QPointer<QWidget> m_view;
    HWND m_host = nullptr;
    QString m_title;
    QSizeF m_minimum;
    QRectF m_pending;
    bool m_centre = false;
    bool m_show = false;
    bool m_maximize = false;
    std::function<void(WindowEvent)> m_listener;
};

}  // namespace

std::unique_ptr<DesktopWindow> makeEmbeddedDesktopWindow(QWidget* view) {
    return std::make_unique<HostDesktopWindow>(view);
}

std::optional<intptr_t> handlePlatformMessage(DesktopWindow& desktop, void* window,
                                              uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return static_cast<HostDesktopWindow&>(desktop).handle(static_cast<HWND>(window), UINT(message),
                                                           WPARAM(wparam), LPARAM(lparam));
}

quintptr prepareEmbeddedView(QWidget* view) {
    view->setWindowFlags(Qt::FramelessWindowHint);
    const HWND window = reinterpret_cast<HWND>(view->winId());
    // A child of the host from now on: no frame, no place of its own on the task bar.
    LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    style = (style & ~LONG_PTR(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD;
    ::SetWindowLongPtrW(window, GWL_STYLE, style);
    view->show();
    return quintptr(window);
}

void postHostClose(void* hostWindow) {
    // Never through the view: closing it destroyed its native window, and asking for one
    // would make a new top-level window outside the host.
    ::PostMessageW(static_cast<HWND>(hostWindow), WM_CLOSE, 0, 0);
}

unsigned embeddedDpiForMonitor(void* monitor) {
    UINT x = 96, y = 96;
    HMODULE shcore = ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shcore) return 96;
    using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    auto* get = reinterpret_cast<GetDpiForMonitorProc>(
        reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")));
    if (!get || get(static_cast<HMONITOR>(monitor), 0 /* effective */, &x, &y) != S_OK) x = 96;
    ::FreeLibrary(shcore);
    return x;
}

#endif  // _WIN32
