/*
 * Checks how ReadingTimer credits time, on a clock the tests move. The timer adds time when tick,
 * activity or pause is called, up to 180 s after the last activity, so results depend on the order
 * of clock moves and calls. Each table entry runs such a script on a fresh timer and compares the
 * pending total; two plain tests cover taking whole seconds and the starting state.
 */
#include "reader/reading_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fake_time.h"

using namespace std::chrono_literals;
using testing_support::FakeTime;

namespace {

using Script = std::function<void(FakeTime&, ReadingTimer&)>;

// Ticks every 5 s for `span`, as the reader does.
void readFor(FakeTime& time, ReadingTimer& timer, std::chrono::seconds span) {
    // The clock moves before the tick. A span that is not a multiple of 5 s is rounded up: 12 s
    // would take three rounds, 15 s.
    for (auto t = 0s; t < span; t += 5s) {
        time.advance(5s);
        timer.tick();
    }
}

struct Case {
    std::string name;
    Script script;
    double creditedSeconds;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReadingTimerScenario : public ::testing::TestWithParam<Case> {};

TEST_P(ReadingTimerScenario, Credits) {
    FakeTime time;
    ReadingTimer timer(time);
    GetParam().script(time, timer);
    EXPECT_DOUBLE_EQ(timer.pendingMicros() / 1e6, GetParam().creditedSeconds);
}

const Case kCases[] = {
    // Active reading.
    {"TenMinutesWithATurnEveryMinute",
     [](FakeTime& time, ReadingTimer& timer) {
         for (int minute = 0; minute < 10; ++minute) {
             readFor(time, timer, 60s);
             timer.activity();
         }
     },
     600},
    {"ActivityTicksToo",
     [](FakeTime& time, ReadingTimer& timer) {
         time.advance(7s);
         timer.activity();
     },
     7},
    // Idle limit.
    {"IdleHourWithTicksCredits180",
     [](FakeTime& time, ReadingTimer& timer) { readFor(time, timer, 3600s); }, 180},
    {"IdleHourWithOneTickCredits180",
     [](FakeTime& time, ReadingTimer& timer) {
         time.advance(1h);
         timer.tick();
     },
     180},
    {"TurnAfterIdleHourCountsAgainWithoutTheHour",
     [](FakeTime& time, ReadingTimer& timer) {
         readFor(time, timer, 3600s);
         timer.activity();
         readFor(time, timer, 60s);
     },
     240},
    {"IdleLimitCountsFromTheLastActivity",
     [](FakeTime& time, ReadingTimer& timer) {
         time.advance(100s);
         // Credits the first 100 s and starts the limit anew; of the next 1000 s, 180 count, which
         // makes 280.
         timer.activity();
         time.advance(1000s);
         timer.tick();
     },
     280},
    // Pauses.
    {"PausedTimeIsNeverCredited",
     [](FakeTime& time, ReadingTimer& timer) {
         readFor(time, timer, 10s);
         timer.pause();
         readFor(time, timer, 100s);
         // Ends the pause without crediting it: 10 s before and 10 s after make 20.
         timer.activity();
         readFor(time, timer, 10s);
     },
     20},
    {"PauseCreditsUpToThePause",
     [](FakeTime& time, ReadingTimer& timer) {
         time.advance(12s);
         timer.pause();
         time.advance(50s);
         timer.tick();
     },
     12},
    // Clock changes.
    {"ClockGoingBackCreditsNothingForThatStep",
     [](FakeTime& time, ReadingTimer& timer) {
         readFor(time, timer, 10s);
         time.shiftWallClock(-1h);
         time.advance(5s);
         // The clock now reads earlier than at the last tick, so this step gives 0, and the 5 s
         // after it bring 10 to 15.
         timer.tick();
         readFor(time, timer, 5s);
     },
     15},
    {"ClockGoingBackWhileIdleKeepsTheIdleLimit",
     [](FakeTime& time, ReadingTimer& timer) {
         readFor(time, timer, 100s);
         // 100 s of the limit are used up, and 80 s remain whatever the clock says.
         time.shiftWallClock(-1h);
         readFor(time, timer, 7200s);
     },
     180},
    {"ClockGoingBackBeforeTheLastActivityKeepsTheIdleLimit",
     [](FakeTime& time, ReadingTimer& timer) {
         readFor(time, timer, 60s);
         timer.activity();
         // The last activity now lies 30 minutes ahead of the clock. Measured against that old
         // time, idling would earn 1800 + 180 s; the limit has to move with the clock, which gives
         // 60 + 180 = 240.
         time.shiftWallClock(-30min);
         timer.tick();
         readFor(time, timer, 3600s);
     },
     240},
    {"ClockJumpingADayForwardCreditsUpToTheIdleLimit",
     [](FakeTime& time, ReadingTimer& timer) {
         readFor(time, timer, 10s);
         // Of the whole day 170 s fit, the limit of 180 less the 10 already read.
         time.shiftWallClock(24h);
         timer.tick();
     },
     180},
};

INSTANTIATE_TEST_SUITE_P(ReadingTimer, ReadingTimerScenario, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(ReadingTimer, TakeSecondsKeepsTheFraction) {
    FakeTime time;
    ReadingTimer timer(time);
    time.advance(2700ms);
    timer.tick();
    EXPECT_EQ(timer.takeSeconds(), 2);
    EXPECT_EQ(timer.pendingMicros(), 700'000);
    // Less than a second gives 0 and stays pending; 0.3 s more complete the 0.7 s to one second.
    EXPECT_EQ(timer.takeSeconds(), 0);
    time.advance(300ms);
    timer.tick();
    EXPECT_EQ(timer.takeSeconds(), 1);
    EXPECT_EQ(timer.pendingMicros(), 0);
}

TEST(ReadingTimer, StartsRunningWithNothingPending) {
    FakeTime time;
    ReadingTimer timer(time);
    EXPECT_FALSE(timer.paused());
    EXPECT_EQ(timer.pendingMicros(), 0);
    EXPECT_EQ(timer.idleLimit(), 180s);
    timer.pause();
    EXPECT_TRUE(timer.paused());
    timer.activity();
    EXPECT_FALSE(timer.paused());
}

}  // namespace
