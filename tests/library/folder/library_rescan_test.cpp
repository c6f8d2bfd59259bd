#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <filesystem>

#include "library/rescan_test_support.h"

using namespace rescan_test;

namespace {

const ImportDecision kTides{"Ivo Brandt", QString("Tides"), 1.0};
const ImportDecision kIvo{"Ivo Brandt", std::nullopt, std::nullopt};

// A PDF of one page with the title in its information dictionary.
QByteArray _pdf(const QString& title) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), title);
    painter.end();
    return pdf;
}

// A cover maker that counts its calls and never makes a thumbnail.
struct NoCovers {
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    CoverMaker maker() const {
        auto counter = calls;
        return [counter](CoverRequest) -> QCoro::Task<std::optional<QString>> {
            ++*counter;
            co_return std::nullopt;
        };
    }
};

// Counts the calls of each operation, so a test can see what a rescan read.
struct Counted {
    std::shared_ptr<FailingFileOperations> files = std::make_shared<FailingFileOperations>();
    std::shared_ptr<QHash<QString, int>> counts = std::make_shared<QHash<QString, int>>();
    Counted() {
        auto c = counts;
        files->onCall = [c](const char* operation, const QString&) {
            ++(*c)[QString::fromLatin1(operation)];
        };
    }
    int operator[](const char* operation) const {
        return counts->value(QString::fromLatin1(operation));
    }
};

TEST(RescanTest, NewFilesTakeAuthorAndSeriesFromMetadataOrFolders) {
    struct Case {
        const char* relative;
        QByteArray bytes;
        QString author;
        std::optional<QString> series;
        std::optional<double> index;
        QString title;
    };
    Fb2Book withSeries;
    withSeries.title = "Sea Glass";
    withSeries.authors = {"Anna Berg"};
    withSeries.series = "Sea";
    withSeries.number = "3";
    Fb2Book placeholderSeries;
    placeholderSeries.title = "Deep";
    placeholderSeries.authors = {"unknown."};
    placeholderSeries.series = "Неизвестно";
    placeholderSeries.number = "4";
    Fb2Book untitled;
    untitled.title = "  ";
    untitled.authors.clear();
    const Case cases[] = {
        // Folders name what the metadata does not; the number comes only with its series.
        {"Ivo Brandt/Tides/x.fb2", bareBook("X"), "Ivo Brandt", QString("Tides"), {}, "X"},
        {"Unknown author/Tides/y.fb2", bareBook("Y"), "Unknown author", QString("Tides"), {}, "Y"},
        {"A/B/C/w.fb2", placeholderSeries.bytes(), "A", QString("B"), {}, "Deep"},
        // A file directly in the root without an author gets the placeholder.
        {"z.fb2", bareBook("Z"), "Unknown author", {}, {}, "Z"},
        // Metadata wins over the folders.
        {"Folder/Other/s.fb2", withSeries.bytes(), "Anna Berg", QString("Sea"), 3.0, "Sea Glass"},
        // A blank title comes from the file name.
        {"Lone/My.Book.fb2", untitled.bytes(), "Lone", {}, {}, "My.Book"},
    };
    ShelfLibrary lib;
    for (const Case& c : cases) lib.put(c.relative, c.bytes);
    const RescanResult result = lib.rescan();
    EXPECT_EQ(result, (RescanResult{int(std::size(cases)), 0, 0, 0, 0}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const auto book = await(lib.repo->byPath(lib.root() + "/" + c.relative));
        ASSERT_TRUE(book);
        EXPECT_EQ(book->author, c.author);
        EXPECT_EQ(book->series, c.series);
        EXPECT_EQ(book->seriesIndex, c.index);
        EXPECT_EQ(book->title, c.title);
        EXPECT_EQ(book->hash, sha1(c.bytes));
        EXPECT_EQ(book->sizeBytes, c.bytes.size());
    }
    // A second rescan finds nothing new.
    EXPECT_EQ(lib.rescan(), RescanResult{});
}

TEST(RescanTest, WhatIsNoNewBookIsNeverAdded) {
    ShelfLibrary lib;
    lib.put("Ivo Brandt/x.fb2.part", bareBook("Part"));                  // a copy in progress
    lib.put(".hidden.fb2", bareBook("Hidden"));                          // hidden file
    lib.put("Ivo Brandt/.trash/old.fb2", bareBook("Trash"));             // inside a hidden folder
    lib.put(kShelfCopyFileName, "{\"kind\": \"lunoka-reader-shelf\"}");  // the shelf copy
    lib.put("Ivo Brandt/empty.fb2", {});                                 // a reservation
    lib.put("Ivo Brandt/data.bin", QByteArray("\x00\x01\x02 binary", 10));
    lib.put("Ivo Brandt/README", "plain words");
    EXPECT_EQ(lib.rescan(), RescanResult{});
    EXPECT_TRUE(lib.books().isEmpty());
}

TEST(RescanTest, ACopyInProgressIsOnlyTheProgramsOwnLowerCasePart) {
    ShelfLibrary lib;
    // Letter case counts: X.fb2.PART is no copy in progress, and its content is an FB2 book.
    lib.put("Ivo Brandt/X.fb2.PART", bareBook("Upper"));
    EXPECT_EQ(lib.rescan().added, 1);
}

TEST(RescanTest, AFileMovedByHandIsRelinkedWithItsState) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBook("The First Tide", kTides);
    lib.addBook("Second", kIvo);
    lib.read(book);
    const QString moved = lib.root() + "/Elsewhere/deep/tide.fb2";
    QDir().mkpath(QFileInfo(moved).path());
    ASSERT_TRUE(QFile::rename(book.path, moved));

    EXPECT_EQ(lib.rescan(), (RescanResult{0, 0, 1, 0, 0}));
    const BookRecord after = *lib.byId(book.id);
    EXPECT_EQ(after.path, moved);
    EXPECT_EQ(after.author, "Ivo Brandt");  // stays as stored
    EXPECT_EQ(after.series, QString("Tides"));
    EXPECT_EQ(after.coverThumbPath, book.coverThumbPath);
    EXPECT_TRUE(lib.stillRead(book.id));
}

TEST(RescanTest, AVanishedBookGoesWithItsThumbnailButStaysInTheShelfCopy) {
    ShelfLibrary lib;
    Fb2Book covered;
    covered.title = "Covered";
    covered.cover = pictureBytes(30, 40, "PNG");
    const BookRecord gone = lib.addBytes(covered.bytes(), kIvo);
    const BookRecord kept = lib.addBook("Kept", kIvo);
    ASSERT_TRUE(gone.coverThumbPath);
    lib.read(gone);
    ShelfBackup backup(*lib.repo, lib.paths);
    ASSERT_TRUE(await(backup.saveToLibrary()));

    ASSERT_TRUE(QFile::remove(gone.path));
    EXPECT_EQ(lib.rescan(), (RescanResult{0, 1, 0, 0, 0}));
    EXPECT_FALSE(lib.byId(gone.id));
    EXPECT_TRUE(await(lib.repo->bookmarks(gone.id)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(*gone.coverThumbPath));
    EXPECT_TRUE(lib.byId(kept.id));

    // Not a deletion by the user: the copy keeps the book's row, so its state comes back.
    EXPECT_TRUE(lib.repo->deletedHashes().isEmpty());
    ASSERT_TRUE(await(backup.saveToLibrary()));
    const ShelfBackupData saved =
        ShelfBackup::parse(readFileBytes(lib.root() + "/" + kShelfCopyFileName));
    ASSERT_EQ(saved.books.size(), 2u);
    EXPECT_EQ(saved.books[1]["hash"], gone.hash.toStdString());
    EXPECT_EQ(saved.bookmarks.size(), 2u);

    // A deletion through the program drops it.
    await(lib.service->deleteBook(kept.id, false));
    EXPECT_TRUE(lib.repo->deletedHashes().contains(kept.hash));
}

TEST(RescanTest, AThumbnailAnotherRecordUsesStays) {
    ShelfLibrary lib;
    const QString cover = lib.covers() + "/shared.png";
    writeFileBytes(cover, pictureBytes(10, 10, "PNG"));
    const QByteArray bytes = bareBook("Twin");
    NewBook row;
    row.format = BookFormat::fb2;
    row.title = "Twin";
    row.author = "Ivo Brandt";
    row.hash = sha1(bytes);
    row.sizeBytes = bytes.size();
    row.coverThumbPath = cover;
    row.path = lib.put("Ivo Brandt/Twin.fb2", bytes);
    await(lib.repo->insertBook(row));
    row.path = lib.root() + "/Ivo Brandt/Twin (2).fb2";  // never there
    await(lib.repo->insertBook(row));

    EXPECT_EQ(lib.rescan().removed, 1);
    EXPECT_TRUE(QFileInfo::exists(cover));
}

TEST(RescanTest, ASecondCopyIsSkipped) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBook("Tide", kIvo);
    lib.put("Copies/tide.fb2", readFileBytes(book.path));
    EXPECT_EQ(lib.rescan(), (RescanResult{0, 0, 0, 0, 1}));
    EXPECT_EQ(lib.books().size(), 1);
}

TEST(RescanTest, AFolderThatLooksUnpluggedLosesNothing) {
    struct Case {
        const char* name;
        std::function<void(ShelfLibrary&)> change;
        RescanResult expected;
    };
    const Case cases[] = {
        {"the folder is gone",
         [](ShelfLibrary& l) { QDir(l.root()).removeRecursively(); },
         {0, 0, 0, 2, 0}},
        {"every book file deleted by hand",
         [](ShelfLibrary& l) {
             for (const BookRecord& b : l.books()) QFile::remove(b.path);
         },
         {0, 0, 0, 2, 0}},
        {"every book file deleted and a new one added",
         [](ShelfLibrary& l) {
             for (const BookRecord& b : l.books()) QFile::remove(b.path);
             l.put("New/new.fb2", bareBook("New"));
         },
         {1, 0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShelfLibrary lib;
        const BookRecord a = lib.addBook("A", kIvo);
        lib.read(a);
        lib.addBook("B", kTides);
        c.change(lib);
        EXPECT_EQ(lib.rescan(), c.expected);
        EXPECT_TRUE(lib.stillRead(a.id));
        EXPECT_EQ(lib.books().size(), 2 + c.expected.added);
    }
}

TEST(RescanTest, AFolderThatFailsDuringTheWalkLosesNothing) {
    struct Case {
        const char* name;
        std::function<void(FailingFileOperations&, const QString& root)> inject;
    };
    const Case cases[] = {
        {"the root vanishes in the middle of the walk",
         [](FailingFileOperations& files, const QString& root) {
             auto listings = std::make_shared<int>(0);
             files.onCall = [root, listings](const char* op, const QString&) {
                 if (QLatin1String(op) != QLatin1String("listDirectory")) return;
                 // After the root and its first folder: unplugged.
                 if (++*listings == 3) QDir().rename(root, root + "-away");
             };
         }},
        {"a subfolder cannot be read",
         [](FailingFileOperations& files, const QString& root) {
             files.code = std::errc::permission_denied;
             files.failWhen = [root](const char* op, const QString& path) {
                 return QLatin1String(op) == QLatin1String("listDirectory") &&
                        path == root + "/Ivo Brandt";
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto files = std::make_shared<FailingFileOperations>();
        ShelfLibrary lib(files);
        const BookRecord early = lib.addBook("Early", ImportDecision{"Anna Berg", {}, {}});
        const BookRecord gone = lib.addBook("Gone", kIvo);
        lib.addBook("Late", ImportDecision{"Zed", {}, {}});
        lib.read(gone);
        ASSERT_TRUE(QFile::remove(gone.path));
        // A moved book met before the failure is relinked; nothing is deleted.
        const QString moved = lib.root() + "/Anna Berg/early moved.fb2";
        ASSERT_TRUE(QFile::rename(early.path, moved));
        c.inject(*files, lib.root());

        const RescanResult result = lib.rescan();
        EXPECT_EQ(result.removed, 0);
        EXPECT_EQ(result.unavailable, 1 + (result.moved == 1 ? 0 : 1));
        EXPECT_TRUE(lib.stillRead(gone.id));
        EXPECT_EQ(lib.books().size(), 3);
        if (QLatin1String(c.name).startsWith(QLatin1String("a subfolder"))) {
            EXPECT_EQ(result.moved, 1);
            EXPECT_EQ(lib.byId(early.id)->path, moved);
        }
    }
}

TEST(RescanTest, AnUnreadableFolderOnDiskLosesNothing) {
    if (testing_support::isSuperUser()) GTEST_SKIP() << "permissions do not block reading for root";
    ShelfLibrary lib;
    const BookRecord gone = lib.addBook("Gone", kIvo);
    const BookRecord locked = lib.addBook("Locked", ImportDecision{"Zed", {}, {}});
    ASSERT_TRUE(QFile::remove(gone.path));
    const QString folder = lib.root() + "/Zed";
    namespace fs = std::filesystem;
    fs::permissions(folder.toStdString(), fs::perms::none);
    const RescanResult result = lib.rescan();
    fs::permissions(folder.toStdString(), fs::perms::owner_all);
    EXPECT_EQ(result.removed, 0);
    // The locked book's file cannot be looked at: it counts as unavailable too.
    EXPECT_EQ(result.unavailable, 2);
    EXPECT_TRUE(lib.byId(gone.id));
    EXPECT_TRUE(lib.byId(locked.id));
}

TEST(RescanTest, ARecordOutsideTheRootIsNeverDeletedAndFollowsItsContentIn) {
    ShelfLibrary lib;
    const BookRecord old = lib.addBook("Old Root", kIvo);
    lib.read(old);
    const QByteArray bytes = readFileBytes(old.path);
    lib.addBook("Stays", kIvo);
    // The library moves on; the old folder's drive is gone.
    const QString newRoot = lib.dir.filePath("Elsewhere/Library");
    RescanResult changed = await(lib.service->changeRoot(newRoot));
    QDir(lib.root()).removeRecursively();
    EXPECT_EQ(changed.removed, 0);
    EXPECT_EQ(lib.rescan(), (RescanResult{0, 0, 0, 2, 0}));

    writeFileBytes(newRoot + "/Found/old.fb2", bytes);
    EXPECT_EQ(lib.rescan(), (RescanResult{0, 0, 1, 1, 0}));
    EXPECT_EQ(lib.byId(old.id)->path, newRoot + "/Found/old.fb2");
    EXPECT_TRUE(lib.stillRead(old.id));
}

TEST(RescanTest, APdfWhoseCoverFailedIsTriedOnceMore) {
    NoCovers covers;
    ShelfLibrary lib(nullptr, covers.maker());
    const BookRecord pdf = lib.addBytes(_pdf("Chart"), kIvo, "chart.pdf");
    ASSERT_EQ(pdf.format, BookFormat::pdf);
    const QString counter = lib.covers() + "/" + pdf.hash + ".nocover";
    EXPECT_EQ(readFileBytes(counter), "1");
    EXPECT_EQ(*covers.calls, 1);

    lib.rescan();
    EXPECT_EQ(*covers.calls, 2);
    EXPECT_EQ(readFileBytes(counter), "2");
    lib.rescan();
    EXPECT_EQ(*covers.calls, 2);  // two attempts over all
}

TEST(RescanTest, APdfFoundByTheScanGetsItsFirstAttemptThere) {
    NoCovers covers;
    ShelfLibrary lib(nullptr, covers.maker());
    lib.put("Ivo Brandt/chart.pdf", _pdf("Chart"));
    EXPECT_EQ(lib.rescan().added, 1);
    EXPECT_EQ(*covers.calls, 1);
    lib.rescan();
    EXPECT_EQ(*covers.calls, 2);
    lib.rescan();
    EXPECT_EQ(*covers.calls, 2);
}

TEST(RescanTest, NothingNewReadsNoBookContent) {
    Counted counted;
    ShelfLibrary lib(counted.files);
    for (const char* title : {"A", "B", "C"}) lib.addBook(title, kTides);
    counted.counts->clear();
    EXPECT_EQ(lib.rescan(), RescanResult{});
    EXPECT_EQ(counted["readHead"], 0);
    EXPECT_EQ(counted["readFile"], 0);

    // A new book: one head, then the whole file once.
    lib.put("New/new.fb2", bareBook("New"));
    lib.put("New/notes.bin", "no book here");
    counted.counts->clear();
    EXPECT_EQ(lib.rescan().added, 1);
    EXPECT_EQ(counted["readHead"], 2);
    EXPECT_EQ(counted["readFile"], 1);
}

// Letter case of paths counts as the file system counts it.
TEST(RescanTest, ANameDifferingOnlyInCaseIsAnotherFileWhereCaseCounts) {
    ShelfLibrary lib;  // a temporary folder here tells letter case apart
    const BookRecord book = lib.addBook("Tide", ImportDecision{"ivo brandt", {}, {}});
    lib.read(book);
    QDir(lib.root()).rename("ivo brandt", "Ivo Brandt");
    EXPECT_EQ(lib.rescan(), (RescanResult{0, 0, 1, 0, 0}));
    EXPECT_EQ(lib.byId(book.id)->path, lib.root() + "/Ivo Brandt/Tide.fb2");
    EXPECT_TRUE(lib.stillRead(book.id));
}

TEST(RescanTest, TheSameFileUnderAnotherCaseIsKnownWhereCaseIsIgnored) {
    auto files = std::make_shared<file_layers::CaseBlindFileOperations>();
    ShelfLibrary lib(files);
    const BookRecord book = lib.addBook("Tide", ImportDecision{"ivo brandt", {}, {}});
    QDir(lib.root()).rename("ivo brandt", "IVO BRANDT");
    EXPECT_EQ(lib.rescan(), RescanResult{});
    EXPECT_EQ(lib.books().size(), 1);
    EXPECT_EQ(lib.byId(book.id)->path, book.path);
}

// A book removed from the list only keeps its file in the folder, and no later rescan brings
// it back as a new book: not after a restart, not when the file was moved or copied by hand,
// not in another library folder. Adding it again makes it a book of the list once more.
TEST(RescanTest, ABookRemovedFromTheListStaysOutUntilAddedAgain) {
    Counted counted;
    ShelfLibrary lib(counted.files);
    const BookRecord book = lib.addBook("The First Tide", kTides);
    const BookRecord other = lib.addBook("Second", kIvo);
    lib.read(book);
    await(lib.service->deleteBook(book.id, false));
    ASSERT_TRUE(QFileInfo::exists(book.path));
    EXPECT_EQ(await(lib.repo->removedBooks()),
              (QList<RemovedBook>{RemovedBook{book.hash, book.path, book.sizeBytes}}));

    // Its file, as it was, is not even read.
    counted.counts->clear();
    EXPECT_EQ(lib.rescan(), RescanResult{});
    EXPECT_EQ(counted["readHead"], 0);
    EXPECT_EQ(counted["readFile"], 0);
    // Kept in the database: a new start (the database opened again) does not forget it.
    await(lib.repo->close());
    EXPECT_EQ(lib.rescan(), RescanResult{});
    // Moved, and copied, by hand.
    const QString moved = lib.root() + "/Elsewhere/tide.fb2";
    QDir().mkpath(QFileInfo(moved).path());
    ASSERT_TRUE(QFile::rename(book.path, moved));
    QDir().mkpath(lib.root() + "/Copies");
    ASSERT_TRUE(QFile::copy(moved, lib.root() + "/Copies/tide.fb2"));
    EXPECT_EQ(lib.rescan(), RescanResult{});
    ASSERT_EQ(lib.books().size(), 1);
    EXPECT_EQ(lib.books().front().id, other.id);
    // Another library folder that holds the file.
    const QString otherRoot = lib.dir.filePath("Other library");
    QDir().mkpath(otherRoot);
    ASSERT_TRUE(QFile::copy(moved, otherRoot + "/tide.fb2"));
    EXPECT_EQ(await(lib.service->changeRoot(otherRoot)).added, 0);
    await(lib.service->changeRoot(lib.root()));

    // Added again: a book of the list, found by later rescans as any other.
    const ImportCandidate again = lib.analyzeOne(PickedBook::fromPath("tide.fb2", moved));
    ASSERT_FALSE(again.error);
    EXPECT_FALSE(again.existingId);
    const ImportOutcome outcome = lib.commit(again, kTides);
    EXPECT_EQ(outcome.result, ImportResult::added);
    EXPECT_TRUE(await(lib.repo->removedBooks()).isEmpty());
    EXPECT_EQ(lib.rescan(), (RescanResult{0, 0, 0, 0, 2}));
    EXPECT_EQ(lib.books().size(), 2);

    // Deleted together with its file, a book leaves nothing to keep out.
    await(lib.service->deleteBook(outcome.book.id, true));
    EXPECT_TRUE(await(lib.repo->removedBooks()).isEmpty());
}

// A file whose content changed at the removed book's place is another book, and is added.
TEST(RescanTest, AnotherFileAtARemovedBooksPlaceIsAdded) {
    ShelfLibrary lib;
    const BookRecord book = lib.addBook("Tide", kIvo);
    await(lib.service->deleteBook(book.id, false));
    writeFileBytes(book.path, authoredBook("A different, longer book"));
    EXPECT_EQ(lib.rescan().added, 1);
    ASSERT_EQ(lib.books().size(), 1);
    EXPECT_EQ(lib.books().front().title, "A different, longer book");
}

}  // namespace

TEST(RescanTest, ManyNewBooksComeInAFewWrites) {
    ShelfLibrary lib;
    constexpr int kBooks = 450;
    for (int i = 0; i < kBooks; ++i)
        lib.put(QStringLiteral("Ivo Brandt/Book %1.fb2").arg(i),
                bareBook(QStringLiteral("Book %1").arg(i)));
    lib.events = 0;
    const RescanResult result = lib.rescan();
    EXPECT_EQ(result.added, kBooks);
    EXPECT_EQ(lib.books().size(), kBooks);
    EXPECT_LE(lib.events, 3);
    // Found again, nothing is new.
    EXPECT_EQ(lib.rescan(), RescanResult{});
}
