/*
 * Checks the helpers that other tests wait with: one runs the event loop until a condition holds
 * or a limit passes, the other lets posted calls run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

#include "test_support.h"

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace {

TEST(WaitUntil, EndsAsSoonAsItsConditionHolds) {
    bool done = false;
    QTimer::singleShot(0, [&] { done = true; });
    QElapsedTimer took;
    took.start();
    // The timer can fire only if the wait itself runs the event loop. The 30 s limit lies well
    // above the 15 s bound below, which tells success from expiry.
    EXPECT_TRUE(testing_support::waitUntil([&] { return done; }, "the posted call", 30s));
    // Not at the limit: at once, on a busy machine a little later.
    EXPECT_LT(took.elapsed(), 15'000);
}

TEST(WaitUntil, GivingUpSaysWhatItWaitedForHowLongAndWhere) {
    const testing::AssertionResult named =
        testing_support::waitUntil([] { return false; }, "the tide", 20ms);
    EXPECT_FALSE(named);
    EXPECT_THAT(named.message(), HasSubstr("gave up after 0.02 s waiting for the tide"));
    EXPECT_THAT(named.message(), HasSubstr("(wait_until_test.cpp:"));
    // Without a description the message goes straight from "waiting" to the place of the call.
    const testing::AssertionResult placed = testing_support::waitUntil([] { return false; }, 20ms);
    EXPECT_FALSE(placed);
    EXPECT_THAT(placed.message(), HasSubstr("gave up after 0.02 s waiting (wait_until_test.cpp:"));
}

TEST(LetEventsRun, RunsWhatThePostedCallsPostInTurn) {
    int ran = 0;
    QTimer::singleShot(0, [&] {
        ++ran;
        // Posted only while the first call runs, so a count of 2 needs the second round too.
        QMetaObject::invokeMethod(
            qApp, [&] { ++ran; }, Qt::QueuedConnection);
    });
    testing_support::letEventsRun();
    EXPECT_EQ(ran, 2);
}

}  // namespace
