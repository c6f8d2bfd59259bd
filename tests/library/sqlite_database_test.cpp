/*
 * Checks what closing a SqliteDatabase does with work still in its queue. Closures given to run()
 * execute on a worker thread and report through a QFuture; resetting the pointer closes the
 * database and waits for the worker about as long as closeWait allows. An idle worker is joined
 * within that time, a stalled one is left to finish alone. Both tests compare runningWorkers()
 * with its value at the start, then reopen the file to count rows.
 */
#include "library/sqlite_database.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <future>

namespace {

using namespace std::chrono_literals;

SqliteOpenOptions tableOptions(std::chrono::milliseconds closeWait) {
    SqliteOpenOptions options;
    options.create = {QStringLiteral("CREATE TABLE t (v INTEGER)")};
    options.closeWait = closeWait;
    return options;
}

std::int64_t rowCount(const QString& path) {
    auto db = SqliteDatabase::open(path, tableOptions(3000ms));
    auto counting = db->run([](SqliteConnection& c) {
        return std::get<std::int64_t>(c.query("SELECT count(*) FROM t")[0].values()[0]);
    });
    counting.waitForFinished();
    return counting.result();
}

TEST(SqliteDatabaseTest, ClosingAnIdleDatabaseJoinsItsWorker) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("idle.db"));
    const int before = SqliteDatabase::runningWorkers();
    auto db = SqliteDatabase::open(path, tableOptions(3000ms));
    db->opened().waitForFinished();
    // Not awaited, so the insert may still be queued when reset() runs.
    auto insert = db->run([](SqliteConnection& c) { c.execute("INSERT INTO t VALUES (1)"); });
    db.reset();
    // The queued statement ran before the thread ended.
    EXPECT_EQ(SqliteDatabase::runningWorkers(), before);
    EXPECT_TRUE(insert.isFinished());
    EXPECT_EQ(rowCount(path), 1);
}

TEST(SqliteDatabaseTest, ClosingLeavesAStalledWorkerRunningInsteadOfWaitingOrAborting) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stalled.db"));
    const int before = SqliteDatabase::runningWorkers();
    auto db = SqliteDatabase::open(path, tableOptions(100ms));
    db->opened().waitForFinished();
    std::promise<void> gate;
    // Shared, so that the closure can hold its own copy; waiting on it blocks the worker until the
    // gate is set.
    std::shared_future<void> released = gate.get_future().share();
    // A statement that hangs, as on a disk that does not answer, and a write queued behind it.
    QFuture<void> stalled = db->run([released](SqliteConnection&) { released.wait(); });
    QFuture<void> insert =
        db->run([](SqliteConnection& c) { c.execute("INSERT INTO t VALUES (7)"); });
    QElapsedTimer clock;
    clock.start();
    db.reset();
    // About the 100 ms of closeWait, less 10 ms of slack for timers. The gate is still shut here,
    // so returning at all shows that reset() gave up waiting.
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(SqliteDatabase::runningWorkers(), before + 1);
    EXPECT_FALSE(insert.isFinished());
    // The disk comes back: the queue is worked off and the thread ends by itself.
    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SqliteDatabase::runningWorkers() == before; }, 5000));
    EXPECT_TRUE(insert.isFinished());
    EXPECT_EQ(rowCount(path), 1);
}

}  // namespace
