/*
 * Exercises relocate, which gives a book a new author, series or number and moves its file to the
 * matching place under the library root. The tests follow its routes: a plain rename, a checked
 * copy with deletion of the source when a rename cannot cross drives, and a rename through a
 * passing name when only letter case differs on a file system that ignores it. Layered file
 * operations and a database trigger inject faults at single steps, and the checks then ask that
 * the book's file and record are where they were.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>

#include "library/db/database_exception.h"
#include "library/rescan_test_support.h"

using namespace rescan_test;

namespace {

const ImportDecision kIvo{"Ivo Brandt", std::nullopt, std::nullopt};
const ImportDecision kAnna{"Anna Berg", std::nullopt, std::nullopt};

// Runs one statement through a second connection to the library's database file. The ASSERT leaves
// only this helper when the file cannot be opened, and the test goes on.
void _sql(const QString& databaseFile, const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databaseFile.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << error;
    // sqlite3_exec allocates the message on failure and leaves it null on success; sqlite3_free
    // accepts both.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every later change of a book's author fails in the database.
void _refuseAuthorChanges(const ShelfLibrary& lib) {
    // The trigger is stored in the database file, so it also stops the library's own connection.
    // It fires when an UPDATE names the author column, which a relocation's record update does.
    _sql(lib.databaseFile(),
         "CREATE TRIGGER refuse BEFORE UPDATE OF author ON books "
         "BEGIN SELECT RAISE(ABORT, 'author changes refused'); END;");
}

QString _moveFailed(const QString& title, const QString& reason) {
    return "Couldn't move “" + title + "” to the new folder: " + reason +
           ". The book stayed where it was.";
}

// Files below the folder whose names end in ".part" or begin with "lnr-case-".
QStringList _temporaries(const QString& folder) {
    // The last part of the path is what counts: a leftover "lnr-case-" folder is listed, the
    // entries inside it are not unless they match themselves.
    QStringList out;
    for (const QString& e : entriesBelow(folder)) {
        const QString name = QFileInfo(e).fileName();
        if (name.endsWith(".part") || name.startsWith("lnr-case-")) out << e;
    }
    return out;
}

TEST(RelocateTest, ANewSeriesMovesTheFileAndTheKeysFollow) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBook("The First Tide", {"Ivo Brandt", QString("Tides"), 1.0});
    const BookRecord other = lib.addBook("Other", kIvo);
    lib.read(book);
    const QByteArray bytes = readFileBytes(book.path);
    const int eventsBefore = lib.events;

    // A whole index is padded and a fraction kept: 1.0 leads to "01." and 2.5 to "2.5." in the
    // file name.
    await(lib.service->relocate(book.id, {"Ivo Brandt", QString("Ebb"), 2.5}));
    const BookRecord after = *lib.byId(book.id);
    EXPECT_EQ(after.path, lib.root() + "/Ivo Brandt/Ebb/2.5. The First Tide.fb2");
    EXPECT_EQ(readFileBytes(after.path), bytes);
    EXPECT_EQ(after.series, QString("Ebb"));
    EXPECT_EQ(after.seriesIndex, 2.5);
    EXPECT_EQ(lib.events - eventsBefore, 1);
    EXPECT_TRUE(lib.stillRead(book.id));
    // The old series folder went, the author's folder with its other book stayed.
    EXPECT_FALSE(QFileInfo::exists(lib.root() + "/Ivo Brandt/Tides"));
    EXPECT_TRUE(QFileInfo::exists(other.path));
    // The lower-case text finds "Ebb", and the old series finds nothing, so what the search
    // matches was updated together with the series.
    const QList<BookRecord> found = await(lib.repo->all({QString("ebb"), std::nullopt}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, book.id);
    EXPECT_TRUE(await(lib.repo->all({QString("tides"), std::nullopt})).isEmpty());

    // No series: the number goes too.
    await(lib.service->relocate(book.id, kAnna));
    const BookRecord plain = *lib.byId(book.id);
    EXPECT_EQ(plain.path, lib.root() + "/Anna Berg/The First Tide.fb2");
    EXPECT_EQ(plain.series, std::nullopt);
    EXPECT_EQ(plain.seriesIndex, std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(lib.root() + "/Ivo Brandt/Ebb"));
}

TEST(RelocateTest, ATakenNameGetsTheNextNumberAndANumberedBookStays) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBook("Tide", kIvo);
    lib.put("Anna Berg/Tide.fb2", "another program's file");
    await(lib.service->relocate(book.id, kAnna));
    const QString numbered = lib.root() + "/Anna Berg/Tide (2).fb2";
    EXPECT_EQ(lib.byId(book.id)->path, numbered);

    // Placed again as it is: the number is its own, only the record is written.
    const int eventsBefore = lib.events;
    // The author is trimmed and the blank series counts as none, so the number 3.0 is dropped too.
    // "Tide.fb2" is still taken, and the book's own "(2)" must be accepted as its place instead of
    // leading to "(3)".
    await(lib.service->relocate(book.id, {"  Anna Berg ", QString(" "), 3.0}));
    EXPECT_EQ(lib.byId(book.id)->path, numbered);
    EXPECT_EQ(lib.byId(book.id)->seriesIndex, std::nullopt);
    EXPECT_EQ(lib.events - eventsBefore, 1);
    EXPECT_EQ(readFileBytes(lib.root() + "/Anna Berg/Tide.fb2"), "another program's file");
}

TEST(RelocateTest, AMissingBookOrFileIsReported) {
    ShelfLibrary lib;
    await(lib.service->relocate(4242, kAnna));  // no such book: nothing happens
    EXPECT_EQ(lib.events, 0);

    const BookRecord book = lib.addBook("Tide", kIvo);
    ASSERT_TRUE(QFile::remove(book.path));
    EXPECT_EQ(failureOf(lib.service->relocate(book.id, kAnna)),
              "The book file “" + book.path +
                  "” was not found: Tide. Tap “Refresh library” — I'll check the list against "
                  "the folder.");
    // A relocation that finds no file must not write the record, so the old author stays.
    EXPECT_EQ(lib.byId(book.id)->author, "Ivo Brandt");
}

TEST(RelocateTest, AMoveToAnotherDriveCopiesChecksAndDeletes) {
    // This layer makes a plain rename fail as it does between two drives, so the service has to
    // copy, read back, rename the copy and delete the source.
    auto files = std::make_shared<file_layers::CrossDeviceFileOperations>();
    ShelfLibrary lib(files);
    const BookRecord book = lib.addBook("Tide", kIvo);
    lib.read(book);
    const QByteArray bytes = readFileBytes(book.path);
    await(lib.service->relocate(book.id, kAnna));
    const BookRecord after = *lib.byId(book.id);
    EXPECT_EQ(after.path, lib.root() + "/Anna Berg/Tide.fb2");
    EXPECT_EQ(readFileBytes(after.path), bytes);
    EXPECT_FALSE(QFileInfo::exists(book.path));
    EXPECT_FALSE(QFileInfo::exists(lib.root() + "/Ivo Brandt"));
    EXPECT_TRUE(_temporaries(lib.root()).isEmpty());
    EXPECT_TRUE(lib.stillRead(book.id));
}

TEST(RelocateTest, AFailedMoveToAnotherDriveLeavesTheBookWhereItWas) {
    struct Case {
        const char* name;
        // Applied after the book is added, so the fault meets the relocation only.
        std::function<void(FailingFileOperations&, const BookRecord&)> inject;
        QString reason;
    };
    // The cases fail the copy route step by step: writing the copy, reading it back, giving it its
    // name, deleting the source. Where a case makes an operation fail without setting a code, the
    // default one is worded as a lack of storage space.
    const Case cases[] = {
        {"the copy fails",
         [](FailingFileOperations& f, const BookRecord&) {
             f.failWhen = [](const char* op, const QString&) {
                 return QLatin1String(op) == QLatin1String("copyFileDurable");
             };
         },
         "the device is out of storage space"},
        {"the copy does not match the source",
         [](FailingFileOperations& f, const BookRecord&) {
             f.onCall = [](const char* op, const QString& path) {
                 // The disk returns something else than was written.
                 if (QLatin1String(op) == QLatin1String("readFile") && path.endsWith(".part")) {
                     writeFileBytes(path, "garbled");
                 }
             };
         },
         "the copy doesn't match the original"},
        {"the copy cannot take the name",
         [](FailingFileOperations& f, const BookRecord&) {
             f.failWhen = [](const char* op, const QString& path) {
                 return QLatin1String(op) == QLatin1String("renameReplace") &&
                        path.endsWith(".part");
             };
         },
         "the device is out of storage space"},
        {"the source cannot be deleted",
         [](FailingFileOperations& f, const BookRecord& book) {
             f.code = std::errc::permission_denied;
             f.failWhen = [path = book.path](const char* op, const QString& p) {
                 return QLatin1String(op) == QLatin1String("remove") && p == path;
             };
         },
         "no access to the folder or file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto failing = std::make_shared<FailingFileOperations>(
            std::make_shared<file_layers::CrossDeviceFileOperations>());
        ShelfLibrary lib(failing);
        const BookRecord book = lib.addBook("Tide", kIvo);
        const QByteArray bytes = readFileBytes(book.path);
        c.inject(*failing, book);
        EXPECT_EQ(failureOf(lib.service->relocate(book.id, kAnna)), _moveFailed("Tide", c.reason));
        failing->failWhen = nullptr;
        failing->onCall = nullptr;
        EXPECT_EQ(*lib.byId(book.id), book);
        EXPECT_EQ(readFileBytes(book.path), bytes);
        // The folder made for the move has to go again. In the last case the copy already had its
        // final name, so undoing includes deleting that copy.
        EXPECT_FALSE(QFileInfo::exists(lib.root() + "/Anna Berg"));
        EXPECT_TRUE(_temporaries(lib.root()).isEmpty());
    }
}

TEST(RelocateTest, ANameTakenWhileMovingIsNeverOverwritten) {
    auto failing = std::make_shared<FailingFileOperations>(
        std::make_shared<file_layers::CrossDeviceFileOperations>());
    ShelfLibrary lib(failing);
    const BookRecord book = lib.addBook("Tide", kIvo);
    const QString target = lib.root() + "/Anna Berg/Tide.fb2";
    failing->onCall = [&](const char* op, const QString& path) {
        // Another program writes the name while the plain rename is tried.
        if (QLatin1String(op) == QLatin1String("renameReplace") && path == book.path) {
            writeFileBytes(target, "another program's file");
        }
    };
    EXPECT_EQ(failureOf(lib.service->relocate(book.id, kAnna)),
              _moveFailed("Tide", "the name is already taken by another file"));
    failing->onCall = nullptr;
    EXPECT_EQ(readFileBytes(target), "another program's file");
    EXPECT_EQ(lib.byId(book.id)->path, book.path);
    EXPECT_TRUE(QFileInfo::exists(book.path));
}

TEST(RelocateTest, AFailureBeforeTheReservationLeavesAnotherWritersReservation) {
    auto failing = std::make_shared<FailingFileOperations>();
    ShelfLibrary lib(failing);
    const BookRecord book = lib.addBook("Tide", kIvo);
    const QString folder = lib.root() + "/Anna Berg";
    failing->onCall = [&](const char* op, const QString& path) {
        // The hook claims the name with an empty file during the very call that then fails. The
        // relocation has made no claim of its own at that point, so its cleaning up must leave the
        // empty file alone.
        if (QLatin1String(op) == QLatin1String("createDirectories") && path == folder) {
            writeFileBytes(folder + "/Tide.fb2", {});  // claimed by a commit in between
        }
    };
    failing->failWhen = [&](const char* op, const QString& path) {
        return QLatin1String(op) == QLatin1String("createDirectories") && path == folder;
    };
    EXPECT_EQ(failureOf(lib.service->relocate(book.id, kAnna)),
              _moveFailed("Tide", "the device is out of storage space"));
    failing->failWhen = nullptr;
    failing->onCall = nullptr;
    EXPECT_TRUE(QFileInfo::exists(folder + "/Tide.fb2"));
    EXPECT_EQ(lib.byId(book.id)->path, book.path);
}

TEST(RelocateTest, AFailedRecordUpdateMovesTheFileBack) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBook("Tide", kIvo);
    const QByteArray bytes = readFileBytes(book.path);
    _refuseAuthorChanges(lib);
    bool databaseFailed = false;
    // The database error comes through as it is, not worded as a failed move, so it is caught by
    // type. The file must be back in its old place by then.
    try {
        await(lib.service->relocate(book.id, kAnna));
    } catch (const DatabaseException&) {
        databaseFailed = true;
    }
    EXPECT_TRUE(databaseFailed);
    EXPECT_EQ(readFileBytes(book.path), bytes);
    EXPECT_EQ(*lib.byId(book.id), book);
    EXPECT_FALSE(QFileInfo::exists(lib.root() + "/Anna Berg"));
}

TEST(RelocateTest, ACaseOnlyChangeWhereCaseCountsMovesTheOneFile) {
    ShelfLibrary lib;  // a temporary folder here tells letter case apart
    const ImportDecision lower{"ivo brandt", std::nullopt, std::nullopt};
    const BookRecord book = lib.addBook("Tide", lower);
    const BookRecord other = lib.addBook("Other", lower);
    lib.read(book);
    // Here the two spellings are two folders, so this is an ordinary move of one file.
    await(lib.service->relocate(book.id, kIvo));
    EXPECT_EQ(lib.byId(book.id)->path, lib.root() + "/Ivo Brandt/Tide.fb2");
    EXPECT_EQ(lib.byId(book.id)->author, "Ivo Brandt");
    EXPECT_TRUE(QFileInfo::exists(lib.root() + "/Ivo Brandt/Tide.fb2"));
    EXPECT_TRUE(lib.stillRead(book.id));
    // The folder is never renamed: the other book stays where it is.
    EXPECT_EQ(*lib.byId(other.id), other);
    EXPECT_TRUE(QFileInfo::exists(other.path));

    // The last book of the folder leaves it empty, and it goes.
    await(lib.service->relocate(other.id, kIvo));
    EXPECT_EQ(lib.byId(other.id)->path, lib.root() + "/Ivo Brandt/Other.fb2");
    EXPECT_FALSE(QFileInfo::exists(lib.root() + "/ivo brandt"));
}

// A library whose file operations treat names differing only in case as one. Two books share the
// folder "ivo brandt", one of them in a series, so renaming it affects both; the third lies
// elsewhere and must not change. The member files precedes lib because lib is built from it.
struct CaseBlindLibrary {
    std::shared_ptr<FailingFileOperations> files = std::make_shared<FailingFileOperations>(
        std::make_shared<file_layers::CaseBlindFileOperations>());
    ShelfLibrary lib{files};
    BookRecord book;
    BookRecord inSeries;
    BookRecord elsewhere;

    CaseBlindLibrary() {
        book = lib.addBook("Tide", {"ivo brandt", std::nullopt, std::nullopt});
        inSeries = lib.addBook("Ebb", {"ivo brandt", QString("Tides"), 1.0});
        elsewhere = lib.addBook("Far", kAnna);
        lib.read(book);
        // lib.read changed the stored record, so it is fetched again; a later test compares it as
        // a whole.
        book = *lib.byId(book.id);
    }
    // Lists the folder names as they are spelled on disk, which is what a change of case alters.
    QStringList rootFolders() const {
        return QDir(lib.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST(RelocateTest, ACaseOnlyChangeWhereCaseIsIgnoredRenamesInPlace) {
    CaseBlindLibrary c;
    await(c.lib.service->relocate(c.book.id, kIvo));
    EXPECT_EQ(c.rootFolders(), (QStringList{"Anna Berg", "Ivo Brandt"}));
    const BookRecord after = *c.lib.byId(c.book.id);
    EXPECT_EQ(after.path, c.lib.root() + "/Ivo Brandt/Tide.fb2");
    EXPECT_EQ(after.author, "Ivo Brandt");
    EXPECT_TRUE(c.lib.stillRead(c.book.id));
    // The other book of the renamed folder has its path rewritten, and it exists.
    const BookRecord moved = *c.lib.byId(c.inSeries.id);
    EXPECT_EQ(moved.path, c.lib.root() + "/Ivo Brandt/Tides/01. Ebb.fb2");
    EXPECT_TRUE(QFileInfo::exists(moved.path));
    // Only the path follows the folder; the author is changed for the relocated book alone.
    EXPECT_EQ(moved.author, "ivo brandt");
    EXPECT_EQ(*c.lib.byId(c.elsewhere.id), c.elsewhere);
    EXPECT_TRUE(_temporaries(c.lib.root()).isEmpty());
}

TEST(RelocateTest, AFailedCaseOnlyRenameIsUndone) {
    struct Case {
        const char* name;
        std::function<void(CaseBlindLibrary&)> inject;
        QString reason;
    };
    const Case cases[] = {
        {"a program holds a file in the folder",
         [](CaseBlindLibrary& c) {
             c.files->code = std::errc::device_or_resource_busy;
             // The flag is shared by copies of the hook and lets one rename fail. The undo goes
             // through an "lnr-case-" name too, so a hook that kept failing would block it.
             auto failed = std::make_shared<bool>(false);
             c.files->failWhen = [failed](const char* op, const QString& path) {
                 // The second step of the rename, once; its undo goes through.
                 if (*failed || QLatin1String(op) != QLatin1String("renameNoReplace") ||
                     !path.contains("lnr-case-")) {
                     return false;
                 }
                 return *failed = true;
             };
         },
         "the file is in use by another program"},
        {"the record cannot be updated", [](CaseBlindLibrary& c) { _refuseAuthorChanges(c.lib); },
         "something went wrong inside the program"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CaseBlindLibrary c;
        // In the second case it is the record that fails, and the folder must still end up under
        // its old spelling. Unlike in an ordinary move, the database error is turned into a
        // message here.
        k.inject(c);
        EXPECT_EQ(failureOf(c.lib.service->relocate(c.book.id, kIvo)),
                  "Couldn't rename the folder of “Tide”: " + k.reason +
                      ". Everything stayed as it was. Close programs that hold files in this "
                      "folder and try again.");
        c.files->failWhen = nullptr;
        // The old spelling is back, and both records, the book's and that of its neighbour in the
        // series, match what they were before.
        EXPECT_EQ(c.rootFolders(), (QStringList{"Anna Berg", "ivo brandt"}));
        EXPECT_EQ(*c.lib.byId(c.book.id), c.book);
        EXPECT_EQ(*c.lib.byId(c.inSeries.id), c.inSeries);
        EXPECT_TRUE(QFileInfo::exists(c.inSeries.path));
        EXPECT_TRUE(_temporaries(c.lib.root()).isEmpty());
    }
}

}  // namespace
