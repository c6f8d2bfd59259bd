// Adding a file again repairs the library: the file of a book whose file has gone comes back
// under its record, and a whole file of a book that a killed commit left without a record is
// taken as it is instead of a second copy beside it.
#include <gtest/gtest.h>

#include "library/files/sha1_of.h"
#include "library/import_test_support.h"

using namespace import_test;

namespace {

const ImportDecision kTides{"Ivo Brandt", QString("Tides"), 1.0};

QByteArray _book() {
    Fb2Book book;
    book.series = "Tides";
    book.number = "1";
    book.cover = pictureBytes(40, 60, "PNG");
    return book.bytes();
}

// A book that has been read: position, progress, reading time, opened, one bookmark.
BookRecord _read(ImportLibrary& lib, const BookRecord& book) {
    await(lib.repo->markOpened(book.id));
    await(lib.repo->savePosition(book.id, 0.4, ReadingPosition{12, 34}));
    await(lib.repo->addReadingTime(book.id, 900));
    Bookmark mark;
    mark.bookId = book.id;
    mark.position = ReadingPosition{12, 30};
    mark.excerpt = "The tide came in";
    mark.note = "here";
    mark.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    await(lib.repo->addBookmark(mark));
    return *await(lib.repo->byId(book.id));
}

// The files below a folder that are not empty, relative to it.
QStringList _files(const QString& folder) {
    QStringList out;
    for (const QString& e : entriesBelow(folder)) {
        const QFileInfo info(folder + "/" + e);
        if (info.isFile() && info.size() > 0) out << e;
    }
    return out;
}

TEST(ImportRepairTest, AddingTheFileOfABookWhoseFileHasGoneBringsItBack) {
    for (const bool coverGoneToo : {false, true}) {
        SCOPED_TRACE(coverGoneToo ? "its cover went too" : "its cover stayed");
        ImportLibrary lib;
        const QByteArray bytes = _book();
        const ImportOutcome first =
            lib.commit(lib.analyzeOne(PickedBook::fromBytes("t.fb2", bytes)), kTides);
        const BookRecord read = _read(lib, first.book);
        ASSERT_TRUE(read.coverThumbPath);
        // The whole author folder went, by hand or with a disk.
        QDir(lib.root() + "/Ivo Brandt").removeRecursively();
        if (coverGoneToo) QFile::remove(*read.coverThumbPath);

        const QString picked = lib.dir.filePath("picked/t.fb2");
        writeFileBytes(picked, bytes);
        const ImportCandidate again = lib.analyzeOne(PickedBook::fromPath("t.fb2", picked));
        // Not "already there": it is offered, at the book's own place.
        EXPECT_FALSE(again.error);
        EXPECT_FALSE(again.existingId);
        EXPECT_FALSE(again.duplicateTitle);
        ASSERT_TRUE(again.missingBook);
        EXPECT_EQ(again.missingBook->id, read.id);
        EXPECT_EQ(again.suggested(), kTides);

        const int eventsBefore = lib.events;
        const ImportOutcome outcome = lib.commit(again, again.suggested());
        EXPECT_EQ(outcome.result, ImportResult::restored);
        EXPECT_EQ(outcome.book.id, read.id);
        EXPECT_EQ(outcome.book.path, read.path);
        EXPECT_EQ(readFileBytes(read.path), bytes);
        // Everything the reader stored stays.
        EXPECT_EQ(outcome.book.position, read.position);
        EXPECT_EQ(outcome.book.progress, read.progress);
        EXPECT_EQ(outcome.book.readingSeconds, 900);
        EXPECT_EQ(outcome.book.lastOpenedAt, read.lastOpenedAt);
        EXPECT_EQ(outcome.book.status, BookStatus::reading);
        EXPECT_EQ(await(lib.repo->bookmarks(read.id)).size(), 1);
        EXPECT_EQ(await(lib.repo->bookCount()), 1);
        ASSERT_TRUE(outcome.book.coverThumbPath);
        EXPECT_TRUE(QFileInfo::exists(*outcome.book.coverThumbPath));
        EXPECT_EQ(_files(lib.root()), QStringList{"Ivo Brandt/Tides/01. The First Tide.fb2"});
        EXPECT_LE(lib.events - eventsBefore, 1);  // only a cover made again is written
        // Now it is there: the next attempt is a duplicate.
        EXPECT_TRUE(lib.analyzeOne(PickedBook::fromPath("t.fb2", picked)).existingId);
    }
}

TEST(ImportRepairTest, ABookBroughtBackElsewhereFollowsItsNewPlace) {
    ImportLibrary lib;
    const QByteArray bytes = _book();
    const ImportOutcome first =
        lib.commit(lib.analyzeOne(PickedBook::fromBytes("t.fb2", bytes)), kTides);
    const BookRecord read = _read(lib, first.book);
    QFile::remove(read.path);

    const ImportCandidate again = lib.analyzeOne(PickedBook::fromBytes("t.fb2", bytes));
    ASSERT_TRUE(again.missingBook);
    const ImportDecision elsewhere{"Anna Berg", std::nullopt, std::nullopt};
    const ImportOutcome outcome = lib.commit(again, elsewhere);
    EXPECT_EQ(outcome.result, ImportResult::restored);
    EXPECT_EQ(outcome.book.id, read.id);
    EXPECT_EQ(outcome.book.path, lib.root() + "/Anna Berg/The First Tide.fb2");
    EXPECT_EQ(outcome.book.author, "Anna Berg");
    EXPECT_FALSE(outcome.book.series);
    EXPECT_EQ(outcome.book.readingSeconds, 900);
    EXPECT_EQ(readFileBytes(outcome.book.path), bytes);
    EXPECT_FALSE(QFileInfo::exists(read.path));
    EXPECT_EQ(await(lib.repo->all({.query = "anna"})).size(), 1);  // the keys follow
}

TEST(ImportRepairTest, AWholeFileLeftWithoutARecordIsTakenAsItIs) {
    ImportLibrary lib;
    const QByteArray bytes = _book();
    const ImportOutcome first =
        lib.commit(lib.analyzeOne(PickedBook::fromBytes("t.fb2", bytes)), kTides);
    // A commit killed between its final rename and its record leaves just this.
    library_test::runSql(lib.databaseFile(), "DELETE FROM books");
    ASSERT_EQ(await(lib.repo->bookCount()), 0);

    const ImportCandidate again = lib.analyzeOne(PickedBook::fromBytes("t.fb2", bytes));
    EXPECT_FALSE(again.existingId);
    EXPECT_FALSE(again.missingBook);
    const ImportOutcome outcome = lib.commit(again, kTides);
    EXPECT_EQ(outcome.result, ImportResult::added);
    EXPECT_EQ(outcome.book.path, first.book.path);
    EXPECT_EQ(outcome.book.hash, first.book.hash);
    EXPECT_TRUE(outcome.book.coverThumbPath);
    EXPECT_EQ(readFileBytes(outcome.book.path), bytes);
    EXPECT_EQ(_files(lib.root()), QStringList{"Ivo Brandt/Tides/01. The First Tide.fb2"});
}

TEST(ImportRepairTest, OnlyTheSameContentWithoutARecordIsTaken) {
    ImportLibrary lib;
    const QString folder = lib.root() + "/Ivo Brandt/Tides";
    const QByteArray bytes = _book();
    const QString recorded = folder + "/01. The First Tide.fb2";
    // The plain name: a book with a record whose content is the same size but another;
    // " (2)": another book of the same size without a record; " (3)": this book, no record.
    QByteArray same = bytes;
    same[same.size() - 3] = 'X';
    writeFileBytes(recorded, same);
    NewBook row;
    row.path = recorded;
    row.title = "Other";
    row.author = "Ivo Brandt";
    row.sizeBytes = same.size();
    row.hash = sha1Now(same);
    await(lib.repo->insertBook(row));
    QByteArray other = bytes;
    other[other.size() - 4] = 'Y';
    writeFileBytes(folder + "/01. The First Tide (2).fb2", other);
    writeFileBytes(folder + "/01. The First Tide (3).fb2", bytes);

    const ImportOutcome outcome =
        lib.commit(lib.analyzeOne(PickedBook::fromBytes("t.fb2", bytes)), kTides);
    EXPECT_EQ(outcome.result, ImportResult::added);
    EXPECT_EQ(outcome.book.path, folder + "/01. The First Tide (3).fb2");
    EXPECT_EQ(entriesBelow(folder).size(), 3);
    EXPECT_EQ(readFileBytes(folder + "/01. The First Tide (2).fb2"), other);

    // A different content beside files of its own name gets the next free number.
    Fb2Book changed;
    changed.annotation = "changed";
    const ImportOutcome next =
        lib.commit(lib.analyzeOne(PickedBook::fromBytes("u.fb2", changed.bytes())), kTides);
    EXPECT_EQ(next.book.path, folder + "/01. The First Tide (4).fb2");
}

}  // namespace
