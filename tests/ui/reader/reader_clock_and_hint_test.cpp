/*
 * Runs the reader's clock and its one-time tap hint on a time source that the tests advance by
 * hand, so no test sits through a real refresh interval. Results are read from the object after
 * its changed signal, which a spy counts. Calling begin reads the clock, startRefreshing keeps it
 * going through the timer handed in, and close stops both refreshing and a later hint. Whether the
 * hint was seen is kept in the fixture's preferences, which is how a second object knows of it.
 */
#include "ui/reader/reader_clock_and_hint.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "reader_screen_support.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using library_test::await;
using reader_screen_test::Fixture;

TEST(ReaderClockAndHintTest, TheClockIsReadAtOnceAndRefreshedEveryInterval) {
    Fixture f;
    // Declared before the object that uses it, so it is destroyed after it.
    ScheduledCall timer{&f.time.scheduler()};
    ReaderClockAndHint status(timer);
    QSignalSpy changes(&status, &ReaderClockAndHint::changed);
    status.begin(f.time.clock(), *f.platform);
    const QDateTime opened = f.time.clock().localNow();
    EXPECT_EQ(status.clock(), opened);
    EXPECT_FALSE(status.battery());
    status.startRefreshing();
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes.count() == 1; },
                                           testing_support::kWorkLimit));
    EXPECT_TRUE(timer.isActive());
    // 1 ms short of the interval nothing may happen, and the event loop runs so that a refresh
    // queued too early would be counted.
    f.time.advance(ReaderClockAndHint::kClockInterval - 1ms);
    testing_support::letEventsRun();
    EXPECT_EQ(changes.count(), 1);
    f.time.advance(1ms);
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes.count() == 2; },
                                           testing_support::kWorkLimit));
    // The two advances add up to exactly one interval, 20,000 ms.
    EXPECT_EQ(opened.msecsTo(status.clock()), 20'000);
    // Closed: the next round changes nothing.
    status.close();
    f.time.advance(ReaderClockAndHint::kClockInterval);
    testing_support::letEventsRun();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(opened.msecsTo(status.clock()), 20'000);
}

TEST(ReaderClockAndHintTest, TheTapHintShowsUntilItIsSeenOnce) {
    Fixture f(false);
    ScheduledCall timer{&f.time.scheduler()};
    {
        ReaderClockAndHint status(timer);
        QSignalSpy changes(&status, &ReaderClockAndHint::changed);
        await(status.askTapHint(&f.preferences));
        EXPECT_TRUE(status.tapHint());
        EXPECT_EQ(changes.count(), 1);
        status.hideTapHint();
        EXPECT_FALSE(status.tapHint());
        EXPECT_EQ(changes.count(), 2);
        // Hiding it again changes nothing.
        status.hideTapHint();
        EXPECT_EQ(changes.count(), 2);
        // The seen mark is stored asynchronously; a second object asking before it is written
        // could still get the hint.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return f.preferences.getBool(ReaderTapHint::preferenceKey()).value_or(false); },
            testing_support::kWorkLimit));
    }
    // Seen once: never again.
    ReaderClockAndHint again(timer);
    await(again.askTapHint(&f.preferences));
    EXPECT_FALSE(again.tapHint());
    // Without preferences it is never shown.
    ReaderClockAndHint none(timer);
    await(none.askTapHint(nullptr));
    EXPECT_FALSE(none.tapHint());
}

TEST(ReaderClockAndHintTest, AClosedPieceShowsNoHint) {
    Fixture f(false);
    ScheduledCall timer{&f.time.scheduler()};
    ReaderClockAndHint status(timer);
    QSignalSpy changes(&status, &ReaderClockAndHint::changed);
    // Closing comes before asking, so the answer meets a closed object and must not change it.
    status.close();
    await(status.askTapHint(&f.preferences));
    EXPECT_FALSE(status.tapHint());
    EXPECT_EQ(changes.count(), 0);
}

}  // namespace
