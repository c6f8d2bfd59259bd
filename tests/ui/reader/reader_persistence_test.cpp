/*
 * Checks when a book's place and reading time reach the library, and when nothing may be written.
 * The tests build a Saving, which puts a 50-line book in a library, hands a ReaderPersistence a
 * clock that moves when the test advances it, and supplies the place through a callback. A test
 * then moves, pauses, stops, closes or exits, waits for the library's change events to reach the
 * expected count, and reads the stored record back.
 */
#include "ui/reader/reader_persistence.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "reader/reading_timer.h"
#include "reader_screen_support.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using library_test::await;
using reader_screen_test::Fixture;
using reader_screen_test::linesBook;
using reader_screen_test::startTask;

// A book in the library and the persistence of its place, the place set by the test.
struct Saving {
    // The order of these members matters: the record is made through the fixture, the timer needs
    // its scheduler, and the persistence is destroyed first, while the timer, the place and the
    // library still exist.
    Fixture f;
    BookRecord record = f.add(f.write(QStringLiteral("b.txt"), linesBook(50)), BookFormat::txt);
    ScheduledCall saveTimer{&f.time.scheduler()};
    ReaderPersistence::Place place{0.25, {7, 3}};
    std::unique_ptr<ReaderPersistence> persistence = std::make_unique<ReaderPersistence>(saveTimer);

    explicit Saving(bool open = true) {
        // The callback holds the address of this object, so a Saving must stay where it was built.
        persistence->begin(*f.library.repo, record.id, f.time.clock(), f.time.scheduler(),
                           [this] { return place; });
        if (open) {
            persistence->bookOpened();
            persistence->startCounting();
        }
    }

    testing::AssertionResult eventsReach(int count) {
        return testing_support::waitUntil([&] { return f.library.events >= count; },
                                          testing_support::kWorkLimit);
    }
    bool noMoreEvents(int count) {
        // Queued writes have to finish before the count is compared, or a late event would go
        // unseen.
        library_test::drain(*f.library.repo);
        return f.library.events == count;
    }
};

TEST(ReaderPersistenceTest, MovesInARowGiveOneSaveOfThePlaceAtItsMoment) {
    Saving s;
    const int before = s.f.library.events;
    for (int i = 0; i < 5; ++i) {
        s.persistence->moved();
        EXPECT_TRUE(s.persistence->dirty());
        s.f.time.advance(400ms);
    }
    // The place is read when the write starts, not at the move.
    s.place = {0.5, {30, 2}};
    // The fifth move was already followed by 400 ms, so 599 ms more makes 999 ms, and the next 1
    // ms completes the second.
    s.f.time.advance(599ms);
    EXPECT_TRUE(s.noMoreEvents(before)) << "saved before a second had passed";
    s.f.time.advance(1ms);
    ASSERT_TRUE(s.eventsReach(before + 1));
    EXPECT_TRUE(s.noMoreEvents(before + 1));
    const BookRecord saved = s.f.stored(s.record.id);
    EXPECT_EQ(saved.position, (ReadingPosition{30, 2}));
    EXPECT_DOUBLE_EQ(saved.progress, 0.5);
    EXPECT_FALSE(s.persistence->dirty());
    EXPECT_FALSE(s.saveTimer.isActive());
    // Nothing changed since: saving again writes nothing.
    await(s.persistence->saveNow());
    EXPECT_TRUE(s.noMoreEvents(before + 1));
}

TEST(ReaderPersistenceTest, PausingWritesThePlaceAndTheTimeAndStopsCounting) {
    Saving s;
    const int before = s.f.library.events;
    s.f.time.advance(10s);
    EXPECT_TRUE(s.noMoreEvents(before));
    s.persistence->paused();
    // One event is the place, written though nothing moved, and the other is the time.
    ASSERT_TRUE(s.eventsReach(before + 2));
    BookRecord saved = s.f.stored(s.record.id);
    EXPECT_EQ(saved.readingSeconds, 10);
    EXPECT_EQ(saved.position, (ReadingPosition{7, 3}));
    EXPECT_DOUBLE_EQ(saved.progress, 0.25);
    // The time away is not counted; coming back counts again.
    s.f.time.advance(1h);
    s.persistence->activity();
    s.f.time.advance(4s);
    await(s.persistence->flushTime(true));
    EXPECT_EQ(s.f.stored(s.record.id).readingSeconds, 14);
}

TEST(ReaderPersistenceTest, BeforeTheBookIsOpenNothingIsWritten) {
    Saving s(false);
    const int before = s.f.library.events;
    s.persistence->moved();
    // Two seconds would be enough for a delayed save to fire if the move had set one.
    s.f.time.advance(2s);
    s.persistence->paused();
    auto answer = startTask(s.persistence->exit(nullptr, s.f.time.scheduler()));
    // The exit answers at once.
    ASSERT_TRUE(answer->value.has_value());
    EXPECT_TRUE(*answer->value);
    s.persistence->close();
    s.persistence.reset();
    EXPECT_TRUE(s.noMoreEvents(before));
    EXPECT_FALSE(s.f.stored(s.record.id).position);
    EXPECT_EQ(s.f.stored(s.record.id).readingSeconds, 0);
}

TEST(ReaderPersistenceTest, AStoppedPersistenceSavesAndCountsNothingMore) {
    Saving s;
    const int before = s.f.library.events;
    s.persistence->moved();
    s.persistence->stop();
    EXPECT_FALSE(s.saveTimer.isActive());
    s.f.time.advance(1h);
    EXPECT_TRUE(s.noMoreEvents(before));
    EXPECT_EQ(s.f.stored(s.record.id).readingSeconds, 0);
}

TEST(ReaderPersistenceTest, ClosingWritesThePlaceAndTheTimeAfterThePieceIsGone) {
    Saving s;
    const int before = s.f.library.events;
    s.f.time.advance(3s);
    s.persistence->moved();
    // By now 3.6 s have been counted and the delayed save is still 400 ms away, so close() itself
    // has to write.
    s.f.time.advance(600ms);
    s.place = {0.75, {40, 0}};
    s.persistence->close();
    EXPECT_FALSE(s.saveTimer.isActive());
    s.persistence.reset();
    ASSERT_TRUE(s.eventsReach(before + 2));
    const BookRecord saved = s.f.stored(s.record.id);
    EXPECT_EQ(saved.position, (ReadingPosition{40, 0}));
    EXPECT_DOUBLE_EQ(saved.progress, 0.75);
    // The whole seconds counted.
    EXPECT_EQ(saved.readingSeconds, 3);
    EXPECT_EQ(s.f.time.activeTimers(), 0);
}

TEST(ReaderPersistenceTest, TheExitWritesThePlaceAndTheTimeThenAnswers) {
    Saving s;
    s.f.time.advance(9s);
    auto answer = startTask(s.persistence->exit(nullptr, s.f.time.scheduler()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return answer->value.has_value(); },
                                           testing_support::kWorkLimit));
    EXPECT_TRUE(*answer->value);
    // The record is read without a further wait: the answer comes after both writes.
    const BookRecord saved = s.f.stored(s.record.id);
    EXPECT_EQ(saved.position, (ReadingPosition{7, 3}));
    EXPECT_EQ(saved.readingSeconds, 9);
}

}  // namespace
