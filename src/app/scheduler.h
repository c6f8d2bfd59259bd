#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A timer started by a Scheduler. Destroying it cancels it; it may be destroyed or cancelled
// from inside its own callback.
class ScheduledTimer {
public:
    virtual ~ScheduledTimer() = default;

    // No further calls of the callback.
    virtual void cancel() = 0;
    // A call of the callback is still to come.
    virtual bool isActive() const = 0;
};

// Starts timers; injectable so that tests run hours of timers in milliseconds. Timers run on
// the thread that starts them and measure elapsed time, which a change of the wall clock does
// not move. The scheduler must outlive its timers.
class Scheduler {
public:
    using Callback = std::function<void()>;

    virtual ~Scheduler() = default;

    // Calls `callback` once, `delay` from now (0: at the next turn of the event loop).
    virtual std::unique_ptr<ScheduledTimer> after(std::chrono::milliseconds delay,
                                                  Callback callback) = 0;
    // Calls `callback` every `interval`, the first time one interval from now.
    virtual std::unique_ptr<ScheduledTimer> every(std::chrono::milliseconds interval,
                                                  Callback callback) = 0;

    // Timers of the Qt event loop.
    static Scheduler& system();
};
