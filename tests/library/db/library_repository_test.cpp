/*
 * Runs the book repository against a real SQLite file and checks what it stores, lists, searches
 * and reports when something fails. Each test makes its own Library, calls the repository, and
 * waits for the returned futures with await. Many tests also open the same file through
 * RawDatabase, either to plant values the repository would not write or to let SQLite's own query
 * give the expected answer. Lists are checked against a second route to the same rows, such as
 * byId, all or findListed. The later tests deal with the life of the connection: the database
 * opens at the first operation, close drains the work already issued, and the next operation opens
 * it again.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <ctime>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>

#include "library/db/book_listing.h"
#include "library/db/database_exception.h"
#include "library/db/library_schema.h"
#include "library/db/sqlite_database.h"
#include "library/library_test_support.h"

using namespace library_test;

namespace {

TEST(BookDatabaseTest, SchemaTablesIndexesAndVersion) {
    Library lib;
    // The first operation opens the database and creates the schema, so it has to complete before
    // the raw connection looks at the file.
    EXPECT_EQ(await(lib.repo->bookCount()), 0);
    RawDatabase raw(lib.databaseFile());
    EXPECT_EQ(raw.column("PRAGMA user_version"), QStringList{"1"});
    // Ordering by rowid gives the objects in the order they were created, so this pins the
    // sequence of the creation statements as well as their names. The filter leaves out the
    // objects SQLite makes for itself.
    EXPECT_EQ(raw.column("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                         "ORDER BY rowid"),
              (QStringList{"books", "books_hash", "books_opened", "bookmarks", "bookmarks_book",
                           "removed_books", "books_status"}));
    // Beside the first schema, without a new version: books removed from the list only.
    EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('removed_books')"),
              (QStringList{"hash", "path", "size_bytes"}));
    EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('books')"),
              (QStringList{"id",
                           "path",
                           "format",
                           "title",
                           "author",
                           "series",
                           "series_index",
                           "size_bytes",
                           "hash",
                           "status",
                           "added_at",
                           "last_opened_at",
                           "progress",
                           "position",
                           "pdf_page",
                           "cover_thumb_path",
                           "annotation",
                           "reading_seconds",
                           "start_progress",
                           "search_key",
                           "sort_key"}));
    EXPECT_EQ(
        raw.column("SELECT name FROM pragma_table_info('bookmarks')"),
        (QStringList{"id", "book_id", "position", "pdf_page", "excerpt", "note", "created_at"}));
    // Table and delete action are joined into one string because column gives one value for each
    // row. CASCADE means that deleting a book deletes its bookmarks too.
    EXPECT_EQ(raw.column("SELECT \"table\" || ':' || on_delete FROM "
                         "pragma_foreign_key_list('bookmarks')"),
              QStringList{"books:CASCADE"});
    EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('books_hash')"), QStringList{"hash"});
    // Also beside the first schema: the shelf's counts per status.
    EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('books_status')"),
              QStringList{"status"});
    EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('books_opened')"),
              QStringList{"last_opened_at"});
    EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('bookmarks_book')"),
              QStringList{"book_id"});
    // WAL mode is recorded in the file itself, which is why a second connection can see what the
    // repository's connection chose.
    EXPECT_EQ(raw.column("PRAGMA journal_mode"), QStringList{"wal"});
}

TEST(BookDatabaseTest, StoredValuesAreReadTolerantly) {
    Library lib;
    const BookRecord added = lib.add("Tide");
    {
        // The block ends the raw connection before the repository reads the row again.
        RawDatabase raw(lib.databaseFile());
        raw.exec(
            "UPDATE books SET format = 'mobi', status = 'paused', position = '{', "
            "last_opened_at = 'yesterday', progress = 0.3, start_progress = NULL, "
            "series_index = 2, pdf_page = 'x'");
    }
    const auto record = await(lib.repo->byId(added.id));
    ASSERT_TRUE(record);
    // A name that is not known falls back to a default, txt for the format and unread for the
    // status, while an optional column that cannot be read counts as missing.
    EXPECT_EQ(record->format, BookFormat::txt);
    EXPECT_EQ(record->status, BookStatus::unread);
    EXPECT_FALSE(record->position);
    EXPECT_FALSE(record->lastOpenedAt);
    // With no stored start the record takes the current progress, so NULL beside a progress of 0.3
    // reads as 0.3.
    EXPECT_DOUBLE_EQ(record->startProgress, 0.3);
    EXPECT_EQ(record->seriesIndex, 2.0);
    EXPECT_FALSE(record->pdfPage);

    // These parse as JSON but have the wrong shape: an array, a negative number, a number in
    // quotes and a bare number. Each must give no position instead of an error or a half-filled
    // one.
    for (const char* position : {"'[1,2]'", "'{\"b\":-1}'", "'{\"b\":\"3\"}'", "42"}) {
        RawDatabase raw(lib.databaseFile());
        raw.exec(("UPDATE books SET position = " + std::string(position)).c_str());
        EXPECT_FALSE(await(lib.repo->byId(added.id))->position) << position;
    }
    RawDatabase(lib.databaseFile()).exec("UPDATE books SET position = '{\"b\":3,\"c\":7}'");
    EXPECT_EQ(await(lib.repo->byId(added.id))->position, (ReadingPosition{3, 7}));
}

// Lists of books map rows as the statement steps and read names and positions from the stored
// bytes: every odd stored value gives the record that the mapping of one row gives.
TEST(BookDatabaseTest, ListsMapEveryStoredValueAsOneRowDoes) {
    Library lib;
    // The index of an entry is the number in its book's title, so book(3) below has the fourth
    // entry. Between them the entries try letter case, key order, spaces, missing and null keys,
    // leading zeros, numbers at and past the int limit, and text after the closing brace.
    const char* const updates[] = {
        "format = 'mobi', status = 'paused', position = '{', last_opened_at = 'yesterday'",
        "format = 'FB2', status = 'Reading', position = '{\"b\":3,\"c\":7}'",
        "format = 'fb2zip', status = 'finished', position = '{\"c\":7,\"b\":3}'",
        "format = 'pdf', status = 'planned', position = '{\"b\":01,\"c\":2}', pdf_page = 4",
        "format = 'epub', position = '{\"b\":2}', progress = 1, start_progress = NULL",
        "format = 'docx', position = '{\"b\":2147483648,\"c\":0}', series_index = 2",
        "format = 'rtf', position = '{\"b\":0,\"c\":0} ', progress = '0.5'",
        "format = 'html', position = '{ \"b\" : 5 , \"c\" : null }', pdf_page = 'x'",
        "format = 'txt', position = '{\"b\":-1,\"c\":0}', annotation = 'Ёлка 🌲'",
        "format = 'fb2', position = 42, last_opened_at = 1700000000123",
        "format = 'fb2', position = '{\"b\":2147483647,\"c\":2147483647}'",
        "format = 'fb2', position = '{\"b\":7,\"c\":8}x'",
    };
    // Numbers the titles during the loop and is afterwards the expected length of the list.
    int n = 0;
    for (const char* update : updates) {
        const BookRecord added = lib.add(QStringLiteral("Book %1").arg(n++));
        RawDatabase(lib.databaseFile())
            .exec(("UPDATE books SET " + std::string(update) +
                   " WHERE id = " + std::to_string(added.id))
                      .c_str());
    }
    const QList<BookRecord> listed = await(lib.repo->all());
    ASSERT_EQ(listed.size(), n);
    for (const BookRecord& record : listed) {
        SCOPED_TRACE(record.title.toStdString());
        // The list and byId reach the record by different routes, so comparing whole records
        // catches a field that only one of them maps differently.
        EXPECT_EQ(record, *await(lib.repo->byId(record.id)));
    }
    // Spot checks of the mapping itself.
    const auto book = [&](int i) {
        // Looks the book up by title because the list comes in sort order, not in order of
        // insertion. An unknown title gives a default record, which keeps the helper from reading
        // outside the list.
        for (const BookRecord& b : listed)
            if (b.title == QStringLiteral("Book %1").arg(i)) return b;
        return BookRecord();
    };
    EXPECT_EQ(book(1).format, BookFormat::txt);  // names match exactly, case included
    EXPECT_EQ(book(1).status, BookStatus::unread);
    EXPECT_EQ(book(1).position, (ReadingPosition{3, 7}));
    EXPECT_EQ(book(2).position, (ReadingPosition{3, 7}));
    EXPECT_EQ(book(2).format, BookFormat::fb2zip);
    EXPECT_EQ(book(2).status, BookStatus::finished);
    // JSON allows no leading zero, so 01 makes the whole position unreadable although its other
    // number is fine.
    EXPECT_FALSE(book(3).position);
    // A missing "c" counts as 0, whereas a missing or bad "b" leaves no position at all.
    EXPECT_EQ(book(4).position, (ReadingPosition{2, 0}));
    // 2147483648 is one more than a 32-bit int holds, so the position is dropped and not wrapped
    // to a negative number. Book 10 holds the largest value that still fits.
    EXPECT_FALSE(book(5).position);
    EXPECT_EQ(book(10).position, (ReadingPosition{2147483647, 2147483647}));
    EXPECT_FALSE(book(11).position);
}

// The list is ordered by sort_key and id as SQLite orders them: by the stored bytes.
TEST(BookDatabaseTest, AllBooksComeInTheOrderOfTheSortKeyAndId) {
    Library lib;
    // Characters beyond the basic plane sort after U+FFFD by their bytes, before it by UTF-16.
    for (const QString& title :
         {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("\U0001F332 tree"),
          QStringLiteral("\uFFFD mark"), QStringLiteral("ab"), QStringLiteral("Ёж"),
          QStringLiteral("еж"), QString(), QStringLiteral("A")}) {
        // The null title in the list stands for the book whose sort key is blanked below. It needs
        // a title of its own so that the UPDATE can find it.
        lib.add(title.isEmpty() ? QStringLiteral("empty") : title);
    }
    RawDatabase raw(lib.databaseFile());
    raw.exec("UPDATE books SET sort_key = '' WHERE title = 'empty'");
    // SQLite's default comparison of text goes by bytes. U+FFFD is EF BF BD in UTF-8 and U+1F332
    // is F0 9F 8C B2, so the tree comes second, but in UTF-16 its first unit D83C is below FFFD
    // and would put it first.
    const QStringList expected = raw.column("SELECT id FROM books ORDER BY sort_key, id");
    QStringList ids;
    for (const BookRecord& b : await(lib.repo->all())) ids << QString::number(b.id);
    EXPECT_EQ(ids, expected);
    ids.clear();
    // The same order must hold when a query narrows the list, so it is checked against a LIKE on
    // the search key.
    for (const BookRecord& b : await(lib.repo->all({.query = "a"}))) ids << QString::number(b.id);
    EXPECT_EQ(ids, raw.column("SELECT id FROM books WHERE search_key LIKE '%a%' "
                              "ORDER BY sort_key, id"));
}

// Hundreds of keys that share long beginnings, repeat, hold a zero byte or end where others go
// on still come in SQLite's order of "sort_key, id".
TEST(BookDatabaseTest, ManyBooksSharingTheBeginningsOfTheirKeysComeInSqlitesOrder) {
    Library lib;
    QList<NewBook> books;
    for (int n = 0; n < 700; ++n) {
        NewBook book;
        book.path = lib.dir.path() + QStringLiteral("/books/%1.fb2").arg(n);
        book.format = BookFormat::fb2;
        book.title = QStringLiteral("Title %1").arg(n);
        book.author = QStringLiteral("Author");
        book.sizeBytes = 1000;
        // The number is padded with zeros to 40 characters, which gives each of the 700 books a
        // hash of its own.
        book.hash = QString::number(n).rightJustified(40, u'0');
        books.append(book);
    }
    await(lib.repo->insertBooks(books));
    RawDatabase raw(lib.databaseFile());
    // Each key is a beginning of (id * 7) % 53 characters, a middle chosen by id % 4, then (id *
    // 3) % 11 digits. Id 1 gives "the lon", a zero byte and "012"; id 8 gives "the", nothing and
    // "01". The zero byte matters because code that treats it as the end of the string would see a
    // shorter key than SQLite does.
    raw.exec(
        "UPDATE books SET sort_key = "
        "substr('the long shared beginning of a title, and then more', 1, (id * 7) % 53) || "
        "CASE id % 4 WHEN 0 THEN '' WHEN 1 THEN char(0) WHEN 2 THEN 'ё' ELSE 'b' END || "
        "substr('0123456789', 1, (id * 3) % 11)");
    const QStringList expected = raw.column("SELECT id FROM books ORDER BY sort_key, id");
    // Checked before the comparisons, so that two short or empty lists cannot pass for a match.
    ASSERT_EQ(expected.size(), 700);
    QStringList ids;
    for (const BookRecord& b : await(lib.repo->all())) ids << QString::number(b.id);
    EXPECT_EQ(ids, expected);
    ids.clear();
    for (const BookRecord& b : await(lib.repo->findListed(QString()))) ids << QString::number(b.id);
    EXPECT_EQ(ids, expected);
}

// The search's light list finds what `all` finds, in the same order, with the fields a list of
// books shows; titles share long beginnings, so the order is decided past their first bytes.
TEST(BookDatabaseTest, ListedBooksAreThoseOfAllInItsOrderWithTheShownFields) {
    Library lib;
    const QString shared = QStringLiteral("The long shared beginning of a title ");
    QList<BookRecord> added;
    // Two titles are the same, which leaves their order to the id. The cuts at 15, 16 and 17
    // characters are each the beginning of the next longer one, so a comparison has to notice
    // where a shorter key ends.
    for (const QString& title :
         {shared + "b", shared + "a", shared + "a", shared, shared.left(16), shared.left(15),
          shared.left(17), QStringLiteral("Ёлка"), QStringLiteral("елка 2"),
          QStringLiteral("\U0001F332 tree"), QStringLiteral("\uFFFD mark"),
          QStringLiteral("100% Love"), QStringLiteral("snake_case")}) {
        // Paths and hashes by number: two books have the same title.
        const int n = int(added.size());
        NewBook book;
        book.path = lib.dir.path() + QStringLiteral("/books/%1.fb2").arg(n);
        book.format = BookFormat::fb2;
        book.title = title;
        book.author = QStringLiteral("Author %1").arg(n % 3);
        // Odd books have a series, and only every second one of those has an index: book 1 gets
        // 0.5, book 5 gets 2.5, book 3 none. That covers no series, a series without an index and
        // a series with a fractional one.
        if (n % 2) book.series = QStringLiteral("Series %1").arg(n % 4);
        if (n % 4 == 1) book.seriesIndex = n / 2.0;
        book.sizeBytes = 1000;
        book.hash = QString::number(n).rightJustified(40, u'0');
        added.append(await(lib.repo->insertBook(book)));
    }
    // These writes give some books a status, progress and cover other than those of a new book;
    // otherwise the comparison of the fields below would only ever see defaults.
    await(lib.repo->setStatus(added[1].id, BookStatus::finished));
    await(lib.repo->savePosition(added[3].id, 0.25, ReadingPosition{3, 4}));
    await(lib.repo->updateCoverThumb(added[4].id, lib.dir.path() + "/covers/4.jpg"));
    await(lib.repo->markOpened(added[5].id));
    RawDatabase raw(lib.databaseFile());
    // Besides plain words there are queries with other letter case, extra spaces, a comma, words
    // in another order and words that nothing contains. The % and _ are wildcards to LIKE, so both
    // routes have to treat them alike.
    for (const char* query : {"", "  the long ", "a", "ЕЛКА", "author 1", "series 3", "100%", "e_c",
                              "%", "\U0001F332", "nothing", "2 author", "beginning, shared b",
                              "love 100%", "series 1 author 2", "елка nothing"}) {
        const QString q = QString::fromUtf8(query);
        const QList<BookRecord> whole = await(lib.repo->all({.query = q}));
        const QList<BookRecord> listed = await(lib.repo->findListed(q));
        // The assertion stops the test here on a difference, because the loop below uses one index
        // for both lists.
        ASSERT_EQ(listed.size(), whole.size()) << query;
        for (qsizetype i = 0; i < listed.size(); ++i) {
            const BookRecord& w = whole[i];
            const BookRecord& l = listed[i];
            EXPECT_EQ(l.id, w.id) << query << " " << i;
            EXPECT_EQ(l.title, w.title);
            EXPECT_EQ(l.author, w.author);
            EXPECT_EQ(l.series, w.series);
            EXPECT_EQ(l.seriesIndex, w.seriesIndex);
            EXPECT_EQ(l.status, w.status);
            EXPECT_EQ(l.progress, w.progress);
            EXPECT_EQ(l.coverThumbPath, w.coverThumbPath);
            // What the list does not show is not read.
            EXPECT_TRUE(l.path.isEmpty());
            EXPECT_TRUE(l.hash.isEmpty());
            EXPECT_FALSE(l.addedAt.isValid());
            EXPECT_FALSE(l.lastOpenedAt);
            EXPECT_FALSE(l.position);
        }
    }
    // SQLite's own order, for the whole library and for a query.
    QStringList ids;
    for (const BookRecord& b : await(lib.repo->findListed(QString()))) ids << QString::number(b.id);
    EXPECT_EQ(ids, raw.column("SELECT id FROM books ORDER BY sort_key, id"));
    ids.clear();
    for (const BookRecord& b : await(lib.repo->findListed("shared"))) ids << QString::number(b.id);
    EXPECT_EQ(ids, raw.column("SELECT id FROM books WHERE search_key LIKE '%shared%' "
                              "ORDER BY sort_key, id"));
    // Seven titles contain "shared": the four built on the whole beginning and the three cuts of
    // it. The fixed count keeps the comparison above from passing on two empty lists.
    EXPECT_EQ(ids.size(), 7);
    // Several words: each one found anywhere in the key, as LIKE finds it.
    const char* oracle =
        "SELECT id FROM books WHERE search_key LIKE '%title%' AND search_key LIKE '%author%' "
        "AND search_key LIKE '%1%' AND search_key LIKE '%series%' ORDER BY sort_key, id";
    // An oracle that finds nothing would make the checks below meaningless. Book 1 has all four
    // words, with "title" in its title, Author 1 and Series 1.
    ASSERT_FALSE(raw.column(oracle).isEmpty());
    for (const QString& q :
         {QStringLiteral("series title author 1"), QStringLiteral("1 Author, TITLE series")}) {
        // Runs each wording through both routes against the same oracle, so neither the order of
        // the words, their case nor the comma may change the result.
        for (const bool listed : {false, true}) {
            ids.clear();
            for (const BookRecord& b :
                 await(listed ? lib.repo->findListed(q) : lib.repo->all({.query = q})))
                ids << QString::number(b.id);
            EXPECT_EQ(ids, raw.column(oracle)) << q.toStdString() << " " << listed;
        }
    }
}

// The fields a list shows of each book `all` finds, in its order; for comparing with findListed.
QStringList _shown(const QList<BookRecord>& books) {
    QStringList out;
    for (const BookRecord& b : books) {
        // Each arg call fills the lowest markers still left, so the calls have to follow the order
        // of the fields. A missing series or cover shows as "-" and a missing index as -1, which
        // the test data does not use as real values.
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(b.id)
                   .arg(b.title, b.author, b.series.value_or("-"))
                   .arg(b.seriesIndex.value_or(-1))
                   .arg(int(b.status))
                   .arg(b.progress)
                   .arg(b.coverThumbPath.value_or("-"));
    }
    return out;
}

// The read ahead the shelf asks for after its first frame, asked for before any other
// operation, twice, around changes and again after a close, leaves the search answering as
// `all` does.
TEST(BookDatabaseTest, SearchAfterAReadAheadAnswersAsAllDoes) {
    Library lib;
    QList<BookRecord> books;
    for (int i = 0; i < 30; ++i) {
        books.append(
            lib.add(QStringLiteral("Tide %1").arg(i), QStringLiteral("Author %1").arg(i % 4)));
    }
    const auto same = [&](const char* step) {
        for (const QString q : {"", "tide 1", "author 2"}) {
            EXPECT_EQ(_shown(await(lib.repo->findListed(q))),
                      _shown(await(lib.repo->all({.query = q}))))
                << step << ": " << q.toStdString();
        }
    };
    // Adding the books has already opened the database. Closing it makes the read ahead below the
    // first operation of a new opening.
    await(lib.repo->close());
    lib.repo->readAheadForSearch();
    lib.repo->readAheadForSearch();
    // The read ahead is not awaited, so these changes are issued right behind it. Whatever it has
    // gathered must not bring back the old status or the deleted book.
    await(lib.repo->setStatus(books[3].id, BookStatus::finished));
    await(lib.repo->deleteBook(books[4].id));
    same("after the first read ahead");
    await(lib.repo->close());
    lib.repo->readAheadForSearch();
    // This time a book is added after the read ahead was asked for, and the search has to show it
    // as well.
    books.append(lib.add("Tide new"));
    same("after a close");
}

// The search keeps the library's listed fields between searches: every kind of change, by the
// repository or by another connection, shows in the next search as it does in `all`.
TEST(BookDatabaseTest, ListedBooksFollowEveryChangeBetweenSearches) {
    Library lib;
    QList<BookRecord> books;
    for (int i = 0; i < 40; ++i) {
        books.append(lib.add(
            QStringLiteral("Tide %1").arg(i), QStringLiteral("Author %1").arg(i % 4),
            i % 3 ? std::optional<QString>(QStringLiteral("Waves %1").arg(i % 5)) : std::nullopt));
    }
    // Some words are there for a later step: "ёлка" for the new book, and "z ёлкин" for the book
    // that gets that author and series. A book has to start to match, or stop, when its text
    // changes.
    const QStringList queries{"",        "tide 1",     "author 2",   "waves",  "ёлка",
                              "nothing", "waves tide", "2 author 1", "z ёлкин"};
    const auto same = [&](const char* step) {
        for (const QString& q : queries) {
            EXPECT_EQ(_shown(await(lib.repo->findListed(q))),
                      _shown(await(lib.repo->all({.query = q}))))
                << step << ": " << q.toStdString();
        }
    };
    // Fills the kept fields before the first change. Without these searches the first step would
    // be answered from a fresh read and would prove nothing about keeping them up to date.
    same("first searches");
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps run in this order on one library and build on each other. They address books by
    // index, which stays right because books are only appended to the vector and never removed
    // from it, even when a row is deleted.
    const Step steps[] = {
        {"status", [&] { await(lib.repo->setStatus(books[3].id, BookStatus::finished)); }},
        {"progress",
         [&] {
             await(lib.repo->savePosition(books[4].id, 0.5, ReadingPosition{1, 2}));
         }},
        {"opened", [&] { await(lib.repo->markOpened(books[5].id)); }},
        {"cover",
         [&] { await(lib.repo->updateCoverThumb(books[6].id, lib.dir.path() + "/c.jpg")); }},
        {"author and series",
         [&] {
             // The path stays the same, so only author, series and index change, and with them the
             // words the book is found by.
             await(lib.repo->updateLocation(books[7].id,
                                            {books[7].path, "Ёлкин", QString("Z"), 2.0}));
         }},
        {"restored state",
         [&] {
             await(lib.repo->restoreBookState(books[8].id, {{"progress", 0.75}}));
         }},
        {"new book", [&] { books.append(lib.add("Ёлка", "Author 2", QString("Waves 1"))); }},
        {"deleted book", [&] { await(lib.repo->deleteBook(books[9].id)); }},
        {"many new books",
         [&] {
             // Thirty rows arrive in one call, against about forty already listed, so the kept
             // fields must also follow a change of many rows at once.
             QList<NewBook> rows;
             for (int i = 0; i < 30; ++i) {
                 NewBook row;
                 row.path = lib.dir.path() + QStringLiteral("/more/%1.fb2").arg(i);
                 row.title = QStringLiteral("Tide more %1").arg(i);
                 row.author = "Author 2";
                 row.hash = QString::number(1000 + i).rightJustified(40, u'0');
                 rows.append(row);
             }
             await(lib.repo->insertBooks(rows));
         }},
        {"another connection",
         [&] {
             RawDatabase raw(lib.databaseFile());
             // A raw UPDATE does not go through the repository, so the title and the two keys
             // derived from it are set together by hand. The search key is written as title, line
             // break, author.
             raw.exec(
                 "UPDATE books SET title = 'Ebb', sort_key = 'ebb', "
                 "search_key = 'ebb' || char(10) || author WHERE title = 'Tide 10'");
         }},
    };
    for (const Step& step : steps) {
        step.change();
        same(step.name);
    }
}

// The search's rows read ahead a few at a time give what `all` lists: changes of the
// connection itself during the read show after the next sync, a commit of another connection
// starts the read over, and a sync finishes a read ahead under way.
TEST(BookDatabaseTest, RowsReadAheadInStepsMatchTheTable) {
    std::vector<std::unique_ptr<library_rows::BookListing>> listings;  // outlive the connection
    Library lib;
    QList<BookRecord> books;
    for (int i = 0; i < 9; ++i) {
        // The titles count down while the ids go up, so the sorted list is the reverse of the
        // order of insertion and a listing that forgot to sort would show at once.
        books.append(
            lib.add(QStringLiteral("Tide %1").arg(8 - i), QStringLiteral("Author %1").arg(i % 3),
                    i % 2 ? std::optional<QString>(QStringLiteral("Waves")) : std::nullopt));
    }
    // Opening the same file with the same options gives the database the repository itself works
    // on. Writes through lib.repo are therefore changes of the listing's own connection, while
    // RawDatabase stands for another one.
    auto db = SqliteDatabase::open(lib.databaseFile(), library_rows::openOptions());
    // Runs a job on the database's worker and blocks until it is done. A job has to return a value
    // because the result is handed back, which is why the sync jobs below return true.
    const auto onWorker = [&](auto job) {
        auto pending = db->run(job);
        pending.waitForFinished();
        return pending.result();
    };
    // Cuts the query into patterns with the library's own wordPatterns and passes them on as UTF-8
    // bytes, the form find takes.
    const auto listed = [&](library_rows::BookListing* listing, const char* query) {
        std::vector<QByteArray> patterns;
        for (const QString& p : library_rows::wordPatterns(QString::fromUtf8(query)))
            patterns.push_back(p.toUtf8());
        return onWorker([=](SqliteConnection&) { return _shown(listing->find(patterns)); });
    };
    const auto same = [&](library_rows::BookListing* listing, const char* step) {
        for (const char* q : {"", "tide 1", "waves author 2"}) {
            EXPECT_EQ(listed(listing, q), _shown(await(lib.repo->all({.query = QString(q)}))))
                << step << ": " << q;
        }
    };
    // The listing is made on the worker, where its connection is used. The vector owns it and the
    // tests work with the plain pointer.
    const auto make = [&] {
        return onWorker([&](SqliteConnection& c) {
            listings.push_back(std::make_unique<library_rows::BookListing>(c));
            return listings.back().get();
        });
    };
    const auto step = [&](library_rows::BookListing* listing) {
        // Reads up to four more books and gives true once a call has found fewer than four, so a
        // full last step needs one more call to learn that nothing is left.
        return onWorker([=](SqliteConnection& c) { return listing->readAhead(c, 4); });
    };

    // Changes of this connection half-way: a book read already and one not yet, deleted or
    // changed.
    library_rows::BookListing* own = make();
    EXPECT_FALSE(step(own));
    EXPECT_FALSE(own->isRead());
    await(lib.repo->setStatus(books[0].id, BookStatus::finished));
    await(lib.repo->deleteBook(books[1].id));
    await(
        lib.repo->updateLocation(books[7].id, {books[7].path, "Author 2", QString("Waves"), 1.0}));
    await(lib.repo->deleteBook(books[8].id));
    books.append(lib.add("Tide new"));
    // Of nine books four are read and five are not. One unread book was deleted and one was added,
    // which leaves five again: this step takes four and the next takes the last one and ends the
    // read.
    EXPECT_FALSE(step(own));
    EXPECT_TRUE(step(own));
    EXPECT_TRUE(own->isRead());
    onWorker([=](SqliteConnection& c) {
        own->sync(c);
        return true;
    });
    same(own, "own changes");

    // A commit of another connection half-way starts the read over: right without a sync.
    library_rows::BookListing* other = make();
    EXPECT_FALSE(step(other));
    RawDatabase(lib.databaseFile())
        .exec(
            "UPDATE books SET title = 'Ebb', sort_key = 'ebb', "
            "search_key = 'ebb' || char(10) || author WHERE title = 'Tide 8'");
    // Starts at 1 for the step taken before the commit. Nine books less two deleted plus one added
    // leaves the eight that are read anew.
    int calls = 1;
    do {
        ++calls;
    } while (!step(other));
    // One before the commit, then the 8 books from the start: 4, 4 and the empty last call.
    EXPECT_EQ(calls, 4);
    same(other, "another connection");

    // A sync reads the rest of a read ahead at once.
    library_rows::BookListing* synced = make();
    // Only four of the eight books are read at this point, so isRead can be true below only if the
    // sync itself fetched the others.
    EXPECT_FALSE(step(synced));
    await(lib.repo->setStatus(books[2].id, BookStatus::planned));
    onWorker([=](SqliteConnection& c) {
        synced->sync(c);
        return true;
    });
    EXPECT_TRUE(synced->isRead());
    same(synced, "sync");
    db.reset();
}

// A query longer than LIKE takes fails the search as it fails `all`.
TEST(BookDatabaseTest, AQueryTooLongForLikeFailsTheSearchAsItFailsAll) {
    Library lib;
    lib.add("Tide");
    await(lib.repo->findListed("tide"));
    // The second search moves the repository from the statement to its kept list. The long query
    // then meets the kept list, which has to refuse it although it does not need LIKE to answer.
    await(lib.repo->findListed("tide"));
    // SQLite limits a LIKE pattern to 50,000 bytes by default, so one word of 60,000 letters is
    // over the limit.
    const QString longQuery(60'000, u'x');
    EXPECT_THROW(await(lib.repo->all({.query = longQuery})), DatabaseException);
    EXPECT_THROW(await(lib.repo->findListed(longQuery)), DatabaseException);
    // The failed search must leave the repository usable and its kept list whole.
    EXPECT_EQ(await(lib.repo->findListed("tide")).size(), 1);
}

// A query of thousands of different words (a paste gone wrong) is answered like any other.
TEST(BookDatabaseTest, AQueryOfManyWordsIsAnsweredByBothWays) {
    Library lib;
    lib.add("Tide");
    lib.add("Tide and Ebb");
    QStringList words;
    // The whole query is over 100,000 characters long, but each word is short. The limit on a
    // pattern therefore does not apply, and the number of words is what is tested.
    for (int i = 0; i < 20'000; ++i) words << QStringLiteral("w%1").arg(i);
    const QString many = words.join(u' ');
    // One word repeated 5,000 times asks for no more than the word once, so both books match.
    const QString tides = QStringList(5'000, QStringLiteral("tide")).join(u' ');
    // The first search is the statement's, the next ones the kept list's.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(await(lib.repo->findListed(many)).isEmpty()) << round;
        EXPECT_EQ(await(lib.repo->findListed(tides)).size(), 2) << round;
    }
    EXPECT_TRUE(await(lib.repo->all({.query = many})).isEmpty());
    // A single further word must still count after thousands of repeats: "ebb" leaves only the
    // second book.
    EXPECT_EQ(await(lib.repo->all({.query = tides + " ebb"})).size(), 1);
}

TEST(BookDatabaseTest, AListedBookWithoutATextTitleFailsTheSearch) {
    Library lib;
    lib.add("Tide");
    // Only the title becomes a blob. The search key still contains "tide", so the row is found and
    // the failure comes from reading its title.
    RawDatabase(lib.databaseFile()).exec("UPDATE books SET title = x'00'");
    EXPECT_THROW(await(lib.repo->findListed("tide")), FormatException);
}

TEST(BookDatabaseTest, MistypedRequiredColumnFailsTheRead) {
    Library lib;
    const BookRecord added = lib.add("Tide");
    // The time of adding is required, so text in its place fails the read. The optional
    // last_opened_at is treated otherwise: there "yesterday" just reads as missing.
    RawDatabase(lib.databaseFile()).exec("UPDATE books SET added_at = 'soon'");
    EXPECT_THROW(await(lib.repo->byId(added.id)), FormatException);
}

TEST(BookDatabaseTest, DatesRoundTripAsLocalMilliseconds) {
    Library lib;
    const BookRecord added = lib.add("Tide");
    EXPECT_EQ(added.addedAt.toLocalTime().timeSpec(), Qt::LocalTime);
    // Allows a minute between the insert and this check, which still catches a time that is off by
    // a time zone.
    EXPECT_LE(qAbs(added.addedAt.toLocalTime().msecsTo(QDateTime::currentDateTime())), 60'000);
    Bookmark b;
    b.bookId = added.id;
    b.excerpt = "x";
    // The odd 123 milliseconds would be lost if the time were stored in whole seconds.
    b.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    await(lib.repo->addBookmark(b));
    // value(0) gives a default bookmark when the list is empty, so a lost bookmark fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(await(lib.repo->bookmarks(added.id)).value(0).createdAt, b.createdAt);
}

// The lists keep the local times they made, and make them again in a new zone.
TEST(BookDatabaseTest, ListsGiveTheLocalTimesOfTheCurrentZone) {
    const QByteArray zoneBefore = qgetenv("TZ");
    // Needed beside the saved value because qgetenv gives an empty array both for an unset
    // variable and for an empty one, and the two are restored differently.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // The zone belongs to the whole process. tzset makes the C library read the changed variable
    // again.
    const auto setZone = [](const char* zone) {
        qputenv("TZ", zone);
        tzset();
    };
    setZone("UTC0");
    {
        Library lib;
        // Taken in the zone it was made in: a local time is read again in the current zone.
        const std::int64_t added = lib.add("Tide").addedAt.toMSecsSinceEpoch();
        constexpr std::int64_t kOpened = 1'752'000'000'000;  // July 2025
        RawDatabase raw(lib.databaseFile());
        raw.exec("UPDATE books SET last_opened_at = 1752000000000");
        // In a POSIX zone the sign is reversed, so JST-9 is nine hours ahead of UTC. The opening
        // time is 18:40 in UTC0 and 03:40 the next day in JST-9. Going back to UTC0 shows that
        // times kept for the second zone are dropped as well.
        for (const char* zone : {"UTC0", "JST-9", "UTC0"}) {
            SCOPED_TRACE(zone);
            setZone(zone);
            // The first round after a change of zone has to make the times anew; the second may
            // use the ones kept and must give the same.
            for (int round = 0; round < 2; ++round) {
                const QList<BookRecord> all = await(lib.repo->all());
                ASSERT_EQ(all.size(), 1);
                const QDateTime expected = QDateTime::fromMSecsSinceEpoch(kOpened, Qt::LocalTime);
                ASSERT_TRUE(all[0].lastOpenedAt);
                const QDateTime opened = all[0].lastOpenedAt->toLocalTime();
                EXPECT_EQ(opened.timeSpec(), Qt::LocalTime);
                EXPECT_EQ(opened.time(), expected.time());
                EXPECT_EQ(opened.offsetFromUtc(), expected.offsetFromUtc());
                EXPECT_EQ(all[0].addedAt.toLocalTime().time(),
                          QDateTime::fromMSecsSinceEpoch(added, Qt::LocalTime).time());
            }
        }
    }
    // Puts the variable back as it was, so that later tests in this process run in their usual
    // zone.
    if (hadZone) {
        qputenv("TZ", zoneBefore);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

// The local times the shelf's read ahead makes before the first list are the ones the list
// makes itself: of every book past the read ahead's steps, in the current zone, of later
// changes, and again after the zone changes.
TEST(BookDatabaseTest, DatesReadAheadAreTheListsOwn) {
    const QByteArray zoneBefore = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto setZone = [](const char* zone) {
        qputenv("TZ", zone);
        tzset();
    };
    // Central European time in POSIX form: one hour ahead of UTC, with summer time from the last
    // Sunday of March until 3:00 on the last Sunday of October.
    setZone("CET-1CEST,M3.5.0,M10.5.0/3");
    {
        Library lib;
        QList<NewBook> books;
        for (int i = 0; i < 450; ++i) {
            NewBook book;
            book.path = lib.dir.path() + QStringLiteral("/books/%1.fb2").arg(i);
            book.title = QStringLiteral("Tide %1").arg(i);
            book.author = QStringLiteral("Ivo Brandt");
            book.sizeBytes = 1000 + i;
            book.hash = QString::number(i, 16).rightJustified(40, u'0');
            books.append(book);
        }
        await(lib.repo->insertBooks(books));
        // Times on both sides of the changes to and from summer time, a second apart, some
        // sharing one instant; every third book never opened.
        RawDatabase raw(lib.databaseFile());
        // The two base values are 01:00 UTC on 31 March and 27 October 2024, the instants at which
        // this zone changes its clocks. Added times lie within about three seconds of the first
        // and opened times within five seconds of the second. For id 1 that is 1.999 seconds
        // before the March change and 4 seconds before the October one.
        raw.exec(
            "UPDATE books SET added_at = 1711846800000 + (id % 7) * 1000 - 3000 + id % 2, "
            "last_opened_at = CASE WHEN id % 3 = 0 THEN NULL "
            "ELSE 1729990800000 + (id % 11) * 1000 - 5000 END");
        // Turns the times of each book into text, first the added and then the opened one, and on
        // the way checks every conversion against Qt's own for the same instant in the current
        // zone.
        const auto qtTimes = [](const QList<BookRecord>& all) {
            QStringList times;
            for (const BookRecord& b : all) {
                for (const std::optional<LocalDateTime>& instant :
                     {std::optional<LocalDateTime>(b.addedAt), b.lastOpenedAt}) {
                    // A book never opened still adds an entry, which keeps two entries for each
                    // book and makes the count of 900 below hold.
                    if (!instant) {
                        times << "none";
                        continue;
                    }
                    const QDateTime qt =
                        QDateTime::fromMSecsSinceEpoch(instant->toMSecsSinceEpoch(), Qt::LocalTime);
                    const std::optional<QDateTime> date = instant->toLocalTime();
                    EXPECT_EQ(date->timeSpec(), Qt::LocalTime);
                    EXPECT_EQ(date->offsetFromUtc(), qt.offsetFromUtc());
                    EXPECT_EQ(date->isDaylightTime(), qt.isDaylightTime());
                    // The ISO text of a local time has no offset, so it is added as a number of
                    // seconds. In the first zone that is 3600 in winter and 7200 in summer.
                    times << date->toString(Qt::ISODateWithMs) + u' ' +
                                 QString::number(date->offsetFromUtc());
                }
            }
            return times;
        };
        // Made by the list itself, on a connection that read nothing ahead.
        const QList<BookRecord> listed = await(lib.repo->all());
        ASSERT_EQ(listed.size(), 450);
        const QStringList listedTimes = qtTimes(listed);
        // Local times: no offset in the text.
        EXPECT_TRUE(listedTimes.filter(QStringLiteral("+")).isEmpty());
        EXPECT_EQ(listedTimes.size(), 900);
        for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "JST-9"}) {
            SCOPED_TRACE(zone);
            setZone(zone);
            // Closing ends the connection along with what it had read, so the next list has to
            // make its times itself, in the zone just set.
            await(lib.repo->close());
            const QList<BookRecord> own = await(lib.repo->all());
            const QStringList ownTimes = qtTimes(own);
            // Closed a second time so that the read ahead starts on a fresh connection and not on
            // one whose list has already made the times.
            await(lib.repo->close());
            lib.repo->readAheadForSearch();
            // Waiting here makes sure that the read ahead is finished when the list is asked for;
            // otherwise the list might still make the times itself.
            await(lib.repo->readAheadDone());
            const QList<BookRecord> ahead = await(lib.repo->all());
            EXPECT_EQ(ahead, own);
            EXPECT_EQ(qtTimes(ahead), ownTimes);
            // The first times were made in Central European time, so in Japan they must differ. If
            // they were equal, the change of zone would have had no effect and the comparisons
            // above would show little.
            if (QByteArray(zone) == "JST-9") {
                EXPECT_NE(ownTimes, listedTimes);
            }
            // A book opened after the read ahead shows its new time.
            await(lib.repo->markOpened(ahead[5].id));
            const QList<BookRecord> later = await(lib.repo->all());
            // The first list after the change and the one after it must agree, and qtTimes checks
            // the times of both against Qt as well.
            EXPECT_EQ(qtTimes(later), qtTimes(await(lib.repo->all())));
            EXPECT_NE(later, ahead);
        }
    }
    if (hadZone) {
        qputenv("TZ", zoneBefore);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

// An imported row is committed when the call completes, read back like any other, and the
// writes after it are synced as before.
TEST(BookDatabaseTest, ARowSyncedAfterTheCallIsStoredAsAnyOther) {
    Library lib;
    NewBook book;
    book.path = lib.dir.path() + "/books/Tide.fb2";
    book.format = BookFormat::fb2;
    book.title = "Tide";
    book.author = "Ivo Brandt";
    book.sizeBytes = 1000;
    book.hash = QString(40, u'a');
    const BookRecord added = await(lib.repo->insertBook(book, RowSync::afterDone));
    EXPECT_EQ(await(lib.repo->byId(added.id)), added);
    // One insert gives one change event, also when its sync is put off.
    EXPECT_EQ(lib.events, 1);
    RawDatabase raw(lib.databaseFile());
    // The raw connection sees only committed rows, so finding the title here shows that the insert
    // was committed by the time its future completed.
    EXPECT_EQ(raw.column("SELECT title FROM books"), QStringList{"Tide"});
    const BookRecord next = lib.add("Ash");
    EXPECT_EQ(raw.column("SELECT title FROM books ORDER BY id"), (QStringList{"Tide", "Ash"}));
    EXPECT_EQ(await(lib.repo->byId(next.id)), next);
}

TEST(BookDatabaseTest, FailedSchemaCreationRollsBackAndStaysFailedUntilClose) {
    Library lib;
    // The folder has to exist for the raw connection to create the file, as the repository has not
    // been opened yet.
    QDir().mkpath(lib.environment->appSupportDir());
    {
        // An object in the way of the last creation statement.
        RawDatabase raw(lib.databaseFile());
        raw.exec("CREATE VIEW bookmarks_book AS SELECT 1");
    }
    EXPECT_THROW(await(lib.repo->bookCount()), DatabaseException);
    {
        RawDatabase raw(lib.databaseFile());
        // Only the planted view is left. Tables and indexes created before the failing statement
        // were rolled back with it, and the version is still 0, so a later opening starts from an
        // empty schema.
        EXPECT_EQ(raw.column("SELECT name FROM sqlite_master ORDER BY rowid"),
                  QStringList{"bookmarks_book"});
        EXPECT_EQ(raw.column("PRAGMA user_version"), QStringList{"0"});
        raw.exec("DROP VIEW bookmarks_book");
    }
    // The failed opening is kept: no new attempt until close.
    EXPECT_THROW(await(lib.repo->bookCount()), DatabaseException);
    // Close reports the kept failure and also forgets it, so the call after it makes a new
    // attempt, which succeeds now that the view is gone.
    EXPECT_THROW(await(lib.repo->close()), DatabaseException);
    EXPECT_EQ(await(lib.repo->bookCount()), 0);
    EXPECT_EQ(RawDatabase(lib.databaseFile()).column("PRAGMA user_version"), QStringList{"1"});
}

TEST(BookDatabaseTest, OperationsBeforeTheOpeningShareIt) {
    Library lib;
    auto first = lib.repo->bookCount();
    auto second = lib.repo->statusCounts();
    // At this point the opening may or may not have started its worker, so both 0 and 1 are right.
    // Once both results are in, exactly one worker shows that the two calls shared one opening.
    EXPECT_EQ(SqliteDatabase::runningWorkers() <= 1, true);
    EXPECT_EQ(await(std::move(first)), 0);
    // The counts have four entries even though the library has no books.
    EXPECT_EQ(await(std::move(second)).size(), 4u);
    EXPECT_EQ(SqliteDatabase::runningWorkers(), 1);
}

TEST(BookDatabaseTest, CloseJoinsTheWorkerAndReopensWithTheSameData) {
    Library lib;
    const BookRecord added = lib.add("Tide");
    EXPECT_EQ(SqliteDatabase::runningWorkers(), 1);
    await(lib.repo->close());
    EXPECT_EQ(SqliteDatabase::runningWorkers(), 0);
    const auto again = await(lib.repo->byId(added.id));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, added);
    await(lib.repo->close());
    await(lib.repo->close());  // closing a closed repository does nothing
    EXPECT_EQ(SqliteDatabase::runningWorkers(), 0);
}

TEST(BookDatabaseTest, StatementsRunInTheOrderIssuedAndCloseWaitsForThem) {
    Library lib;
    const BookRecord a = lib.add("Tide");
    // Issued together, as a reader does when a book opens; none awaited before close.
    auto opened = lib.repo->markOpened(a.id);
    auto saved = lib.repo->savePosition(a.id, 0.25, ReadingPosition{4, 0});
    auto timed = lib.repo->addReadingTime(a.id, 40);
    auto closing = lib.repo->close();
    // Close is awaited first although it was issued last, so the three operations before it must
    // complete without anyone waiting for them.
    await(std::move(closing));
    await(std::move(opened));
    await(std::move(saved));
    await(std::move(timed));
    EXPECT_EQ(SqliteDatabase::runningWorkers(), 0);
    // One event for adding the book and one for each of the three changes.
    EXPECT_EQ(lib.events, 4);
    const BookRecord r = *await(lib.repo->byId(a.id));
    EXPECT_EQ(r.status, BookStatus::reading);
    // The start stays at 0.0 while the progress is 0.25, because the opening was issued before the
    // position was saved.
    EXPECT_EQ(r.startProgress, 0.0);
    EXPECT_EQ(r.progress, 0.25);
    EXPECT_EQ(r.readingSeconds, 40);
}

TEST(BookDatabaseTest, CloseDuringTheOpeningLeavesPendingOperationsWorking) {
    Library lib;
    auto count = lib.repo->bookCount();
    auto closing = lib.repo->close();
    auto statuses = lib.repo->statusCounts();  // opens again
    await(std::move(closing));
    EXPECT_EQ(await(std::move(count)), 0);
    EXPECT_EQ(await(std::move(statuses)).size(), 4u);
    // statusCounts was issued after the first close and opened the database again, so a second
    // close is needed before the number of workers can be 0.
    await(lib.repo->close());
    EXPECT_EQ(SqliteDatabase::runningWorkers(), 0);
}

TEST(BookDatabaseTest, CallsInterleavedWithTheCloseAreAllAnswered) {
    Library lib;
    const BookRecord a = lib.add("Tide");
    // The repository's own database, held up by a statement that waits, as on a slow disk.
    auto db = SqliteDatabase::open(lib.databaseFile(), library_rows::openOptions());
    // The gate holds the worker inside one job until set_value, so everything issued in between
    // has to queue up. The job has its own copy of the shared future and does not depend on this
    // scope for it.
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
    QFuture<void> stalled = db->run([released](SqliteConnection&) { released.wait(); });
    // Gives up the test's own handle, so that it does not keep the database open when the
    // repository closes it.
    db.reset();

    auto before = lib.repo->byId(a.id);
    auto closing = lib.repo->close();
    auto between = lib.repo->bookCount();  // opens again while the old queue waits
    auto saving = lib.repo->savePosition(a.id, 0.5, ReadingPosition{2, 0});
    auto closingAgain = lib.repo->close();
    auto after = lib.repo->byId(a.id);
    // Has to come after the last call has been issued and before the first await: the worker waits
    // for this value, so an await placed earlier would never return.
    gate.set_value();

    EXPECT_EQ(await(std::move(before)), a);
    await(std::move(closing));
    EXPECT_EQ(await(std::move(between)), 1);
    await(std::move(saving));
    await(std::move(closingAgain));
    // This read belongs to the opening after the second close. It finds a progress of 0.5 only if
    // the save issued before that close was committed first.
    const std::optional<BookRecord> read = await(std::move(after));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->progress, 0.5);
    EXPECT_TRUE(stalled.isFinished());
    await(lib.repo->close());
    EXPECT_EQ(SqliteDatabase::runningWorkers(), 0);
}

TEST(BookDatabaseTest, ForeignKeysAreOn) {
    Library lib;
    Bookmark orphan;
    orphan.bookId = 999;
    orphan.excerpt = "x";
    orphan.createdAt = QDateTime::currentDateTime();
    // The exception is caught by hand and not with EXPECT_THROW because its code matters. SQLite
    // leaves foreign keys off unless a connection turns them on, and this extended code shows that
    // the key was what refused the row.
    try {
        await(lib.repo->addBookmark(orphan));
        FAIL() << "a bookmark of a missing book was stored";
    } catch (const DatabaseException& e) {
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    // A write that failed must not announce a change.
    EXPECT_EQ(lib.events, 0);
}

TEST(BookDatabaseTest, ValuesNeverBecomeSql) {
    Library lib;
    // If this title were pasted into the statement, it would end the string and drop the table.
    // Getting it back unchanged, and the book count below, shows that it was handled as a value.
    const QString title = "x'); DROP TABLE books; --";
    const BookRecord added = lib.add(title, "O'Brien");
    EXPECT_EQ(added.title, title);
    // The query also contains a quote, and it finds the title although the letter case differs.
    EXPECT_EQ(await(lib.repo->all({.query = "'); drop"})).size(), 1);
    EXPECT_EQ(await(lib.repo->byAuthor("O'Brien")).size(), 1);
    EXPECT_EQ(await(lib.repo->bookCount()), 1);
}

TEST(BookDatabaseTest, UnreadableDatabaseFolderFailsTheOperation) {
    Library lib;
    QDir().mkpath(lib.dir.path());
    QFile blocker(lib.dir.path() + "/Support");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    // Only the failure itself is expected, not a certain type of exception, and the count below
    // shows that an opening that fails leaves no worker running.
    EXPECT_ANY_THROW(await(lib.repo->bookCount()));
    EXPECT_EQ(SqliteDatabase::runningWorkers(), 0);
}

}  // namespace
