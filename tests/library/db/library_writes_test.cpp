/*
 * Runs the write operations of LibraryRepository against an SQLite database and checks the stored
 * rows, the returned values and the number of change events. A test sets up a Library, which
 * supplies the repository, its paths and an event counter, awaits its writes one after another and
 * reads the result back through calls such as byId, all or bookmarks. Adding books raises the same
 * counter, so event checks take a difference around a step, reset the counter first or count from
 * the fresh fixture. One test departs from this order: it issues its writes together and destroys
 * the repository before they finish. The insertEach tests plant SQL triggers in the database file
 * to make chosen rows fail.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>

#include "library/db/database_exception.h"
#include "library/db/sqlite_database.h"
#include "library/library_test_support.h"
#include "test_support.h"

using namespace library_test;

namespace {

// The steps share one database and run in table order, so many depend on what earlier ones left
// behind. The second restoreBookmark needs the first to have stored its row, the repeated deletes
// need the id to be gone already, and deleteBook comes last because the other steps need the book.
// A new step has to fit the state at its place in the table.
TEST(LibraryWritesTest, EachWriteEmitsExactlyOneEvent) {
    Library lib;
    const BookRecord a = lib.add("A");
    EXPECT_EQ(lib.events, 1);
    // Only one book exists at this point, so an id 100 higher matches no row.
    const std::int64_t missing = a.id + 100;
    Bookmark mark;
    mark.bookId = a.id;
    mark.excerpt = "x";
    mark.createdAt = QDateTime::fromMSecsSinceEpoch(5);
    const Bookmark stored = await(lib.repo->addBookmark(mark));
    EXPECT_EQ(lib.events, 2);

    // The steps share a single assertion, so the name is what tells a failing step from the
    // others.
    struct Step {
        const char* name;
        std::function<void()> run;
        int events;
    };
    // A missing id is not treated alike by all methods, and the table pins this down: updatePath,
    // deleteBookmark and deleteBook still emit one event when no row matches, while updateLocation
    // and restoreBookState emit none.
    const std::vector<Step> steps = {
        {"updatePath", [&] { await(lib.repo->updatePath(a.id, a.path + ".moved")); }, 1},
        {"updatePath of a missing id", [&] { await(lib.repo->updatePath(missing, "p")); }, 1},
        {"updateCoverThumb", [&] { await(lib.repo->updateCoverThumb(a.id, "c.png")); }, 1},
        {"setStatus", [&] { await(lib.repo->setStatus(a.id, BookStatus::planned)); }, 1},
        {"updateLocation",
         [&] {
             await(lib.repo->updateLocation(a.id, {a.path, "B"}));
         },
         1},
        {"updateLocation of a missing id",
         [&] {
             await(lib.repo->updateLocation(missing, {"p", "B"}));
         },
         0},
        {"markOpened", [&] { await(lib.repo->markOpened(a.id)); }, 1},
        {"savePosition",
         [&] {
             await(lib.repo->savePosition(a.id, 0.5, ReadingPosition{1, 0}));
         },
         1},
        {"addReadingTime", [&] { await(lib.repo->addReadingTime(a.id, 30)); }, 1},
        {"addReadingTime of zero", [&] { await(lib.repo->addReadingTime(a.id, 0)); }, 0},
        {"addReadingTime negative", [&] { await(lib.repo->addReadingTime(a.id, -5)); }, 0},
        {"updateBookmarkNote", [&] { await(lib.repo->updateBookmarkNote(stored.id, "n")); }, 1},
        {"restoreBookState",
         [&] {
             await(lib.repo->restoreBookState(a.id, {{"progress", 0.1}}));
         },
         1},
        {"restoreBookState of a missing id",
         [&] {
             await(lib.repo->restoreBookState(missing, {{"progress", 0.1}}));
         },
         0},
        {"restoreBookmark new",
         [&] {
             EXPECT_TRUE(
                 await(lib.repo->restoreBookmark(a.id, {{"created_at", 9}, {"excerpt", "r"}})));
         },
         1},
        {"restoreBookmark again",
         [&] {
             // The same book, creation time and excerpt count as the same bookmark, so the second
             // call returns false and stays silent.
             EXPECT_FALSE(
                 await(lib.repo->restoreBookmark(a.id, {{"created_at", 9}, {"excerpt", "r"}})));
         },
         0},
        {"restoreBookmark without excerpt",
         [&] {
             EXPECT_FALSE(await(lib.repo->restoreBookmark(a.id, {{"created_at", 9}})));
         },
         0},
        {"deleteBookmark", [&] { await(lib.repo->deleteBookmark(stored.id)); }, 1},
        {"deleteBookmark of a missing id", [&] { await(lib.repo->deleteBookmark(stored.id)); }, 1},
        {"failed insert",
         [&] {
             // The insert has to collide on the path. The updatePath step moved the book to a
             // different path, but the later updateLocation step set it back to a.path, so the
             // path is occupied again by now. Dropping that step would remove the collision.
             NewBook dup;
             dup.path = a.path;  // taken by another row
             dup.title = dup.author = dup.hash = "x";
             EXPECT_THROW(await(lib.repo->insertBook(dup)), DatabaseException);
         },
         0},
        {"deleteBook", [&] { await(lib.repo->deleteBook(a.id)); }, 1},
        {"deleteBook of a missing id", [&] { await(lib.repo->deleteBook(a.id)); }, 1},
    };
    for (const Step& step : steps) {
        // Taken afresh for each step, so a wrong count in one step doesn't carry over into the
        // next.
        const int before = lib.events;
        step.run();
        EXPECT_EQ(lib.events - before, step.events) << step.name;
    }
}

TEST(LibraryWritesTest, InsertBookStoresEveryField) {
    Library lib;
    NewBook book;
    book.path = "/lib/Ivo Brandt/Tides/01. The First Tide.fb2";
    book.format = BookFormat::fb2zip;
    book.title = "The First Tide";
    book.author = "Ivo Brandt";
    book.series = "Tides";
    // A fraction shows that the index is not stored as an integer, and 1.5 is exact in binary, so
    // plain equality works below.
    book.seriesIndex = 1.5;
    // Larger than 2^32 (4294967296), so a size cut to 32 bits anywhere on the way would not
    // compare equal.
    book.sizeBytes = 123456789012;
    book.hash = QString(40, u'a');
    book.coverThumbPath = "/covers/a.png";
    book.annotation = "About";
    const BookRecord r = await(lib.repo->insertBook(book));
    EXPECT_GT(r.id, 0);
    EXPECT_EQ(r.path, book.path);
    EXPECT_EQ(r.format, BookFormat::fb2zip);
    EXPECT_EQ(r.series, book.series);
    EXPECT_EQ(r.seriesIndex, 1.5);
    EXPECT_EQ(r.sizeBytes, book.sizeBytes);
    EXPECT_EQ(r.coverThumbPath, book.coverThumbPath);
    EXPECT_EQ(r.annotation, book.annotation);
    EXPECT_EQ(r.readingSeconds, 0);
    // NewBook is given no reading state, so a new row must come back with neither kind of
    // position.
    EXPECT_FALSE(r.position);
    EXPECT_FALSE(r.pdfPage);
    // The title holds "Tide" but not "tides", so the title alone could not produce this hit. The
    // lower-case query also shows that matching ignores case.
    EXPECT_EQ(await(lib.repo->all({.query = "tides"})).size(), 1);   // series in the key
    EXPECT_EQ(await(lib.repo->all({.query = "brandt"})).size(), 1);  // author in the key
}

// Opening turns a planned book into one being read but leaves a finished one finished. The second
// half follows the start progress, which must stay at the value the book had when reading began
// while the progress itself moves on.
TEST(LibraryWritesTest, MarkOpenedStatusAndStartProgress) {
    Library lib;
    const BookRecord a = lib.add("A");
    const BookRecord planned = lib.add("P");
    const BookRecord finished = lib.add("F");
    await(lib.repo->setStatus(planned.id, BookStatus::planned));
    await(lib.repo->setStatus(finished.id, BookStatus::finished));
    // No start_progress is given, so the start is unset and reads as the current progress. If it
    // were still unset after the save of 0.6 below, it would read as 0.6; getting 0.4 at the end
    // proves that it was fixed before the progress changed.
    await(lib.repo->restoreBookState(a.id, {{"progress", 0.4}}));
    await(lib.repo->markOpened(a.id));
    await(lib.repo->markOpened(planned.id));
    await(lib.repo->markOpened(finished.id));
    EXPECT_EQ(await(lib.repo->byId(a.id))->status, BookStatus::reading);
    EXPECT_EQ(await(lib.repo->byId(planned.id))->status, BookStatus::reading);
    EXPECT_EQ(await(lib.repo->byId(finished.id))->status, BookStatus::finished);
    EXPECT_TRUE(await(lib.repo->byId(a.id))->lastOpenedAt);
    await(lib.repo->savePosition(a.id, 0.6, ReadingPosition{2, 0}));
    await(lib.repo->markOpened(a.id));  // a second opening keeps the start
    const BookRecord r = *await(lib.repo->byId(a.id));
    EXPECT_DOUBLE_EQ(r.startProgress, 0.4);
    EXPECT_DOUBLE_EQ(r.progress, 0.6);
}

// A book holds either a reading position or a PDF page, and saving one clears the other. Progress
// is held to the range 0 to 1, so 1.3 is stored as 1.0 and -0.2 as 0.0. The start progress is set
// once, and the two later saves leave it at 0.4.
TEST(LibraryWritesTest, SavePositionClampsAndClearsTheOtherKind) {
    Library lib;
    const BookRecord a = lib.add("A");
    await(lib.repo->restoreBookState(a.id, {{"progress", 0.4}}));
    await(lib.repo->savePosition(a.id, 0.6, ReadingPosition{5, 6}));
    BookRecord r = *await(lib.repo->byId(a.id));
    EXPECT_DOUBLE_EQ(r.startProgress, 0.4);  // the progress before the first save
    EXPECT_EQ(r.position, (ReadingPosition{5, 6}));
    // The page is given in place of a reading position, so the position 5, 6 from the save before
    // must disappear.
    await(lib.repo->savePosition(a.id, 1.3, std::nullopt, 12));
    r = *await(lib.repo->byId(a.id));
    EXPECT_EQ(r.progress, 1.0);
    EXPECT_FALSE(r.position);
    EXPECT_EQ(r.pdfPage, 12);
    await(lib.repo->savePosition(a.id, -0.2, ReadingPosition{1, 1}));
    r = *await(lib.repo->byId(a.id));
    EXPECT_EQ(r.progress, 0.0);
    EXPECT_FALSE(r.pdfPage);
    EXPECT_DOUBLE_EQ(r.startProgress, 0.4);
}

// Comparisons with NaN are false, so a plain check against the two bounds may let it through; it
// needs a defined result, which is 0.0 for either sign. The infinities go to the bound on their
// own side. The save must still succeed as a whole, with its position, start progress and single
// event.
TEST(LibraryWritesTest, SavePositionStoresAnUnusableProgressAsABoundOne) {
    // SQLite stores NaN as NULL, which the NOT NULL progress column refuses.
    const struct {
        const char* name;
        double progress;
        double stored;
    } cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0.0},
        {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), 0.0},
        {"infinity", std::numeric_limits<double>::infinity(), 1.0},
        {"negative infinity", -std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const auto& c : cases) {
        // A new library for each case, because the start progress is fixed by a book's first save
        // and would otherwise come from the case before.
        Library lib;
        const BookRecord a = lib.add("A");
        await(lib.repo->restoreBookState(a.id, {{"progress", 0.5}}));
        const int before = lib.events;
        EXPECT_NO_THROW(await(lib.repo->savePosition(a.id, c.progress, ReadingPosition{3, 1})))
            << c.name;
        EXPECT_EQ(lib.events - before, 1) << c.name;
        const BookRecord r = *await(lib.repo->byId(a.id));
        EXPECT_EQ(r.progress, c.stored) << c.name;
        EXPECT_EQ(r.position, (ReadingPosition{3, 1})) << c.name;
        EXPECT_DOUBLE_EQ(r.startProgress, 0.5) << c.name;
    }
}

// Only a delete that really removes a book adds its hash. The set grows with further deletes and
// shrinks only by the hashes named to forgetDeletedHashes, so forgetting one leaves the rest
// noted.
TEST(LibraryWritesTest, DeleteBookNotesTheHashUntilItIsForgotten) {
    Library lib;
    const BookRecord a = lib.add("A");
    const BookRecord b = lib.add("B");
    EXPECT_TRUE(lib.repo->deletedHashes().isEmpty());
    await(lib.repo->deleteBook(a.id));
    await(lib.repo->deleteBook(a.id + b.id + 100));  // no such book: nothing to note
    EXPECT_EQ(lib.repo->deletedHashes(), QSet<QString>{a.hash});
    await(lib.repo->deleteBook(b.id));
    EXPECT_EQ(lib.repo->deletedHashes(), (QSet<QString>{a.hash, b.hash}));
    lib.repo->forgetDeletedHashes({a.hash});
    EXPECT_EQ(lib.repo->deletedHashes(), QSet<QString>{b.hash});
}

// An operation must keep what it needs in its own state, because the repository may be gone when
// it resumes. The test issues many kinds of operation, destroys the repository at once, and then
// checks both the returned results and the rows left in the database.
TEST(LibraryWritesTest, OperationsInFlightOutliveTheRepository) {
    Library lib;
    const BookRecord a = lib.add("A");
    Bookmark mark;
    mark.bookId = a.id;
    mark.excerpt = "x";
    mark.createdAt = QDateTime::fromMSecsSinceEpoch(5);
    const Bookmark stored = await(lib.repo->addBookmark(mark));
    // The first repository's worker has to end before the second repository is created, so that
    // the operations below meet a database that is not open yet.
    lib.repo.reset();
    ASSERT_TRUE(testing_support::waitUntil([] { return SqliteDatabase::runningWorkers() == 0; },
                                           testing_support::kWorkLimit));

    // A repository whose memory is overwritten once it is destroyed: any operation that
    // touches it after its wait reads garbage and crashes.
    alignas(LibraryRepository) unsigned char storage[sizeof(LibraryRepository)];
    // Copied into a local so that the callback captures it by value and depends on neither the
    // repository nor the fixture object.
    auto p = lib.paths;
    // Placement new keeps the memory in the hands of the test. The destructor can then be called
    // by hand and the bytes overwritten, which would be undefined for memory already given back to
    // the heap.
    auto* repo = new (storage) LibraryRepository([p] { return p->databasePath(); }, lib.paths);
    // Neither book has a series once updateLocation has run, so the "Tides" expected from seriesOf
    // has to come from this folder.
    QDir().mkpath(lib.root() + "/Ivo Brandt/Tides");
    NewBook book;
    book.path = lib.dir.path() + "/books/New.fb2";
    book.title = "New";
    book.author = "Ivo Brandt";
    book.hash = QString(40, u'e');
    // Issued before the database is open, so every one of them waits at least twice.
    std::vector<QCoro::Task<void>> writes;
    // QCoro tasks start running when they are called, so each of these is already under way when
    // the repository is destroyed. The tasks are kept so that their completion can be polled.
    writes.push_back(repo->updatePath(a.id, a.path + ".moved"));
    writes.push_back(repo->updateCoverThumb(a.id, "c.png"));
    writes.push_back(repo->setStatus(a.id, BookStatus::finished));
    writes.push_back(repo->updateLocation(a.id, {a.path, "Ivo Brandt"}));
    writes.push_back(repo->markOpened(a.id));
    writes.push_back(repo->savePosition(a.id, 0.5, ReadingPosition{1, 2}));
    writes.push_back(repo->addReadingTime(a.id, 30));
    writes.push_back(repo->restoreBookState(a.id, {{"status", "finished"}, {"progress", 0.5}}));
    writes.push_back(repo->updateBookmarkNote(stored.id, "note"));
    // Removes the bookmark stored at the start, which is why the last check counts two bookmarks
    // and not three.
    writes.push_back(repo->deleteBookmark(stored.id));
    // An id with no row, so this delete takes the full path through the code while book A survives
    // for the checks at the end.
    writes.push_back(repo->deleteBook(a.id + 1000));
    QCoro::Task<BookRecord> inserted = repo->insertBook(book);
    QCoro::Task<Bookmark> added = repo->addBookmark(mark);
    QCoro::Task<bool> restored =
        repo->restoreBookmark(a.id, {{"created_at", 9}, {"excerpt", "restored"}});
    QCoro::Task<QStringList> authors = repo->authors();
    QCoro::Task<QStringList> series = repo->seriesOf("Ivo Brandt");
    repo->~LibraryRepository();
    // A non-zero pattern turns a stale member into an obviously bad value; zeros could pass for a
    // null pointer or an empty member and hide the access.
    std::memset(storage, 0xA5, sizeof storage);

    // Completion is polled under a time limit before any result is awaited, so a stuck operation
    // fails the assertion instead of blocking in await.
    const auto allDone = [&] {
        for (const auto& w : writes)
            if (!w.isReady()) return false;
        return inserted.isReady() && added.isReady() && restored.isReady() && authors.isReady() &&
               series.isReady();
    };
    ASSERT_TRUE(testing_support::waitUntil(allDone, testing_support::kWorkLimit));
    // The statements ran and the results came back, only the change events are gone.
    EXPECT_EQ(await(std::move(inserted)).title, "New");
    EXPECT_TRUE(await(std::move(restored)));
    EXPECT_GT(await(std::move(added)).id, 0);
    EXPECT_TRUE(await(std::move(authors)).contains("Ivo Brandt"));
    EXPECT_EQ(await(std::move(series)), QStringList{"Tides"});

    // The rows are read through a new repository, since both earlier ones are gone.
    lib.repo = std::make_unique<LibraryRepository>([p] { return p->databasePath(); }, lib.paths);
    const BookRecord after = *await(lib.repo->byId(a.id));
    EXPECT_EQ(after.status, BookStatus::finished);
    // The restored state carried no reading_seconds, so the 30 seconds added before it remain.
    EXPECT_EQ(after.readingSeconds, 30);
    EXPECT_EQ(after.coverThumbPath, QString("c.png"));
    EXPECT_TRUE(await(lib.repo->byHash(book.hash)));
    EXPECT_EQ(await(lib.repo->bookmarks(a.id)).size(), 2);  // added and restored
}

// Each call adds to the stored total instead of replacing it, and zero changes nothing: 100 + 0 +
// 250 = 350.
TEST(LibraryWritesTest, ReadingTimeAddsUp) {
    Library lib;
    const BookRecord a = lib.add("A");
    await(lib.repo->addReadingTime(a.id, 100));
    await(lib.repo->addReadingTime(a.id, 0));
    await(lib.repo->addReadingTime(a.id, 250));
    EXPECT_EQ(await(lib.repo->byId(a.id))->readingSeconds, 350);
}

// A location is the path, author, series and series index together, and the call replaces them
// all. The absent series therefore clears "Old Series" instead of keeping it, while the title is
// not part of a location and stays.
TEST(LibraryWritesTest, UpdateLocationKeepsTitleAndRewritesKeys) {
    Library lib;
    const BookRecord a = lib.add("Tide", "Old Author", QString("Old Series"), 1);
    await(lib.repo->updateLocation(a.id, {"/new/path.fb2", "Ёжиков", std::nullopt, 3.0}));
    const BookRecord r = *await(lib.repo->byId(a.id));
    EXPECT_EQ(r.path, "/new/path.fb2");
    EXPECT_EQ(r.author, "Ёжиков");
    EXPECT_FALSE(r.series);
    EXPECT_EQ(r.seriesIndex, 3.0);
    EXPECT_EQ(r.title, "Tide");
    // Both the old author and the old series contained "old", so a hit here would mean that the
    // search key was not rebuilt with the row.
    EXPECT_TRUE(await(lib.repo->all({.query = "old"})).isEmpty());
    // The author is spelled with a capital Ё and the query with a small е, so the search key has
    // to fold both the case and the letter ё.
    EXPECT_EQ(await(lib.repo->all({.query = "ежиков"})).size(), 1);
}

// Notes are trimmed before they are stored, and one that holds nothing but white space becomes no
// note at all, not an empty string. The second update therefore also serves to remove a note.
TEST(LibraryWritesTest, BookmarkNotesBlankIsNone) {
    Library lib;
    const BookRecord a = lib.add("A");
    Bookmark m;
    m.bookId = a.id;
    m.excerpt = "e";
    m.createdAt = QDateTime::fromMSecsSinceEpoch(1);
    const Bookmark stored = await(lib.repo->addBookmark(m));
    EXPECT_EQ(stored.excerpt, "e");
    EXPECT_NE(stored.id, 0);
    await(lib.repo->updateBookmarkNote(stored.id, "  note \n"));
    EXPECT_EQ(await(lib.repo->bookmarks(a.id))[0].note, QString("note"));
    await(lib.repo->updateBookmarkNote(stored.id, "   "));
    EXPECT_FALSE(await(lib.repo->bookmarks(a.id))[0].note);
}

TEST(LibraryWritesTest, DeleteBookRemovesItsBookmarksInOneEvent) {
    Library lib;
    const BookRecord a = lib.add("A");
    const BookRecord b = lib.add("B");
    // Book A gets two bookmarks and B one, so deleting A removes three rows in all and must still
    // send a single event.
    for (const BookRecord* book : {&a, &a, &b}) {
        Bookmark m;
        m.bookId = book->id;
        m.excerpt = "e";
        m.createdAt = QDateTime::currentDateTime();
        await(lib.repo->addBookmark(m));
    }
    const int before = lib.events;
    await(lib.repo->deleteBook(a.id));
    EXPECT_EQ(lib.events - before, 1);
    EXPECT_FALSE(await(lib.repo->byId(a.id)));
    // Called without a book id, this lists bookmarks across books, so leftovers of the deleted
    // book would show up.
    const QList<Bookmark> left = await(lib.repo->bookmarks());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].bookId, b.id);
}

// Absent, blank and unusable values are handled key by key. Title, reading time, path and hash
// fall back to what the record holds, while an absent series, index or progress is reset. Code
// that builds such a row must include the values it wants kept.
TEST(LibraryWritesTest, RestoreBookStateFromShelfCopyRow) {
    Library lib;
    const BookRecord a = lib.add("Title", "Author", QString("S"), 4);
    await(lib.repo->addReadingTime(a.id, 77));
    // Several values here are deliberately unusable: "paused" is not a known status and becomes
    // unread, progress 2 is cut to 1.0, and page 3.5 is dropped. The position is JSON inside a
    // string, and its missing second number reads as 0.
    await(lib.repo->restoreBookState(a.id, {{"title", "  "},
                                            {"author", " New "},
                                            {"status", "paused"},
                                            {"progress", 2},
                                            {"last_opened_at", 1'700'000'000'000},
                                            {"position", "{\"b\":1}"},
                                            {"pdf_page", 3.5}}));
    BookRecord r = *await(lib.repo->byId(a.id));
    EXPECT_EQ(r.title, "Title");   // blank title keeps the record's
    EXPECT_EQ(r.author, " New ");  // taken untrimmed
    EXPECT_FALSE(r.series);        // absent: none
    EXPECT_FALSE(r.seriesIndex);
    EXPECT_EQ(r.status, BookStatus::unread);
    EXPECT_EQ(r.progress, 1.0);
    EXPECT_EQ(r.readingSeconds, 77);  // absent: kept
    EXPECT_EQ(r.lastOpenedAt, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    EXPECT_EQ(r.position, (ReadingPosition{1, 0}));
    EXPECT_FALSE(r.pdfPage);          // not an integer
    EXPECT_EQ(r.startProgress, 1.0);  // absent: NULL, read as the progress
    EXPECT_EQ(r.path, a.path);
    EXPECT_EQ(r.hash, a.hash);

    // With no progress key the stored 1.0 falls back to 0.0. A given reading time replaces the
    // total, so 77 becomes 5 and not 82.
    await(lib.repo->restoreBookState(a.id, {{"status", "finished"},
                                            {"series", ""},
                                            {"reading_seconds", 5},
                                            {"start_progress", 0.25}}));
    r = *await(lib.repo->byId(a.id));
    EXPECT_EQ(r.status, BookStatus::finished);
    // An empty series is stored as an empty string, which differs from the absent series above
    // that gave none.
    EXPECT_EQ(r.series, QString(""));
    EXPECT_EQ(r.readingSeconds, 5);
    EXPECT_EQ(r.progress, 0.0);
    EXPECT_EQ(r.startProgress, 0.25);
}

// A number given as a string is an error for these three keys, unlike the odd page number above,
// which is merely dropped. The valid title in the same row shows that nothing is written: it must
// still read "Title" afterwards, and no event may be sent.
TEST(LibraryWritesTest, RestoreBookStateRejectsMistypedNumbersWithoutWriting) {
    Library lib;
    const BookRecord a = lib.add("Title");
    for (const char* key : {"series_index", "progress", "start_progress"}) {
        const int before = lib.events;
        EXPECT_THROW(await(lib.repo->restoreBookState(a.id, {{"title", "X"}, {key, "0.5"}})),
                     FormatException)
            << key;
        EXPECT_EQ(lib.events, before);
        EXPECT_EQ(await(lib.repo->byId(a.id))->title, "Title");
    }
}

TEST(LibraryWritesTest, RestoreBookmarkStoresOnce) {
    Library lib;
    const BookRecord a = lib.add("A");
    // A null page is accepted as no page, and a note that is not a string is dropped without
    // losing the bookmark.
    const nlohmann::ordered_json row = {{"position", "{\"b\":2,\"c\":3}"},
                                        {"pdf_page", nullptr},
                                        {"excerpt", "ex"},
                                        {"note", 5},
                                        {"created_at", 42}};
    EXPECT_TRUE(await(lib.repo->restoreBookmark(a.id, row)));
    EXPECT_FALSE(await(lib.repo->restoreBookmark(a.id, row)));
    const QList<Bookmark> marks = await(lib.repo->bookmarks(a.id));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].position, (ReadingPosition{2, 3}));
    EXPECT_FALSE(marks[0].note);
    EXPECT_EQ(marks[0].createdAt.toMSecsSinceEpoch(), 42);
    // A creation time that is not an integer makes the row unusable. The call reports this by
    // returning false, not by throwing.
    EXPECT_FALSE(await(lib.repo->restoreBookmark(a.id, {{"created_at", 4.5}, {"excerpt", "x"}})));
}

}  // namespace

namespace {

TEST(LibraryWritesTest, BatchesAreOneTransactionAndOneEvent) {
    Library lib;
    auto row = [&](const QString& title, const QString& path) {
        NewBook book;
        book.path = lib.dir.path() + "/" + path;
        book.title = title;
        book.author = "Ivo Brandt";
        // The hash is derived from the title and padded to 40 characters, so rows with different
        // titles get different hashes and the path is the only intended collision.
        book.hash = QString::number(qHash(title), 16).rightJustified(40, u'0');
        return book;
    };
    const QList<std::int64_t> ids = await(lib.repo->insertBooks({row("A", "a"), row("B", "b")}));
    EXPECT_EQ(ids.size(), 2);
    EXPECT_EQ(lib.events, 1);
    // The ids come back in the order of the books passed in, so the second one belongs to "B".
    EXPECT_EQ(await(lib.repo->byId(ids[1]))->title, "B");
    // A row that cannot be stored (its path is taken) stores none of its batch.
    EXPECT_THROW(await(lib.repo->insertBooks({row("C", "c"), row("D", "a")})), DatabaseException);
    // "C" was valid and came before the failing "D", so a count still at 2 shows that it was
    // rolled back with the batch.
    EXPECT_EQ(await(lib.repo->bookCount()), 2);
    EXPECT_EQ(lib.events, 1);

    using Row = std::pair<std::int64_t, nlohmann::ordered_json>;
    lib.events = 0;
    await(lib.repo->restoreBookStates(
        {Row{ids[0], {{"progress", 0.5}}}, Row{ids[1], {{"progress", 0.75}}}}));
    EXPECT_EQ(lib.events, 1);
    EXPECT_EQ(await(lib.repo->byId(ids[1]))->progress, 0.75);
    // A row of the wrong kind: the rows before it are written, the rest not.
    EXPECT_THROW(await(lib.repo->restoreBookStates({Row{ids[0], {{"progress", 0.1}}},
                                                    Row{ids[1], {{"progress", "most"}}},
                                                    Row{ids[1], {{"progress", 0.2}}}})),
                 FormatException);
    // Unlike insertBooks, this batch keeps what came before the bad row: 0.5 has become 0.1. The
    // second book stays at 0.75, so the valid 0.2 after the bad row was never applied.
    EXPECT_EQ(await(lib.repo->byId(ids[0]))->progress, 0.1);
    EXPECT_EQ(await(lib.repo->byId(ids[1]))->progress, 0.75);

    lib.events = 0;
    const nlohmann::ordered_json mark{{"excerpt", "x"}, {"created_at", 5}};
    // Of the four rows, the first is stored, the second repeats it, the third has the same content
    // but belongs to another book and is stored, and the fourth has no creation time and is
    // skipped. That gives 2.
    EXPECT_EQ(
        await(lib.repo->restoreBookmarks({Row{ids[0], mark}, Row{ids[0], mark}, Row{ids[1], mark},
                                          Row{ids[1], {{"excerpt", "no time"}}}})),
        2);
    EXPECT_EQ(lib.events, 1);
    // The whole batch is already stored, so the result is 0 and the event count below stays at 1.
    EXPECT_EQ(await(lib.repo->restoreBookmarks({Row{ids[0], mark}})), 0);
    EXPECT_EQ(lib.events, 1);
}

// insertEach: one transaction and one event, but each row on its own: one that fails leaves the
// others, one stored but not readable is a failure of its own, a failed commit fails all.
TEST(LibraryWritesTest, InsertEachStoresTheRowsThatCanBeStored) {
    Library lib;
    auto row = [&](const QString& title, const QString& path) {
        NewBook book;
        book.path = lib.dir.path() + "/" + path;
        book.title = title;
        book.author = "Ivo Brandt";
        book.hash = QString::number(qHash(title), 16).rightJustified(40, u'0');
        return book;
    };
    // Occupies the path for the second row of the batch, and also makes sure that the database and
    // its books table exist before the trigger is added.
    await(lib.repo->insertBook(row("Taken", "taken")));
    // The trigger puts text into added_at right after the insert. The insert itself succeeds, but
    // reading the row back into a record fails, which separates a stored row from a readable one.
    runSql(lib.databaseFile(),
           "CREATE TRIGGER spoil AFTER INSERT ON books WHEN NEW.title = 'Spoilt' BEGIN "
           "UPDATE books SET added_at = 'soon' WHERE id = NEW.id; END");
    lib.events = 0;
    const QList<InsertedBook> inserted = await(lib.repo->insertEach(
        {row("A", "a"), row("Same path", "taken"), row("Spoilt", "s"), row("B", "b")}));
    // One result for each row passed in, in the same order, so a caller can match failures to
    // books by index.
    ASSERT_EQ(inserted.size(), 4);
    EXPECT_EQ(lib.events, 1);
    ASSERT_TRUE(inserted[0].record);
    EXPECT_EQ(inserted[0].record->title, "A");
    // The record handed back must equal what a fresh read gives, including the values filled in on
    // insert.
    EXPECT_EQ(await(lib.repo->byId(inserted[0].record->id)), inserted[0].record);
    EXPECT_FALSE(inserted[1].record);
    EXPECT_THROW(std::rethrow_exception(inserted[1].failure), DatabaseException);
    EXPECT_FALSE(inserted[2].record);
    EXPECT_TRUE(inserted[2].failure);
    ASSERT_TRUE(inserted[3].record);
    EXPECT_EQ(inserted[3].record->path, lib.dir.path() + "/b");
    // The unreadable row is stored: only reading it failed.
    runSql(lib.databaseFile(), "UPDATE books SET added_at = 1");
    // The four are "Taken", "A", "Spoilt" and "B"; only "Same path" was refused. The update above
    // makes added_at a number again, so the spoilt row can be read by the next check.
    EXPECT_EQ(await(lib.repo->bookCount()), 4);
    EXPECT_TRUE(await(lib.repo->byPath(lib.dir.path() + "/s")));

    // Nothing stored: no event.
    lib.events = 0;
    const QList<InsertedBook> none = await(lib.repo->insertEach({row("Again", "taken")}));
    ASSERT_EQ(none.size(), 1);
    EXPECT_FALSE(none[0].record);
    EXPECT_TRUE(none[0].failure);
    EXPECT_EQ(lib.events, 0);
}

// A row whose failure takes the whole transaction back (SQLite does so itself on a full disk
// or an I/O error; a trigger's RAISE(ROLLBACK) here): no book is stored, every one fails with
// that row's own failure, not with what the next statement meets, and no event is sent.
TEST(LibraryWritesTest, InsertEachFailsEveryRowWhenTheTransactionIsTakenBack) {
    Library lib;
    auto row = [&](const QString& title) {
        NewBook book;
        book.path = lib.dir.path() + "/" + title;
        book.title = title;
        book.author = "Ivo Brandt";
        book.hash = QString::number(qHash(title), 16).rightJustified(40, u'0');
        return book;
    };
    EXPECT_EQ(await(lib.repo->bookCount()), 0);  // the file is made
    // RAISE(ROLLBACK) ends the whole transaction, not just the failing statement, so the rows
    // already inserted in it are lost too.
    runSql(lib.databaseFile(),
           "CREATE TRIGGER full BEFORE INSERT ON books WHEN NEW.title = 'Full' BEGIN "
           "SELECT RAISE(ROLLBACK, 'database or disk is full'); END");
    lib.events = 0;
    // "Full" stands third so that both sides are covered: "A" and "B" were already inserted and
    // must lose their records, and "C" must report the failure of "Full" instead of an error of
    // its own.
    const QList<InsertedBook> inserted =
        await(lib.repo->insertEach({row("A"), row("B"), row("Full"), row("C")}));
    ASSERT_EQ(inserted.size(), 4);
    for (const InsertedBook& book : inserted) {
        EXPECT_FALSE(book.record);
        ASSERT_TRUE(book.failure);
        // An exception_ptr has to be rethrown to get at its type and message.
        try {
            std::rethrow_exception(book.failure);
        } catch (const DatabaseException& e) {
            EXPECT_TRUE(e.message().contains("database or disk is full"))
                << e.message().toStdString();
        } catch (...) {
            ADD_FAILURE() << "not a database failure";
        }
    }
    EXPECT_EQ(lib.events, 0);
    EXPECT_EQ(await(lib.repo->bookCount()), 0);
    // The connection is usable afterwards: the next add stores its book.
    const QList<InsertedBook> next = await(lib.repo->insertEach({row("D")}));
    ASSERT_EQ(next.size(), 1);
    // The trigger is still in place but only fires for the title "Full", so "D" passes.
    EXPECT_TRUE(next[0].record);
    EXPECT_EQ(await(lib.repo->bookCount()), 1);
}

}  // namespace
