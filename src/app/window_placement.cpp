/*
 * Restores the window's place at the start and saves it again after changes. setupDesktopWindow
 * turns the saved bounds, or a default size, into a place on the present displays, shows the
 * window and creates the WindowPlacementRecorder, which follows the window's events and writes the
 * placement after a delay. QtDesktopWindow is the side that touches Qt: it turns a widget's events
 * into WindowEvents. Bounds here mean the content without its frame, so the geometry functions
 * take the frame's margins separately where the frame counts.
 */
#include "app/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "base/detached_task.h"
#include "core/model/bounded_json.h"
#include "settings/preferences_store.h"

namespace {

Q_LOGGING_CATEGORY(lcPlacement, "lunoka.app.placement")

using Json = nlohmann::ordered_json;
namespace wp = window_placement;

// A missing key and a value of another type, such as the string "12", both give nothing; integers
// are converted to double.
std::optional<double> _number(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// The work areas and the primary one; any failure of the display queries gives none of either.
std::pair<QList<QRectF>, std::optional<QRectF>> _workAreas(const DesktopWindow& window) {
    try {
        QList<QRectF> areas = window.workAreas();
        std::optional<QRectF> primary = window.primaryWorkArea();
        return {std::move(areas), std::move(primary)};
    } catch (...) {
        // Callers then go on as if no display were known: saved bounds are used unmoved and the
        // default size is not cut.
        logCurrentFailure(lcPlacement(), QStringLiteral("Asking for the displays failed"));
    }
    return {{}, std::nullopt};
}

// Built from width and height because QRect::right() is one less than the true edge: a rectangle
// at 0 that is 1920 wide has right() 1919, while the QRectF made here ends at 1920.
QRectF _fromRect(const QRect& r) { return QRectF(r.x(), r.y(), r.width(), r.height()); }

// Within the range a widget's geometry holds, whatever the caller gives.
int _pixels(qreal value) {
    // NaN would pass through the clamp and has no integer value. An infinity also becomes 0 here,
    // not the limit.
    if (!std::isfinite(value)) return 0;
    return qRound(std::clamp<qreal>(value, -wp::kMaxCoordinate, wp::kMaxCoordinate));
}

// Position and size are rounded apart, so the position does not alter the size: left 10.6 with
// width 800 becomes 11 and 800.
QRect _toRect(const QRectF& r) {
    return QRect(_pixels(r.left()), _pixels(r.top()), _pixels(r.width()), _pixels(r.height()));
}

}  // namespace

// A text that fails one of the checks counts as nothing saved, and setupDesktopWindow then falls
// back to the default size.
std::optional<SavedWindow> readSavedWindow(const PreferencesStore& preferences) {
    const std::optional<QString> text = preferences.getString(QString::fromLatin1(wp::kPreference));
    if (!text) return std::nullopt;
    const QByteArray utf8 = text->toUtf8();
    // Four numbers: longer or deeper text is no placement of ours.
    constexpr std::size_t kMaxPlacementBytes = 4096;
    const Json json = bounded_json::parse(
        std::string_view(utf8.constData(), std::size_t(utf8.size())), kMaxPlacementBytes);
    if (!json.is_object()) return std::nullopt;
    const auto x = _number(json, "x");
    const auto y = _number(json, "y");
    const auto w = _number(json, "w");
    const auto h = _number(json, "h");
    if (!x || !y || !w || !h) return std::nullopt;
    // Beyond what any desktop has (and what a widget's int geometry holds): ignored as a whole.
    for (double value : {*x, *y, *w, *h})
        if (!(std::abs(value) <= wp::kMaxCoordinate)) return std::nullopt;
    const double left = *x, top = *y, right = *x + *w, bottom = *y + *h;
    for (double edge : {left, top, right, bottom})
        if (!std::isfinite(edge)) return std::nullopt;
    // This also turns away negative sizes: a "w" of -500 makes right - left -500, below the
    // minimum.
    if (right - left < wp::kMinimumSize.width() || bottom - top < wp::kMinimumSize.height())
        return std::nullopt;
    SavedWindow placement;
    auto max = json.find("max");
    // A missing or non-boolean "max" means not maximised; it does not discard the bounds.
    placement.maximized = max != json.end() && max->is_boolean() && max->get<bool>();
    placement.bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
    return placement;
}

// The counterpart of readSavedWindow, so the keys must stay the same in both. Bounds from (100,
// 50) to (1100, 750) give x 100, y 50, w 1000 and h 700.
QString encodeSavedWindow(const SavedWindow& placement) {
    const QRectF& r = placement.bounds;
    Json json = Json::object();
    json["x"] = static_cast<double>(r.left());
    json["y"] = static_cast<double>(r.top());
    json["w"] = static_cast<double>(r.right() - r.left());
    json["h"] = static_cast<double>(r.bottom() - r.top());
    json["max"] = placement.maximized;
    return QString::fromStdString(json.dump());
}

// Keeps the saved place if enough of it lies on one display, else centres the window in the
// primary work area. With no known displays there is nothing to compare with, and the saved bounds
// are returned as they are.
QRectF placeOnScreen(const QRectF& saved, const QList<QRectF>& workAreas,
                     const std::optional<QRectF>& primaryWorkArea) {
    if (workAreas.isEmpty()) return saved;
    // No window is larger than the displays together: a side longer than theirs is cut to it
    // and laid along them, so the window's middle and its far edges are on screen.
    QRectF desktop;
    // Uniting a null rectangle with an area gives that area, so the start value adds nothing. Two
    // displays side by side, each 1920 wide, give 3840: a window 5000 wide at x = -600 is then
    // laid from 0 to 3840.
    for (const QRectF& area : workAreas) desktop = desktop.united(area);
    QRectF rect = saved;
    if (rect.width() > desktop.width()) {
        // setLeft() keeps the right edge and so changes the width, which is why the width is set
        // after it.
        rect.setLeft(desktop.left());
        rect.setWidth(desktop.width());
    }
    if (rect.height() > desktop.height()) {
        rect.setTop(desktop.top());
        rect.setHeight(desktop.height());
    }
    for (const QRectF& area : workAreas) {
        const qreal left = std::max(rect.left(), area.left());
        const qreal top = std::max(rect.top(), area.top());
        const qreal right = std::min(rect.right(), area.right());
        const qreal bottom = std::min(rect.bottom(), area.bottom());
        // Both overlaps must be reached on the same display; parts on several displays are not
        // added up. A gap gives a negative overlap: a window from 2000 to 3000 against an area
        // from 0 to 1920 gives 1920 - 2000 = -80.
        if (right - left >= wp::kMinimumOverlap && bottom - top >= wp::kMinimumOverlap) return rect;
    }
    // Reached, for instance, when the display the window was on is no longer connected. A window
    // of 1000 x 700 then lands at (460, 170) in a primary area of 1920 x 1040 at the origin.
    const QRectF target = primaryWorkArea.value_or(workAreas.first());
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs its bounds in
    // order.
    const qreal width = std::clamp<qreal>(rect.width(), 0, std::max<qreal>(0, target.width()));
    const qreal height = std::clamp<qreal>(rect.height(), 0, std::max<qreal>(0, target.height()));
    const QPointF centre = target.center();
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

// Cuts a content size so that content and frame fit the area together, but not below the minimum
// size: on a very small area the minimum wins and the window sticks out. An area of 1366 x 728
// with margins of 8 left, right and bottom and 30 on top leaves 1350 x 690 for the content.
QSizeF fitToWorkArea(QSizeF size, const std::optional<QRectF>& workArea, const QMarginsF& frame) {
    if (!workArea || workArea->isEmpty()) return size;
    const qreal width = workArea->width() - frame.left() - frame.right();
    const qreal height = workArea->height() - frame.top() - frame.bottom();
    return QSizeF(std::max(wp::kMinimumSize.width(), std::min(size.width(), width)),
                  std::max(wp::kMinimumSize.height(), std::min(size.height(), height)));
}

// Centres the frame and returns the content's place inside it. For 1000 x 700 with margins of 8
// left, right and bottom and 30 on top, the frame is 1016 x 738; in an area of 1920 x 1040 at the
// origin it starts at (452, 151), so the content starts at (460, 181).
QRectF centreInWorkArea(QSizeF size, const QRectF& workArea, const QMarginsF& frame) {
    const QSizeF outer(size.width() + frame.left() + frame.right(),
                       size.height() + frame.top() + frame.bottom());
    qreal left = workArea.center().x() - outer.width() / 2;
    qreal top = workArea.center().y() - outer.height() / 2;
    // Centring a frame larger than the area would push its top and left edges, and with them the
    // title bar, outside. It starts at the area's corner instead, each direction on its own.
    if (outer.width() > workArea.width()) left = workArea.left();
    if (outer.height() > workArea.height()) top = workArea.top();
    return QRectF(QPointF(left + frame.left(), top + frame.top()), size);
}

QRectF fitFrameIntoWorkArea(const QRectF& bounds, const QRectF& workArea, const QMarginsF& frame) {
    if (workArea.isEmpty() || workArea.contains(bounds.marginsAdded(frame))) return bounds;
    // The size is cut first, since the furthest allowed position below depends on the size that
    // remains.
    const QSizeF size = fitToWorkArea(bounds.size(), workArea, frame);
    const qreal outerWidth = size.width() + frame.left() + frame.right();
    const qreal outerHeight = size.height() + frame.top() + frame.bottom();
    // Moved only as far as it takes; a frame larger than the area keeps its top-left corner in.
    const qreal left =
        std::clamp(bounds.left() - frame.left(), workArea.left(),
                   std::max(workArea.left(), workArea.left() + workArea.width() - outerWidth));
    // With an area from 0 to 1040, a content 700 high at 10 and margins of 30 and 8, the frame
    // would start at -20; it is moved to 0 and the content to 30. The inner max keeps the upper
    // bound from falling below the lower one when the frame is taller than the area.
    const qreal top =
        std::clamp(bounds.top() - frame.top(), workArea.top(),
                   std::max(workArea.top(), workArea.top() + workArea.height() - outerHeight));
    return QRectF(QPointF(left + frame.left(), top + frame.top()), size);
}

WindowPlacementRecorder::WindowPlacementRecorder(PreferencesStore& preferences,
                                                 DesktopWindow& window, QRectF lastNormalBounds,
                                                 Scheduler* scheduler, bool fitFrame)
    : m_preferences(preferences),
      m_window(window),
      m_lastNormal(lastNormalBounds),
      m_save(scheduler) {
    // Set before the listener and the check at the end, because _framed does nothing without it.
    if (fitFrame) m_fitPending = lastNormalBounds;
    m_window.setEventListener([this](WindowEvent event) {
        switch (event) {
            case WindowEvent::resized:
            case WindowEvent::moved:
            case WindowEvent::maximized:
            case WindowEvent::restored:
                _changed();
                break;
            case WindowEvent::framed:
                _framed();
                break;
            // Neither changes the bounds to return to, so nothing is written.
            case WindowEvent::minimized:
            case WindowEvent::other:
                break;
        }
    });
    // Decorated before the listener was there.
    if (m_window.isFrameKnown()) _framed();
}

// Corrects the first placement once the real frame is known, since that placement was worked out
// before the window was shown.
void WindowPlacementRecorder::_framed() {
    if (!m_fitPending) return;
    const QRectF placed = *m_fitPending;
    // Cleared before anything else, so the correction is tried once, whatever comes of it.
    m_fitPending.reset();
    // Moved, resized or maximised since: the user's (or the window manager's) place stays.
    if (m_window.isMaximized() || m_window.isMinimized() || m_window.isFullScreen() ||
        m_window.bounds() != placed)
        return;
    const auto [areas, primary] = _workAreas(m_window);
    // The display holding the window's middle is preferred, then the primary one, then the first
    // in the list.
    std::optional<QRectF> area;
    for (const QRectF& a : areas)
        if (a.contains(placed.center())) {
            area = a;
            break;
        }
    if (!area)
        area = primary ? primary : areas.isEmpty() ? std::nullopt : std::optional(areas.first());
    if (!area) return;
    const QRectF fitted = fitFrameIntoWorkArea(placed, *area, m_window.frameMargins());
    // The move or resize this causes reaches _changed like one made by the user, so the corrected
    // bounds get saved.
    if (fitted != placed) m_window.setBounds(fitted);
}

// Remembers bounds only while the window is in its normal state. A window of 1000 x 700 that is
// maximised is thus saved as maximised with 1000 x 700, and the next run can return to that size.
void WindowPlacementRecorder::_changed() {
    if (!m_window.isMaximized() && !m_window.isMinimized() && !m_window.isFullScreen())
        m_lastNormal = m_window.bounds();
    m_save.start(wp::kSaveDelay, [this] { _write(); });
}

void WindowPlacementRecorder::_write() {
    // The maximised state is read now, at the time of writing, while the bounds are those
    // remembered by _changed.
    const SavedWindow placement{m_window.isMaximized(), m_lastNormal};
    // Nothing waits for the write or looks at its outcome beyond the log.
    try {
        // Runs from a timer, where no caller could handle the exception.
        m_preferences.setString(QString::fromLatin1(wp::kPreference), encodeSavedWindow(placement));
    } catch (const PreferencesException& e) {
        qCWarning(lcPlacement, "Saving the window placement failed: %s", qPrintable(e.message()));
    }
}

// Returns null without a window; otherwise the recorder keeps references to the preferences and
// the window, and both must outlive it. The bounds are set before show(), so the window appears in
// its place and doesn't jump there.
std::unique_ptr<WindowPlacementRecorder> setupDesktopWindow(PreferencesStore& preferences,
                                                            DesktopWindow* window,
                                                            Scheduler* scheduler) {
    if (!window) return nullptr;
    window->setTitle(QString::fromLatin1(wp::kTitle));
    window->setMinimumSize(wp::kMinimumSize);
    const std::optional<SavedWindow> saved = readSavedWindow(preferences);
    const auto [areas, primary] = _workAreas(*window);
    std::optional<QRectF> target;
    if (saved) target = placeOnScreen(saved->bounds, areas, primary);
    if (target) {
        window->setBounds(*target);
    } else {
        // A small screen (1366 x 768 with a task bar) would leave the bottom of the default
        // size off-screen.
        const std::optional<QRectF> area = primary           ? primary
                                           : areas.isEmpty() ? std::nullopt
                                                             : std::optional(areas.first());
        // The window isn't shown yet, so its margins may be an assumption; the recorder checks the
        // result again when the real frame is known.
        window->setSize(fitToWorkArea(wp::kDefaultSize, area, window->frameMargins()));
        window->center();
    }
    window->show();
    // Comes after the normal bounds are set, so that restoring the window leads back to them.
    if (saved && saved->maximized) window->maximize();
    // Once maximised, the window would report its maximised bounds, so the target is passed on.
    // Without a target nothing was saved, so the window was not maximised here and its own bounds
    // will do.
    const QRectF lastNormal = target ? *target : window->bounds();
    // Fitting the frame is asked for only with the default size; a restored window stays where it
    // was saved.
    return std::make_unique<WindowPlacementRecorder>(preferences, *window, lastNormal, scheduler,
                                                     !saved);
}

struct QtDesktopWindow::Private {
    QPointer<QWidget> window;
    // The native window, watched for its first exposure.
    QPointer<QWindow> handle;
    // Set at the first exposure and not reset, also when the native window is replaced.
    bool framed = false;
    std::function<void(WindowEvent)> listener;
};

QtDesktopWindow::QtDesktopWindow(QWidget* window) : d(std::make_unique<Private>()) {
    d->window = window;
    if (window) window->installEventFilter(this);
    // The native window may not exist yet; the call then does nothing and is repeated when the
    // widget is shown.
    _watchHandle();
}

QtDesktopWindow::~QtDesktopWindow() {
    // Either pointer is null if its object was destroyed first.
    if (d->window) d->window->removeEventFilter(this);
    if (d->handle) d->handle->removeEventFilter(this);
}

// Follows the widget's present native window. If the widget has got another one, the filter moves
// over to it. A window already exposed sends no first exposure to wait for, so `framed` is set
// without a notice, and the recorder's constructor asks isFrameKnown() for that case.
void QtDesktopWindow::_watchHandle() {
    QWindow* handle = d->window ? d->window->windowHandle() : nullptr;
    if (!handle || handle == d->handle) return;
    if (d->handle) d->handle->removeEventFilter(this);
    d->handle = handle;
    handle->installEventFilter(this);
    if (handle->isExposed()) d->framed = true;
}

void QtDesktopWindow::setTitle(const QString& title) {
    if (d->window) d->window->setWindowTitle(title);
}

void QtDesktopWindow::setMinimumSize(QSizeF size) {
    if (d->window) d->window->setMinimumSize(size.toSize());
}

void QtDesktopWindow::setSize(QSizeF size) {
    if (d->window) d->window->resize(size.toSize());
}

void QtDesktopWindow::setBounds(const QRectF& bounds) {
    // setGeometry() takes the content's rectangle without the frame, which is what bounds mean
    // here.
    if (d->window) d->window->setGeometry(_toRect(bounds));
}

void QtDesktopWindow::center() {
    if (!d->window) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame as it will be once shown is centred, so the title bar is not centred off the
    // top. The bounds are set without the frame: a move() of a window not shown yet would
    // place its frame, not its content, at the point.
    const QRectF bounds = centreInWorkArea(QSizeF(d->window->size()),
                                           _fromRect(screen->availableGeometry()), frameMargins());
    d->window->setGeometry(_toRect(bounds));
}

// Once the frame is known, the margins are the distances between the content's and the frame's
// edges: a content at 460 in a frame at 452 gives 8 on the left. Before that the assumed margins
// stand in.
QMarginsF QtDesktopWindow::frameMargins() const {
    if (!d->window) return {};
    const QRect inner = d->window->geometry(), outer = d->window->frameGeometry();
    if (isFrameKnown())
        return QMarginsF(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return wp::kAssumedFrame;
}

bool QtDesktopWindow::isFrameKnown() const {
    if (!d->window || !d->window->isVisible()) return false;
    // A difference between the two rectangles proves a frame. They may also stay equal, when no
    // frame is reported, so a first exposure counts too and the margins are then 0.
    return d->framed || d->window->frameGeometry() != d->window->geometry();
}

void QtDesktopWindow::show() {
    if (!d->window) return;
    d->window->show();
    // By now the native window exists and can be watched.
    _watchHandle();
}

void QtDesktopWindow::maximize() {
    if (d->window) d->window->showMaximized();
}

QRectF QtDesktopWindow::bounds() const {
    return d->window ? _fromRect(d->window->geometry()) : QRectF();
}

bool QtDesktopWindow::isMaximized() const { return d->window && d->window->isMaximized(); }

bool QtDesktopWindow::isMinimized() const { return d->window && d->window->isMinimized(); }

bool QtDesktopWindow::isFullScreen() const { return d->window && d->window->isFullScreen(); }

void QtDesktopWindow::bringForward() {
    QWidget* window = d->window;
    if (!window) return;
    // Only the minimised bit is removed, so a window that was maximised before comes back
    // maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

// Replaces the former listener; an empty function turns the notices off.
void QtDesktopWindow::setEventListener(std::function<void(WindowEvent)> listener) {
    d->listener = std::move(listener);
}

QList<QRectF> QtDesktopWindow::workAreas() const {
    QList<QRectF> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas.append(_fromRect(screen->availableGeometry()));
    return areas;
}

std::optional<QRectF> QtDesktopWindow::primaryWorkArea() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return _fromRect(screen->availableGeometry());
}

// Only observes: it returns false on each path, so the events go on to their receivers.
bool QtDesktopWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->handle && d->handle) {
        if (event->type() == QEvent::Expose && !d->framed && d->handle->isExposed()) {
            // Set before the listener is called, because the recorder asks for the margins inside
            // that call and would otherwise get the assumed ones.
            d->framed = true;
            if (d->listener) d->listener(WindowEvent::framed);
        }
        return false;
    }
    // Covers a widget shown by other means than show(). It stands before the listener check, so
    // the native window is watched even while nobody listens.
    if (watched == d->window && event->type() == QEvent::Show) _watchHandle();
    if (watched != d->window || !d->listener) return false;
    switch (event->type()) {
        case QEvent::Resize:
            d->listener(WindowEvent::resized);
            break;
        case QEvent::Move:
            d->listener(WindowEvent::moved);
            break;
        case QEvent::WindowStateChange: {
            const Qt::WindowStates now = d->window->windowState();
            const Qt::WindowStates before =
                static_cast<QWindowStateChangeEvent*>(event)->oldState();
            // The states are flags and can be combined: a maximised window that is minimised has
            // both, and counts as minimised.
            if (now & Qt::WindowMinimized)
                d->listener(WindowEvent::minimized);
            else if (now & Qt::WindowMaximized)
                d->listener(WindowEvent::maximized);
            else if (now & Qt::WindowFullScreen)
                d->listener(WindowEvent::other);
            else if (before & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
                d->listener(WindowEvent::restored);
            break;
        }
        default:
            break;
    }
    return false;
}

#include "moc_window_placement.cpp"
