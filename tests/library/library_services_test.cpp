/*
 * Takes LibraryServices through its life in a temporary folder: creation, the clean-up at start,
 * use, and dispose(). The number of running database workers, measured against a count taken
 * before creation, tells whether the database is open. Two tests await dispose() to its end; the
 * last one leaves it pending and turns the event loop by hand, to see what it is waiting for.
 */
#include "library/library_services.h"

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "import_test_support.h"
#include "library/import_service.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "library/sqlite_database.h"
#include "library/temp_name_counter.h"

using namespace import_test;

namespace {

// Turns the future into a task, the form that await takes. The future comes by value, so the
// coroutine keeps its own copy while suspended.
QCoro::Task<void> _waitFor(QFuture<void> future) { co_await future; }

TEST(LibraryServicesTest, CreatedTogetherClosedTogether) {
    QTemporaryDir base;
    auto environment = folderLibraryEnvironment(base.path());
    const QString root = environment->documentsDir() + "/LunokaReader";
    // What a killed commit of an earlier run left: its temporary file and an empty reservation.
    const QString temporary = temporaryNameFor(root + "/Ivo Brandt/Tide.fb2");
    writeFile(temporary, "half a book");
    writeFile(root + "/Ivo Brandt/Ash.fb2", {});
    // The count belongs to the process and not to one library, so the checks below compare with
    // this start value instead of zero.
    const int workersBefore = SqliteDatabase::runningWorkers();

    std::unique_ptr<LibraryServices> services = LibraryServices::create(environment);
    // Creating opens nothing: no service folder, no database.
    EXPECT_FALSE(QFileInfo::exists(environment->appSupportDir()));
    EXPECT_EQ(SqliteDatabase::runningWorkers(), workersBefore);

    await(_waitFor(services->startedUp()));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    // The two leftovers were the folder's whole content, so the author folder goes along with
    // them.
    EXPECT_FALSE(QFileInfo::exists(root + "/Ivo Brandt"));

    // The three work on one library.
    Fb2Book book;
    const ImportCandidate candidate = await(
        services->importService()->analyze({PickedBook::fromBytes("Tide.fb2", book.bytes())}))[0];
    const ImportOutcome outcome =
        await(services->importService()->commit(candidate, candidate.suggested()));
    EXPECT_TRUE(outcome.book.path.startsWith(await(services->paths()->root())));
    EXPECT_EQ(await(services->repository()->bookCount()), 1);
    // One worker more, not three: import service, paths and repository share a single database.
    EXPECT_EQ(SqliteDatabase::runningWorkers(), workersBefore + 1);

    await(services->dispose());
    EXPECT_EQ(SqliteDatabase::runningWorkers(), workersBefore);  // the worker was joined
    // A later operation opens the database again.
    EXPECT_EQ(await(services->repository()->bookCount()), 1);
    // The count above started a worker again, so a second dispose() has to end it before the
    // temporary folder is removed.
    await(services->dispose());
}

TEST(LibraryServicesTest, DisposedBeforeTheCleanUpRanWaitsForIt) {
    QTemporaryDir base;
    auto environment = folderLibraryEnvironment(base.path());
    const int workersBefore = SqliteDatabase::runningWorkers();
    std::unique_ptr<LibraryServices> services = LibraryServices::create(environment);
    await(services->dispose());
    // Nothing awaited startedUp() here, so a finished future shows that dispose() itself waited
    // for the clean-up.
    EXPECT_TRUE(services->startedUp().isFinished());
    EXPECT_EQ(SqliteDatabase::runningWorkers(), workersBefore);
    services.reset();
}

TEST(LibraryServicesTest, DisposeWaitsForTheOperationsThatKeepTheServices) {
    QTemporaryDir base;
    std::unique_ptr<LibraryServices> services =
        LibraryServices::create(folderLibraryEnvironment(base.path()));
    await(_waitFor(services->startedUp()));
    std::shared_ptr<void> first = services->keep();
    std::shared_ptr<void> second = services->keep();
    auto disposed = std::make_shared<bool>(false);
    // The lambda captures nothing because the closure dies with this statement while its coroutine
    // is still suspended; parameters are copied into the coroutine's frame and live on.
    [](LibraryServices* s, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        auto closing = s->dispose();
        co_await closing;
        *done = true;
    }(services.get(), disposed);
    QCoreApplication::processEvents();
    // Still open for the operations that hold it.
    EXPECT_FALSE(*disposed);
    EXPECT_EQ(await(services->repository()->bookCount()), 0);
    // One of two holders gone is not enough: dispose() must stay pending until the second lets go
    // too.
    first.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(*disposed);
    second.reset();
    // Closing may need several turns of the event loop; the limit of 5 seconds makes a dispose()
    // that never ends a failed check instead of a hang.
    QElapsedTimer waited;
    waited.start();
    while (!*disposed && waited.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_TRUE(*disposed);
}

}  // namespace
