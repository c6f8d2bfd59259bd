/*
 * Carries the reader's screen settings to the desktop. Full screen is read from and written to a
 * window looked up afresh on each call, so no window pointer can go stale between calls. The wish
 * to keep the screen on goes to a wake lock, which may be absent. The battery, system full screen,
 * orientation and volume key calls do nothing here.
 */
#include "reader/reader_platform.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <exception>

#include "reader/wake_lock.h"

namespace {
Q_LOGGING_CATEGORY(lcReaderPlatform, "lunoka.reader.platform")
}  // namespace

SystemBarsStyle systemBarsStyle(bool dark) {
    SystemBarsStyle style;
    style.statusBarIconBrightness = dark ? BarBrightness::light : BarBrightness::dark;
    style.navigationBarIconBrightness = style.statusBarIconBrightness;
    // This describes the bar's background, not its icons, hence the opposite choice.
    style.statusBarBrightness = dark ? BarBrightness::dark : BarBrightness::light;
    return style;
}

ReaderPlatform& ReaderPlatform::instance() {
    // Never destroyed: a bus connection must not be torn down after the application object.
    static ReaderPlatform* const platform = new ReaderPlatform(systemWakeLock());
    return *platform;
}

ReaderPlatform::ReaderPlatform(std::shared_ptr<WakeLock> wakeLock, WindowFinder currentWindow)
    : m_wakeLock(std::move(wakeLock)),
      m_currentWindow(currentWindow ? std::move(currentWindow) : &applicationWindow) {}

ReaderPlatform::~ReaderPlatform() = default;

QCoro::Task<std::optional<int>> ReaderPlatform::batteryLevel() { co_return std::nullopt; }

void ReaderPlatform::setWindowFullscreen(bool on) {
    QWidget* window = m_currentWindow();
    if (!window) return;
    const Qt::WindowStates state = window->windowState();
    // Only the full-screen flag changes; a maximized window keeps its maximized flag and returns
    // to that state on leaving full screen.
    window->setWindowState(on ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
}

bool ReaderPlatform::isWindowFullscreen() const {
    const QWidget* window = m_currentWindow();
    return window && window->windowState().testFlag(Qt::WindowFullScreen);
}

QCoro::Task<> ReaderPlatform::setSystemFullscreen(bool) { co_return; }

// The static coroutine gets its own reference to the lock and no `this`, so it can finish after
// this object is gone.
QCoro::Task<> ReaderPlatform::keepScreenOn(bool on) { return _keepScreenOn(m_wakeLock, on); }

QCoro::Task<> ReaderPlatform::_keepScreenOn(std::shared_ptr<WakeLock> wakeLock, bool on) {
    if (!wakeLock) co_return;
    try {
        auto pending = wakeLock->setHeld(on);
        co_await pending;
    } catch (const std::exception& e) {
        qCWarning(lcReaderPlatform, "keeping the screen %s failed: %s", on ? "on" : "off",
                  e.what());
    } catch (...) {
        qCWarning(lcReaderPlatform, "keeping the screen %s failed", on ? "on" : "off");
    }
}

void ReaderPlatform::setOrientationLock(std::optional<bool>) {}

void ReaderPlatform::setVolumeKeys(bool, std::function<void(int)>) {}

QWidget* ReaderPlatform::applicationWindow() {
    // Widget functions need a QApplication; with a plain core application, or none at all, there
    // is no window to find.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    // A dialog or popup stands for the main window it belongs to.
    for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget()) {
        QWidget* window = w->window();
        if (window->windowType() == Qt::Window) return window;
        // Jumps to the top of the dialog or popup, so that the loop's parentWidget() step leaves
        // it for its owner.
        w = window;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Reached when the program has no active window, or the active one has no main window above
    // it.
    for (QWidget* window : windows) {
        if (window->isVisible() && window->windowType() == Qt::Window) return window;
    }
    return nullptr;
}
