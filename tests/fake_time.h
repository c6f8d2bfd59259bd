#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "base/clock.h"
#include "base/scheduler.h"

namespace testing_support {

// A wall clock and a scheduler under the test's control, handed to code as either (it converts
// to `const Clock&` and to `Scheduler&`). `advance` moves time on and runs every call that falls
// due on the way, in time order, with both clocks at its due time; hours take milliseconds.
// `setWallClock` moves only the wall clock, as a user setting the time does: the scheduler keeps
// counting elapsed time.
class FakeTime {
public:
    using TimePoint = Clock::TimePoint;

    // Starts at 2024-03-01 12:00 UTC.
    FakeTime();
    FakeTime(const FakeTime&) = delete;
    FakeTime& operator=(const FakeTime&) = delete;

    operator const Clock&() const { return m_clock; }
    operator Scheduler&() { return m_scheduler; }
    const Clock& clock() const { return m_clock; }
    Scheduler& scheduler() { return m_scheduler; }

    // The wall clock.
    TimePoint now() const;
    // Time counted since the start, which the wall clock's changes leave alone.
    std::chrono::microseconds elapsed() const { return m_elapsed; }

    void advance(std::chrono::microseconds step);
    void setWallClock(TimePoint wall);
    void shiftWallClock(std::chrono::microseconds by);

    // How long one turn of the event loop takes: a call made with no delay is due this much
    // later, so work that goes on in steps of one turn each (a warm-up, say) gets as far in
    // `advance` as it would in that much real time. None by default: such chains run to their end.
    void setTurnCost(std::chrono::microseconds cost) { m_turnCost = cost; }

    // Calls still to run.
    int activeTimers() const { return static_cast<int>(m_calls.size()); }

private:
    struct Call {
        std::chrono::microseconds due;
        std::function<void()> fn;
    };
    class ClockItem final : public Clock {
    public:
        explicit ClockItem(const FakeTime& time) : m_time(time) {}
        TimePoint now() const override { return m_time.now(); }

    private:
        const FakeTime& m_time;
    };
    class SchedulerItem final : public Scheduler {
    public:
        explicit SchedulerItem(FakeTime& time) : m_time(time) {}
        Id callAfter(std::chrono::milliseconds delay, std::function<void()> fn) override;
        void cancel(Id id) override { m_time.m_calls.erase(id); }
        std::chrono::milliseconds now() const override;

    private:
        FakeTime& m_time;
    };

    std::chrono::microseconds m_elapsed{0};
    TimePoint m_wallAtStart;
    std::chrono::microseconds m_wallOffset{0};
    std::chrono::microseconds m_turnCost{0};
    Scheduler::Id m_next = 1;
    std::map<Scheduler::Id, Call> m_calls;
    ClockItem m_clock{*this};
    SchedulerItem m_scheduler{*this};
};

}  // namespace testing_support
