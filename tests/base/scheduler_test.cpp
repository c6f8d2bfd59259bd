#include "base/scheduler.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "fake_time.h"
#include "test_support.h"

using namespace std::chrono_literals;
using testing_support::FakeTime;

namespace {

// Waits for a call of the system scheduler due `delay` from now: the calls due before it have
// run by then, however slow the machine is.
testing::AssertionResult passed(std::chrono::milliseconds delay) {
    auto due = std::make_shared<bool>(false);
    Scheduler::system().callAfter(delay, [due] { *due = true; });
    return testing_support::waitUntil([due] { return *due; }, "a later call");
}

TEST(SystemScheduler, CallRunsOnceAfterItsDelay) {
    int calls = 0;
    Scheduler& scheduler = Scheduler::system();
    const auto start = scheduler.now();
    scheduler.callAfter(5ms, [&] { ++calls; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls > 0; }));
    EXPECT_GE(scheduler.now() - start, 5ms);
    ASSERT_TRUE(passed(30ms));
    EXPECT_EQ(calls, 1);
}

TEST(SystemScheduler, CancelledCallNeverRuns) {
    int calls = 0;
    const auto id = Scheduler::system().callAfter(1ms, [&] { ++calls; });
    Scheduler::system().cancel(id);
    Scheduler::system().cancel(id);  // a second cancel does nothing
    ASSERT_TRUE(passed(20ms));
    EXPECT_EQ(calls, 0);
}

TEST(ScheduledCall, DestroyingItCancelsAndACallMayRestartItself) {
    int calls = 0;
    {
        ScheduledCall call;
        call.start(1ms, [&] { ++calls; });
    }
    ASSERT_TRUE(passed(20ms));
    EXPECT_EQ(calls, 0);

    // A call that starts its own next round, as a repeating tick does.
    ScheduledCall tick;
    std::function<void()> round = [&] {
        if (++calls < 3) tick.start(1ms, round);
    };
    tick.start(1ms, round);
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 3; }));
    ASSERT_TRUE(passed(10ms));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(tick.isActive());
}

TEST(SystemClock, LocalNowIsTheCurrentTime) {
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::system().localNow();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before.toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
    EXPECT_LE(now.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
}

TEST(FakeTime, RunsDueCallsInTimeOrderWithTheClocksAtTheirTime) {
    FakeTime time;
    Scheduler& scheduler = time;
    const auto start = time.now();
    std::vector<std::pair<int, long long>> fired;
    auto stamp = [&](int id) {
        fired.emplace_back(
            id, std::chrono::duration_cast<std::chrono::milliseconds>(time.now() - start).count());
        EXPECT_EQ(scheduler.now(),
                  std::chrono::duration_cast<std::chrono::milliseconds>(time.now() - start));
    };
    scheduler.callAfter(3000ms, [&] { stamp(1); });
    scheduler.callAfter(1000ms, [&] { stamp(2); });
    scheduler.callAfter(1000ms, [&] { stamp(3); });
    time.advance(3500ms);
    const std::vector<std::pair<int, long long>> expected{{2, 1000}, {3, 1000}, {1, 3000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(time.now() - start, 3500ms);
    EXPECT_EQ(time.activeTimers(), 0);
}

TEST(FakeTime, WallClockChangesLeaveTheSchedulerAlone) {
    FakeTime time;
    Scheduler& scheduler = time;
    int calls = 0;
    scheduler.callAfter(5000ms, [&] { ++calls; });
    time.shiftWallClock(-1h);
    time.advance(4999ms);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scheduler.now(), 4999ms);
    time.advance(1ms);
    EXPECT_EQ(calls, 1);
}

TEST(FakeTime, CallMadeByACallRunsInTheSameAdvance) {
    FakeTime time;
    Scheduler& scheduler = time;
    int calls = 0;
    scheduler.callAfter(1000ms, [&] { scheduler.callAfter(1000ms, [&] { ++calls; }); });
    time.advance(2000ms);
    EXPECT_EQ(calls, 1);
}

// A chain of calls that each make the next with no delay runs to its end in one advance, or,
// with a turn cost, only as far as that many turns fit into the time advanced.
TEST(FakeTime, ACostPerTurnBoundsAChainOfCallsWithNoDelay) {
    for (const auto& [cost, expected] : {std::pair{0ms, 1000}, std::pair{2ms, 8}}) {
        SCOPED_TRACE(cost.count());
        FakeTime time;
        time.setTurnCost(cost);
        Scheduler& scheduler = time;
        int calls = 0;
        std::function<void()> step = [&] {
            if (++calls < 1000) scheduler.callAfter(0ms, step);
        };
        scheduler.callAfter(0ms, step);
        time.advance(16ms);
        EXPECT_EQ(calls, expected);
        // The rest waits for more time.
        EXPECT_EQ(time.activeTimers(), expected < 1000 ? 1 : 0);
    }
}

}  // namespace

TEST(ManualScheduler, RunNextRunsOneDueCallAndLeavesTheClock) {
    ManualScheduler scheduler;
    QList<int> ran;
    // A chain of zero-delay calls, and a call for later.
    std::function<void(int)> chain = [&](int n) {
        ran.append(n);
        if (n < 3) scheduler.callAfter(std::chrono::milliseconds(0), [&chain, n] { chain(n + 1); });
    };
    scheduler.callAfter(std::chrono::milliseconds(5), [&] { ran.append(-1); });
    scheduler.callAfter(std::chrono::milliseconds(0), [&] { chain(1); });
    EXPECT_TRUE(scheduler.runNext());
    EXPECT_EQ(ran, QList<int>{1});
    EXPECT_TRUE(scheduler.runNext());
    EXPECT_TRUE(scheduler.runNext());
    EXPECT_EQ(ran, (QList<int>{1, 2, 3}));
    // Only the later call is left, and it is not due.
    EXPECT_FALSE(scheduler.runNext());
    EXPECT_EQ(scheduler.now(), std::chrono::milliseconds(0));
    scheduler.advance(std::chrono::milliseconds(5));
    EXPECT_EQ(ran, (QList<int>{1, 2, 3, -1}));
}
