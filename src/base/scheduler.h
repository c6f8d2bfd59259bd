#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

// Delayed calls and a monotonic clock for screens, controls and timers, injectable so that tests
// of timed rules (long press, snack bars, reading time) advance time instead of waiting. A
// change of the wall clock never moves it (see Clock for the wall clock). `system()` runs on
// QTimer and QElapsedTimer; `ManualScheduler` runs only when told to. UI thread only.
class Scheduler {
public:
    using Id = std::uint64_t;

    virtual ~Scheduler() = default;
    // Calls `fn` once after `delay`; the returned id cancels it. Ids are never 0.
    virtual Id callAfter(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
    // Cancelling an id that ran or was cancelled does nothing.
    virtual void cancel(Id id) = 0;
    // Milliseconds since an arbitrary fixed start; never goes back.
    virtual std::chrono::milliseconds now() const = 0;

    // The real scheduler of the process.
    static Scheduler& system();
};

// Time moves only by advance(); due calls run in order of their due time, then of scheduling.
class ManualScheduler final : public Scheduler {
public:
    Id callAfter(std::chrono::milliseconds delay, std::function<void()> fn) override;
    void cancel(Id id) override;
    std::chrono::milliseconds now() const override { return m_now; }

    // Moves the clock forward, running every call that falls due on the way (calls scheduled
    // by those calls too, when they fall inside the step).
    void advance(std::chrono::milliseconds step);
    // Runs the earliest call due now, without moving the clock; true when one ran. A test sees
    // each step of a chain of zero-delay calls this way.
    bool runNext();
    // Calls not yet run.
    int pending() const { return static_cast<int>(m_calls.size()); }

private:
    struct Call {
        std::chrono::milliseconds due;
        std::function<void()> fn;
    };
    // Runs the earliest call due by `end`, moving the clock to its time; false when none is.
    bool _runFirstDueBy(std::chrono::milliseconds end);
    std::chrono::milliseconds m_now{0};
    Id m_next = 1;
    std::map<Id, Call> m_calls;
};

// One pending call that is cancelled when this goes away or is restarted; for members of
// widgets, so no call outlives its widget.
class ScheduledCall {
public:
    explicit ScheduledCall(Scheduler* scheduler = nullptr) : m_scheduler(scheduler) {}
    ~ScheduledCall() { stop(); }
    ScheduledCall(const ScheduledCall&) = delete;
    ScheduledCall& operator=(const ScheduledCall&) = delete;

    void setScheduler(Scheduler* scheduler);
    Scheduler& scheduler() const { return m_scheduler ? *m_scheduler : Scheduler::system(); }
    // Replaces a pending call.
    void start(std::chrono::milliseconds delay, std::function<void()> fn);
    void stop();
    bool isActive() const { return m_id != 0; }

private:
    Scheduler* m_scheduler;
    Scheduler::Id m_id = 0;
};
