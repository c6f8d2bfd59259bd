/*
 * Imports books end to end against a library folder and database that each test gets fresh from
 * ImportLibrary. A picked book is first analysed into an ImportCandidate, then committed with an
 * ImportDecision, and afterwards the returned outcome or failure text is compared with what lies
 * in the library folder, the covers folder and the books table. Between those two steps a test may
 * change the picked file, plant a trigger in the database or arm a file fault, so the order of the
 * calls is part of what is tested. Expected texts are in English except where a test switches the
 * language, and that test switches it back.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "formats/pdf/pdf_fixtures.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/failure_texts/human_error.h"
#include "library/files/sha1_of.h"
#include "library/files/temp_name_counter.h"
#include "library/import_test_support.h"
#include "test_support.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace import_test;

namespace {

// The title that Fb2Book supplies when a test sets none, so it appears in the expected file names
// and failure texts.
const QString kTitle = QStringLiteral("The First Tide");
// The 1.0 is the place in the series; it comes back as seriesIndex and as the "01. " in front of
// the file name.
const ImportDecision kTides{"Ivo Brandt", QString("Tides"), 1.0};

// Runs a statement over a connection of its own, next to the repository's. A trigger created here
// is stored in the database file, so it also acts on the repository's later inserts. A failed
// ASSERT leaves only this helper, not the calling test.
void _sql(const QString& databaseFile, const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databaseFile.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << error;
    // SQLite allocated the message, so it has to go back through sqlite3_free; after a success it
    // is still null, which that function accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Sets the values that the tests look for again after the commit: series, number, annotation and
// the embedded 40 by 60 picture. Title and author stay at the defaults of Fb2Book.
QByteArray _book(int filler = 0) {
    Fb2Book book;
    book.series = "Tides";
    book.number = "1";
    book.annotation = "Tides come in.";
    book.cover = pictureBytes(40, 60, "PNG");
    book.filler = filler;
    return book.bytes();
}

// The reason goes in without a full stop, because the sentence around it adds one.
QString _copyFailed(const QString& root, const QString& reason) {
    return "Couldn't save “" + kTitle + "” to the library folder " + root + ": " + reason +
           ". Check that there's free space on the disk and the folder is writable.";
}

// The files below the root that are neither temporary files nor empty.
QStringList _books(const QString& root) {
    QStringList out;
    for (const QString& e : entriesBelow(root)) {
        // The entries are relative to the root, so the root is put back in front before asking
        // what kind of entry it is.
        const QFileInfo info(root + "/" + e);
        if (info.isFile()) out << e;
    }
    return out;
}

// An empty file already fails in the analysis. The commit then repeats that error word for word
// and creates nothing, not even an author folder.
TEST(ImportCommitTest, FailedCandidateFailsAtOnceWithItsText) {
    ImportLibrary lib;
    const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("Empty.fb2", {}));
    ASSERT_TRUE(c.error);
    EXPECT_EQ(lib.commitFailure(c, kTides), *c.error);
    EXPECT_TRUE(entriesBelow(lib.root()).isEmpty());
    EXPECT_EQ(await(lib.repo->bookCount()), 0);
}

// The same book goes in from memory and from disk, and both ways must end in the same record, file
// and cover.
TEST(ImportCommitTest, CopiesRecordsAndMakesTheCover) {
    for (const bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "picked from disk" : "handed over in memory");
        ImportLibrary lib;
        const QByteArray bytes = _book();
        PickedBook picked = PickedBook::fromBytes("Tide.FB2", bytes);
        if (onDisk) {
            writeFileBytes(lib.dir.filePath("picked/Tide.FB2"), bytes);
            picked = PickedBook::fromPath("Tide.FB2", lib.dir.filePath("picked/Tide.FB2"));
        }
        const ImportCandidate c = lib.analyzeOne(picked);
        ASSERT_FALSE(c.error);
        // Counted after the analysis, so that the difference further down holds only what the
        // commit itself sent: one event for one added book.
        const int eventsBefore = lib.events;
        const ImportOutcome outcome = lib.commit(c, kTides);
        EXPECT_EQ(outcome.result, ImportResult::added);
        const BookRecord& r = outcome.book;
        // Built from the decision and the title: author folder, series folder, then the number
        // padded to two digits. The picked name gives only its extension, in lower case: Tide.FB2
        // ends in .fb2.
        const QString path = lib.root() + "/Ivo Brandt/Tides/01. The First Tide.fb2";
        EXPECT_EQ(r.path, path);
        EXPECT_EQ(readFileBytes(path), bytes);
        EXPECT_EQ(r.format, BookFormat::fb2);
        EXPECT_EQ(r.title, kTitle);
        EXPECT_EQ(r.author, "Ivo Brandt");
        EXPECT_EQ(r.series, QString("Tides"));
        EXPECT_EQ(r.seriesIndex, 1.0);
        EXPECT_EQ(r.sizeBytes, bytes.size());
        EXPECT_EQ(r.hash, sha1Now(bytes));
        EXPECT_EQ(r.annotation, QString("Tides come in."));
        EXPECT_EQ(r.status, BookStatus::unread);
        // The cover is named after the hash of the book's content, so neither title nor author
        // plays a part in it.
        EXPECT_EQ(r.coverThumbPath, lib.covers() + "/" + r.hash + ".png");
        EXPECT_EQ(readFileBytes(*r.coverThumbPath), pictureBytes(40, 60, "PNG"));
        // What the commit returned must equal what the database gives back for that id, not just
        // resemble the decision.
        EXPECT_EQ(await(lib.repo->byId(r.id)), r);
        EXPECT_EQ(lib.events - eventsBefore, 1);
        // The full listing is compared, so a temporary file left next to the book would fail here
        // too.
        EXPECT_EQ(entriesBelow(lib.root()),
                  (QStringList{"Ivo Brandt", "Ivo Brandt/Tides",
                               "Ivo Brandt/Tides/01. The First Tide.fb2"}));
        EXPECT_EQ(entriesBelow(lib.covers()), QStringList{r.hash + ".png"});
    }
}

// The content decides what counts as a duplicate. The second commit names another author, yet it
// returns the first record unchanged and adds no second file.
TEST(ImportCommitTest, SameContentTwiceIsADuplicate) {
    ImportLibrary lib;
    const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("Tide.fb2", _book()));
    const ImportOutcome first = lib.commit(c, kTides);
    const ImportOutcome second = lib.commit(c, ImportDecision{"Someone Else"});
    EXPECT_EQ(second.result, ImportResult::duplicate);
    EXPECT_EQ(second.book, first.book);
    EXPECT_EQ(_books(lib.root()), QStringList{"Ivo Brandt/Tides/01. The First Tide.fb2"});
}

TEST(ImportCommitTest, BlankAuthorGoesToThePlaceholderFolder) {
    ImportLibrary lib;
    Fb2Book book;
    // With no author in the book, the placeholder serves both as the folder name and as the author
    // in the record. As no series is given either, the file lies directly in the author folder and
    // has no number in front.
    book.authors = {};
    const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("tide.fb2", book.bytes()));
    const ImportOutcome outcome = lib.commit(c);
    EXPECT_EQ(outcome.book.path, lib.root() + "/Unknown author/The First Tide.fb2");
    EXPECT_EQ(outcome.book.author, "Unknown author");
}

// A name counts as taken if the file system or the database knows it. The first alternative is "
// (2)"; there is no " (1)".
TEST(ImportCommitTest, TakenNamesGetTheNextNumber) {
    const QString rel = "/Ivo Brandt/Tides/01. The First Tide.fb2";
    struct Case {
        const char* what;
        std::function<void(ImportLibrary&)> take;
    };
    const Case cases[] = {
        {"a file", [&](ImportLibrary& lib) { writeFileBytes(lib.root() + rel, "another book"); }},
        {"a folder", [&](ImportLibrary& lib) { QDir().mkpath(lib.root() + rel); }},
        {"a record whose file is gone",
         [&](ImportLibrary& lib) {
             // Only the table knows this path, so looking at the disk alone would give it out
             // again. The made-up hash of 40 times "f" keeps the record from passing for a
             // duplicate of the book being added.
             NewBook gone;
             gone.path = lib.root() + rel;
             gone.title = "Gone";
             gone.author = "Ivo Brandt";
             gone.hash = QString(40, u'f');
             await(lib.repo->insertBook(gone));
         }},
        {"an empty reservation of another writer",
         [&](ImportLibrary& lib) { writeFileBytes(lib.root() + rel, {}); }},
    };
    // Every case needs its own library: with a shared one the names taken earlier would push the
    // number past 2, and the same book would be a duplicate.
    for (const Case& c : cases) {
        ImportLibrary lib;
        c.take(lib);
        const ImportCandidate candidate = lib.analyzeOne(PickedBook::fromBytes("t.fb2", _book()));
        const ImportOutcome outcome = lib.commit(candidate, kTides);
        EXPECT_EQ(outcome.book.path, lib.root() + "/Ivo Brandt/Tides/01. The First Tide (2).fb2")
            << c.what;
    }
}

TEST(ImportCommitTest, NoFreeNameLeavesNothingBehind) {
    ImportLibrary lib;
    const QString folder = lib.root() + "/Ivo Brandt/Tides";
    QDir().mkpath(folder);
    writeFileBytes(folder + "/01. The First Tide.fb2", "taken");
    // Together with the plain name this takes 9,998 names: the plain one and the numbers 2 to
    // 9,998. The commit has to give up at that point instead of searching on.
    for (int n = 2; n <= 9'998; ++n) {
        writeFileBytes(folder + QString("/01. The First Tide (%1).fb2").arg(n), "taken");
    }
    // Listed after the folder is filled, so the comparison at the end shows any extra entry,
    // temporary ones included.
    const QStringList before = entriesBelow(lib.root());
    const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("t.fb2", _book()));
    EXPECT_EQ(lib.commitFailure(c, kTides),
              _copyFailed(lib.root(), "couldn't find a free name for the book file"));
    EXPECT_EQ(entriesBelow(lib.root()), before);
    EXPECT_EQ(await(lib.repo->bookCount()), 0);
}

TEST(ImportCommitTest, FileChangedSinceAnalysisIsRefused) {
    // A change of length would show in the file size alone. The run with the same size makes sure
    // that the content is compared as well.
    for (const bool sameSize : {false, true}) {
        ImportLibrary lib;
        const QString picked = lib.dir.filePath("picked/t.fb2");
        QByteArray bytes = _book();
        writeFileBytes(picked, bytes);
        const ImportCandidate c = lib.analyzeOne(PickedBook::fromPath("t.fb2", picked));
        ASSERT_FALSE(c.error);
        if (sameSize) {
            // Replaces one byte in place, so the length stays as it was at the analysis.
            bytes[bytes.size() - 3] = 'X';
        } else {
            bytes += "<!-- more -->";
        }
        writeFileBytes(picked, bytes);
        // A whole sentence of its own: no advice about free space or the library folder.
        EXPECT_EQ(lib.commitFailure(c, kTides),
                  QString("Couldn't add “The First Tide”: the file changed after it was checked. "
                          "Add it again."))
            << sameSize;
        EXPECT_TRUE(entriesBelow(lib.root()).isEmpty()) << sameSize;
        EXPECT_EQ(await(lib.repo->bookCount()), 0);
        EXPECT_TRUE(entriesBelow(lib.covers()).isEmpty());
    }
}

// When the record can't be stored, the commit takes back what it had already put on disk. For a
// new author both folders go; where the author folder already held a book, that folder and the
// book stay.
TEST(ImportCommitTest, RecordFailureRemovesCopyCoverAndEmptyFolders) {
    for (const bool authorHadBooks : {false, true}) {
        SCOPED_TRACE(authorHadBooks ? "author folder with books" : "new author");
        ImportLibrary lib;
        // A trigger can only be created on a table that exists, so the repository is used once
        // before the statement runs.
        await(lib.repo->bookCount());
        _sql(lib.databaseFile(),
             "CREATE TRIGGER full BEFORE INSERT ON books BEGIN "
             "SELECT RAISE(ABORT, 'database or disk is full'); END");
        if (authorHadBooks) writeFileBytes(lib.root() + "/Ivo Brandt/Other.fb2", "other");
        // Taken before the commit and after the other book is written, so it is exactly the state
        // that the undo has to restore.
        const QStringList before = entriesBelow(lib.root());
        const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("t.fb2", _book()));
        // A statement that fails inside the database is no fault of the disk's.
        EXPECT_EQ(lib.commitFailure(c, kTides),
                  "Couldn't add “" + kTitle +
                      "” to the library list: something went wrong inside the program.");
        EXPECT_EQ(entriesBelow(lib.root()), before);
        EXPECT_TRUE(entriesBelow(lib.covers()).isEmpty());
        EXPECT_EQ(await(lib.repo->all()).size(), 0);
    }
}

// The insert succeeds and only reading the row back fails, so the commit reports a failure
// although the record exists. Removing the copy then would leave a record that points at nothing,
// which is why file and cover must stay.
TEST(ImportCommitTest, RecordThatCannotBeReadBackKeepsItsFile) {
    ImportLibrary lib;
    await(lib.repo->bookCount());
    // The row is stored, but reading it fails.
    _sql(lib.databaseFile(),
         "CREATE TRIGGER spoil AFTER INSERT ON books BEGIN "
         "UPDATE books SET added_at = 'soon' WHERE id = NEW.id; END");
    const QByteArray bytes = _book();
    const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("t.fb2", bytes));
    const QString failure = lib.commitFailure(c, kTides);
    // Only the start of the text is fixed here; the reason after the colon is left open.
    EXPECT_TRUE(failure.startsWith("Couldn't add “" + kTitle + "” to the library list: "))
        << failure.toStdString();
    const QString path = lib.root() + "/Ivo Brandt/Tides/01. The First Tide.fb2";
    EXPECT_EQ(readFileBytes(path), bytes);
    EXPECT_EQ(entriesBelow(lib.covers()), QStringList{c.hash + ".png"});
    // Puts a readable number back into the single row, which shows that the record was there all
    // along and belongs to the kept file.
    _sql(lib.databaseFile(), "UPDATE books SET added_at = 1");
    const auto record = await(lib.repo->byPath(path));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->hash, c.hash);
}

// A PDF without a cover is still added. Each failed attempt is counted in a file named after the
// book's hash in the covers folder, and the count outlives the record.
TEST(ImportCommitTest, PdfWithoutCoverCountsItsFailures) {
    // The first page cannot be rendered.
    ImportLibrary lib(nullptr, [](CoverRequest) -> QCoro::Task<std::optional<QString>> {
        // An empty result stands for a page that gave no picture; it is not an exception, so the
        // commit goes on.
        co_return std::nullopt;
    });
    const QByteArray pdf = pdf_fixtures::writerPdf(1);
    const ImportCandidate c = lib.analyzeOne(PickedBook::fromBytes("Broken.pdf", pdf));
    ASSERT_FALSE(c.error);
    const QString counter = lib.covers() + "/" + c.hash + ".nocover";
    // The first commit leaves "1" in the counter file and the second raises it to "2", because
    // nothing in between touches that file.
    for (const char* expected : {"1", "2"}) {
        const ImportOutcome outcome = lib.commit(c, ImportDecision{"Ivo Brandt"});
        EXPECT_EQ(outcome.result, ImportResult::added);
        EXPECT_FALSE(outcome.book.coverThumbPath);
        EXPECT_EQ(readFileBytes(counter), QByteArray(expected));
        // Without this the second round would find the hash in the table and report a duplicate
        // instead of an added book.
        await(lib.repo->deleteBook(outcome.book.id));
        QFile::remove(outcome.book.path);
    }
}

// Faults at every file operation of a commit, once or from some call on: the commit either
// succeeds consistently or fails with the text of the first failure, and what stays behind is
// gone after the clean-up.
TEST(ImportCommitTest, FileFaultsAtEveryStepAreUndone) {
    // The loops combine one fault or a lasting one, a book from disk or from memory, and a
    // database that accepts or refuses the record.
    for (const bool onwards : {false, true}) {
        for (const bool onDisk : {false, true}) {
            for (const bool recordFails : {false, true}) {
                // The number of file operations isn't written down anywhere; n grows until a
                // commit ends before reaching it. If a commit without faults makes 12 calls, the
                // rounds 1 to 12 each meet a fault and round 13 meets none, which ends the loop.
                for (int n = 1;; ++n) {
                    SCOPED_TRACE(testing::Message()
                                 << "onwards " << onwards << " disk " << onDisk << " record fails "
                                 << recordFails << " call " << n);
                    auto files = std::make_shared<FailingFileOperations>();
                    ImportLibrary lib(files);
                    const QByteArray bytes = _book(50);
                    // The author folder exists beforehand, so an undo that removed too much would
                    // show as a difference from the listing taken next.
                    writeFileBytes(lib.root() + "/Ivo Brandt/Other.fb2", "other");
                    const QStringList before = entriesBelow(lib.root());
                    const QString picked = lib.dir.filePath("picked/t.fb2");
                    writeFileBytes(picked, bytes);
                    const ImportCandidate c =
                        lib.analyzeOne(onDisk ? PickedBook::fromPath("t.fb2", picked)
                                              : PickedBook::fromBytes("t.fb2", bytes));
                    if (recordFails) {
                        _sql(lib.databaseFile(),
                             "CREATE TRIGGER full BEFORE INSERT ON books BEGIN "
                             "SELECT RAISE(ABORT, 'database or disk is full'); END");
                    }
                    // Reset right before the commit, so that calls made during the analysis don't
                    // shift the count.
                    files->calls = 0;
                    files->failAt = n;
                    files->failOnwards = onwards;
                    // A fault while looking for the free name reaches the caller unchanged,
                    // before anything is written.
                    bool passedOn = false;
                    QString failure;
                    try {
                        failure = lib.commitFailure(c, kTides);
                    } catch (const FileSystemException&) {
                        passedOn = true;
                    }
                    // Read before anything else can add to the count. It tells whether the fault
                    // was reached at all in this round.
                    const bool injected = files->calls >= n;
                    files->failAt = 0;

                    const QString copyFailure =
                        _copyFailed(lib.root(), "the device is out of storage space");
                    const QString recordFailure = "Couldn't add “" + kTitle +
                                                  "” to the library list: something went wrong "
                                                  "inside the program.";
                    // One of three endings: an exception passed on, a success, or a failure text.
                    // Each has its own rule for what the table and the folders may hold.
                    if (passedOn) {
                        EXPECT_EQ(entriesBelow(lib.root()), before);
                        EXPECT_EQ(await(lib.repo->bookCount()), 0);
                    } else if (failure.isEmpty()) {
                        // The trigger refuses every insert, so a success would mean that a book
                        // was reported as added without a record.
                        ASSERT_FALSE(recordFails);
                        const auto record = await(lib.repo->byHash(c.hash));
                        ASSERT_TRUE(record);
                        EXPECT_EQ(readFileBytes(record->path), bytes);
                        // A fault while making the cover may cost the cover but not the book. If
                        // the record names one, the picture must be complete.
                        if (record->coverThumbPath) {
                            EXPECT_EQ(readFileBytes(*record->coverThumbPath),
                                      pictureBytes(40, 60, "PNG"));
                        }
                    } else {
                        EXPECT_TRUE(failure == copyFailure || failure == recordFailure)
                            << failure.toStdString();
                        EXPECT_EQ(await(lib.repo->bookCount()), 0);
                        // The cover made while copying goes with the copy.
                        if (!onwards && failure == copyFailure) {
                            EXPECT_TRUE(entriesBelow(lib.covers()).isEmpty());
                        }
                    }
                    // A single fault is undone by the commit itself; with every later call
                    // failing, the clean-up at the next start removes what is left.
                    if (onwards) {
                        // A second service on the same repository and paths plays the next start
                        // of the program. It isn't given the failing file operations, so its
                        // clean-up can do its work.
                        ImportService next(*lib.repo, lib.paths);
                        await(next.cleanUpLeftovers());
                    }
                    QStringList left = entriesBelow(lib.root());
                    if (!failure.isEmpty() || passedOn) {
                        // A copy whose undo could not run stays only as a complete book file
                        // without a record; an emptied series folder may remain.
                        left.removeAll("Ivo Brandt/Tides");
                        left.removeAll("Ivo Brandt/Tides/01. The First Tide.fb2");
                        EXPECT_EQ(left, before);
                        // Lists the root afresh, since the entries that may remain were taken out
                        // of the other list. Temporary names are not allowed even among those.
                        for (const QString& e : entriesBelow(lib.root())) {
                            EXPECT_FALSE(isTemporaryName(QFileInfo(e).fileName()))
                                << e.toStdString();
                        }
                        const QString final =
                            lib.root() + "/Ivo Brandt/Tides/01. The First Tide.fb2";
                        // The final name must never hold half a book: whatever stands there has to
                        // match the source byte for byte.
                        if (QFileInfo::exists(final)) {
                            EXPECT_EQ(readFileBytes(final), bytes);
                            // Only when the undo itself met a fault.
                            EXPECT_TRUE(onwards || failure == recordFailure);
                        }
                    }
                    // Placed after the checks, so the round without a fault is checked like the
                    // others.
                    if (!injected) break;
                }
            }
        }
    }
}

}  // namespace

namespace {

// Titles and authors too long for names counted in characters: Linux allows 255 bytes a name,
// and a temporary name made of the final one plus a suffix went past it.
TEST(ImportCommitTest, LongCyrillicAndChineseNamesAreAdded) {
    // 213 characters, but 381 bytes in UTF-8, where a Cyrillic letter takes two.
    const QString russian =
        QString("Очень длинное название книги о войне и мире, о любви и о судьбах людей ")
            .repeated(3);
    // 217 characters of three bytes each, 651 bytes in all. The author below is too long as well,
    // with 140 characters and 400 bytes, so the folder name needs shortening too.
    const QString chinese =
        QString("战争与和平是列夫托尔斯泰创作的长篇小说描写了俄国社会的广阔画面").repeated(7);
    const QString chineseAuthor = QString("列夫·尼古拉耶维奇·托尔斯泰").repeated(10);
    struct Case {
        const char* name;
        QString title, author;
    };
    const Case cases[] = {{"russian", russian, "Лев Николаевич Толстой"},
                          {"chinese", chinese, chineseAuthor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportLibrary lib;
        // The second round wants the same shortened name again, so room for the " (2)" has to be
        // found within the limits.
        for (int copy = 0; copy < 2; ++copy) {
            Fb2Book book;
            book.title = c.title;
            book.authors = {c.author};
            // The long title serves as the series too, which puts the series folder to the same
            // test.
            book.series = c.title;
            book.number = "3";
            book.annotation = QString::number(copy);  // another content: numbered the second time
            const ImportCandidate candidate =
                lib.analyzeOne(PickedBook::fromBytes("long.fb2", book.bytes()));
            ASSERT_FALSE(candidate.error);
            const QString failure = lib.commitFailure(candidate, candidate.suggested());
            EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        }
        const QList<BookRecord> books = await(lib.repo->all());
        ASSERT_EQ(books.size(), 2);
        // Either record may come first, as the order of the list doesn't matter here. The number
        // must survive the shortening, or both books would claim one path.
        EXPECT_TRUE(books[1].path.endsWith(" (2).fb2") || books[0].path.endsWith(" (2).fb2"));
        for (const BookRecord& b : books) {
            EXPECT_TRUE(QFileInfo(b.path).isFile());
            // Skips the root and the slash after it; only the author folder, the series folder and
            // the file name are made by the import.
            for (const QString& part : b.path.mid(lib.root().size() + 1).split(u'/')) {
                // Both limits are needed. At 120 characters a Cyrillic name has about 240 bytes
                // and fits, while a Chinese one would have 360, so there the bytes decide.
                EXPECT_LE(part.toUtf8().size(), 255) << part.toStdString();
                EXPECT_LE(part.size(), 120) << part.toStdString();
            }
        }
    }
}

// An RTF title of lone surrogate halves ("\\u55296?"): each is written to the file system as
// U+FFFD, three bytes, and the name still fits.
TEST(ImportCommitTest, ATitleOfLoneSurrogateHalvesIsAdded) {
    ImportLibrary lib;
    // 55296 is 0xD800, the first half of a surrogate pair, and the "?" is what readers without
    // Unicode show instead. A hundred halves at three bytes each make 300 bytes, more than one
    // name may have.
    const QByteArray rtf = "{\\rtf1\\ansi{\\info{\\title Lone " +
                           QByteArray("\\u55296?").repeated(100) + "}}Some text.\\par}";
    const ImportCandidate candidate = lib.analyzeOne(PickedBook::fromBytes("lone.rtf", rtf));
    ASSERT_FALSE(candidate.error);
    // Makes sure the halves got through the analysis; if they had been replaced there, the rest of
    // the test would prove nothing.
    ASSERT_TRUE(candidate.meta.title.contains(QChar(0xD800)));
    const QString failure = lib.commitFailure(candidate, candidate.suggested());
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QList<BookRecord> books = await(lib.repo->all());
    ASSERT_EQ(books.size(), 1);
    // The record names the file as it was written.
    EXPECT_TRUE(QFileInfo(books[0].path).isFile()) << books[0].path.toStdString();
    // Measures the name in the bytes handed to the file system, the form in which the limit
    // applies.
    for (const QString& part : books[0].path.mid(lib.root().size() + 1).split(u'/'))
        EXPECT_LE(QFile::encodeName(part).size(), 255) << part.toStdString();
}

// A picked file that went away, or turned into something that is no file, before the copy:
// the analysis' words, not a complaint about the library folder.
TEST(ImportCommitTest, ASourceThatCannotBeReadGetsTheAnalysisText) {
    struct Case {
        const char* name;
        // Runs between analysis and commit, so the candidate itself is in order and only the
        // source has changed.
        std::function<void(const QString&)> spoil;
        QString reason;
    };
    std::vector<Case> cases = {
        {"gone", [](const QString& path) { QFile::remove(path); },
         "the file can't be read — it may have been moved, or there's no access to it"},
    };
#ifdef Q_OS_UNIX
    // Opening a pipe for reading waits until someone writes to it. The commit therefore has to
    // look at the kind of file first, or this case would hang.
    cases.push_back({"a pipe now",
                     [](const QString& path) {
                         // The name has to be free, because mkfifo fails on one that exists.
                         QFile::remove(path);
                         ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                     },
                     "this isn't an ordinary file but a device, a pipe or a folder, so I didn't "
                     "read it"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportLibrary lib;
        const QString picked = lib.dir.filePath("picked/t.fb2");
        writeFileBytes(picked, _book());
        const ImportCandidate candidate = lib.analyzeOne(PickedBook::fromPath("t.fb2", picked));
        ASSERT_FALSE(candidate.error);
        c.spoil(picked);
        // The text names the picked file and not the library folder, since the fault lies with the
        // source.
        EXPECT_EQ(lib.commitFailure(candidate, kTides),
                  "Couldn't open the file t.fb2: " + c.reason);
        EXPECT_TRUE(entriesBelow(lib.root()).isEmpty());
        EXPECT_TRUE(entriesBelow(lib.covers()).isEmpty());
    }
}

// The reasons inside the failure texts come from the catalogue in the user's language, never
// as the system's English words.
TEST(ImportCommitTest, FailureReasonsAreWordedInTheUsersLanguage) {
    struct Case {
        Language language;
        // The error that the failing write reports. The last case has no wording of its own and
        // gets the general sentence about reading or writing the file.
        std::errc code;
        QString reason;
    };
    const Case cases[] = {
        {Language::ru, std::errc::no_space_on_device, "на устройстве закончилось место"},
        {Language::de, std::errc::permission_denied, "kein Zugriff auf den Ordner oder die Datei"},
        {Language::ru, std::errc::filename_too_long, "я не смог прочитать или записать файл"},
    };
    for (const Case& c : cases) {
        // Set before the commit, because the failure text is put together in the language current
        // at that moment.
        testing_support::useLanguage(c.language);
        auto files = std::make_shared<FailingFileOperations>();
        ImportLibrary lib(files);
        const ImportCandidate candidate = lib.analyzeOne(PickedBook::fromBytes("t.fb2", _book()));
        files->code = c.code;
        // Picks the failing operation by its name instead of by a count, so the fault always hits
        // the write of the copy, whatever calls come before it.
        files->failWhen = [](const char* op, const QString&) {
            return QLatin1String(op) == QLatin1String("writeFileDurable");
        };
        const QString failure = lib.commitFailure(candidate, kTides);
        files->failWhen = nullptr;
        // Built from the same catalogue as the real text. The exception made here carries "x" as
        // its path, so the two can only match if that detail stays out of the text.
        const QString expected =
            msg::bookCopyFailed(L10n::current(), kTitle, lib.root(),
                                humanError(std::make_exception_ptr(FileSystemException(
                                    "write", "x", std::make_error_code(c.code)))));
        EXPECT_EQ(failure, expected);
        // The comparison above would also pass if both sides fell back to the same wrong wording,
        // so the words of the reason are checked literally too.
        EXPECT_TRUE(failure.contains(c.reason)) << failure.toStdString();
        for (const char* english : {"No space", "Permission", "File name too long"}) {
            EXPECT_FALSE(failure.contains(QLatin1String(english))) << failure.toStdString();
        }
    }
    // The language is shared by the whole test program, and the other tests expect English texts.
    testing_support::useLanguage(Language::en);
}

}  // namespace
