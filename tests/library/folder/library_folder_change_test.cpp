// Deleting books, changing the library folder, and moving books out of the fallback folder.
#include <gtest/gtest.h>

#include <QDir>
#include <nlohmann/json.hpp>

#include "library/rescan_test_support.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/bring_back_mark.h"

using namespace rescan_test;

namespace {

// Without a series the book lies directly in its author's folder; with kTides it goes to "Ivo
// Brandt/Tides" and the number leads the file name, as in "01. A.fb2".
const ImportDecision kIvo{"Ivo Brandt", std::nullopt, std::nullopt};
const ImportDecision kTides{"Ivo Brandt", QString("Tides"), 1.0};

// The cover makes the import store a thumbnail, so coverThumbPath is set and the tests can follow
// what becomes of that file.
QByteArray _coveredBook(const QString& title) {
    Fb2Book book;
    book.title = title;
    book.cover = pictureBytes(30, 40, "PNG");
    return book.bytes();
}

TEST(DeleteBookTest, WithOrWithoutItsFile) {
    for (const bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "with the file" : "record only");
        ShelfLibrary lib;
        const BookRecord book = lib.addBytes(_coveredBook("Tide"), kTides);
        const BookRecord other = lib.addBook("Other", kIvo);
        lib.read(book);
        ASSERT_TRUE(book.coverThumbPath);
        const int eventsBefore = lib.events;

        await(lib.service->deleteBook(book.id, withFile));
        EXPECT_EQ(lib.events - eventsBefore, 1);
        EXPECT_FALSE(lib.byId(book.id));
        EXPECT_TRUE(await(lib.repo->bookmarks(book.id)).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(*book.coverThumbPath));
        // The content's hash is noted as deleted in both runs, even when the file itself stays in
        // the folder.
        EXPECT_TRUE(lib.repo->deletedHashes().contains(book.hash));
        EXPECT_EQ(QFileInfo::exists(book.path), !withFile);
        EXPECT_EQ(QFileInfo::exists(lib.root() + "/Ivo Brandt/Tides"), !withFile);
        EXPECT_TRUE(QFileInfo::exists(other.path));
    }
}

TEST(DeleteBookTest, AFileThatCannotBeDeletedKeepsEverything) {
    auto failing = std::make_shared<FailingFileOperations>();
    ShelfLibrary lib(failing);
    const BookRecord book = lib.addBook("Tide", kIvo);
    lib.read(book);
    // The error code picks the reason in the message: permission_denied reads as "no access to the
    // folder or file".
    failing->code = std::errc::permission_denied;
    // A file another program holds: it can be neither removed nor renamed.
    failing->failWhen = [&](const char* op, const QString& path) {
        const QLatin1String name(op);
        return (name == QLatin1String("remove") || name == QLatin1String("renameNoReplace")) &&
               path == book.path;
    };
    EXPECT_EQ(failureOf(lib.service->deleteBook(book.id, true)),
              "Couldn't delete the file “Tide”: no access to the folder or file. The book is still "
              "in the "
              "library.");
    EXPECT_TRUE(lib.stillRead(book.id));
    EXPECT_TRUE(QFileInfo::exists(book.path));
    EXPECT_TRUE(lib.repo->deletedHashes().isEmpty());
}

TEST(DeleteBookTest, ARecordThatCannotBeDeletedKeepsItsFile) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBytes(_coveredBook("Tide"), kTides);
    lib.read(book);
    const QString bookBytes = QString::fromLatin1(readFileBytes(book.path).toHex());
    // The trigger lets the service get as far as deleting the row and aborts there. SQLite reports
    // RAISE(ABORT) as a constraint failure whatever its text says, so the words about a full disk
    // do not turn the message into one about storage.
    library_test::runSql(lib.databaseFile(),
                         "CREATE TRIGGER keep BEFORE DELETE ON books BEGIN "
                         "SELECT RAISE(ABORT, 'database or disk is full'); END");
    // A statement that fails inside the database is worded as a fault of the program's.
    EXPECT_EQ(failureOf(lib.service->deleteBook(book.id, true)),
              "Couldn't delete the file “Tide”: something went wrong inside the program. The "
              "book is still in the library.");
    // The record, its bookmarks, its file (under its own name) and its thumbnail stay.
    EXPECT_TRUE(lib.stillRead(book.id));
    EXPECT_EQ(QString::fromLatin1(readFileBytes(book.path).toHex()), bookBytes);
    EXPECT_EQ(QDir(QFileInfo(book.path).path()).entryList(QDir::Files),
              QStringList{QFileInfo(book.path).fileName()});
    EXPECT_TRUE(QFileInfo::exists(*book.coverThumbPath));
    EXPECT_TRUE(lib.repo->deletedHashes().isEmpty());
}

TEST(DeleteBookTest, NoSuchBookDoesNothing) {
    ShelfLibrary lib;
    await(lib.service->deleteBook(77, true));
    EXPECT_EQ(lib.events, 0);
}

TEST(DeleteBookTest, AThumbnailAnotherRecordOfTheContentHasStays) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBytes(_coveredBook("Tide"), kIvo);
    ASSERT_TRUE(book.coverThumbPath);
    // The second record is written straight to the repository with the same hash and thumbnail
    // path as the first. The two then share one thumbnail file, and deleting the first book must
    // leave it for the twin.
    NewBook twin;
    twin.path = lib.put("Copies/tide.fb2", readFileBytes(book.path));
    twin.format = BookFormat::fb2;
    twin.title = "Tide";
    twin.author = "Ivo Brandt";
    twin.hash = book.hash;
    twin.sizeBytes = book.sizeBytes;
    twin.coverThumbPath = book.coverThumbPath;
    await(lib.repo->insertBook(twin));
    await(lib.service->deleteBook(book.id, true));
    EXPECT_TRUE(QFileInfo::exists(*book.coverThumbPath));
}

TEST(ChangeRootTest, BooksMovedByHandToTheNewFolderAreRelinked) {
    ShelfLibrary lib;
    const BookRecord a = lib.addBook("A", kTides);
    const BookRecord b = lib.addBook("B", kIvo);
    lib.read(a);
    lib.read(b);
    // The trailing slash here and the "./" added in the call must both vanish: the stored root is
    // expected to equal cleanRoot.
    const QString newRoot = lib.dir.filePath("NewDrive/Books/");
    const QString cleanRoot = lib.dir.filePath("NewDrive/Books");
    for (const BookRecord& book : {a, b}) {
        const QString moved = cleanRoot + "/" + QDir(lib.root()).relativeFilePath(book.path);
        // QFile::rename does not create folders, so the target's parent is made first.
        QDir().mkpath(QFileInfo(moved).path());
        ASSERT_TRUE(QFile::rename(book.path, moved));
    }
    writeFileBytes(cleanRoot + "/Unknown/new.fb2", bareBook("New"));

    // The first number counts the one unknown book that was added, the third the two whose records
    // were pointed at the moved files.
    EXPECT_EQ(await(lib.service->changeRoot(newRoot + "./")), (RescanResult{1, 0, 2, 0, 0}));
    EXPECT_EQ(lib.environment->preference("library.root"), cleanRoot);
    EXPECT_EQ(lib.byId(a.id)->path, cleanRoot + "/Ivo Brandt/Tides/01. A.fb2");
    EXPECT_TRUE(lib.stillRead(a.id));
    EXPECT_TRUE(lib.stillRead(b.id));
    EXPECT_EQ(lib.books().size(), 3);
}

TEST(ChangeRootTest, CopiesInTheNewFolderAreSkippedWhileTheOldFilesExist) {
    ShelfLibrary lib;
    const BookRecord a = lib.addBook("A", kIvo);
    const QString newRoot = lib.dir.filePath("Copy");
    // Same bytes, so the same hash as the library's book. As its old file still exists, the copy
    // is only counted, in the last number, and the record keeps its path.
    writeFileBytes(newRoot + "/Ivo Brandt/A.fb2", readFileBytes(a.path));
    EXPECT_EQ(await(lib.service->changeRoot(newRoot)), (RescanResult{0, 0, 0, 0, 1}));
    EXPECT_EQ(lib.byId(a.id)->path, a.path);
}

TEST(ChangeRootTest, AnEmptyFolderOnANewDriveKeepsEveryRecordAndBookmark) {
    ShelfLibrary lib;
    const BookRecord a = lib.addBook("A", kIvo);
    const BookRecord b = lib.addBook("B", kTides);
    lib.read(a);
    lib.read(b);
    QDir(lib.root()).removeRecursively();  // the old drive is unplugged
    // The fourth number counts records whose files were not found; they are reported, not removed.
    EXPECT_EQ(await(lib.service->changeRoot(lib.dir.filePath("NewDrive"))),
              (RescanResult{0, 0, 0, 2, 0}));
    EXPECT_TRUE(lib.stillRead(a.id));
    EXPECT_TRUE(lib.stillRead(b.id));
    // And a rescan later, still without the old drive, keeps them too.
    EXPECT_EQ(lib.rescan(), (RescanResult{0, 0, 0, 2, 0}));
    // lib.read leaves two bookmarks on a book, which makes four for two books.
    EXPECT_EQ(await(lib.repo->bookmarks()).size(), 4);
}

TEST(ChangeRootTest, AFolderWithItsOwnShelfCopyKeepsThatCopysStates) {
    // Books on a drive with the copy the program kept there, after a reinstall: the library
    // has one book of its own, read here.
    ShelfLibrary lib;
    // This book's file stays under the old root and the copy on the drive has no entry for it; its
    // state has to survive the change.
    const BookRecord own = lib.addBook("Own", kIvo);
    lib.read(own);
    const QString drive = lib.dir.filePath("Drive/Books");
    const QByteArray tideBytes = authoredBook("Tide");
    const QByteArray ashBytes = authoredBook("Ash");
    writeFileBytes(drive + "/Ivo Brandt/Tide.fb2", tideBytes);
    writeFileBytes(drive + "/Ivo Brandt/Ash.fb2", ashBytes);
    // Three entries meet two files: Tide and Ash match by hash, while the hash of forty "c"
    // letters belongs to no file on the drive and ends up in the missing count.
    const nlohmann::ordered_json copy{
        {"kind", "lunoka-reader-shelf"},
        {"version", 1},
        {"books",
         {{{"hash", sha1(tideBytes).toStdString()},
           {"status", "reading"},
           {"last_opened_at", 1'700'000'000'000},
           {"progress", 0.7},
           {"position", R"({"b":9,"c":1})"},
           {"reading_seconds", 3600}},
          {{"hash", sha1(ashBytes).toStdString()}, {"status", "finished"}, {"progress", 1.0}},
          {{"hash", std::string(40, 'c')}, {"status", "planned"}}}},
        {"bookmarks",
         {{{"hash", sha1(tideBytes).toStdString()},
           {"excerpt", "on the drive"},
           {"created_at", 9}}}},
        {"settings", {{"fontSize", 30.0}}}};
    const QByteArray copyBytes = QByteArray::fromStdString(copy.dump(1));
    writeFileBytes(drive + "/" + kShelfCopyFileName, copyBytes);

    const FolderChangeResult changed = await(lib.service->changeRootAndBringBack(drive));
    EXPECT_EQ(changed.rescan.added, 2);
    ASSERT_TRUE(changed.restored);
    EXPECT_EQ(changed.restored->restored, 2);
    EXPECT_EQ(changed.restored->missing, 1);
    EXPECT_EQ(changed.restored->bookmarks, 1);
    EXPECT_TRUE(changed.copyProblem.isEmpty());
    const auto tide = await(lib.repo->byHash(sha1(tideBytes)));
    ASSERT_TRUE(tide);
    EXPECT_EQ(tide->status, BookStatus::reading);
    EXPECT_EQ(tide->progress, 0.7);
    EXPECT_EQ(tide->position, (ReadingPosition{9, 1}));
    EXPECT_EQ(tide->readingSeconds, 3600);
    EXPECT_EQ(await(lib.repo->bookmarks(tide->id)).size(), 1);
    EXPECT_EQ(await(lib.repo->byHash(sha1(ashBytes)))->status, BookStatus::finished);
    EXPECT_TRUE(lib.stillRead(own.id));
    // The mark and the hold on the shelf copy must be gone once the states are in, before the save
    // below rewrites that file.
    EXPECT_FALSE(await(isBringBackPending(*lib.paths)));
    EXPECT_FALSE(lib.repo->shelfCopyHeld());

    // The next automatic save keeps what the copy held, and adds the library's own book.
    ShelfBackup backup(*lib.repo, lib.paths);
    ASSERT_TRUE(await(backup.saveToLibrary()));
    const ShelfBackupData saved =
        ShelfBackup::parse(readFileBytes(drive + "/" + kShelfCopyFileName));
    // Four books are the three entries of the old copy plus Own. Three bookmarks are the one from
    // the copy and the two lib.read made.
    EXPECT_EQ(saved.books.size(), 4u);
    EXPECT_EQ(saved.bookmarks.size(), 3u);
    // Rows are picked by hash, so their order does not matter. The planned entry has no book in
    // the library and still has to be carried over, or a save would lose it.
    for (const auto& row : saved.books) {
        if (row["hash"] == sha1(tideBytes).toStdString()) {
            EXPECT_EQ(row["progress"], 0.7);
        }
        if (row["hash"] == std::string(40, 'c')) {
            EXPECT_EQ(row["status"], "planned");
        }
    }
}

TEST(ChangeRootTest, AFolderWhoseCopyCannotBeReadSaysSoAndKeepsIt) {
    ShelfLibrary lib;
    const QString drive = lib.dir.filePath("Drive");
    writeFileBytes(drive + "/Ivo Brandt/Tide.fb2", authoredBook("Tide"));
    // The text breaks off after the first key, so it is not valid JSON; the rescan itself still
    // has to succeed.
    writeFileBytes(drive + "/" + kShelfCopyFileName, "{\"kind\": \"lunoka-reader-shelf\", ");
    const FolderChangeResult changed = await(lib.service->changeRootAndBringBack(drive));
    EXPECT_EQ(changed.rescan.added, 1);
    EXPECT_FALSE(changed.restored);
    EXPECT_TRUE(changed.copyProblem.startsWith("The shelf copy in the folder couldn't be read"))
        << changed.copyProblem.toStdString();
    // The unreadable file has left its usual name, and the one remaining .json file shows that it
    // was set aside and not deleted.
    EXPECT_FALSE(QFileInfo::exists(drive + "/" + kShelfCopyFileName));
    EXPECT_EQ(QDir(drive).entryList(QStringList{"*.json"}, QDir::Files).size(), 1);
}

// A ShelfLibrary that can hold books in the fallback folder. Calling fallback() only builds the
// path; the folder comes into being when a test makes it or writes a file there.
struct FallbackLibrary : ShelfLibrary {
    using ShelfLibrary::ShelfLibrary;

    QString fallback() const { return environment->appSupportDir() + "/Library"; }
    // A book file of an earlier version in the fallback folder, with its record.
    BookRecord oldBook(const QString& relative, const QByteArray& bytes) {
        // File and record are created directly, without an import. The author is "Ivo Brandt"
        // whatever the folder is called, so "Anna Berg/Ash.fb2" gets a record that disagrees with
        // its path; the move is expected to keep the relative path and not to follow the record's
        // author.
        const QString path = fallback() + "/" + relative;
        writeFileBytes(path, bytes);
        NewBook row;
        row.path = path;
        row.format = BookFormat::fb2;
        row.title = QFileInfo(path).completeBaseName();
        row.author = "Ivo Brandt";
        row.hash = sha1(bytes);
        row.sizeBytes = bytes.size();
        return await(repo->insertBook(row));
    }
    MoveResult move() { return await(service->moveFromFallback()); }
};

TEST(MoveFromFallbackTest, NothingToMove) {
    {
        SCOPED_TRACE("no fallback folder: no rescan either");
        auto counting = std::make_shared<FailingFileOperations>();
        // The counter is shared with the hook by value, so it stays valid as long as the file
        // operations hold the hook. A rescan has to list folders, so zero listings means there was
        // none.
        auto listings = std::make_shared<int>(0);
        counting->onCall = [listings](const char* op, const QString&) {
            if (QLatin1String(op) == QLatin1String("listDirectory")) ++*listings;
        };
        FallbackLibrary lib(counting);
        lib.put("Ivo Brandt/new.fb2", bareBook("New"));
        EXPECT_EQ(lib.move(), MoveResult{});
        EXPECT_EQ(*listings, 0);
        EXPECT_TRUE(lib.books().isEmpty());
    }
    {
        SCOPED_TRACE("the fallback folder is the library root");
        FallbackLibrary lib;
        QDir().mkpath(lib.fallback());
        // The trailing slash makes the saved text differ from fallback(); the service must still
        // see that both are one folder, or it would try to move the library onto itself.
        lib.environment->setPreference("library.root", lib.fallback() + "/");
        EXPECT_EQ(lib.move(), MoveResult{});
    }
    {
        SCOPED_TRACE("an empty fallback folder: a rescan, and the root");
        FallbackLibrary lib;
        QDir().mkpath(lib.fallback());
        lib.put("Ivo Brandt/new.fb2", bareBook("New"));
        // No book moves, yet the result names the root, unlike the empty result of the cases
        // above, and the rescan adds the waiting file.
        EXPECT_EQ(lib.move(), (MoveResult{0, 0, lib.root()}));
        EXPECT_EQ(lib.books().size(), 1);
        EXPECT_TRUE(QFileInfo::exists(lib.fallback()));
    }
}

TEST(MoveFromFallbackTest, BooksMoveToTheSamePlaceUnderTheRoot) {
    FallbackLibrary lib;
    const QByteArray bytes = bareBook("Tide");
    const BookRecord book = lib.oldBook("Ivo Brandt/Tides/Tide.fb2", bytes);
    lib.read(book);
    const BookRecord taken = lib.oldBook("Anna Berg/Ash.fb2", bareBook("Ash"));
    lib.put("Anna Berg/Ash.fb2", "another program's file");
    // Files without a record: moved when their place is free, else left; the shelf copy goes.
    writeFileBytes(lib.fallback() + "/covers/abc.png", "png");
    writeFileBytes(lib.fallback() + "/Anna Berg/notes.txt", "mine");
    lib.put("Anna Berg/notes.txt", "the library's");
    writeFileBytes(lib.fallback() + "/" + kShelfCopyFileName, "{}");
    lib.put(kShelfCopyFileName, "{}");
    writeFileBytes(lib.fallback() + "/Ivo Brandt/copy.fb2.part", "in progress");

    // Two counts only the books with records; the cover picture moves as well without being
    // counted.
    EXPECT_EQ(lib.move(), (MoveResult{2, 0, lib.root()}));
    const BookRecord after = *lib.byId(book.id);
    EXPECT_EQ(after.path, lib.root() + "/Ivo Brandt/Tides/Tide.fb2");
    EXPECT_EQ(readFileBytes(after.path), bytes);
    EXPECT_TRUE(lib.stillRead(book.id));
    EXPECT_EQ(lib.byId(taken.id)->path, lib.root() + "/Anna Berg/Ash (2).fb2");
    EXPECT_EQ(readFileBytes(lib.root() + "/covers/abc.png"), "png");
    EXPECT_EQ(readFileBytes(lib.fallback() + "/Anna Berg/notes.txt"), "mine");
    EXPECT_EQ(readFileBytes(lib.root() + "/Anna Berg/notes.txt"), "the library's");
    // What remains is notes.txt, whose place was taken, and the unfinished .part file. The emptied
    // folders "covers" and "Ivo Brandt/Tides" and the fallback's shelf copy are gone.
    EXPECT_EQ(entriesBelow(lib.fallback()),
              (QStringList{"Anna Berg", "Anna Berg/notes.txt", "Ivo Brandt",
                           "Ivo Brandt/copy.fb2.part"}));
}

TEST(MoveFromFallbackTest, ACopyThatDoesNotVerifyStaysBehind) {
    auto failing = std::make_shared<FailingFileOperations>();
    FallbackLibrary lib(failing);
    const BookRecord book = lib.oldBook("Ivo Brandt/Tide.fb2", bareBook("Tide"));
    // The copy is garbled just as it is read back for checking, so it differs from the source
    // though the copying itself succeeded.
    failing->onCall = [](const char* op, const QString& path) {
        if (QLatin1String(op) == QLatin1String("readFile") && path.endsWith(".part")) {
            writeFileBytes(path, "garbled");
        }
    };
    EXPECT_EQ(lib.move(), (MoveResult{0, 1, lib.root()}));
    failing->onCall = nullptr;
    // The record is compared as a whole, not just its path; the root must not even keep an empty
    // folder made for the attempt.
    EXPECT_EQ(*lib.byId(book.id), book);
    EXPECT_TRUE(QFileInfo::exists(book.path));
    EXPECT_TRUE(entriesBelow(lib.root()).isEmpty());
}

}  // namespace
