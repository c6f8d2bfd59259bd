#pragma once

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "base/program_name.h"
#include "base/scheduler.h"

class PreferencesStore;
class QWidget;

// A window's normal bounds (left, top, right, bottom in the window interface's logical desktop
// coordinates) and whether it was maximised. The bounds are the normal ones also when
// `maximized` is set: un-maximising returns the window to them.
struct SavedWindow {
    bool maximized = false;
    QRectF bounds;

    bool operator==(const SavedWindow&) const = default;
};

namespace window_placement {
inline constexpr const char* kPreference = "window_bounds_v1";
inline constexpr const char* kTitle = program::kName;
inline constexpr QSizeF kMinimumSize{480, 600};
inline constexpr QSizeF kDefaultSize{1100, 780};
// A saved rectangle stays where it is when it overlaps a work area by this much both ways.
inline constexpr qreal kMinimumOverlap = 40;
inline constexpr std::chrono::milliseconds kSaveDelay{400};
// A saved edge or size beyond this (the largest widget size Qt allows) is no real placement.
inline constexpr double kMaxCoordinate = 16'777'215;
// The frame assumed around a window whose frame is not known yet (before it is first shown):
// a title bar and thin borders.
inline constexpr QMarginsF kAssumedFrame{8, 32, 8, 8};
}  // namespace window_placement

// What a window tells its listener; only resized, moved, maximized and restored are recorded.
// `framed`: the window manager has decorated the window, so its frame margins are known now.
enum class WindowEvent { resized, moved, maximized, restored, minimized, framed, other };

// The native window and its displays, as the placement sees them. All rectangles share one
// coordinate system (left, top, right, bottom).
class DesktopWindow {
public:
    virtual ~DesktopWindow() = default;

    virtual void setTitle(const QString& title) = 0;
    virtual void setMinimumSize(QSizeF size) = 0;
    virtual void setSize(QSizeF size) = 0;
    virtual void setBounds(const QRectF& bounds) = 0;
    // Centres the window on the primary display in the interface's own way.
    virtual void center() = 0;
    virtual void show() = 0;
    virtual void maximize() = 0;
    virtual QRectF bounds() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isFullScreen() const = 0;
    // What the window's frame (title bar, borders) adds around its bounds; an estimate while
    // the frame is not known yet.
    virtual QMarginsF frameMargins() const { return {}; }
    // The frame margins are the window manager's, not an estimate.
    virtual bool isFrameKnown() const { return true; }
    // Restored when minimised, raised and given the focus: a later start of the program asks.
    virtual void bringForward() {}
    // One listener; a later call replaces it.
    virtual void setEventListener(std::function<void(WindowEvent)> listener) = 0;
    // Work areas (a display minus its task bars) of all displays, in the interface's order, and
    // the primary display's; either may throw.
    virtual QList<QRectF> workAreas() const = 0;
    virtual std::optional<QRectF> primaryWorkArea() const = 0;
};

// The placement saved under "window_bounds_v1", or none when nothing is stored or the text is
// malformed, not finite, beyond kMaxCoordinate or smaller than 480 x 600 (ignored as a whole).
std::optional<SavedWindow> readSavedWindow(const PreferencesStore& preferences);
// {"x": left, "y": top, "w": width, "h": height, "max": flag}, the numbers written as reals.
QString encodeSavedWindow(const SavedWindow& placement);
// `rect` unchanged when no area is known. Otherwise a width or height beyond that of all areas
// together is cut to it, moved onto them along that axis; then the rectangle stays when it
// overlaps an area by at least 40 x 40, else it is centred on the primary area (the first one
// without a primary) with its size cut to that area.
QRectF placeOnScreen(const QRectF& rect, const QList<QRectF>& workAreas,
                     const std::optional<QRectF>& primaryWorkArea);

// The first window's size: `size` cut so that the window with its frame fits inside the work
// area (but never below the minimum size); `size` unchanged without an area.
QSizeF fitToWorkArea(QSizeF size, const std::optional<QRectF>& workArea, const QMarginsF& frame);

// The bounds that put the window with its frame in the middle of the work area; a frame taller
// or wider than the area starts at its top or left edge, so the title bar stays on screen.
QRectF centreInWorkArea(QSizeF size, const QRectF& workArea, const QMarginsF& frame);

// The bounds of a window whose frame reaches past the work area, cut (never below the minimum
// size) and moved so that the frame lies inside it; `bounds` unchanged when it already does.
QRectF fitFrameIntoWorkArea(const QRectF& bounds, const QRectF& workArea, const QMarginsF& frame);

// Keeps the window's placement for the rest of the run: records the last normal bounds at every
// resize, move, maximise and restore, and writes the placement 400 ms after the last of them.
// With `fitFrame` (the first window, placed for a frame not known yet), the window is fitted
// into its work area once its frame is known, unless it has left the bounds it was given.
class WindowPlacementRecorder {
public:
    WindowPlacementRecorder(PreferencesStore& preferences, DesktopWindow& window,
                            QRectF lastNormalBounds, Scheduler* scheduler = nullptr,
                            bool fitFrame = false);
    WindowPlacementRecorder(const WindowPlacementRecorder&) = delete;
    WindowPlacementRecorder& operator=(const WindowPlacementRecorder&) = delete;

    QRectF lastNormalBounds() const { return m_lastNormal; }
    bool isSavePending() const { return m_save.isActive(); }

private:
    void _changed();
    void _framed();
    void _write();

    PreferencesStore& m_preferences;
    DesktopWindow& m_window;
    QRectF m_lastNormal;
    ScheduledCall m_save;
    // The bounds the first placement gave, while its frame is still to be fitted.
    std::optional<QRectF> m_fitPending;
};

// Titles the window, sets its minimum size, restores its saved placement (or 1100 x 780 cut to
// the primary work area with room for the frame, the frame centred), shows it, maximises it when
// it was, and starts recording. Null without a window. A saved placement is restored as it was
// saved; the first placement is fitted again once the frame is known (see the recorder).
std::unique_ptr<WindowPlacementRecorder> setupDesktopWindow(PreferencesStore& preferences,
                                                            DesktopWindow* window,
                                                            Scheduler* scheduler = nullptr);

// The placement's view of a top-level widget and the application's screens. Bounds are the
// widget's geometry (without the frame) in global logical pixels. The frame is known once the
// window is first exposed (the window manager decorates it before mapping it); until then
// kAssumedFrame stands for it, and the first exposure is told as `framed`.
class QtDesktopWindow final : public QObject, public DesktopWindow {
    Q_OBJECT
public:
    explicit QtDesktopWindow(QWidget* window);
    ~QtDesktopWindow() override;

    void setTitle(const QString& title) override;
    void setMinimumSize(QSizeF size) override;
    void setSize(QSizeF size) override;
    void setBounds(const QRectF& bounds) override;
    void center() override;
    void show() override;
    void maximize() override;
    QRectF bounds() const override;
    bool isMaximized() const override;
    bool isMinimized() const override;
    bool isFullScreen() const override;
    QMarginsF frameMargins() const override;
    bool isFrameKnown() const override;
    void bringForward() override;
    void setEventListener(std::function<void(WindowEvent)> listener) override;
    QList<QRectF> workAreas() const override;
    std::optional<QRectF> primaryWorkArea() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _watchHandle();

    struct Private;
    std::unique_ptr<Private> d;
};
