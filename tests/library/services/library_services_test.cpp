#include "library/services/library_services.h"

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/scheduler.h"
#include "library/db/library_repository.h"
#include "library/db/sqlite_database.h"
#include "library/files/library_paths.h"
#include "library/files/temp_name_counter.h"
#include "library/import_test_support.h"
#include "library/services/import_service.h"
#include "library/services/library_queue.h"
#include "test_support.h"

using namespace import_test;

namespace {

QCoro::Task<void> _waitFor(QFuture<void> future) { co_await future; }

// What killed commits of an earlier run left in the library folder: a temporary file and an
// empty reservation, in the folder where the book of the tests below goes.
struct Leftovers {
    QString temporary;
    QString reservation;

    explicit Leftovers(const QString& root)
        : temporary(temporaryNameFor(root + "/Brandt Ivo/Tide.fb2")),
          reservation(root + "/Brandt Ivo/Ash.fb2") {
        writeFileBytes(temporary, "half a book");
        writeFileBytes(reservation, {});
    }
    bool there() const { return QFileInfo::exists(temporary) && QFileInfo::exists(reservation); }
    bool gone() const { return !QFileInfo::exists(temporary) && !QFileInfo::exists(reservation); }
};

QString _rootOf(const LibraryEnvironment& environment) {
    return environment.documentsDir() + "/LunokaReader";
}

// An add as the shelf's add flow makes it: it takes its turn of the library queue, then
// commits. Notes whether it had to wait and whether the leftovers were gone at its turn.
QCoro::Task<ImportOutcome> _add(LibraryServices* services, ImportCandidate candidate,
                                const Leftovers* leftovers, bool* waited, bool* clearedFirst) {
    auto entering = services->importService()->queue().enter([waited] { *waited = true; });
    const LibraryQueue::Turn turn = co_await entering;
    *clearedFirst = leftovers->gone() && services->startedUp().isFinished();
    auto committing = services->importService()->commit(candidate, candidate.suggested());
    co_return co_await committing;
}

TEST(LibraryServicesTest, CreatedTogetherClosedTogether) {
    QTemporaryDir base;
    auto environment = folderLibraryEnvironment(base.path());
    const QString root = environment->documentsDir() + "/LunokaReader";
    // What a killed commit of an earlier run left: its temporary file and an empty reservation.
    const QString temporary = temporaryNameFor(root + "/Ivo Brandt/Tide.fb2");
    writeFileBytes(temporary, "half a book");
    writeFileBytes(root + "/Ivo Brandt/Ash.fb2", {});
    const int workersBefore = SqliteDatabase::runningWorkers();

    std::unique_ptr<LibraryServices> services = LibraryServices::create(environment);
    // Creating opens nothing: no service folder, no database.
    EXPECT_FALSE(QFileInfo::exists(environment->appSupportDir()));
    EXPECT_EQ(SqliteDatabase::runningWorkers(), workersBefore);

    await(_waitFor(services->startedUp()));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_FALSE(QFileInfo::exists(root + "/Ivo Brandt"));

    // The three work on one library.
    Fb2Book book;
    const ImportCandidate candidate = await(
        services->importService()->analyze({PickedBook::fromBytes("Tide.fb2", book.bytes())}))[0];
    const ImportOutcome outcome =
        await(services->importService()->commit(candidate, candidate.suggested()));
    EXPECT_TRUE(outcome.book.path.startsWith(await(services->paths()->root())));
    EXPECT_EQ(await(services->repository()->bookCount()), 1);
    EXPECT_EQ(SqliteDatabase::runningWorkers(), workersBefore + 1);

    await(services->dispose());
    EXPECT_EQ(SqliteDatabase::runningWorkers(), workersBefore);  // the worker was joined
    // A later operation opens the database again.
    EXPECT_EQ(await(services->repository()->bookCount()), 1);
    await(services->dispose());
}

TEST(LibraryServicesTest, DisposedBeforeTheCleanUpRanWaitsForIt) {
    QTemporaryDir base;
    auto environment = folderLibraryEnvironment(base.path());
    const int workersBefore = SqliteDatabase::runningWorkers();
    std::unique_ptr<LibraryServices> services = LibraryServices::create(environment);
    await(services->dispose());
    EXPECT_TRUE(services->startedUp().isFinished());
    EXPECT_EQ(SqliteDatabase::runningWorkers(), workersBefore);
    services.reset();
}

TEST(LibraryServicesTest, AHeldCleanUpStartsAtTheShelfsFirstFrameOrAtItsLimit) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shelf shown" : "no frame");
        QTemporaryDir base;
        auto environment = folderLibraryEnvironment(base.path());
        const Leftovers leftovers(_rootOf(*environment));
        ManualScheduler scheduler;
        std::unique_ptr<LibraryServices> services = LibraryServices::create(
            environment, nullptr, LibraryServices::CleanUpStart::afterShelfShown, &scheduler);
        // The database answers while the clean-up waits.
        EXPECT_EQ(await(services->repository()->bookCount()), 0);
        scheduler.advance(LibraryServices::kShelfShownLimit - std::chrono::milliseconds(1));
        EXPECT_EQ(await(services->repository()->bookCount()), 0);
        EXPECT_TRUE(leftovers.there());
        EXPECT_FALSE(services->startedUp().isFinished());

        if (shown) {
            services->shelfShown();
        } else {
            scheduler.advance(std::chrono::milliseconds(1));
        }
        await(_waitFor(services->startedUp()));
        EXPECT_TRUE(leftovers.gone());
        services->shelfShown();  // once only: nothing more happens
        await(services->dispose());
    }
}

TEST(LibraryServicesTest, AnAddWaitsForTheCleanUpBeforeItCommits) {
    for (const auto start : {LibraryServices::CleanUpStart::nextTurn,
                             LibraryServices::CleanUpStart::afterShelfShown}) {
        const bool held = start == LibraryServices::CleanUpStart::afterShelfShown;
        SCOPED_TRACE(held ? "held for the shelf" : "next turn");
        // Analysed beforehand, so that the add asks for its turn right after the start.
        Fb2Book book;
        book.title = "Ash";
        QTemporaryDir elsewhere;
        std::unique_ptr<LibraryServices> analysing =
            LibraryServices::create(folderLibraryEnvironment(elsewhere.path()));
        const ImportCandidate candidate = await(analysing->importService()->analyze(
            {PickedBook::fromBytes("Ash.fb2", book.bytes())}))[0];
        await(analysing->dispose());

        QTemporaryDir base;
        auto environment = folderLibraryEnvironment(base.path());
        const Leftovers leftovers(_rootOf(*environment));
        ManualScheduler scheduler;
        std::unique_ptr<LibraryServices> services =
            LibraryServices::create(environment, nullptr, start, &scheduler);
        bool waited = false, clearedFirst = false;
        auto adding = _add(services.get(), candidate, &leftovers, &waited, &clearedFirst);
        // The clean-up took the queue's first turn when the services were made.
        EXPECT_TRUE(waited);
        if (held) {
            EXPECT_EQ(await(services->repository()->bookCount()), 0);
            EXPECT_TRUE(leftovers.there());
            services->shelfShown();
        }
        const ImportOutcome outcome = await(std::move(adding));
        EXPECT_TRUE(clearedFirst);
        // The reservation of the killed run was removed, so the book takes the plain name.
        EXPECT_EQ(outcome.book.path.toStdString(), leftovers.reservation.toStdString());
        EXPECT_EQ(await(services->repository()->bookCount()), 1);
        await(services->dispose());
    }
}

TEST(LibraryServicesTest, DisposeStartsAHeldCleanUpAndWaitsForIt) {
    QTemporaryDir base;
    auto environment = folderLibraryEnvironment(base.path());
    const Leftovers leftovers(_rootOf(*environment));
    ManualScheduler scheduler;
    std::unique_ptr<LibraryServices> services = LibraryServices::create(
        environment, nullptr, LibraryServices::CleanUpStart::afterShelfShown, &scheduler);
    await(services->dispose());
    EXPECT_TRUE(services->startedUp().isFinished());
    EXPECT_TRUE(leftovers.gone());
}

TEST(LibraryServicesTest, DisposeWaitsForTheOperationsThatKeepTheServices) {
    QTemporaryDir base;
    std::unique_ptr<LibraryServices> services =
        LibraryServices::create(folderLibraryEnvironment(base.path()));
    await(_waitFor(services->startedUp()));
    std::shared_ptr<void> first = services->keep();
    std::shared_ptr<void> second = services->keep();
    auto disposed = std::make_shared<bool>(false);
    [](LibraryServices* s, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        auto closing = s->dispose();
        co_await closing;
        *done = true;
    }(services.get(), disposed);
    QCoreApplication::processEvents();
    // Still open for the operations that hold it.
    EXPECT_FALSE(*disposed);
    EXPECT_EQ(await(services->repository()->bookCount()), 0);
    first.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(*disposed);
    second.reset();
    EXPECT_TRUE(testing_support::waitUntil([&] { return *disposed; }, "the services' disposal",
                                           testing_support::kWorkLimit));
}

}  // namespace
