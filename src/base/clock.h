#pragma once

#include <QDateTime>
#include <chrono>
#include <cstdint>

// The wall clock, injectable so that tests set the time. Screens and services take one by
// reference; it must outlive them (the system clock lives for the whole process).
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;

    // The current time; may jump forwards or backwards when the user or the network sets it.
    virtual TimePoint now() const = 0;

    // now() as local date and time, to the millisecond.
    QDateTime localNow() const;

    // The system's clock.
    static const Clock& system();
};

// The system clock's time in microseconds since the epoch. Temporary file names carry it, and
// the clean-up of leftovers compares it with theirs: both must come from here.
std::int64_t systemMicrosSinceEpoch();
