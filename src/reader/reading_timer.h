#pragma once

#include <chrono>
#include <cstdint>

#include "base/clock.h"

// Measures how long the user actually reads: time counts while the book is shown and the
// last activity (page turn, tap, return to the program) lies at most `idleLimit` back.
// The owner ticks it periodically and takes the counted whole seconds. UI thread only.
class ReadingTimer {
public:
    static constexpr std::chrono::seconds kIdleLimit{180};

    // Both the last tick and the last activity are now.
    explicit ReadingTimer(const Clock& clock = Clock::system());

    // Credits the time since the last tick, up to `idleLimit` after the last activity; nothing
    // while paused, and nothing for a step in which the clock went backwards.
    void tick();
    // The user did something: ends a pause (the paused time is not credited) or ticks.
    void activity();
    // Ticks, then counts nothing until the next activity.
    void pause();
    // The whole seconds credited so far; the fraction stays for later.
    std::int64_t takeSeconds();

    std::chrono::seconds idleLimit() const { return kIdleLimit; }
    bool paused() const { return m_paused; }
    // Credited time not taken yet.
    std::int64_t pendingMicros() const { return m_pendingMicros; }

private:
    const Clock& m_clock;
    Clock::TimePoint m_lastTick;
    Clock::TimePoint m_lastActivity;
    bool m_paused = false;
    std::int64_t m_pendingMicros = 0;
};
