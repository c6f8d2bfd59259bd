#include "library/files/file_steps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/background_task.h"
#include "library/files/file_operations.h"
#include "library/files/file_system_error.h"
#include "library/library_test_support.h"
#include "test_support.h"

namespace {

using library_test::await;

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

enum class Guard { owned, reserved, filledReservation, moved };
enum class Ending { exception, earlyReturn, kept };

struct Paths {
    QString file;  // the guarded file (the new name of a moved one)
    QString from;  // where a moved file came from
};

// Takes the guard over the prepared file, waits once on a worker (so the guard lives across a
// suspension), then ends as told.
QCoro::Task<void> runStep(FileSteps* steps, Guard guard, Ending ending, Paths paths) {
    std::optional<FileSteps::OwnedFile> owned;
    std::optional<FileSteps::ReservedName> reserved;
    std::optional<FileSteps::MovedFile> moved;
    switch (guard) {
        case Guard::owned:
            owned.emplace(steps->own(paths.file));
            break;
        case Guard::reserved:
        case Guard::filledReservation:
            reserved.emplace(steps->reserved(paths.file));
            break;
        case Guard::moved:
            moved.emplace(steps->move(paths.from, paths.file));
            break;
    }
    if (!steps->claimed(paths.file)) throw std::logic_error("the guarded path is not claimed");
    auto pausing = inBackground([] {});
    co_await pausing;
    if (ending == Ending::exception) throw std::runtime_error("the step failed");
    if (ending == Ending::earlyReturn) co_return;
    if (owned) owned->keep();
    if (reserved) reserved->keep();
    if (moved) moved->commit();
}

struct GuardCase {
    const char* name;
    Guard guard;
    Ending ending;
    bool fileStays;     // the guarded file is still at its name afterwards
    bool movedBack;     // a moved file is back at its old name
    QByteArray before;  // what the guarded file holds
};

class FileStepsGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(FileStepsGuardTest, UndoesItsStepUnlessKept) {
    const GuardCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileSteps steps(systemFileOperations());
    Paths paths{dir.filePath("Author/Book.fb2"), dir.filePath("Old/Book.fb2")};
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Author")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Old")));
    writeFileBytes(c.guard == Guard::moved ? paths.from : paths.file, c.before);

    auto running = runStep(&steps, c.guard, c.ending, paths);
    if (c.ending == Ending::exception) {
        EXPECT_THROW(await(std::move(running)), std::runtime_error);
    } else {
        EXPECT_NO_THROW(await(std::move(running)));
    }

    EXPECT_EQ(QFile::exists(paths.file), c.fileStays);
    if (c.fileStays) {
        EXPECT_EQ(readFileBytes(paths.file), c.before);
    }
    if (c.guard == Guard::moved) {
        EXPECT_EQ(QFile::exists(paths.from), c.movedBack);
        if (c.movedBack) {
            EXPECT_EQ(readFileBytes(paths.from), c.before);
        }
    }
    // However it ended, nothing stays claimed.
    EXPECT_FALSE(steps.claimed(paths.file));
    EXPECT_FALSE(steps.claimedLike(paths.file));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FileStepsGuardTest,
    ::testing::Values(
        // A file of the operation's own goes unless kept.
        GuardCase{"OwnedOnException", Guard::owned, Ending::exception, false, false, "part"},
        GuardCase{"OwnedOnEarlyReturn", Guard::owned, Ending::earlyReturn, false, false, "part"},
        GuardCase{"OwnedKept", Guard::owned, Ending::kept, true, false, "part"},
        // An empty reservation is released; one that received content is never removed.
        GuardCase{"ReservedOnException", Guard::reserved, Ending::exception, false, false, ""},
        GuardCase{"ReservedOnEarlyReturn", Guard::reserved, Ending::earlyReturn, false, false, ""},
        GuardCase{"ReservedKept", Guard::reserved, Ending::kept, true, false, ""},
        GuardCase{"FilledReservationOnException", Guard::filledReservation, Ending::exception, true,
                  false, "a whole book"},
        // A moved file goes back unless the move is committed.
        GuardCase{"MovedOnException", Guard::moved, Ending::exception, false, true, "book"},
        GuardCase{"MovedOnEarlyReturn", Guard::moved, Ending::earlyReturn, false, true, "book"},
        GuardCase{"MovedCommitted", Guard::moved, Ending::kept, true, false, "book"}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

// Two guards on one name (a reservation and the move onto it): the first to end keeps the
// other's claim; a claim is also found under another spelling of its path.
TEST(FileStepsTest, ClaimsAreCountedPerGuard) {
    QTemporaryDir dir;
    FileSteps steps(systemFileOperations());
    const QString path = dir.filePath("Author/Book.fb2");
    std::optional<FileSteps::Claim> first(steps.claim(path));
    {
        const FileSteps::Claim second = steps.claim(path);
        EXPECT_TRUE(steps.claimed(path));
    }
    EXPECT_TRUE(steps.claimed(path));
    EXPECT_TRUE(steps.claimedLike(dir.filePath("Author/./Book.fb2")));
    EXPECT_FALSE(steps.claimed(dir.filePath("Author/Other.fb2")));

    // A guard moved on carries the claim; the one moved from gives nothing back.
    std::optional<FileSteps::Claim> carried(std::move(*first));
    first.reset();
    EXPECT_TRUE(steps.claimed(path));
    carried.reset();
    EXPECT_FALSE(steps.claimed(path));
}

// A rename onto a taken name fails before anything moved: the source stays, the other file
// keeps its content and the name is not claimed.
TEST(FileStepsTest, FailedMoveLeavesNothingToUndo) {
    QTemporaryDir dir;
    FileSteps steps(systemFileOperations());
    const QString from = dir.filePath("a.fb2");
    const QString to = dir.filePath("b.fb2");
    writeFileBytes(from, "mine");
    writeFileBytes(to, "theirs");
    EXPECT_THROW({ [[maybe_unused]] const FileSteps::MovedFile moved = steps.move(from, to); },
                 FileSystemException);
    EXPECT_EQ(readFileBytes(from), "mine");
    EXPECT_EQ(readFileBytes(to), "theirs");
    EXPECT_FALSE(steps.claimed(to));
}

QCoro::Task<void> copyThenFail(FileSteps* steps, QString temp) {
    const FileSteps::OwnedFile copy = steps->own(temp);
    auto pausing = inBackground([] {});
    co_await pausing;
    throw std::runtime_error("the copy failed");
}

// The operation runs on after its service (and the FileSteps in it) went away: its guard still
// removes the file.
TEST(FileStepsTest, GuardOutlivesItsSteps) {
    QTemporaryDir dir;
    const QString temp = dir.filePath("Book.fb2.part");
    writeFileBytes(temp, "half a book");
    auto steps = std::make_unique<FileSteps>(systemFileOperations());
    auto running = copyThenFail(steps.get(), temp);
    steps.reset();
    EXPECT_THROW(await(std::move(running)), std::runtime_error);
    EXPECT_FALSE(QFile::exists(temp));
}

QCoro::Task<void> moveAndRecord(FileSteps* steps, LibraryRepository* repo, std::int64_t id,
                                QString from, QString to) {
    FileSteps::MovedFile moved = steps->move(from, to);
    auto storing = repo->updatePath(id, to);
    co_await storing;
    moved.commit();
}

// The record does not follow the file: the file goes back to the name the record still has.
// When it does, the file stays at its new name.
TEST(FileStepsTest, MoveIsUndoneWhenTheDatabaseWriteFails) {
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "stored");
        library_test::Library lib;
        const BookRecord book = lib.add(QStringLiteral("Tides"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(book.path).path()));
        writeFileBytes(book.path, "the book");
        if (refuse) {
            library_test::runSql(lib.databaseFile(),
                                 "CREATE TRIGGER refuse BEFORE UPDATE OF path ON books "
                                 "BEGIN SELECT RAISE(ABORT, 'path changes refused'); END;");
        }
        FileSteps steps(systemFileOperations());
        const QString moved = QFileInfo(book.path).path() + "/Tides (2).fb2";
        auto running = moveAndRecord(&steps, lib.repo.get(), book.id, book.path, moved);
        if (refuse) {
            EXPECT_ANY_THROW(await(std::move(running)));
        } else {
            EXPECT_NO_THROW(await(std::move(running)));
        }
        const std::optional<BookRecord> stored = await(lib.repo->byId(book.id));
        ASSERT_TRUE(stored);
        EXPECT_EQ(readFileBytes(stored->path), "the book");
        EXPECT_EQ(stored->path, refuse ? book.path : moved);
        EXPECT_EQ(QFile::exists(refuse ? moved : book.path), false);
        EXPECT_FALSE(steps.claimed(moved));
    }
}

}  // namespace
