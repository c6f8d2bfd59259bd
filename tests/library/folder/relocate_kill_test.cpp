/*
 * Checks that a library survives having its process killed while books are being moved. Sixteen
 * books are imported and a snapshot of each is kept under its content hash, since a move changes a
 * path but not the bytes. Then a child program is killed sixty times on the same base folder.
 * After each kill this process opens the library, clears leftovers, rescans and compares
 * everything with the snapshot. The folder is not reset between runs, so each run starts from what
 * the earlier ones left behind.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "library/files/temp_name_counter.h"
#include "library/kill_child/kill_books.h"
#include "library/kill_harness.h"
#include "library/rescan_test_support.h"

using namespace rescan_test;

namespace {

// A library over the children's folders, opened in this process between two kills.
struct Opened {
    std::shared_ptr<LibraryPaths> paths;
    std::unique_ptr<LibraryRepository> repo;
    // Declared after repo because it is built on *repo; members are destroyed in reverse order, so
    // the reference can't outlive its target.
    std::unique_ptr<ImportService> service;

    explicit Opened(const QString& base)
        : paths(std::make_shared<LibraryPaths>(folderLibraryEnvironment(base))) {
        // The lambda captures a shared_ptr copy instead of this, so it doesn't depend on the
        // lifetime of the Opened object.
        auto p = paths;
        repo = std::make_unique<LibraryRepository>([p] { return p->databasePath(); }, paths);
        service = std::make_unique<ImportService>(*repo, paths);
    }
    // The service goes first because it works on the repository. close() is awaited so that the
    // next child or the next Opened doesn't meet a library this one is still closing. Exceptions
    // are swallowed because one that left a destructor would end the test program.
    ~Opened() {
        service.reset();
        try {
            await(repo->close());
        } catch (...) {
        }
    }
};

// What each book of the first library must keep through every move.
struct State {
    BookStatus status = BookStatus::unread;
    double progress = 0;
    std::optional<ReadingPosition> position;
    std::int64_t readingSeconds = 0;
    QStringList bookmarks;
};

// Flattens each bookmark to "excerpt@milliseconds", so book 4's second mark becomes "mark
// 4-1@1700000000041". Sorting then makes the comparison independent of the order in which the
// repository returns them.
State _stateOf(Opened& lib, const BookRecord& book) {
    State state{book.status, book.progress, book.position, book.readingSeconds, {}};
    for (const Bookmark& mark : await(lib.repo->bookmarks(book.id))) {
        state.bookmarks << mark.excerpt + "@" + QString::number(mark.createdAt.toMSecsSinceEpoch());
    }
    state.bookmarks.sort();
    return state;
}

// Comparing progress exactly works because both sides were read back from the repository; neither
// is a freshly computed double.
bool operator==(const State& a, const State& b) {
    return a.status == b.status && a.progress == b.progress && a.position == b.position &&
           a.readingSeconds == b.readingSeconds && a.bookmarks == b.bookmarks;
}

// moved and added are summed over all runs, while strayCopies is set to zero by each _check and so
// describes just the last one.
struct Seen {
    int moved = 0;
    int added = 0;
    int strayCopies = 0;  // in the folder after the last rescan
};

// After the rescan: every first book once, with its state, at a file of its content; every
// record has its file; every whole book file in the folder has a record or is a copy of one.
void _check(Opened& lib, const QString& root, const QHash<QString, State>& first, Seen& seen) {
    const QList<BookRecord> books = await(lib.repo->all());
    QHash<QString, int> byHash;
    QSet<QString> paths;
    for (const BookRecord& book : books) {
        ++byHash[book.hash];
        paths.insert(book.path);
        const QByteArray bytes = readFileBytes(book.path);
        EXPECT_TRUE(kill_books::isWhole(bytes)) << book.path.toStdString();
        EXPECT_EQ(sha1(bytes), book.hash) << book.path.toStdString();
        EXPECT_TRUE(book.path.startsWith(root + "/")) << book.path.toStdString();
        // Books whose hash isn't in the snapshot came later, from the child; for them only the
        // file checks above apply.
        if (first.contains(book.hash)) {
            EXPECT_TRUE(_stateOf(lib, book) == first.value(book.hash)) << book.title.toStdString();
        }
    }
    for (auto it = byHash.cbegin(); it != byHash.cend(); ++it) {
        EXPECT_EQ(it.value(), 1) << "two books of one content " << it.key().toStdString();
    }
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        EXPECT_TRUE(byHash.contains(it.key())) << "a book went missing";
    }
    seen.strayCopies = 0;
    for (const QString& entry : entriesBelow(root)) {
        const QString path = root + "/" + entry;
        const QFileInfo info(path);
        // Files that have a record were already checked in the loop over the books.
        if (!info.isFile() || paths.contains(path)) continue;
        // The start's clean-up cleared what the killed move left: its temporary files, its
        // marks and its empty reservation.
        EXPECT_FALSE(isTemporaryName(info.fileName())) << entry.toStdString();
        if (info.fileName().endsWith(".part")) continue;
        const QByteArray bytes = readFileBytes(path);
        EXPECT_FALSE(bytes.isEmpty()) << "a reservation left " << entry.toStdString();
        // An empty file has failed already; going on would report it again as not whole and
        // without a record.
        if (bytes.isEmpty()) continue;
        EXPECT_TRUE(kill_books::isWhole(bytes)) << entry.toStdString();
        // Killed between a checked copy and the deletion of its source.
        EXPECT_TRUE(byHash.contains(sha1(bytes)))
            << "a book file without a record " << entry.toStdString();
        ++seen.strayCopies;
    }
}

TEST(RelocateDurabilityTest, KilledMovesLeaveEveryBookOnceWithItsState) {
    QTemporaryDir base;
    // Has to be the folder that the environment built from base resolves to, because _check
    // expects each record's path below it.
    const QString root = base.filePath("Documents/LunokaReader");
    QHash<QString, State> first;
    {
        // The enclosing block closes this library before the first child starts on the same
        // folder.
        Opened lib(base.path());
        for (int i = 0; i < 16; ++i) {
            // Each i has to give different content: first is keyed by hash, so two equal books
            // would collapse into one entry.
            const QByteArray bytes = kill_books::book(999, i, 2'000 + i * 1'500, {});
            const ImportCandidate candidate = await(lib.service->analyze(
                {PickedBook::fromBytes(QStringLiteral("First %1.fb2").arg(i), bytes)}))[0];
            const BookRecord book =
                await(lib.service->commit(candidate, candidate.suggested())).book;
            await(lib.repo->markOpened(book.id));
            await(lib.repo->savePosition(book.id, 0.05 * i, ReadingPosition{i, i + 1}));
            await(lib.repo->addReadingTime(book.id, 60 + i));
            // One to three bookmarks: book 0 gets one, book 1 two, book 2 three, then again from
            // one. With steps of 10 ms per book and m at most 2, no two bookmarks share a time.
            for (int m = 0; m < 1 + i % 3; ++m) {
                Bookmark mark;
                mark.bookId = book.id;
                mark.position = ReadingPosition{m, 0};
                mark.excerpt = QStringLiteral("mark %1-%2").arg(i).arg(m);
                mark.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + 10 * i + m);
                await(lib.repo->addBookmark(mark));
            }
            // Read back so that the snapshot holds what the repository returns, not the values
            // passed in.
            const BookRecord stored = *await(lib.repo->byId(book.id));
            first.insert(stored.hash, _stateOf(lib, stored));
        }
    }

    // A fixed seed repeats the sequence of random numbers from run to run; the exact moment of a
    // kill still depends on timing.
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> startDelay(0, 80);
    std::uniform_int_distribution<int> steps(1, 4);
    std::uniform_real_distribution<double> into(0.0, 1.1);
    constexpr int kKills = 60;
    Seen seen;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE(run);
        const QStringList arguments = {base.path(), QString::number(run)};
        // Runs 5, 11 and so on to 59, ten of the sixty, are killed while starting; the other fifty
        // in a step.
        if (run % 6 == 5) {
            ASSERT_NO_FATAL_FAILURE(kill_harness::killWhileStarting(LUNOKA_RELOCATE_KILL_CHILD,
                                                                    arguments, startDelay(random)));
        } else {
            ASSERT_NO_FATAL_FAILURE(kill_harness::killInStep(LUNOKA_RELOCATE_KILL_CHILD, arguments,
                                                             steps(random), into(random)));
        }
        Opened lib(base.path());
        // Must come before _check, which accepts no temporary names or empty files in the folder.
        await(lib.service->cleanUpLeftovers());
        const RescanResult result = await(lib.service->rescan());
        // Nothing vanished: every file is somewhere in the folder.
        EXPECT_EQ(result.removed, 0);
        EXPECT_EQ(result.unavailable, 0);
        seen.moved += result.moved;
        seen.added += result.added;
        ASSERT_NO_FATAL_FAILURE(_check(lib, root, first, seen));
    }
    Opened lib(base.path());
    const qint64 books = await(lib.repo->bookCount());
    // At least sixteen, not exactly: the child may have added books of its own.
    EXPECT_GE(books, 16);
    std::printf(
        "%d kills, %lld books; the rescans relinked %d records and added %d files; %d copies "
        "left beside their book\n",
        kKills, static_cast<long long>(books), seen.moved, seen.added, seen.strayCopies);
}

}  // namespace
