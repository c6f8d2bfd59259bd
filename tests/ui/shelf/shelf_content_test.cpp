/*
 * Steps ShelfContent through its reloads with a scheduler advanced by hand. Until a repository is
 * followed, a reload does nothing; afterwards each change restarts the delay, and one read follows
 * once the delay has passed undisturbed. The read itself ends asynchronously, so its result is
 * awaited separately.
 */
#include "ui/shelf/shelf_content.h"

#include <gtest/gtest.h>

#include "base/await_task.h"
#include "shelf_test_support.h"

namespace {

TEST(ShelfContentTest, NothingLoadsBeforeItFollowsARepository) {
    ManualScheduler scheduler;
    ShelfContent content(&scheduler);
    int started = 0;
    QObject::connect(&content, &ShelfContent::reloadStarted, [&] { ++started; });
    awaitTask(content.reload());
    EXPECT_FALSE(content.isFollowing());
    EXPECT_FALSE(content.data().has_value());
    EXPECT_EQ(started, 0);
}

TEST(ShelfContentTest, ABurstOfChangesGivesOneReloadAfterItsLastChange) {
    library_test::Library lib;
    ManualScheduler scheduler;
    ShelfContent content(&scheduler);
    content.follow(*lib.repo);
    content.follow(*lib.repo);
    int started = 0;
    QList<int> loadedTotals;
    QObject::connect(&content, &ShelfContent::reloadStarted, [&] { ++started; });
    QObject::connect(&content, &ShelfContent::loaded,
                     [&] { loadedTotals.append(content.data()->total()); });
    awaitTask(content.reload());
    EXPECT_EQ(loadedTotals, QList<int>{0});

    lib.add("A");
    ASSERT_TRUE(content.isReloadPending());
    scheduler.advance(ShelfContent::kReloadDelay - std::chrono::milliseconds(1));
    lib.add("B");
    // By now 2 * kReloadDelay - 2 ms have passed since A but only kReloadDelay - 1 ms since B, so
    // a delay counted from A would already have run out.
    scheduler.advance(ShelfContent::kReloadDelay - std::chrono::milliseconds(1));
    // Each change put the reload off again.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(content.isReloadPending());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(content.isReloadPending());
    // One start is the explicit reload above, the other belongs to the burst.
    EXPECT_EQ(started, 2);
    ASSERT_TRUE(shelf_test::waitUntil([&] { return loadedTotals.size() == 2; }));
    // Followed once although asked twice: one reload for the burst.
    EXPECT_EQ(loadedTotals, (QList<int>{0, 2}));
    EXPECT_EQ(content.data()->total(), 2);
}

}  // namespace
