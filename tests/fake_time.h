#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/clock.h"
#include "app/scheduler.h"

namespace testing_support {

// A clock and a scheduler under the test's control. `advance` moves time on and calls every
// timer that falls due on the way, in time order, with the clock at its due time; hours take
// milliseconds. `setWallClock` moves only the wall clock, as a user setting the time does:
// timers keep counting elapsed time.
class FakeTime final : public Clock, public Scheduler {
public:
    // Starts at 2024-03-01 12:00 UTC.
    FakeTime();
    ~FakeTime() override;

    TimePoint now() const override;
    std::unique_ptr<ScheduledTimer> after(std::chrono::milliseconds delay,
                                          Callback callback) override;
    std::unique_ptr<ScheduledTimer> every(std::chrono::milliseconds interval,
                                          Callback callback) override;

    void advance(std::chrono::microseconds step);
    void setWallClock(TimePoint wall);
    void shiftWallClock(std::chrono::microseconds by);

    // Timers still to fire.
    int activeTimers() const;

    struct Entry;

private:
    std::chrono::microseconds m_elapsed{0};
    TimePoint m_wallAtStart;
    std::chrono::microseconds m_wallOffset{0};
    std::uint64_t m_nextSerial = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

}  // namespace testing_support
