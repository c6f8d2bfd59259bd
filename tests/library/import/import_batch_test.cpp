// The commit of many books (ImportService::commitBooks): each book ends as its own commit
// would have ended, one after another, while a batch's rows are one transaction.
#include "library/import/import_batch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <algorithm>
#include <numeric>

#include "library/files/temp_name_counter.h"
#include "library/import_test_support.h"

using namespace import_test;

namespace {

// The tests vary filler to give books of one title and author different bytes, so that two of them
// want the same file name without being the same content.
QByteArray _fb2(const QString& title, const QString& author, int filler = 0,
                const QByteArray& cover = {}) {
    Fb2Book book;
    book.title = title;
    book.authors = {author};
    book.filler = filler;
    book.cover = cover;
    return book.bytes();
}

// How a library came out of adding books: each book's end, the files and the rows, with the
// library's own folders written as <root> and <dir>, so two libraries compare.
struct Added {
    // One text for each picked book, in the order of the pick. This list is not sorted, so a swap
    // of two results shows as a difference.
    QStringList ends;
    // Paths relative to the library's root, with folders listed as entries of their own.
    QStringList files;
    QStringList covers;
    QStringList rows;
    bool operator==(const Added&) const = default;
};

// GoogleTest prints a value through its stream operator, so a failed comparison shows the four
// lists as text. It has to stay in the namespace of Added to be found.
std::ostream& operator<<(std::ostream& out, const Added& a) {
    return out << "ends: " << a.ends.join(" | ").toStdString()
               << "\nfiles: " << a.files.join(" | ").toStdString()
               << "\ncovers: " << a.covers.join(" | ").toStdString()
               << "\nrows: " << a.rows.join(" | ").toStdString();
}

// The root is replaced first: where it lies below dir, the other order would rewrite its beginning
// and the root would no longer be found.
QString _within(const ImportLibrary& lib, QString text) {
    return text.replace(lib.root(), "<root>").replace(lib.dir.path(), "<dir>");
}

// Exactly one of outcome and failure has to be set: without a failure the outcome is dereferenced
// unchecked.
QString _end(const ImportLibrary& lib, const std::optional<ImportOutcome>& outcome,
             const std::exception_ptr& failure) {
    if (failure) {
        try {
            // An exception_ptr gives access to its exception only by throwing it again. The two
            // prefixes keep the type in the text, so a failure that turns from a LibraryException
            // into another exception differs even with equal wording.
            std::rethrow_exception(failure);
        } catch (const LibraryException& e) {
            return "failed: " + _within(lib, e.message());
        } catch (const std::exception& e) {
            return QString("failed otherwise: ") + e.what();
        }
    }
    // The result's number is the index here, so the order of these words must follow the
    // enumerators of ImportResult. A new enumerator needs a word too, or the read runs past the
    // array.
    const char* kinds[] = {"added", "duplicate", "restored"};
    const BookRecord& b = outcome->book;
    // Gives for example "added <root>/Brandt Ivo/Tide.fb2 +cover". The cover's own path is
    // compared through the rows.
    return QString("%1 %2%3").arg(kinds[int(outcome->result)], _within(lib, b.path),
                                  b.coverThumbPath ? " +cover" : "");
}

Added _outcome(const ImportLibrary& lib, const QStringList& ends) {
    Added added;
    added.ends = ends;
    added.files = entriesBelow(lib.root());
    // A temporary name differs from run to run: only that one is there counts.
    for (QString& f : added.files)
        if (isTemporaryName(QFileInfo(f).fileName())) f = QFileInfo(f).path() + "/<temporary>";
    // Cover names are compared as they are, so both ways of adding must arrive at the same names.
    added.covers = entriesBelow(lib.covers());
    // Read as stored: a row the program cannot read is listed too.
    sqlite3* db = nullptr;
    // A separate connection reads the table, so the listing does not depend on how the repository
    // turns rows into records. SQLite takes the file name as UTF-8.
    EXPECT_EQ(sqlite3_open(lib.databaseFile().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // The two coalesce calls turn NULL into '-', which keeps a missing series or cover apart from
    // an empty text.
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT title, author, coalesce(series, '-'), path, hash, "
                                 "coalesce(cover_thumb_path, '-') FROM books",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    // The statement stays null when preparing it failed. The expectation above has then reported
    // it, and the loop is skipped.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList values;
        // Six is the number of columns selected above; both must change together, as must the
        // places in the text below.
        for (int i = 0; i < 6; ++i)
            values.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
        // One arg call with all six values fills the places in a single pass, so a title
        // containing "%2" is not taken for a place. Eight characters of the hash are enough to
        // tell the rows apart and keep the output readable.
        added.rows.append(QString("%1 by %2 in %3 at %4 (%5) cover %6")
                              .arg(values[0], values[1], values[2], _within(lib, values[3]),
                                   values[4].left(8), _within(lib, values[5])));
    }
    // The statement goes before the connection: sqlite3_close refuses with SQLITE_BUSY while a
    // statement is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // The query names no order, so the rows are sorted to make the comparison independent of the
    // order SQLite returns them in.
    added.rows.sort();
    return added;
}

// The cases are filled by position, so the order of these members matters, and a nullptr stands
// for a step that is left out. The members are functions because each case runs twice, and each
// run needs its own files, rows and file layer.
struct Case {
    const char* what;
    // The books picked, from the library's folder when they are to lie on disk.
    std::function<QList<PickedBook>(ImportLibrary&)> books;
    // What the library holds before the analysis.
    std::function<void(ImportLibrary&)> before = nullptr;
    // What changes between the analysis and the commits.
    std::function<void(ImportLibrary&)> between = nullptr;
    // The file layer (the real one when none).
    std::function<std::shared_ptr<FileOperations>()> files = nullptr;
};

// Adds the books of the case to a new library, one commit after another or all together.
Added _add(const Case& c, bool together) {
    // The file layer is made anew for each library, so no call count or fault carries over from
    // one run to the other.
    ImportLibrary lib(c.files ? c.files() : nullptr);
    if (c.before) c.before(lib);
    // The whole pick is analysed before the first commit in both ways. What an earlier book
    // changes in the library is therefore first met at commit time, by the single commits as well
    // as by the batch.
    const QList<ImportCandidate> candidates = lib.analyze(c.books(lib));
    if (c.between) c.between(lib);
    QStringList ends;
    if (together) {
        QList<qsizetype> placed;
        const QList<CommitEnd> done = lib.commitBooks(candidates, &placed);
        EXPECT_EQ(done.size(), candidates.size());
        for (const CommitEnd& end : done) ends.append(_end(lib, end.outcome, end.failure));
        // For four candidates this is 0, 1, 2, 3. The cases with failing books run through here
        // too, so a book that fails must be told like one that is added.
        QList<qsizetype> inOrder(candidates.size());
        std::iota(inOrder.begin(), inOrder.end(), qsizetype(0));
        EXPECT_EQ(placed, inOrder) << "each book is told once, in order";
    } else {
        for (const ImportCandidate& candidate : candidates) {
            std::optional<ImportOutcome> outcome;
            std::exception_ptr failure;
            // The exception is kept and not passed on, so the books after a failed one are still
            // committed, as they are in a batch.
            try {
                outcome = lib.commit(candidate, candidate.suggested());
            } catch (...) {
                failure = std::current_exception();
            }
            ends.append(_end(lib, outcome, failure));
        }
    }
    return _outcome(lib, ends);
}

// The book refers to the path, so a case can still change or remove the file after the analysis.
PickedBook _onDisk(ImportLibrary& lib, const QString& name, const QByteArray& bytes) {
    const QString path = lib.dir.filePath("picked/" + name);
    writeFileBytes(path, bytes);
    return PickedBook::fromPath(name, path);
}

// The cases do not spell out the expected result: the run with single commits supplies it, and the
// batch has to match it in ends, files, covers and rows.
TEST(ImportBatchTest, EachBookEndsAsItsOwnCommitWould) {
    const QByteArray tide = _fb2("Tide", "Ivo Brandt");
    // Same title and author as tide but other bytes: it competes for tide's file name and is no
    // duplicate of it.
    const QByteArray tide2 = _fb2("Tide", "Ivo Brandt", 3);
    const QByteArray ash = _fb2("Ash", "Ivo Brandt");
    const QByteArray stone = _fb2("Stone", "Mara Holm", 1, pictureBytes(30, 40, "PNG"));
    const std::vector<Case> cases = {
        {"new books, two of one title and place, one with a cover, one from disk",
         [&](ImportLibrary& lib) -> QList<PickedBook> {
             return {PickedBook::fromBytes("t.fb2", tide), _onDisk(lib, "t2.fb2", tide2),
                     PickedBook::fromBytes("a.fb2", ash), PickedBook::fromBytes("s.fb2", stone)};
         }},
        {"names taken by a file, a folder, a record whose file is gone and a reservation",
         [&](ImportLibrary&) -> QList<PickedBook> {
             return {PickedBook::fromBytes("t.fb2", tide), PickedBook::fromBytes("t2.fb2", tide2),
                     PickedBook::fromBytes("a.fb2", ash), PickedBook::fromBytes("s.fb2", stone)};
         },
         [&](ImportLibrary& lib) {
             // This takes Tide.fb2, Tide (2).fb2 and Tide (3).fb2 in three different ways, so the
             // first name of that row held by nothing is Tide (4).fb2. The third is held by a
             // record alone, which a look at the disk would not show.
             writeFileBytes(lib.root() + "/Brandt Ivo/Tide.fb2", "another book");
             QDir().mkpath(lib.root() + "/Brandt Ivo/Tide (2).fb2");
             NewBook gone;
             gone.path = lib.root() + "/Brandt Ivo/Tide (3).fb2";
             gone.title = "Gone";
             gone.author = "Ivo Brandt";
             gone.hash = QString(40, u'f');
             await(lib.repo->insertBook(gone));
             // An empty file under the book's own name plays the reservation.
             writeFileBytes(lib.root() + "/Brandt Ivo/Ash.fb2", {});
         }},
        {"a whole file of a content behind the name an earlier book takes is adopted",
         [&](ImportLibrary&) -> QList<PickedBook> {
             return {PickedBook::fromBytes("t.fb2", tide), PickedBook::fromBytes("t2.fb2", tide2)};
         },
         [&](ImportLibrary& lib) {
             // The first book takes Tide.fb2, so the second moves on to Tide (2).fb2 and finds its
             // own bytes already there.
             writeFileBytes(lib.root() + "/Brandt Ivo/Tide (2).fb2", tide2);
         }},
        {"the same content twice, and a book the library has",
         [&](ImportLibrary&) -> QList<PickedBook> {
             // The third book has the first one's bytes under another name, and neither is in the
             // library at the analysis. The batch must notice a duplicate of a book it is itself
             // adding.
             return {PickedBook::fromBytes("t.fb2", tide), PickedBook::fromBytes("a.fb2", ash),
                     PickedBook::fromBytes("copy of t.fb2", tide)};
         },
         [&](ImportLibrary& lib) {
             lib.commit(lib.analyzeOne(PickedBook::fromBytes("a.fb2", ash)));
         }},
        {"a book whose file has gone between new ones, and a file that is no book",
         [&](ImportLibrary&) -> QList<PickedBook> {
             return {PickedBook::fromBytes("t.fb2", tide), PickedBook::fromBytes("empty.fb2", {}),
                     PickedBook::fromBytes("a.fb2", ash), PickedBook::fromBytes("s.fb2", stone)};
         },
         [&](ImportLibrary& lib) {
             const ImportOutcome added =
                 lib.commit(lib.analyzeOne(PickedBook::fromBytes("a.fb2", ash)));
             // Only the file goes and the record stays, so the same bytes picked again meet a
             // known book without a file.
             QFile::remove(added.book.path);
         }},
        {"the row of one book fails",
         [&](ImportLibrary&) -> QList<PickedBook> {
             return {PickedBook::fromBytes("t.fb2", tide), PickedBook::fromBytes("a.fb2", ash),
                     PickedBook::fromBytes("s.fb2", stone)};
         },
         nullptr,
         [&](ImportLibrary& lib) {
             // The trigger comes after the analysis, so only the commits meet it. RAISE(ABORT)
             // undoes the one statement and leaves the transaction open, so in a batch the rows
             // before and after Ash can still be stored.
             library_test::runSql(
                 lib.databaseFile(),
                 "CREATE TRIGGER full BEFORE INSERT ON books WHEN NEW.title = "
                 "'Ash' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
         }},
        {"the row of one book is stored but cannot be read back",
         [&](ImportLibrary&) -> QList<PickedBook> {
             return {PickedBook::fromBytes("t.fb2", tide), PickedBook::fromBytes("s.fb2", stone)};
         },
         nullptr,
         [&](ImportLibrary& lib) {
             // The insert itself succeeds and the trigger then puts a text into added_at that is
             // no time. The query in _outcome does not select that column, so the stored row still
             // appears in the comparison.
             library_test::runSql(lib.databaseFile(),
                                  "CREATE TRIGGER spoil AFTER INSERT ON books WHEN NEW.title = "
                                  "'Stone' BEGIN UPDATE books SET added_at = 'soon' WHERE id = "
                                  "NEW.id; END");
         }},
        {"every row fails",
         [&](ImportLibrary&) -> QList<PickedBook> {
             return {PickedBook::fromBytes("t.fb2", tide), PickedBook::fromBytes("s.fb2", stone)};
         },
         nullptr,
         [&](ImportLibrary& lib) {
             library_test::runSql(lib.databaseFile(),
                                  "CREATE TRIGGER full BEFORE INSERT ON books BEGIN "
                                  "SELECT RAISE(ABORT, 'database or disk is full'); END");
         }},
        {"a picked file changed since the analysis, another gone",
         [&](ImportLibrary& lib) -> QList<PickedBook> {
             return {_onDisk(lib, "t.fb2", tide), _onDisk(lib, "a.fb2", ash),
                     _onDisk(lib, "s.fb2", stone)};
         },
         nullptr,
         [&](ImportLibrary& lib) {
             // The added bytes make the file differ from what was analysed. The book between the
             // changed and the missing one is left alone and shows whether its neighbours'
             // failures touch it.
             writeFileBytes(lib.dir.filePath("picked/t.fb2"), tide + "<!-- more -->");
             QFile::remove(lib.dir.filePath("picked/s.fb2"));
         }},
        {"the copy of one book fails",
         [&](ImportLibrary&) -> QList<PickedBook> {
             return {PickedBook::fromBytes("t.fb2", tide), PickedBook::fromBytes("s.fb2", stone),
                     PickedBook::fromBytes("a.fb2", ash)};
         },
         nullptr, nullptr,
         [] {
             auto files = std::make_shared<FailingFileOperations>();
             // The fault is chosen by the author's folder in the path and not by a call number, so
             // it hits the same book even if the two ways make their file calls in a different
             // order.
             files->failWhen = [](const char* op, const QString& path) {
                 return QLatin1String(op) == QLatin1String("writeFileDurable") &&
                        path.contains("Holm");
             };
             return files;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Added oneByOne = _add(c, false);
        const Added together = _add(c, true);
        EXPECT_EQ(together, oneByOne);
        // Two empty results would compare equal, so this makes sure that the case added or refused
        // something.
        EXPECT_FALSE(together.ends.isEmpty());
    }
}

// A row whose failure takes the batch's whole transaction back (SQLite does so on a full disk or
// an I/O error; a trigger's RAISE(ROLLBACK) here): the books before it are not added either.
// Every book fails as its own commit fails when its row is taken back, and what the batch placed
// is gone: the library is as it was, and no change is told.
TEST(ImportBatchTest, ATransactionTakenBackFailsEveryBookAndLeavesNothing) {
    const QStringList titles = {"Tide", "Ash", "Stone"};
    const auto picked = [&](ImportLibrary&) {
        QList<PickedBook> books;
        for (const QString& title : titles) {
            // The covers are there so that thumbnails have to be taken back as well as book files.
            books.append(PickedBook::fromBytes(
                title + ".fb2", _fb2(title, "Ivo Brandt", 1, pictureBytes(20, 30, "PNG"))));
        }
        return books;
    };
    const auto before = [](ImportLibrary& lib) {
        // A foreign file in the folder the books go to: the undo must leave it, and with it the
        // folder.
        writeFileBytes(lib.root() + "/Brandt Ivo/Other.fb2", "other");
    };
    const auto takeBack = [](const char* when) {
        // The returned function keeps only the pointer to the condition, so the text must outlive
        // it, as the literals passed here do. RAISE(ROLLBACK) ends the whole transaction, where
        // RAISE(ABORT) would undo one statement.
        return [when](ImportLibrary& lib) {
            library_test::runSql(lib.databaseFile(),
                                 (std::string("CREATE TRIGGER full BEFORE INSERT ON books ") +
                                  when + " BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END")
                                     .c_str());
        };
    };
    // Ash is the second of three, so one row is already inserted and one is still to come when the
    // transaction is lost.
    const Added together = _add(Case{"the second row takes the batch back", picked, before,
                                     takeBack("WHEN NEW.title = 'Ash'")},
                                true);
    // Single commits have a transaction each, so the condition on Ash would fail only that book.
    // Without a condition each of the three loses its own transaction, which is the result the
    // batch has to equal.
    const Added eachTakenBack =
        _add(Case{"every row is taken back", picked, before, takeBack("")}, false);
    EXPECT_EQ(together, eachTakenBack);
    ASSERT_EQ(together.ends.size(), titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // Each failure must name its own book, although it was the row of Ash that ended the
        // transaction for all three.
        EXPECT_TRUE(together.ends[i].startsWith("failed: Couldn't add “" + titles[i] + "”"))
            << together.ends[i].toStdString();
    }
    EXPECT_TRUE(together.rows.isEmpty());
    EXPECT_TRUE(together.covers.isEmpty());
    EXPECT_EQ(together.files, (QStringList{"Brandt Ivo", "Brandt Ivo/Other.fb2"}));

    ImportLibrary lib;
    const QList<ImportCandidate> candidates = lib.analyze(picked(lib));
    takeBack("WHEN NEW.title = 'Ash'")(lib);
    // Counted after the analysis, so only events of the commit can make a difference.
    const int events = lib.events;
    lib.commitBooks(candidates);
    // The repository is drained before the counts are compared, so that an event still on its way
    // would not be missed.
    library_test::drain(*lib.repo);
    EXPECT_EQ(lib.events, events);
}

// The rows of a batch are one transaction with one change event; a long add is cut into
// batches, each book told in its turn.
TEST(ImportBatchTest, ABatchIsOneEventAndALongAddSeveral) {
    struct Size {
        int books;
        int events;
    };
    // Five books fit into one batch. One book more than kMaxBooks gives a full batch and a second
    // one with a single book, hence two events.
    for (const Size size : {Size{5, 1}, Size{int(ImportBatch::kMaxBooks) + 1, 2}}) {
        SCOPED_TRACE(size.books);
        ImportLibrary lib;
        QList<PickedBook> books;
        for (int i = 0; i < size.books; ++i) {
            // The titles differ throughout, so no book is a duplicate. Authors repeat after seven:
            // Book 0 and Book 7 are both by Author 0, so the long add also puts several books
            // under one author.
            books.append(PickedBook::fromBytes(
                QString("b%1.fb2").arg(i),
                _fb2(QString("Book %1").arg(i), QString("Author %1").arg(i % 7))));
        }
        const QList<ImportCandidate> candidates = lib.analyze(books);
        const int before = lib.events;
        QList<qsizetype> placed;
        const QList<CommitEnd> ends = lib.commitBooks(candidates, &placed);
        EXPECT_EQ(lib.events - before, size.events);
        ASSERT_EQ(ends.size(), size.books);
        for (const CommitEnd& end : ends) {
            // Stops the test before a missing outcome is dereferenced below.
            ASSERT_TRUE(end.outcome);
            EXPECT_EQ(end.outcome->result, ImportResult::added);
            EXPECT_TRUE(QFileInfo(end.outcome->book.path).isFile());
        }
        EXPECT_EQ(placed.size(), size.books);
        // The indices must go on rising across the batches: a second batch that began again at 0
        // would break the order.
        EXPECT_TRUE(std::is_sorted(placed.begin(), placed.end()));
        EXPECT_EQ(await(lib.repo->bookCount()), size.books);
        for (const QString& e : entriesBelow(lib.root()))
            EXPECT_FALSE(isTemporaryName(QFileInfo(e).fileName())) << e.toStdString();
    }
}

// Faults at every file operation of a batch, once or from some call on: each book either is
// added whole or fails with the text of its commit's failure, and what stays behind is gone
// after the clean-up.
TEST(ImportBatchTest, FileFaultsAtEveryStepAreUndone) {
    // Two books share a title, so the run also covers the faults met while a second name is
    // sought.
    const QString titles[] = {"Tide", "Tide", "Ash"};
    for (const bool onwards : {false, true}) {
        // There is no fixed number of steps: n grows until a commit makes fewer than n file calls.
        // With k calls, the run for n = k + 1 meets no fault, passes the same checks and ends the
        // loop.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "onwards " << onwards << " call " << n);
            auto files = std::make_shared<FailingFileOperations>();
            ImportLibrary lib(files);
            writeFileBytes(lib.root() + "/Brandt Ivo/Other.fb2", "other");
            const QStringList before = entriesBelow(lib.root());
            QList<PickedBook> books;
            QList<QByteArray> bytes;
            for (int i = 0; i < 3; ++i) {
                bytes.append(_fb2(titles[i], "Ivo Brandt", 10 + i, pictureBytes(20, 30, "PNG")));
                // The second book comes from disk and the others from memory, so the faults reach
                // both kinds of source.
                books.append(i == 1 ? _onDisk(lib, "b1.fb2", bytes[i])
                                    : PickedBook::fromBytes(QString("b%1.fb2").arg(i), bytes[i]));
            }
            const QList<ImportCandidate> candidates = lib.analyze(books);
            // The count starts after the set-up and the analysis, so n counts the calls of the
            // commit alone.
            files->calls = 0;
            files->failAt = n;
            files->failOnwards = onwards;
            const QList<CommitEnd> ends = lib.commitBooks(candidates);
            // Read straight after the commit, before later file work could raise the count and
            // keep the loop going.
            const bool injected = files->calls >= n;
            files->failAt = 0;

            ASSERT_EQ(ends.size(), 3);
            QStringList kept = before;
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                if (ends[i].outcome) {
                    const BookRecord& r = ends[i].outcome->book;
                    EXPECT_EQ(ends[i].outcome->result, ImportResult::added);
                    EXPECT_EQ(readFileBytes(r.path), bytes[i]);
                    // The record returned must equal the one stored, not merely exist.
                    EXPECT_EQ(await(lib.repo->byPath(r.path)), r);
                    // Cuts off the root and the slash after it, leaving "Brandt Ivo/Tide.fb2", the
                    // form in which entriesBelow lists it.
                    kept.append(r.path.mid(lib.root().size() + 1));
                    continue;
                }
                ASSERT_TRUE(ends[i].failure);
                try {
                    std::rethrow_exception(ends[i].failure);
                } catch (const LibraryException& e) {
                    const QString title = "“" + titles[i] + "”";
                    EXPECT_TRUE(e.message().startsWith("Couldn't save " + title) ||
                                e.message().startsWith("Couldn't add " + title))
                        << e.message().toStdString();
                } catch (const FileSystemException&) {
                    // Passed on as the commit passes it: while the name was looked for.
                }
                // A failed book must leave no record. It is looked up by hash, since two of the
                // books share a title.
                EXPECT_FALSE(await(lib.repo->byHash(candidates[i].hash)));
            }
            // When the calls go on failing, the undo fails as well, so a new service without the
            // failing file layer clears up. After a single fault no clean-up runs: the commit must
            // have undone everything by itself.
            if (onwards) {
                ImportService next(*lib.repo, lib.paths);
                await(next.cleanUpLeftovers());
            }
            // What is left: the books added and what was there; only where the undo itself
            // met a fault, a whole book file without a record.
            const QStringList left = entriesBelow(lib.root());
            for (const QString& e : left) {
                if (kept.contains(e)) continue;
                // After a single fault no extra entry is accepted. After lasting faults one may
                // remain if it has a final name and the complete bytes of a picked book.
                EXPECT_TRUE(onwards) << e.toStdString();
                EXPECT_FALSE(isTemporaryName(QFileInfo(e).fileName())) << e.toStdString();
                const QByteArray content = readFileBytes(lib.root() + "/" + e);
                EXPECT_TRUE(std::find(bytes.begin(), bytes.end(), content) != bytes.end())
                    << e.toStdString();
            }
            // The other direction: neither an added book nor anything that was there before may be
            // missing.
            for (const QString& e : kept) EXPECT_TRUE(left.contains(e)) << e.toStdString();
            // The thumbnails of the books that failed go with them.
            if (!onwards) {
                QStringList covers;
                for (const CommitEnd& end : ends) {
                    if (end.outcome && end.outcome->book.coverThumbPath)
                        covers.append(QFileInfo(*end.outcome->book.coverThumbPath).fileName());
                }
                // Sorted because the list is compared in order with the entries of the folder.
                covers.sort();
                EXPECT_EQ(entriesBelow(lib.covers()), covers);
            }
            if (!injected) break;
        }
    }
}

}  // namespace
