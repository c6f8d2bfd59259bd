/*
 * Chooses the screen lock at build time, and in D-Bus builds also by whether a session bus
 * answers; both locks defined here finish their task without suspending.
 */
#include "reader/wake_lock.h"

#include <QtGlobal>

#ifdef LUNOKA_HAVE_DBUS
#include <QDBusConnection>

#include "reader/screen_saver_wake_lock.h"
#endif

#ifdef Q_OS_WIN
#include <windows.h>

#include <system_error>
#endif

namespace {

class NoWakeLock final : public WakeLock {
public:
    QCoro::Task<> setHeld(bool) override { co_return; }
};

#ifdef Q_OS_WIN
// The execution state belongs to the calling thread, which is always the UI thread here.
class ExecutionStateWakeLock final : public WakeLock {
public:
    QCoro::Task<> setHeld(bool held) override {
        // ES_CONTINUOUS makes the state last until the next such call; alone, as on release, it
        // clears the earlier display and system requests.
        EXECUTION_STATE flags = ES_CONTINUOUS;
        if (held) flags |= ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;
        // Success returns the previous state, so zero means failure; the exception is stored in
        // the task and rethrown to whoever awaits it.
        if (SetThreadExecutionState(flags) == 0) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "SetThreadExecutionState");
        }
        co_return;
    }
};
#endif

}  // namespace

std::shared_ptr<WakeLock> systemWakeLock() {
#if defined(Q_OS_WIN)
    return std::make_shared<ExecutionStateWakeLock>();
#elif defined(LUNOKA_HAVE_DBUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) return std::make_shared<ScreenSaverWakeLock>(bus);
    return noWakeLock();
#else
    return noWakeLock();
#endif
}

std::shared_ptr<WakeLock> noWakeLock() { return std::make_shared<NoWakeLock>(); }
