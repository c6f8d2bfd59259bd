/*
 * Checks that waiting on a coroutine with a time limit yields true only when the task ends without
 * failing before the limit, and that the task itself goes on after the answer. Each test builds a
 * task that hangs on a Completion, opens it by hand or through the ManualScheduler, and reads the
 * answer from a shared Waiting. Scheduler time and event loop turns are separate: advancing the
 * one does not resume a coroutine that needs the other, so the tests drive both.
 */
#include "base/detached_task.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "base/completion.h"
#include "base/scheduler.h"
#include "test_support.h"

using namespace std::chrono_literals;

namespace {

// A task that ends when `gate` is completed, failing when `fail` is set by then.
QCoro::Task<> gated(Completion<> gate, std::shared_ptr<bool> fail, std::shared_ptr<bool> ended) {
    co_await gate;
    *ended = true;
    // Thrown after `ended` is set, so a failing task can also be seen to have reached its end.
    if (*fail) throw std::runtime_error("disk gone");
}

// Shared by the test and the waiting coroutine. `done` is separate because a false `result` is
// also a valid answer.
struct Waiting {
    bool done = false;
    bool result = false;
};

std::shared_ptr<Waiting> wait(QCoro::Task<bool> task) {
    auto w = std::make_shared<Waiting>();
    // The lambda captures nothing: it is gone after this statement, while the coroutine may still
    // be suspended. Parameters live on in the coroutine's frame.
    [](QCoro::Task<bool> t, std::shared_ptr<Waiting> w) -> QCoro::Task<> {
        w->result = co_await std::move(t);
        w->done = true;
    }(std::move(task), w);
    return w;
}

TEST(FinishedWithin, TellsInTimeFromTooLateAndFailed) {
    struct Case {
        const char* name;
        std::chrono::milliseconds endsAfter;  // when the task's gate opens
        bool fails;
        bool expected;
    };
    for (const Case& c :
         {Case{"in time", 1000ms, false, true},
          Case{"shortly before the limit", 2900ms, false, true},
          Case{"too late", 3500ms, false, false}, Case{"failed in time", 100ms, true, false}}) {
        ManualScheduler scheduler;
        Completion<> gate;
        auto fail = std::make_shared<bool>(c.fails);
        auto ended = std::make_shared<bool>(false);
        auto waiting =
            wait(finishedWithin(gated(gate, fail, ended), scheduler, 3000ms, QStringLiteral("t")));
        scheduler.callAfter(c.endsAfter, [gate] { gate.complete(); });
        // Forty steps of 100 ms reach 4000 ms, past the limit and the last gate at 3500 ms. The
        // gate at 2900 ms leaves one step in which events can deliver the result before 3000 ms.
        for (int step = 0; step < 40 && !waiting->done; ++step) {
            scheduler.advance(100ms);
            testing_support::letEventsRun();
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return waiting->done; })) << c.name;
        EXPECT_EQ(waiting->result, c.expected) << c.name;
        // A task still running at the limit is not cut off.
        scheduler.advance(1000ms);
        ASSERT_TRUE(testing_support::waitUntil([&] { return *ended; })) << c.name;
    }
}

TEST(FinishedWithin, AnswersAtTheLimitWhileTheTaskHangs) {
    ManualScheduler scheduler;
    Completion<> never;
    auto ended = std::make_shared<bool>(false);
    auto waiting = wait(finishedWithin(gated(never, std::make_shared<bool>(false), ended),
                                       scheduler, 3000ms, QStringLiteral("hung")));
    scheduler.advance(2999ms);
    testing_support::letEventsRun();
    EXPECT_FALSE(waiting->done);
    // 2999 + 1 ms lands exactly on the limit, which already counts as too late.
    scheduler.advance(1ms);
    ASSERT_TRUE(testing_support::waitUntil([&] { return waiting->done; }));
    EXPECT_FALSE(waiting->result);
    EXPECT_EQ(scheduler.pending(), 0);
    // The task left running still ends when its cause does.
    never.complete();
    ASSERT_TRUE(testing_support::waitUntil([&] { return *ended; }));
}

TEST(StartDetached, AFailureIsCaughtAndTheTaskRunsToItsEnd) {
    Completion<> gate;
    auto ended = std::make_shared<bool>(false);
    startDetached(gated(gate, std::make_shared<bool>(true), ended), QStringLiteral("failing"));
    gate.complete();
    ASSERT_TRUE(testing_support::waitUntil([&] { return *ended; }));
    // Nothing escapes to the event loop.
    testing_support::letEventsRun();
}

}  // namespace
