/*
 * Checks how ReadingTimeRecorder turns time on a fake clock into reading seconds stored in a
 * library. A test moves the clock, lets the recorder tick or flushes it, and then looks at the
 * seconds in the database, the library events since the start and the micros still pending in the
 * timer. Writes finish on the database's thread, so a test must await the flush or wait for the
 * event before it reads, and drain the repository before it claims that nothing more was written.
 */
#include "reader/reading_time_recorder.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "fake_time.h"
#include "library/library_exception.h"
#include "library/library_test_support.h"
#include "test_support.h"

using namespace std::chrono_literals;
using library_test::await;
using testing_support::FakeTime;

namespace {

// A library with one book, and time under the test's control.
struct Fixture {
    library_test::Library lib;
    FakeTime time;
    std::int64_t bookId = lib.add(QStringLiteral("Anna")).id;
    // Must stay below bookId: members are initialized in the order they are declared, and adding
    // the book may raise an event that is not to count as a write.
    int eventsAtStart = lib.events;

    int writes() const { return lib.events - eventsAtStart; }
    // Waits for the writes started so far; they complete on the database's thread.
    testing::AssertionResult waitForWrites(int count) {
        return testing_support::waitUntil([&] { return writes() >= count; });
    }
    std::int64_t storedSeconds() { return await(lib.repo->byId(bookId))->readingSeconds; }
};

// Stands in for the reader screen: it owns the recorder and dies before the write is done.
class Owner : public QObject {
public:
    Owner(LibraryRepository& repo, std::int64_t bookId, FakeTime& time)
        : recorder(repo, bookId, time, time) {}
    ReadingTimeRecorder recorder;
};

TEST(ReadingTimeRecorder, TickWritesOnlyOnceThirtySecondsHaveGathered) {
    Fixture f;
    ReadingTimeRecorder recorder(*f.lib.repo, f.bookId, f.time, f.time);
    f.time.advance(300ms);
    recorder.start();
    f.time.advance(25s);  // ticks at 5.3 ... 25.3 s
    // The 300 ms before start count as well: the timer runs from its construction, while the ticks
    // run from start.
    EXPECT_EQ(recorder.timer().pendingMicros(), 25'300'000);
    f.time.advance(4s);  // 29.3 s: no tick yet
    // Without draining, a write started too early could still be under way, and the count would be
    // 0 for the wrong reason.
    library_test::drain(*f.lib.repo);
    EXPECT_EQ(f.writes(), 0);
    f.time.advance(1s);  // the tick at 30.3 s
    ASSERT_TRUE(f.waitForWrites(1));
    EXPECT_EQ(f.storedSeconds(), 30);
    EXPECT_EQ(recorder.timer().pendingMicros(), 300'000);
}

TEST(ReadingTimeRecorder, AnIdleHourWritesOneHundredEightySeconds) {
    Fixture f;
    ReadingTimeRecorder recorder(*f.lib.repo, f.bookId, f.time, f.time);
    recorder.start();
    f.time.advance(1h);
    auto last = recorder.flush(true);
    await(std::move(last));
    // The idle limit of 180 s gives six writes of 30 s. The wait settles for six or more, and the
    // drain lets a seventh show up before the exact count.
    ASSERT_TRUE(f.waitForWrites(6));
    library_test::drain(*f.lib.repo);
    EXPECT_EQ(f.writes(), 6);
    EXPECT_EQ(f.storedSeconds(), 180);
}

TEST(ReadingTimeRecorder, ForcedFlushWritesEveryWholeSecondAndKeepsTheFraction) {
    Fixture f;
    ReadingTimeRecorder recorder(*f.lib.repo, f.bookId, f.time, f.time);
    f.time.advance(12'600ms);  // no tick ran: the forced flush ticks first
    await(recorder.flush(true));
    EXPECT_EQ(f.writes(), 1);
    EXPECT_EQ(f.storedSeconds(), 12);
    EXPECT_EQ(recorder.timer().pendingMicros(), 600'000);
}

TEST(ReadingTimeRecorder, NothingIsWrittenWithoutAWholeSecond) {
    Fixture f;
    ReadingTimeRecorder recorder(*f.lib.repo, f.bookId, f.time, f.time);
    f.time.advance(900ms);
    await(recorder.flush(true));
    await(recorder.flush(false));
    library_test::drain(*f.lib.repo);
    EXPECT_EQ(f.writes(), 0);
    EXPECT_EQ(f.storedSeconds(), 0);
}

TEST(ReadingTimeRecorder, ForcedWriteCompletesAfterItsOwnerIsGone) {
    Fixture f;
    auto* owner = new Owner(*f.lib.repo, f.bookId, f.time);
    owner->recorder.start();
    f.time.advance(20s);
    auto pending = owner->recorder.flush(true);
    delete owner;
    f.time.advance(1h);  // the owner's tick died with it
    await(std::move(pending));
    EXPECT_EQ(f.storedSeconds(), 20);
    EXPECT_EQ(f.writes(), 1);
    EXPECT_EQ(f.time.activeTimers(), 0);
}

TEST(ReadingTimeRecorder, DetachedWriteLandsAfterItsOwnerIsGone) {
    Fixture f;
    {
        Owner owner(*f.lib.repo, f.bookId, f.time);
        f.time.advance(45s);
        (void)owner.recorder.flush(true);
    }
    // With the task dropped there is nothing to await, so the library's event is the sign that the
    // write is done.
    ASSERT_TRUE(f.waitForWrites(1));
    EXPECT_EQ(f.storedSeconds(), 45);
}

TEST(ReadingTimeRecorder, StopEndsTheTicks) {
    Fixture f;
    ReadingTimeRecorder recorder(*f.lib.repo, f.bookId, f.time, f.time);
    recorder.start();
    // A second start must not add a second timer.
    recorder.start();
    EXPECT_TRUE(recorder.isRunning());
    EXPECT_EQ(f.time.activeTimers(), 1);
    f.time.advance(10s);
    recorder.stop();
    EXPECT_FALSE(recorder.isRunning());
    f.time.advance(1min);
    // Two ticks gave the 10 s; the minute after stop stays uncredited because nothing ticks.
    EXPECT_EQ(recorder.timer().pendingMicros(), 10'000'000);
}

TEST(ReadingTimeRecorder, WriteWithoutRepositoryDoesNothing) {
    Fixture f;
    auto repo = std::make_unique<LibraryRepository>([p = f.lib.paths] { return p->databasePath(); },
                                                    f.lib.paths);
    ReadingTimeRecorder recorder(*repo, f.bookId, f.time, f.time);
    f.time.advance(40s);
    await(repo->close());
    // The recorder was given a reference to this repository, so the flush must notice that it is
    // gone. The 40 s leave the timer all the same.
    repo.reset();
    await(recorder.flush(true));
    EXPECT_EQ(recorder.timer().pendingMicros(), 0);
    EXPECT_EQ(f.storedSeconds(), 0);
}

TEST(ReadingTimeRecorder, FailedWriteIsSwallowedAndItsSecondsLost) {
    Fixture f;
    auto failing = std::make_shared<LibraryPaths>(f.lib.environment);
    LibraryRepository broken(
        []() -> QCoro::Task<QString> {
            throw LibraryException(QStringLiteral("disk gone"));
            // Not reached, but a co_return in the body is what makes the lambda a coroutine, so
            // the exception travels in its task.
            co_return QString();
        },
        failing);
    ReadingTimeRecorder recorder(broken, f.bookId, f.time, f.time);
    f.time.advance(40s);
    EXPECT_NO_THROW(await(recorder.flush(true)));
    // The seconds were taken out of the timer for the write and are not put back when it fails.
    EXPECT_EQ(recorder.timer().pendingMicros(), 0);
}

}  // namespace
