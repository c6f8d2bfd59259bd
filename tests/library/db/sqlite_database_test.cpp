#include "library/db/sqlite_database.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <future>
#include <mutex>
#include <tuple>

#include "l10n/l10n.h"
#include "l10n/library_database_messages.h"
#include "library/db/database_exception.h"
#include "library/library_exception.h"
#include "test_support.h"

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
    std::shared_future<void> released = gate.get_future().share();
    // A statement that hangs, as on a disk that does not answer, and a write queued behind it.
    QFuture<void> stalled = db->run([released](SqliteConnection&) { released.wait(); });
    QFuture<void> insert =
        db->run([](SqliteConnection& c) { c.execute("INSERT INTO t VALUES (7)"); });
    QElapsedTimer clock;
    clock.start();
    db.reset();
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_LT(clock.elapsed(), 10'000);
    EXPECT_EQ(SqliteDatabase::runningWorkers(), before + 1);
    EXPECT_FALSE(insert.isFinished());
    // The disk comes back: the queue is worked off and the thread ends by itself.
    gate.set_value();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return SqliteDatabase::runningWorkers() == before; }, testing_support::kWorkLimit));
    EXPECT_TRUE(insert.isFinished());
    EXPECT_EQ(rowCount(path), 1);
}

// The message of the LibraryException a finished future holds, or what it is when it holds
// none.
template <class T>
std::string failureOf(QFuture<T> future) {
    if (!future.isFinished()) return "(still waiting)";
    try {
        future.waitForFinished();
    } catch (const LibraryException& e) {
        return e.message().toStdString();
    } catch (...) {
        return "(another failure)";
    }
    return "(no failure)";
}

std::string closedText() { return L10n::current().text(msg::libraryDatabaseClosed).toStdString(); }

TEST(SqliteDatabaseTest, AJobSubmittedOnceClosingIsRefusedAtOnceAndTheQueuedOnesStillRun) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("closing.db"));
    const int before = SqliteDatabase::runningWorkers();
    auto db = SqliteDatabase::open(path, tableOptions(3000ms));
    db->opened().waitForFinished();
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
    QFuture<void> stalled = db->run([released](SqliteConnection&) { released.wait(); });
    QFuture<void> queued =
        db->run([](SqliteConnection& c) { c.execute("INSERT INTO t VALUES (1)"); });
    EXPECT_FALSE(db->isClosed());
    db->close();
    EXPECT_TRUE(db->isClosed());

    // Submitted while the worker is still busy, and while the object is still held: answered
    // now, never queued to a worker that is ending.
    QFuture<void> late =
        db->run([](SqliteConnection& c) { c.execute("INSERT INTO t VALUES (2)"); });
    EXPECT_EQ(failureOf(late), closedText());
    QFuture<std::int64_t> lateRead = db->run([](SqliteConnection&) { return std::int64_t(5); });
    ASSERT_TRUE(lateRead.isFinished());
    EXPECT_EQ(lateRead.resultCount(), 0);
    EXPECT_EQ(failureOf(lateRead), closedText());
    EXPECT_FALSE(queued.isFinished());

    // The same path opens anew instead of handing out the closing database.
    auto next = SqliteDatabase::open(path, tableOptions(3000ms));
    EXPECT_NE(next.get(), db.get());
    next.reset();

    // The queue taken before the close is worked off and the thread ends by itself, while the
    // closed object is still held.
    gate.set_value();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return SqliteDatabase::runningWorkers() == before; }, testing_support::kWorkLimit));
    EXPECT_TRUE(stalled.isFinished());
    EXPECT_EQ(failureOf(queued), "(no failure)");
    EXPECT_EQ(failureOf(db->run([](SqliteConnection&) {})), closedText());
    db.reset();
    EXPECT_EQ(rowCount(path), 1);
}

TEST(SqliteDatabaseTest, TheRefusalSpeaksTheCallersLanguage) {
    QTemporaryDir dir;
    auto db = SqliteDatabase::open(dir.filePath(QStringLiteral("words.db")), tableOptions(3000ms));
    db->close();
    testing_support::useLanguage(Language::ru);
    const std::string russian = failureOf(db->run([](SqliteConnection&) {}));
    testing_support::useLanguage(Language::en);
    EXPECT_EQ(russian, "База данных библиотеки уже закрыта");
}

// Background work runs in steps only while no job waits, one background job after the other;
// a step that fails gives that job up, and what is left when the database closes is dropped.
TEST(SqliteDatabaseTest, BackgroundStepsRunOnlyWhileNoJobWaits) {
    QTemporaryDir dir;
    auto db = SqliteDatabase::open(dir.filePath(QStringLiteral("idle.db")), tableOptions(3000ms));
    db->opened().waitForFinished();
    std::mutex mutex;
    QStringList order;
    const auto note = [&](const QString& what) {
        std::lock_guard lock(mutex);
        order.append(what);
    };
    const auto noted = [&] {
        std::lock_guard lock(mutex);
        return order;
    };
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
    QFuture<void> stalled = db->run([released](SqliteConnection&) { released.wait(); });
    int steps = 0;
    db->runWhenIdle([&](SqliteConnection& c) {
        note(QStringLiteral("step %1").arg(++steps));
        c.execute("INSERT INTO t VALUES (1)");
        return steps == 3;
    });
    db->runWhenIdle([&](SqliteConnection&) -> bool {
        note(QStringLiteral("failing"));
        throw DatabaseException(1, QStringLiteral("broken"));
    });
    db->runWhenIdle([&](SqliteConnection&) {
        note(QStringLiteral("last"));
        return true;
    });
    QFuture<void> queued = db->run([&](SqliteConnection&) { note(QStringLiteral("job")); });
    gate.set_value();
    ASSERT_TRUE(testing_support::waitUntil([&] { return noted().contains("last"); },
                                           testing_support::kWorkLimit));
    EXPECT_EQ(noted(), (QStringList{"job", "step 1", "step 2", "step 3", "failing", "last"}));

    // A job that comes in between two steps runs before the next one.
    std::promise<void> stepGate;
    std::shared_future<void> stepReleased = stepGate.get_future().share();
    std::atomic<int> slowSteps = 0;
    db->runWhenIdle([&, stepReleased](SqliteConnection&) {
        ++slowSteps;
        stepReleased.wait();
        note(QStringLiteral("slow step"));
        return false;
    });
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return slowSteps == 1; }, testing_support::kWorkLimit));
    QFuture<std::int64_t> counted = db->run([&](SqliteConnection& c) {
        note(QStringLiteral("count"));
        return std::get<std::int64_t>(c.query("SELECT count(*) FROM t")[0].values()[0]);
    });
    stepGate.set_value();
    counted.waitForFinished();
    EXPECT_EQ(counted.result(), 3);
    EXPECT_EQ(noted().mid(6, 2), (QStringList{"slow step", "count"}));
    // The endless job ends with the database.
    const int before = SqliteDatabase::runningWorkers();
    db.reset();
    EXPECT_EQ(SqliteDatabase::runningWorkers(), before - 1);
    EXPECT_TRUE(queued.isFinished());
}

// Commits left unsynced for a while: only in WAL mode, and the level before comes back.
TEST(SqliteDatabaseTest, UnsyncedCommitsChangeTheLevelOnlyInWalModeAndRestoreIt) {
    struct Case {
        const char* journal;
        std::int64_t levelInside;
        bool logPath;
    };
    for (const Case& c : {Case{"WAL", 1, true}, Case{"DELETE", 2, false}}) {
        SCOPED_TRACE(c.journal);
        QTemporaryDir dir;
        SqliteOpenOptions options = tableOptions(3000ms);
        options.configure = {QStringLiteral("PRAGMA journal_mode = %1").arg(c.journal),
                             QStringLiteral("PRAGMA synchronous = FULL")};
        auto db = SqliteDatabase::open(dir.filePath("t.db"), options);
        const auto level = [](SqliteConnection& connection) {
            return std::get<std::int64_t>(connection.query("PRAGMA synchronous")[0].values()[0]);
        };
        auto checking = db->run([&](SqliteConnection& connection) {
            std::int64_t inside = 0;
            QString log;
            {
                UnsyncedCommits unsynced(connection);
                inside = level(connection);
                log = unsynced.logPath();
                connection.transaction(
                    [](SqliteConnection& t) { t.execute("INSERT INTO t VALUES (1)"); });
            }
            return std::make_tuple(inside, log, level(connection));
        });
        checking.waitForFinished();
        const auto [inside, log, after] = checking.result();
        EXPECT_EQ(inside, c.levelInside);
        EXPECT_EQ(after, 2);
        if (c.logPath) {
            EXPECT_EQ(QFileInfo(log).fileName(), "t.db-wal");
            EXPECT_TRUE(QFileInfo::exists(log));
        } else {
            EXPECT_TRUE(log.isEmpty());
        }
        db.reset();
        EXPECT_EQ(rowCount(dir.filePath("t.db")), 1);
    }
}

}  // namespace
