#include "library/services/library_queue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/completion.h"
#include "library/db/library_repository.h"
#include "library/files/file_system.h"
#include "library/files/library_paths.h"
#include "library/import_test_support.h"
#include "library/library_test_support.h"
#include "library/services/import_service.h"
#include "library/services/library_services.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/bring_back_mark.h"
#include "library/shelf_copy/shelf_backup.h"
#include "library/shelf_folder.h"
#include "test_support.h"
#include "ui/shelf/add/add_books_batch.h"

using library_test::await;

namespace {

// Takes a turn, notes the order, holds the turn until `release` completes.
QCoro::Task<> holdTurn(LibraryQueue& queue, QStringList& log, QString name, Completion<> release,
                       int& waited) {
    auto entering = queue.enter([&waited] { ++waited; });
    const LibraryQueue::Turn turn = co_await entering;
    log << name;
    co_await release;
}

testing::AssertionResult runUntil(const std::function<bool()>& done,
                                  std::source_location where = std::source_location::current()) {
    return testing_support::waitUntil(done, testing_support::kWorkLimit, where);
}

}  // namespace

TEST(LibraryQueueTest, TurnsGoOneAtATimeInTheOrderAsked) {
    LibraryQueue queue;
    QStringList log;
    int waited = 0;
    Completion<> first, second, third;
    auto a = holdTurn(queue, log, "a", first, waited);
    auto b = holdTurn(queue, log, "b", second, waited);
    auto c = holdTurn(queue, log, "c", third, waited);
    // The first went in at once; the others said that they wait.
    EXPECT_EQ(log, QStringList{"a"});
    EXPECT_EQ(waited, 2);
    EXPECT_TRUE(queue.isBusy());
    EXPECT_EQ(queue.waiting(), 2);

    // The last one's end lets nobody in: only the holder's end does.
    third.complete();
    testing_support::letEventsRun();
    EXPECT_EQ(log, QStringList{"a"});
    first.complete();
    ASSERT_TRUE(runUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (QStringList{"a", "b"}));
    second.complete();
    ASSERT_TRUE(runUntil([&] { return log.size() == 3 && !queue.isBusy(); }));
    EXPECT_EQ(log, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(queue.waiting(), 0);

    // A free queue hands a turn out at once, without saying it waits.
    Completion<> fourth;
    auto d = holdTurn(queue, log, "d", fourth, waited);
    EXPECT_EQ(log.last(), "d");
    EXPECT_EQ(waited, 2);
    // Its end frees the queue (and the suspended task with it).
    fourth.complete();
    ASSERT_TRUE(runUntil([&] { return !queue.isBusy(); }));
}

TEST(LibraryQueueTest, AReleasedTurnLetsTheNextGoAndATurnOutlivesItsQueue) {
    auto queue = std::make_unique<LibraryQueue>();
    LibraryQueue::Turn turn = await(queue->enter());
    EXPECT_TRUE(turn.holds());
    QStringList log;
    int waited = 0;
    Completion<> never;
    auto next = holdTurn(*queue, log, "next", never, waited);
    EXPECT_TRUE(log.isEmpty());
    turn.release();
    turn.release();
    EXPECT_FALSE(turn.holds());
    ASSERT_TRUE(runUntil([&] { return log.size() == 1; }));
    // The one that holds it now keeps the queue's state alive.
    queue.reset();
    never.complete();
    testing_support::letEventsRun();
}

namespace {

// One of the operations that rescan or restore, as the shelf runs them: each takes its turn
// of the library queue first. Inside its turn it checks that no other one is inside.
struct Pair {
    std::unique_ptr<LibraryServices> services;
    QString root;
    QString outside;  // new books to add, outside the library
    shelf_folder::Folder folder;
    int inside = 0;
    int overlaps = 0;
    int waits = 0;
};

QCoro::Task<> exclusive(Pair& p, std::function<QCoro::Task<>()> work) {
    auto entering = p.services->importService()->queue().enter([&p] { ++p.waits; });
    const LibraryQueue::Turn turn = co_await entering;
    if (++p.inside > 1) ++p.overlaps;
    auto working = work();
    co_await working;
    --p.inside;
}

QCoro::Task<> refresh(Pair* p) {
    auto scanning = p->services->importService()->rescan();
    co_await scanning;
}

QCoro::Task<> changeFolder(Pair* p) {
    auto changing = p->services->importService()->changeRoot(p->root);
    co_await changing;
}

QCoro::Task<> load(Pair* p) {
    ShelfBackup copy(*p->services->repository(), p->services->paths());
    auto loading = bringBackPickedCopy(p->services->importService()->rescanFunction(),
                                       *p->services->repository(), copy,
                                       ShelfBackup::parse(p->folder.copy), {});
    co_await loading;
}

QCoro::Task<> bringBack(Pair* p) {
    ShelfBackup copy(*p->services->repository(), p->services->paths());
    auto running = bringBackShelf(p->services->importService()->rescanFunction(),
                                  *p->services->repository(), *p->services->paths(), copy, {});
    co_await running;
}

// Adding books takes its turn itself, for its copies.
QCoro::Task<> add(Pair* p) {
    QList<PickedBook> picked;
    for (const QString& name : QDir(p->outside).entryList(QDir::Files))
        picked << PickedBook::fromPath(name, p->outside + u'/' + name);
    auto adding = addBooksAsSuggested(*p->services->importService(), picked);
    co_await adding;
}

using Operation = QCoro::Task<> (*)(Pair*);

QCoro::Task<> start(Pair& p, Operation operation, bool queued) {
    if (!queued) {
        auto running = operation(&p);
        co_await running;
        co_return;
    }
    auto running = exclusive(p, [&p, operation] { return operation(&p); });
    co_await running;
}

// Catches a failure, so that the test sees it instead of a task that never ends.
QCoro::Task<> caught(QCoro::Task<> task, QStringList& failures) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        failures << QString::fromUtf8(e.what());
    }
}

}  // namespace

TEST(LibraryQueueTest, EveryPairOfLibraryOperationsStartedTogetherKeepsCoversAndStates) {
    const struct {
        const char* name;
        Operation run;
        bool queued;  // adding books takes its own turn
    } operations[] = {{"refresh", refresh, true},
                      {"folder change", changeFolder, true},
                      {"load", load, true},
                      {"bring-back", bringBack, true},
                      {"add", add, false}};
    const QByteArray cover = import_test::pictureBytes(24, 32, "PNG");
    constexpr int kBooks = 12;
    for (const auto& first : operations) {
        for (const auto& second : operations) {
            SCOPED_TRACE(std::string(first.name) + " + " + second.name);
            QTemporaryDir base;
            Pair p;
            p.root = base.filePath("Documents/LunokaReader");
            p.outside = base.filePath("outside");
            p.folder = shelf_folder::writeFolder(p.root, kBooks, 4, cover);
            for (int i = 0; i < 3; ++i) {
                import_test::Fb2Book book;
                book.title = QStringLiteral("New %1").arg(i);
                book.cover = cover;
                import_test::writeFileBytes(p.outside + QStringLiteral("/new%1.fb2").arg(i),
                                            book.bytes());
            }
            p.services = LibraryServices::create(folderLibraryEnvironment(base.path()));
            await([](QFuture<void> f) -> QCoro::Task<> { co_await f; }(p.services->startedUp()));

            QStringList failures;
            auto a = caught(start(p, first.run, first.queued), failures);
            auto b = caught(start(p, second.run, second.queued), failures);
            ASSERT_TRUE(runUntil([&] { return a.isReady() && b.isReady(); }));
            EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
            EXPECT_EQ(p.overlaps, 0);
            if (first.queued && second.queued) {
                EXPECT_EQ(p.waits, 1);
            }

            // Loading a copy into a library with books keeps the folder's books as they are;
            // every other operation brings them in. Whatever ran, nothing is doubled and no
            // record points at a missing cover or file.
            const shelf_folder::Found found =
                shelf_folder::look(base.filePath("Support/library.db"), p.folder);
            const bool adds = !strcmp(first.name, "add") || !strcmp(second.name, "add");
            const bool onlyAdds = !strcmp(first.name, "add") && !strcmp(second.name, "add");
            // Adding reaches the queue only after its analysis: the other one is first.
            EXPECT_EQ(found.books, (onlyAdds ? 0 : kBooks) + (adds ? 3 : 0));
            EXPECT_EQ(found.distinctHashes, found.books);
            EXPECT_EQ(found.distinctPaths, found.books);
            EXPECT_EQ(found.coversMissing, 0);
            EXPECT_EQ(found.filesMissing, 0);
            // When a restore ran, every state and bookmark of the copy is in. A bringing back
            // restores only when its own rescan found the books, so not after another rescan
            // (adding comes to the queue late, after its analysis).
            const auto is = [](const char* a, const char* b) { return !strcmp(a, b); };
            const bool restored = is(first.name, "load") || is(first.name, "bring-back") ||
                                  is(second.name, "load") ||
                                  (is(second.name, "bring-back") && is(first.name, "add"));
            if (restored) {
                EXPECT_EQ(found.statesRestored, kBooks);
                EXPECT_EQ(found.bookmarks, p.folder.bookmarks);
            }
            await(p.services->dispose());
        }
    }
}

TEST(BringBackTest, ARunCutShortIsFinishedAndHoldsTheCopyInTheFolderTillThen) {
    QTemporaryDir base;
    const QString root = base.filePath("Documents/LunokaReader");
    const shelf_folder::Folder folder =
        shelf_folder::writeFolder(root, 6, 2, import_test::pictureBytes(24, 32, "PNG"));
    auto services = LibraryServices::create(folderLibraryEnvironment(base.path()));
    // As a kill leaves it: the books in, the mark still there, no state restored.
    await(services->importService()->rescan());
    const QString mark = bringBackMarkPath(base.filePath("Support"));
    import_test::writeFileBytes(mark, "1\n");
    EXPECT_TRUE(await(isBringBackPending(*services->paths())));

    // Meanwhile the copy in the folder is not rewritten with the fresh states.
    ShelfBackup copy(*services->repository(), services->paths());
    EXPECT_FALSE(await(copy.saveToLibrary()));
    EXPECT_EQ(import_test::readFileBytes(root + u'/' + kShelfCopyFileName), folder.copy);

    // The next run finds nothing new, and restores all the same.
    std::optional<nlohmann::ordered_json> applied;
    SettingsApplier settings = [&applied](nlohmann::ordered_json s) -> QCoro::Task<void> {
        applied = s;
        co_return;
    };
    const BringBackResult result =
        await(bringBackShelf(services->importService()->rescanFunction(), *services->repository(),
                             *services->paths(), copy, settings));
    EXPECT_EQ(result.books, 6);
    EXPECT_EQ(result.found, 6);
    ASSERT_TRUE(result.restored);
    EXPECT_EQ(result.restored->restored, 6);
    EXPECT_EQ(result.restored->bookmarks, folder.bookmarks);
    ASSERT_TRUE(applied);
    EXPECT_EQ((*applied)["fontSize"], 21.0);
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_FALSE(await(isBringBackPending(*services->paths())));
    const shelf_folder::Found found =
        shelf_folder::look(base.filePath("Support/library.db"), folder);
    EXPECT_EQ(found.statesRestored, 6);
    EXPECT_EQ(found.bookmarks, folder.bookmarks);
    // Saved again from now on.
    EXPECT_TRUE(await(copy.saveToLibrary()));
    await(services->dispose());
}

TEST(BringBackTest, AnEmptyFolderEndsTheRunWithoutRestoringAndWithoutTheMark) {
    QTemporaryDir base;
    QDir().mkpath(base.filePath("Documents/LunokaReader"));
    auto services = LibraryServices::create(folderLibraryEnvironment(base.path()));
    ShelfBackup copy(*services->repository(), services->paths());
    const BringBackResult result =
        await(bringBackShelf(services->importService()->rescanFunction(), *services->repository(),
                             *services->paths(), copy, {}));
    EXPECT_EQ(result.found, 0);
    EXPECT_FALSE(result.restored);
    EXPECT_FALSE(await(isBringBackPending(*services->paths())));
    await(services->dispose());
}
