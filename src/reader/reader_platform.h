#pragma once

#include <qcoro/qcorotask.h>

#include <QRgb>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class WakeLock;

// Brightness of system bar content or background.
enum class BarBrightness { light, dark };

// The system bar look for a reading theme. Colours are ARGB; this build has no such bars.
struct SystemBarsStyle {
    QRgb statusBarColor = 0;
    QRgb navigationBarColor = 0;
    QRgb navigationBarDividerColor = 0;
    bool statusBarContrastEnforced = false;
    bool navigationBarContrastEnforced = false;
    BarBrightness statusBarIconBrightness = BarBrightness::dark;
    BarBrightness navigationBarIconBrightness = BarBrightness::dark;
    // The background brightness some phones use instead of the icon brightness.
    BarBrightness statusBarBrightness = BarBrightness::light;

    bool operator==(const SystemBarsStyle&) const = default;
};

// Transparent bars without contrast enforcement; light icons over a dark theme, dark icons
// over a light one.
SystemBarsStyle systemBarsStyle(bool dark);

// The platform switches the reader settings control. UI thread only.
class ReaderPlatform {
public:
    // The top-level window the switches act on, or null.
    using WindowFinder = std::function<QWidget*()>;

    // The one shared instance, with the system's wake lock and the application's window.
    static ReaderPlatform& instance();

    explicit ReaderPlatform(std::shared_ptr<WakeLock> wakeLock, WindowFinder currentWindow = {});
    ~ReaderPlatform();

    // Battery level in per cent: never known on this build.
    QCoro::Task<std::optional<int>> batteryLevel();

    // Sets the current window's full-screen state; nothing without a window.
    void setWindowFullscreen(bool on);
    // The current window's full-screen state; false without a window.
    bool isWindowFullscreen() const;

    // The system's own full screen: nothing on this build (see setWindowFullscreen).
    QCoro::Task<> setSystemFullscreen(bool on);

    // Holds or releases the screen; a failure is logged and otherwise ignored.
    QCoro::Task<> keepScreenOn(bool on);

    // Nothing on this build.
    void setOrientationLock(std::optional<bool> portrait);
    // Nothing on this build. `onTurn` turns the page: 1 forward, -1 back.
    void setVolumeKeys(bool enabled, std::function<void(int direction)> onTurn);

    // The window the application shows: the active one, else the first visible main window.
    static QWidget* applicationWindow();

private:
    static QCoro::Task<> _keepScreenOn(std::shared_ptr<WakeLock> wakeLock, bool on);

    std::shared_ptr<WakeLock> m_wakeLock;
    WindowFinder m_currentWindow;
};
