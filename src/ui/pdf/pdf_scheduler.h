#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Time and timers of the PDF screen's parts, on the UI thread. Tests hand in a scheduler
// whose time they move on by hand, so a 30-second rule takes no time.
class PdfScheduler {
public:
    using Clock = std::chrono::steady_clock;

    // A pending timer; destroying it cancels it.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    virtual ~PdfScheduler() = default;
    // Monotonic time: a change of the wall clock neither adds nor loses an interval.
    virtual Clock::time_point now() const = 0;
    // Calls `fire` once, `delay` from now.
    virtual std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay,
                                              std::function<void()> fire) = 0;
    // Calls `fire` every `interval`.
    virtual std::unique_ptr<Timer> repeating(std::chrono::milliseconds interval,
                                             std::function<void()> fire) = 0;

    // QTimer and the steady clock.
    static std::shared_ptr<PdfScheduler> system();
};
