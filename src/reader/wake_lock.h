#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

// Keeps the screen from dimming and locking while held. UI thread only.
class WakeLock {
public:
    virtual ~WakeLock() = default;

    // Holds (true) or releases (false) the screen; a repeated wish changes nothing. Completes
    // when the system has answered, and fails with the system's error.
    virtual QCoro::Task<> setHeld(bool held) = 0;
};

// The platform's wake lock: the screen saver's inhibit call over the session bus on Linux
// when a session bus is there, the thread execution state on Windows, otherwise one that
// does nothing.
std::shared_ptr<WakeLock> systemWakeLock();

// A wake lock that holds nothing, for tools and benchmarks.
std::shared_ptr<WakeLock> noWakeLock();
