/*
 * Keeps time as a count of elapsed microseconds; the wall clock is the start plus that count plus
 * an offset. Calls wait in a map under growing ids until advance reaches their due time.
 */
#include "fake_time.h"

#include <algorithm>

namespace testing_support {

FakeTime::FakeTime()
    : m_wallAtStart(std::chrono::system_clock::time_point(std::chrono::seconds(1709294400))) {}

Clock::TimePoint FakeTime::now() const {
    return m_wallAtStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               m_elapsed + m_wallOffset);
}

Scheduler::Id FakeTime::SchedulerItem::callAfter(std::chrono::milliseconds delay,
                                                 std::function<void()> fn) {
    const Id id = m_time.m_next++;
    // A zero or negative delay waits one turn; at the default cost of zero, such a call made
    // during advance still runs in that advance.
    const std::chrono::microseconds wait =
        delay > std::chrono::milliseconds(0) ? std::chrono::microseconds(delay) : m_time.m_turnCost;
    m_time.m_calls.emplace(id, Call{m_time.m_elapsed + wait, std::move(fn)});
    return id;
}

std::chrono::milliseconds FakeTime::SchedulerItem::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_time.m_elapsed);
}

void FakeTime::advance(std::chrono::microseconds step) {
    const std::chrono::microseconds target = m_elapsed + step;
    for (;;) {
        // Earliest due first; calls due at the same time in the order they were made (ids grow).
        auto next = m_calls.end();
        for (auto it = m_calls.begin(); it != m_calls.end(); ++it)
            if (it->second.due <= target &&
                (next == m_calls.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_calls.end()) break;
        m_elapsed = std::max(m_elapsed, next->second.due);
        // Taken out before it runs, so the call may add or cancel others and no longer counts as
        // active.
        auto fn = std::move(next->second.fn);
        m_calls.erase(next);
        fn();
    }
    m_elapsed = target;
}

void FakeTime::setWallClock(TimePoint wall) {
    // Solves now() == wall for the offset: with 10 s elapsed, a wall time 60 s past the start
    // gives 50 s.
    m_wallOffset =
        std::chrono::duration_cast<std::chrono::microseconds>(wall - m_wallAtStart) - m_elapsed;
}

void FakeTime::shiftWallClock(std::chrono::microseconds by) { m_wallOffset += by; }

}  // namespace testing_support
