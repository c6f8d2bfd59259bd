/*
 * Checks the timers of the system scheduler against real time in the Qt event loop, then the same
 * kind of timers from FakeTime, whose clock moves when advance() is called. Callbacks count or
 * record their calls, and the tests keep the returned handles, since dropping a handle cancels its
 * timer. A call that must come gets up to two seconds; one that must not come gets a short fixed
 * wait.
 */
#include "app/scheduler.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>
#include <vector>

#include "app/clock.h"
#include "fake_time.h"

using namespace std::chrono_literals;
using testing_support::FakeTime;

namespace {

TEST(SystemScheduler, OneShotFiresOnceAndIsThenInactive) {
    int calls = 0;
    auto timer = Scheduler::system().after(5ms, [&] { ++calls; });
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 2000));
    QTest::qWait(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer->isActive());
}

TEST(SystemScheduler, RepeatingFiresUntilCancelled) {
    int calls = 0;
    auto timer = Scheduler::system().every(2ms, [&] { ++calls; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 3; }, 2000));
    timer->cancel();
    EXPECT_FALSE(timer->isActive());
    const int seen = calls;
    QTest::qWait(20);
    EXPECT_EQ(calls, seen);
}

TEST(SystemScheduler, DestroyingTheHandleCancels) {
    int calls = 0;
    auto timer = Scheduler::system().after(1ms, [&] { ++calls; });
    timer.reset();
    QTest::qWait(20);
    EXPECT_EQ(calls, 0);
}

TEST(SystemScheduler, TimerMayDestroyItselfFromItsCallback) {
    // The callback owns state in its captures; they must outlive the call.
    std::unique_ptr<ScheduledTimer> timer;
    auto text = std::make_shared<std::vector<int>>(1000, 7);
    int sum = 0;
    timer = Scheduler::system().every(1ms, [&timer, text, &sum] {
        timer.reset();
        for (int v : *text) sum += v;
    });
    // From here on the callback's own copy is the last owner of the vector, so it lives just as
    // long as the captures do.
    text.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer; }, 2000));
    QTest::qWait(10);
    // 1000 elements of 7 added once; a second call would have made it 14000.
    EXPECT_EQ(sum, 7000);
}

TEST(SystemClock, LocalNowIsTheCurrentTime) {
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::system().localNow();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before.toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
    EXPECT_LE(now.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
}

TEST(FakeTime, FiresDueTimersInTimeOrderWithTheClockAtTheirTime) {
    FakeTime time;
    const auto start = time.now();
    std::vector<std::pair<int, long long>> fired;
    auto stamp = [&](int id) {
        fired.emplace_back(
            id, std::chrono::duration_cast<std::chrono::milliseconds>(time.now() - start).count());
    };
    auto a = time.after(3000ms, [&] { stamp(1); });
    auto b = time.every(1000ms, [&] { stamp(2); });
    auto c = time.after(1000ms, [&] { stamp(3); });
    time.advance(3500ms);
    // At 1000 ms timers 2 and 3 are both due, at 3000 ms timers 1 and 2. The expected order within
    // one instant is the order in which the timers were started.
    const std::vector<std::pair<int, long long>> expected{
        {2, 1000}, {3, 1000}, {2, 2000}, {1, 3000}, {2, 3000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(time.now() - start, 3500ms);
}

TEST(FakeTime, WallClockChangesLeaveTimersAlone) {
    FakeTime time;
    int calls = 0;
    auto timer = time.every(5000ms, [&] { ++calls; });
    // An hour back on the wall clock must not push the timer out: it is still silent at 4999 ms
    // and fires at 5000 ms.
    time.shiftWallClock(-1h);
    time.advance(4999ms);
    EXPECT_EQ(calls, 0);
    time.advance(1ms);
    EXPECT_EQ(calls, 1);
    timer->cancel();
    time.advance(1h);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(time.activeTimers(), 0);
}

TEST(FakeTime, TimerStartedByACallbackRunsInTheSameAdvance) {
    FakeTime time;
    std::unique_ptr<ScheduledTimer> second;
    int calls = 0;
    // The inner timer starts while the clock stands at 1000 ms, so it is due at 2000 ms, the very
    // end of the advance, which still counts.
    auto first = time.after(1000ms, [&] { second = time.after(1000ms, [&] { ++calls; }); });
    time.advance(2000ms);
    EXPECT_EQ(calls, 1);
}

}  // namespace
