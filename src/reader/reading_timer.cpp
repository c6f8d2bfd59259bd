#include "reader/reading_timer.h"

#include <algorithm>

ReadingTimer::ReadingTimer(const Clock& clock)
    : m_clock(clock), m_lastTick(clock.now()), m_lastActivity(m_lastTick) {}

void ReadingTimer::tick() {
    const Clock::TimePoint t = m_clock.now();
    if (t < m_lastTick) {
        // The clock was set back: this step credits nothing, and the last activity moves back
        // with it, so the idle window left is what it was and cannot grow by the jump.
        m_lastActivity -= m_lastTick - t;
    } else if (!m_paused) {
        const Clock::TimePoint end = std::min(t, m_lastActivity + kIdleLimit);
        if (end > m_lastTick) {
            m_pendingMicros +=
                std::chrono::duration_cast<std::chrono::microseconds>(end - m_lastTick).count();
        }
    }
    m_lastTick = t;
}

void ReadingTimer::activity() {
    const Clock::TimePoint t = m_clock.now();
    if (m_paused) {
        m_paused = false;
        m_lastTick = t;
    } else {
        tick();
    }
    m_lastActivity = t;
}

void ReadingTimer::pause() {
    tick();
    m_paused = true;
}

std::int64_t ReadingTimer::takeSeconds() {
    const std::int64_t seconds = m_pendingMicros / 1'000'000;
    m_pendingMicros %= 1'000'000;
    return seconds;
}
