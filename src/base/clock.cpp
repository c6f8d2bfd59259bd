/*
 * Reads the system's wall clock, either behind the injectable interface or directly as a
 * microsecond count.
 */
#include "base/clock.h"

namespace {

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace

QDateTime Clock::localNow() const {
    // The cast truncates toward zero: 1.9996 s after the epoch gives 1999 ms, not 2000.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms);
}

const Clock& Clock::system() {
    static const SystemClock clock;
    return clock;
}

std::int64_t systemMicrosSinceEpoch() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
