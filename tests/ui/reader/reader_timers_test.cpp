/*
 * Checks that the reader's timers are distinct calls on one attached scheduler, and that stopping
 * them together leaves nothing pending there.
 */
#include "ui/reader/reader_timers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace std::chrono_literals;

TEST(ReaderTimersTest, EveryCallRunsOnTheAttachedSchedulerAndStopsTogether) {
    ManualScheduler scheduler;
    ReaderTimers timers;
    const auto all = timers.all();
    // A set drops duplicates, so equal sizes mean no call is listed twice.
    EXPECT_EQ(std::set<ScheduledCall*>(all.begin(), all.end()).size(), all.size());
    timers.attach(scheduler);
    int ran = 0;
    for (ScheduledCall* call : all) {
        EXPECT_EQ(&call->scheduler(), &scheduler);
        call->start(10ms, [&ran] { ++ran; });
    }
    EXPECT_EQ(timers.activeCount(), 7);
    EXPECT_EQ(scheduler.pending(), 7);
    // One of them runs; the others are stopped before their time.
    timers.save.start(1ms, [&ran] { ran += 100; });
    scheduler.advance(1ms);
    EXPECT_EQ(ran, 100);
    EXPECT_EQ(timers.activeCount(), 6);
    timers.stopAll();
    EXPECT_EQ(timers.activeCount(), 0);
    EXPECT_EQ(scheduler.pending(), 0);
    // Goes well past the 10ms delays: six calls still running would bring the sum to 106.
    scheduler.advance(1s);
    EXPECT_EQ(ran, 100);
}

}  // namespace
