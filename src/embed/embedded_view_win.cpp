// The Windows side of the embedded program: the host's top-level window as the placement's
// desktop window (brought forward by a later start too), the minimum size through
// WM_GETMINMAXINFO, the view made a child window and the close posted to the host. Built with
// Qt for Windows only.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QPointer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/shown_report.h"
#include "app/window_placement.h"
#include "embed/embedded_program.h"

namespace {

constexpr qreal kBaseDpi = 96.0;

unsigned _dpiOfWindow(HWND window) {
    const UINT dpi = window ? ::GetDpiForWindow(window) : 0;
    return dpi ? dpi : 96;
}

unsigned _dpiOfPrimaryMonitor() {
    return embeddedDpiForMonitor(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

// The placement's window: the host's top-level window around the view. Its bounds are the
// window's own rectangle, frame included, as Windows gives it, in physical pixels divided by the
// window's DPI scale: the default size, the minimum and a saved placement are the whole
// window's, and there is no frame to add. Until the first frame the window is kept here: title,
// bounds and states are recorded, the displays are asked directly at the primary monitor's DPI
// (the host creates its window there). At the first frame (a turn of the host's loop, no
// message of the host under way: placing the window from inside one of its own messages left it
// without a frame under wine) the host's window, named by its messages or found as the view's
// parent, gets the title and bounds and is shown (or maximised), before the host would show it.
// The events of these requests, and the host's own before them, are not told to the listener:
// only the moves and resizes that others make are.
class HostDesktopWindow final : public DesktopWindow {
public:
    explicit HostDesktopWindow(QWidget* view) : m_view(view) {}

    void setTitle(const QString& title) override {
        m_title = title;
        if (m_host) ::SetWindowTextW(m_host, reinterpret_cast<const wchar_t*>(title.utf16()));
    }
    void setMinimumSize(QSizeF size) override { m_minimum = size; }
    void setSize(QSizeF size) override { setBounds(QRectF(bounds().topLeft(), size)); }
    void setBounds(const QRectF& rect) override {
        m_bounds = rect;
        if (m_host) _place(rect);
    }
    // The whole window in the middle of the primary work area (its frame is in the bounds).
    void center() override {
        std::optional<QRectF> area = primaryWorkArea();
        if (!area) {
            const QList<QRectF> areas = workAreas();
            if (areas.isEmpty()) return;
            area = areas.first();
        }
        setBounds(centreInWorkArea(bounds().size(), *area, {}));
    }
    void show() override {
        m_show = true;
        if (m_presented) _apply([&] { ::ShowWindow(m_host, SW_SHOWNORMAL); });
    }
    void maximize() override {
        m_maximize = true;
        if (m_presented) _apply([&] { ::ShowWindow(m_host, SW_MAXIMIZE); });
    }
    QRectF bounds() const override {
        if (!m_host) return m_bounds;
        RECT window{};
        if (!::GetWindowRect(m_host, &window)) return m_bounds;
        return _logical(window);
    }
    bool isMaximized() const override { return m_host && ::IsZoomed(m_host); }
    bool isMinimized() const override { return m_host && ::IsIconic(m_host); }
    bool isFullScreen() const override { return false; }
    void bringForward() override {
        if (!m_host) return;
        if (::IsIconic(m_host)) ::ShowWindow(m_host, SW_RESTORE);
        // Activating it gives the view the focus (the host's WM_ACTIVATE).
        ::SetForegroundWindow(m_host);
        ::BringWindowToTop(m_host);
    }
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
        if (!m_named) m_named = window;
        switch (message) {
            case WM_GETMINMAXINFO: {
                if (m_minimum.isEmpty()) return std::nullopt;
                const qreal scale = _scale();
                auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
                info->ptMinTrackSize.x = LONG(std::ceil(m_minimum.width() * scale));
                info->ptMinTrackSize.y = LONG(std::ceil(m_minimum.height() * scale));
                return 0;
            }
            case WM_SIZE:
                if (m_listener && m_host && !m_applying) {
                    m_listener(wparam == SIZE_MAXIMIZED   ? WindowEvent::maximized
                               : wparam == SIZE_MINIMIZED ? WindowEvent::minimized
                                                          : WindowEvent::resized);
                }
                return std::nullopt;
            case WM_MOVE:
                if (m_listener && m_host && !m_applying) m_listener(WindowEvent::moved);
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

    // After a frame: the host's window, found through the view when no message named it yet,
    // gets its placement and is shown as asked.
    void present() {
        if (!m_host && !m_named && m_view) {
            const HWND view = reinterpret_cast<HWND>(m_view->winId());
            const HWND root = ::GetAncestor(view, GA_ROOT);
            if (root && root != view) m_named = root;
        }
        if (!m_host && m_named) _attach(m_named);
        if (m_host && !m_presented) _present();
    }

private:
    void _attach(HWND host) {
        if (!host) return;
        m_host = host;
        if (!m_title.isEmpty()) setTitle(m_title);
        if (!m_bounds.isEmpty()) _place(m_bounds);
    }

    void _present() {
        m_presented = true;
        if (m_maximize)
            _apply([&] { ::ShowWindow(m_host, SW_SHOWMAXIMIZED); });
        else if (m_show)
            _apply([&] { ::ShowWindow(m_host, SW_SHOWNORMAL); });
        // The checks under wine compare it with what the screen shows.
        RECT window{};
        if (qEnvironmentVariableIsSet(kShownReportVariable) && ::GetWindowRect(m_host, &window)) {
            std::fprintf(stderr, "placed x=%ld y=%ld w=%ld h=%ld dpi=%u maximized=%d\n",
                         window.left, window.top, window.right - window.left,
                         window.bottom - window.top, _dpiOfWindow(m_host),
                         ::IsZoomed(m_host) ? 1 : 0);
        }
    }

    // Runs one of our own requests: the moves and resizes it makes are not the user's.
    template <typename F>
    void _apply(F request) {
        const bool applying = m_applying;
        m_applying = true;
        request();
        m_applying = applying;
    }

    // The window's scale; before it is known, that of the primary monitor, where the host
    // creates it.
    qreal _scale() const {
        return (m_host ? _dpiOfWindow(m_host) : _dpiOfPrimaryMonitor()) / kBaseDpi;
    }

    QRectF _logical(const RECT& r) const {
        const qreal scale = _scale();
        return QRectF(r.left / scale, r.top / scale, (r.right - r.left) / scale,
                      (r.bottom - r.top) / scale);
    }

    void _place(const QRectF& rect) {
        const qreal scale = _scale();
        const int left = qRound(rect.left() * scale);
        const int top = qRound(rect.top() * scale);
        const int width = qRound(rect.width() * scale);
        const int height = qRound(rect.height() * scale);
        _apply([&] {
            ::SetWindowPos(m_host, nullptr, left, top, width, height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        });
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
    // The host's window as its first message named it; placed at the first frame.
    HWND m_named = nullptr;
    HWND m_host = nullptr;
    QString m_title;
    QSizeF m_minimum;
    QRectF m_bounds;
    bool m_show = false;
    bool m_maximize = false;
    // Shown (or found shown): later requests to show or maximise apply at once.
    bool m_presented = false;
    bool m_applying = false;
    std::function<void(WindowEvent)> m_listener;
};

}  // namespace

std::unique_ptr<DesktopWindow> makeEmbeddedDesktopWindow(QWidget* view) {
    return std::make_unique<HostDesktopWindow>(view);
}

void presentEmbeddedWindow(DesktopWindow& desktop) {
    static_cast<HostDesktopWindow&>(desktop).present();
}

void allowForegroundHandOver() { ::AllowSetForegroundWindow(ASFW_ANY); }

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
