/*
 * Compares a loaded shelf snapshot with what was written to the repository, then checks the life
 * of ShelfScreenState around such loads. The state is built on a screen whose AppContext has been
 * given the repository, and its loads end through the event loop, so results are awaited or polled
 * for.
 */
#include "ui/shelf/shelf_data.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "base/completion.h"
#include "shelf_test_support.h"
#include "ui/shelf/shelf_screen_state.h"

namespace {

using library_test::await;

TEST(ShelfDataTest, LoadsCurrentRecentCountsAndBookmarks) {
    library_test::Library lib;
    const ShelfData empty = await(ShelfData::load(*lib.repo));
    EXPECT_FALSE(empty.current());
    EXPECT_TRUE(empty.recent().isEmpty());
    EXPECT_EQ(empty.total(), 0);
    // The four statuses have their entries even when there are no books to count.
    EXPECT_EQ(empty.statusCounts().size(), 4u);
    EXPECT_EQ(empty.bookmarkCount(), 0);

    const BookRecord a = lib.add("A");
    const BookRecord b = lib.add("B");
    const BookRecord c = lib.add("C");
    await(lib.repo->setStatus(c.id, BookStatus::finished));
    await(lib.repo->markOpened(a.id));
    // Opened last, b becomes the current book and a the one recent entry; c was never opened and
    // appears in neither.
    await(lib.repo->markOpened(b.id));
    // b is listed twice, so the expected 3 counts bookmarks and not the two books that have them.
    for (std::int64_t id : {a.id, b.id, b.id}) {
        Bookmark mark;
        mark.bookId = id;
        mark.position = ReadingPosition{1, 0};
        mark.createdAt = QDateTime::currentDateTime();
        await(lib.repo->addBookmark(mark));
    }
    const ShelfData data = await(ShelfData::load(*lib.repo));
    ASSERT_TRUE(data.current());
    EXPECT_EQ(data.current()->id, b.id);
    ASSERT_EQ(data.recent().size(), 1);
    EXPECT_EQ(data.recent()[0].id, a.id);
    // Opening moved both to reading.
    EXPECT_EQ(data.statusCount(BookStatus::reading), 2);
    EXPECT_EQ(data.statusCount(BookStatus::finished), 1);
    EXPECT_EQ(data.statusCount(BookStatus::unread), 0);
    EXPECT_EQ(data.statusCount(BookStatus::planned), 0);
    EXPECT_EQ(data.total(), 3);
    EXPECT_EQ(data.bookmarkCount(), 3);
}

TEST(ShelfScreenStateTest, AScreenGoneWhileLoadingTakesNoResult) {
    library_test::Library lib;
    lib.add("A");
    // The database opens only when the gate opens, so the first load is still running when
    // the screen goes.
    Completion<QString> gate;
    // The lambda's copy of gate shares its state with the outer one, so completing that one below
    // releases this wait.
    LibraryRepository repo([gate]() -> QCoro::Task<QString> { co_return co_await gate; },
                           lib.paths);
    shelf_test::FakeShelfEnvironment environment;
    QWidget window;
    AppContext context(&window);
    auto* screen = new QWidget(&window);
    context.provide<LibraryRepository>(&repo);
    // QPointer turns null when the state is destroyed, so the check after the delete reads no
    // freed memory.
    QPointer<ShelfScreenState> state = new ShelfScreenState(screen, environment);
    int shown = 0;
    QObject::connect(state, &ShelfScreenState::dataChanged, [&] { ++shown; });
    state->start();
    EXPECT_TRUE(state->isStarted());
    shelf_test::settle();
    EXPECT_FALSE(state->data().has_value());
    delete screen;  // takes the state with it, while the first load waits
    EXPECT_TRUE(state.isNull());
    // This is the path of lib's own database, where A was added, hence the count of one book.
    gate.complete(library_test::await(lib.paths->databasePath()));
    shelf_test::settle();
    // The load ran on and the repository still answers; nothing of the gone screen was touched.
    EXPECT_EQ(library_test::await(repo.bookCount()), 1);
    EXPECT_EQ(shown, 0);
    library_test::await(repo.close());
}

TEST(ShelfScreenStateTest, StartingTwiceSubscribesOnce) {
    library_test::Library lib;
    shelf_test::FakeShelfEnvironment environment;
    QWidget screen;
    AppContext context(&screen);
    context.provide<LibraryRepository>(lib.repo.get());
    ManualScheduler scheduler;
    ShelfScreenState state(&screen, environment, &scheduler);
    int reloads = 0;
    QObject::connect(&state, &ShelfScreenState::reloadStarted, [&] { ++reloads; });
    state.start();
    state.start();
    // The signal is sent within start() itself, before the load has a result.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(shelf_test::waitUntil([&] { return state.data().has_value(); }));
    lib.add("B");
    EXPECT_TRUE(state.isReloadPending());
    scheduler.advance(ShelfScreenState::kReloadDelay);
    EXPECT_EQ(reloads, 2);
    // The first load already left data with a total of 0, so waiting for a value alone would end
    // too early.
    EXPECT_TRUE(shelf_test::waitUntil([&] { return state.data() && state.data()->total() == 1; }));
    EXPECT_EQ(state.data()->total(), 1);
}

}  // namespace
