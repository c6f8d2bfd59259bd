/*
 * Drives a gesture recognizer with synthetic mouse and touch events on a plain widget and checks
 * which signals come out. Time comes from a scheduler the tests advance by hand, so a hold or a
 * pause takes no real time and a limit can be checked to the millisecond. A test sets up its
 * signal spies first, then presses, advances the clock, moves and releases, and counts what the
 * spies recorded. The last two tests check the scheduler itself and the call object that cancels
 * when it is destroyed.
 */
#include "ui/common/kit/gesture_recognizer.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

#include "base/scheduler.h"

namespace {

using namespace std::chrono_literals;

class GestureTest : public ::testing::Test {
protected:
    GestureTest() : gestures(&target, &clock) { target.resize(400, 300); }

    void press(QPoint at) { QTest::mousePress(&target, Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(&target, Qt::LeftButton, {}, at); }
    // Names no button as the cause and the left one as held, as Qt does for a move during a drag.
    // sendEvent delivers at once, so the recognizer has seen the move when this returns.
    void move(QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, target.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      {});
        QCoreApplication::sendEvent(&target, &e);
    }

    // The order matters: gestures gets pointers to target and clock, so both must be built before
    // it and destroyed after it.
    QWidget target;
    ManualScheduler clock;
    GestureRecognizer gestures;
};

TEST_F(GestureTest, QuickPressIsATap) {
    QSignalSpy taps(&gestures, &GestureRecognizer::tapped);
    QSignalSpy longs(&gestures, &GestureRecognizer::longPressed);
    press({10, 10});
    clock.advance(100ms);
    move({15, 12});  // inside the slop
    release({15, 12});
    EXPECT_EQ(taps.size(), 1);
    EXPECT_EQ(longs.size(), 0);
}

TEST_F(GestureTest, HeldPressIsALongPressAndNoTap) {
    QSignalSpy taps(&gestures, &GestureRecognizer::tapped);
    QSignalSpy longs(&gestures, &GestureRecognizer::longPressed);
    press({50, 60});
    // 499 + 1 ms puts the limit at exactly 500 ms: nothing one millisecond earlier, the signal on
    // the dot.
    clock.advance(499ms);
    EXPECT_EQ(longs.size(), 0);
    clock.advance(1ms);
    ASSERT_EQ(longs.size(), 1);
    EXPECT_EQ(longs.first().first().toPointF(), QPointF(50, 60));
    // The long press has used up this press, so its release must not count as a tap as well.
    release({50, 60});
    EXPECT_EQ(taps.size(), 0);
}

TEST_F(GestureTest, MovingPastTheSlopStartsADragAndNoLongPress) {
    QSignalSpy longs(&gestures, &GestureRecognizer::longPressed);
    QSignalSpy taps(&gestures, &GestureRecognizer::tapped);
    QSignalSpy started(&gestures, &GestureRecognizer::dragStarted);
    press({100, 100});
    move({130, 102});
    // The clock passes the 500 ms limit only after the drag began, which shows that the drag
    // called off the waiting long press.
    clock.advance(600ms);
    release({130, 102});
    EXPECT_EQ(longs.size(), 0);
    EXPECT_EQ(taps.size(), 0);
    ASSERT_EQ(started.size(), 1);
    // 30 pixels across against 2 down make the drag horizontal.
    EXPECT_EQ(started.first().first().value<Qt::Orientation>(), Qt::Horizontal);
}

TEST_F(GestureTest, SwipeVelocity) {
    struct Row {
        int dx;                          // pixels moved over the last 50 ms
        std::chrono::milliseconds rest;  // pause before the release
        double velocity;                 // expected px/s
    };
    // The speed is the last stretch over its time: -30 px in 0.05 s is -600 px/s, and 40 px in
    // 0.05 s is 800 px/s.
    const Row rows[] = {
        {-30, 0ms, -600},  // leftwards
        {40, 0ms, 800},    // rightwards
        {40, 150ms, 0},    // the pointer rested: no speed
    };
    for (const Row& r : rows) {
        QSignalSpy swiped(&gestures, &GestureRecognizer::swiped);
        const int sign = r.dx > 0 ? 1 : -1;
        press({200, 100});
        // Keeps the press well apart from the measured stretch. Averaged over the whole gesture,
        // the second row would give 60 px in 250 ms, or 240 px/s, and fail.
        clock.advance(200ms);
        move({200 + sign * 20, 100});  // past the slop: the drag starts
        clock.advance(50ms);
        move({200 + sign * 20 + r.dx, 100});
        clock.advance(r.rest);
        release({200 + sign * 20 + r.dx, 100});
        ASSERT_EQ(swiped.size(), 1);
        EXPECT_NEAR(swiped.first().first().toDouble(), r.velocity, 1) << r.dx;
    }
}

TEST_F(GestureTest, DragAlongAnAxisNotAllowedCancels) {
    gestures.setDragAxes(Qt::Vertical);
    QSignalSpy taps(&gestures, &GestureRecognizer::tapped);
    QSignalSpy started(&gestures, &GestureRecognizer::dragStarted);
    press({100, 100});
    // 60 pixels sideways is far too much for a tap, and with only vertical drags allowed no drag
    // may start either.
    move({160, 100});
    release({160, 100});
    EXPECT_EQ(taps.size(), 0);
    EXPECT_EQ(started.size(), 0);
}

TEST_F(GestureTest, TouchTapAndLongPress) {
    // The test's own device; nobody else deletes it.
    const std::unique_ptr<QPointingDevice> owned(QTest::createTouchDevice());
    QPointingDevice* device = owned.get();
    // Touch events are delivered through the widget's native window, which exists once it has been
    // shown.
    target.show();
    QSignalSpy taps(&gestures, &GestureRecognizer::tapped);
    QSignalSpy longs(&gestures, &GestureRecognizer::longPressed);
    // The temporary sequence sends its event when it is destroyed at the end of the statement, so
    // press and release arrive as two events.
    QTest::touchEvent(&target, device).press(0, {20, 20});
    QTest::touchEvent(&target, device).release(0, {20, 20});
    EXPECT_EQ(taps.size(), 1);
    QTest::touchEvent(&target, device).press(0, {30, 30});
    clock.advance(500ms);
    QTest::touchEvent(&target, device).release(0, {30, 30});
    EXPECT_EQ(longs.size(), 1);
    // Still the one tap from before: the long touch added none.
    EXPECT_EQ(taps.size(), 1);
}

TEST(ManualSchedulerTest, RunsCallsInDueOrderAndCancels) {
    ManualScheduler clock;
    QStringList ran;
    clock.callAfter(300ms, [&] { ran << "c"; });
    const auto b = clock.callAfter(200ms, [&] { ran << "b"; });
    clock.callAfter(100ms, [&] {
        ran << "a";
        clock.callAfter(50ms, [&] { ran << "a2"; });
    });
    clock.cancel(b);
    // Reaches 250 ms in one step. "a" runs at 100 and adds "a2", which is due at 100 + 50 = 150
    // and so must run within the same step. That works only if the clock stands at each call's due
    // time while it runs. "b" was cancelled, and "c" at 300 still waits.
    clock.advance(250ms);
    EXPECT_EQ(ran, (QStringList{"a", "a2"}));
    EXPECT_EQ(clock.now(), 250ms);
    clock.advance(50ms);
    EXPECT_EQ(ran, (QStringList{"a", "a2", "c"}));
    EXPECT_EQ(clock.pending(), 0);
}

TEST(ManualSchedulerTest, ScheduledCallCancelsWhenItGoesAway) {
    ManualScheduler clock;
    int runs = 0;
    {
        // The inner block destroys the call while it is still waiting, so the 200 ms that follow
        // must not run it.
        ScheduledCall call(&clock);
        call.start(100ms, [&] { ++runs; });
        EXPECT_TRUE(call.isActive());
    }
    clock.advance(200ms);
    EXPECT_EQ(runs, 0);
    ScheduledCall again(&clock);
    again.start(100ms, [&] { ++runs; });
    again.start(100ms, [&] { runs += 10; });  // replaces the first
    clock.advance(100ms);
    // One object holds one call at a time: 10 means only the second ran, where 11 would mean both.
    EXPECT_EQ(runs, 10);
    EXPECT_FALSE(again.isActive());
}

}  // namespace
