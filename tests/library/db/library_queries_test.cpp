/*
 * Runs the library's queries against a real database file and checks what they return and in which
 * order. Each repository test builds its own Library, fills it, waits for every repository call
 * with await before going on, and compares titles, counts or whole records. Two tests also open
 * the database file through a second, raw connection to ask SQLite which index a query uses. The
 * tests of authors and series create folders under the library root too, because those lists merge
 * the folders with the database.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

#include "library/db/library_rows.h"
#include "library/library_test_support.h"
#include "library/search_key.h"

using namespace library_test;

namespace {

// Keeps the order of the list, so a comparison with a QStringList checks the sorting as well as
// the matches.
QStringList _titles(const QList<BookRecord>& books) {
    QStringList out;
    for (const BookRecord& b : books) out << b.title;
    return out;
}

// SQLite's plan of `query` on the database file, one line per step.
QStringList _plan(const QString& databaseFile, const char* query) {
    QStringList steps;
    RawDatabase db(databaseFile, RawDatabase::Access::readOnly);
    // SQLite answers EXPLAIN QUERY PLAN with the columns id, parent, an unused one and the
    // readable detail; index 3 is that detail.
    for (const QVariantList& row : db.rows(std::string("EXPLAIN QUERY PLAN ") + query))
        steps << row[3].toString();
    return steps;
}

// The paths of records below folders: exactly those that begin with a folder and "/", not a
// folder whose name only begins like one.
TEST(LibraryQueriesTest, PathsBelowFolders) {
    Library lib;
    const QString root = lib.dir.path() + "/root";
    // The near misses surround the wanted paths in byte order: "!" sorts before "/" and "2" after
    // it, so Ivo! and Ivo2 fall on either side of everything that begins with "Ivo/". The last
    // path equals the folder itself and does not count as below it.
    for (const QString& path :
         {root + "/Ivo/A.fb2", root + "/Ivo/Tides/B.fb2", root + "/Ivo2/C.fb2",
          root + "/Ivo!/D.fb2", root + "/Iv/E.fb2", root + "/Mara/F.fb2", root + "/Ivo"}) {
        NewBook book;
        book.path = path;
        book.title = QFileInfo(path).baseName();
        book.author = "Ivo";
        book.hash = QString::number(qHash(path), 16).rightJustified(40, u'0');
        await(lib.repo->insertBook(book));
    }
    EXPECT_EQ(
        await(lib.repo->pathsBelow({root + "/Ivo", root + "/Mara"})),
        (QSet<QString>{root + "/Ivo/A.fb2", root + "/Ivo/Tides/B.fb2", root + "/Mara/F.fb2"}));
    EXPECT_TRUE(await(lib.repo->pathsBelow({root + "/Nobody"})).isEmpty());
}

TEST(SearchKeyTest, FoldsCaseAndYo) {
    EXPECT_EQ(searchKey("Ёлка ЁЖ"), "елка еж");
    // Only case is folded here: umlauts and "ß" stay as they are, so "ё" to "е" is no general
    // removal of accents.
    EXPECT_EQ(searchKey("ÄÖÜ Straße"), "äöü straße");
    // The last letter is compared with itself, which leaves open how a capital sigma folds at the
    // end of a word; only the first two letters must agree.
    EXPECT_EQ(searchKey("ΣΑΣ"), searchKey("σας").left(2) + searchKey("ΣΑΣ").right(1));
}

TEST(LibraryQueriesTest, SearchFoldsAndTreatsWildcardsLiterally) {
    Library lib;
    lib.add("ёлка в лесу");
    lib.add("Елка");
    lib.add("100% Love");
    lib.add("1000 Loves");
    lib.add("snake_case");
    lib.add("snakeXcase");
    lib.add("back\\slash");
    lib.add("backXslash");
    lib.add("Other", "Ёжиков", QString("Серия ЁЁ"));
    auto search = [&](const QString& q) { return _titles(await(lib.repo->all({.query = q}))); };
    EXPECT_EQ(search(" Ёлка "), (QStringList{"Елка", "ёлка в лесу"}));
    // Read as a wildcard, the "%" would let "100%" find "1000 Loves" too; "e_c" below would
    // likewise find "snakeXcase".
    EXPECT_EQ(search("100%"), QStringList{"100% Love"});
    EXPECT_EQ(search("e_c"), QStringList{"snake_case"});
    // The query is k\s. A backslash that escaped the "s" would turn it into a search for "ks",
    // which no title holds.
    EXPECT_EQ(search("k\\s"), QStringList{"back\\slash"});
    EXPECT_EQ(search("%"), QStringList{"100% Love"});
    EXPECT_EQ(search("ежик"), QStringList{"Other"});      // author
    EXPECT_EQ(search("серия ее"), QStringList{"Other"});  // series
    EXPECT_EQ(search("\n").size(), 9);                    // nothing left after trimming: every book
}

// Every word of the query must be found in the title, the author or the series, in any order;
// the whole search and the list kept for the search page agree.
TEST(LibraryQueriesTest, EveryWordMatchesTitleAuthorOrSeriesInAnyOrder) {
    Library lib;
    lib.add("War and Peace", "Tolstoy Leo");
    lib.add("Anna Karenina", "Tolstoy Leo", QString("Novels"));
    lib.add("Peace Treaty", "Someone Else");
    lib.add("The War of the Worlds", "Wells Herbert");
    lib.add("Ёлки-палки", "Пётр Иванов", QString("Сказки"));
    lib.add("100% Love", "Tolstoy Leo");
    // Each word may be found in a different field: "сказки петр елки" takes the series, the author
    // and the title, with "ё" folded in the last two. "love 1_0" finds nothing because "1_0" is
    // not in "100% Love" as written, though as a pattern it would match "100".
    const struct {
        const char* query;
        QStringList titles;
    } cases[] = {
        // The author as it is usually written, and with a comma.
        {"Leo Tolstoy", {"100% Love", "Anna Karenina", "War and Peace"}},
        {"tolstoy, leo", {"100% Love", "Anna Karenina", "War and Peace"}},
        // Words of the title in any order, with words left out between them.
        {"war peace", {"War and Peace"}},
        {"PEACE war", {"War and Peace"}},
        // Words from different fields.
        {"karenina tolstoy", {"Anna Karenina"}},
        {"novels leo", {"Anna Karenina"}},
        {"сказки петр елки", {"Ёлки-палки"}},
        // A word given twice is needed once; one word that matches nothing finds nothing.
        {"war  war\tpeace", {"War and Peace"}},
        {"war tolstoy xyz", {}},
        // Parts of words still match; wildcards stand for themselves in every word.
        {"wor wel", {"The War of the Worlds"}},
        {"love 100%", {"100% Love"}},
        {"love 1_0", {}},
    };
    for (const auto& c : cases) {
        const QString query = QString::fromUtf8(c.query);
        EXPECT_EQ(_titles(await(lib.repo->all({.query = query}))), c.titles) << c.query;
        EXPECT_EQ(_titles(await(lib.repo->findListed(query))), c.titles) << c.query;
    }
}

TEST(LibraryQueriesTest, BlankQueryListsAllFilteredByStatus) {
    Library lib;
    const BookRecord a = lib.add("B title");
    lib.add("a title");
    lib.add("C title");
    await(lib.repo->setStatus(a.id, BookStatus::finished));
    // The order ignores case: by plain bytes "B title" would come before "a title".
    EXPECT_EQ(_titles(await(lib.repo->all({.query = "   "}))),
              (QStringList{"a title", "B title", "C title"}));
    EXPECT_EQ(_titles(await(lib.repo->all())), (QStringList{"a title", "B title", "C title"}));
    EXPECT_EQ(_titles(await(lib.repo->all({.query = " ", .status = BookStatus::finished}))),
              QStringList{"B title"});
    // Query and status must both hold: all three titles contain "title", but "B title" is finished
    // and drops out.
    EXPECT_EQ(_titles(await(lib.repo->all({.query = "title", .status = BookStatus::unread}))),
              (QStringList{"a title", "C title"}));
}

TEST(LibraryQueriesTest, SingleBookLookups) {
    Library lib;
    const BookRecord a = lib.add("A");
    // Compares whole records, so what add returned must equal what is read back by each of the
    // three keys.
    EXPECT_EQ(await(lib.repo->byId(a.id)), a);
    EXPECT_EQ(await(lib.repo->byHash(a.hash)), a);
    EXPECT_EQ(await(lib.repo->byPath(a.path)), a);
    // Paths are matched with their exact case. Here and in the lookups below, a miss gives an
    // empty result and no error.
    EXPECT_FALSE(await(lib.repo->byPath(a.path.toUpper())));
    EXPECT_FALSE(await(lib.repo->byId(a.id + 1)));
    EXPECT_FALSE(await(lib.repo->byHash("0")));
    EXPECT_EQ(a.status, BookStatus::unread);
    EXPECT_EQ(a.format, BookFormat::fb2);
    EXPECT_EQ(a.progress, 0.0);
    EXPECT_EQ(a.startProgress, 0.0);
    EXPECT_FALSE(a.lastOpenedAt);
}

// Many hashes at once, in statements of a few hundred: each found hash gives what byHash
// gives (of two books of one hash the first), through the hash index.
TEST(LibraryQueriesTest, ByHashesFindsWhatByHashFinds) {
    Library lib;
    QList<NewBook> books;
    for (int i = 0; i < 1200; ++i) {
        NewBook book;
        book.path = lib.dir.path() + QStringLiteral("/books/%1.fb2").arg(i);
        book.title = QStringLiteral("Book %1").arg(i);
        book.author = QStringLiteral("Ivo Brandt");
        // Every hundredth book shares its hash with the one before it.
        book.hash = QString::number(i % 100 == 1 ? i - 1 : i).rightJustified(40, u'0');
        books.append(book);
    }
    await(lib.repo->insertBooks(books));
    QStringList hashes;
    // Asks for more than there is: 1200 to 1299 were never inserted, and 1, 101, ... 1101 belong
    // to no book because those books took the hash before theirs. The repeated first hash and the
    // malformed one must do no harm either.
    for (int i = 0; i < 1300; ++i) hashes << QString::number(i).rightJustified(40, u'0');
    hashes << hashes.first() << QStringLiteral("not a hash");
    const QHash<QString, BookRecord> found = await(lib.repo->byHashes(hashes));
    int expected = 0;
    for (const QString& hash : hashes) {
        const std::optional<BookRecord> one = await(lib.repo->byHash(hash));
        EXPECT_EQ(found.contains(hash), bool(one)) << hash.toStdString();
        if (!one) continue;
        EXPECT_EQ(found.value(hash), *one) << hash.toStdString();
        ++expected;
    }
    // The twelve books with i % 100 == 1 share a hash, which leaves 1188 keys. The loop above
    // counts one more hit, as it passes the first hash twice.
    EXPECT_EQ(found.size(), 1200 - 12);
    EXPECT_EQ(expected, 1200 - 12 + 1);  // the first hash was asked twice
    // Books 100 and 101 have this hash; the one inserted first is returned.
    EXPECT_EQ(found.value(hashes[100]).title, "Book 100");
    EXPECT_TRUE(await(lib.repo->byHashes({})).isEmpty());
    const QStringList plan =
        _plan(lib.databaseFile(), "SELECT id FROM books WHERE hash IN ('a', 'b', 'c')");
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.first().contains("books_hash")) << plan.join("; ").toStdString();
}

TEST(LibraryQueriesTest, RecentListsOpenedBooksNewestFirstAtMost21) {
    Library lib;
    QList<BookRecord> books;
    for (int i = 0; i < 24; ++i) books << lib.add(QString("Book %1").arg(i));
    // The last book stays unopened and must not appear at all. Of the 23 opened ones, two are cut
    // by the limit of 21.
    for (int i = 0; i < 23; ++i) await(lib.repo->markOpened(books[i].id));
    const QList<BookRecord> recent = await(lib.repo->recent());
    ASSERT_EQ(recent.size(), 21);
    for (int i = 1; i < recent.size(); ++i) {
        EXPECT_GE(*recent[i - 1].lastOpenedAt, *recent[i].lastOpenedAt);
        // Books opened within the same millisecond have equal times, so the higher id goes first.
        // As the books are opened in the order of their ids, books[22] leads the list with or
        // without such a tie.
        if (*recent[i - 1].lastOpenedAt == *recent[i].lastOpenedAt) {
            EXPECT_GT(recent[i - 1].id, recent[i].id);
        }
    }
    for (const BookRecord& b : recent) EXPECT_NE(b.id, books[23].id);
    EXPECT_EQ(recent.first().id, books[22].id);
}

TEST(LibraryQueriesTest, ByAuthorAndBySeriesOrders) {
    Library lib;
    lib.add("Loose b", "A");
    lib.add("Loose a", "A");
    lib.add("Z unnumbered", "A", QString("Zeta"));
    lib.add("Z2", "A", QString("Zeta"), 2);
    lib.add("Z1", "A", QString("Zeta"), 1);
    lib.add("Alpha 10", "A", QString("Alpha"), 10);
    lib.add("Alpha 2.5", "A", QString("Alpha"), 2.5);
    lib.add("Other", "B", QString("Zeta"), 1);
    // Series come first by name, then the loose books by title. Numbers compare as numbers: as
    // text "Alpha 10" would precede "Alpha 2.5". The unnumbered book stands before the numbered
    // ones of its series here, but after them in bySeries.
    EXPECT_EQ(
        _titles(await(lib.repo->byAuthor("A"))),
        (QStringList{"Alpha 2.5", "Alpha 10", "Z unnumbered", "Z1", "Z2", "Loose a", "Loose b"}));
    EXPECT_EQ(_titles(await(lib.repo->bySeries("A", "Zeta"))),
              (QStringList{"Z1", "Z2", "Z unnumbered"}));
    // The author's name is matched with its exact case.
    EXPECT_TRUE(await(lib.repo->byAuthor("a")).isEmpty());
}

TEST(LibraryQueriesTest, StatusCountsAndBookCount) {
    Library lib;
    auto counts = await(lib.repo->statusCounts());
    // Even an empty library reports all four statuses, each with a count of zero, so a caller
    // finds an entry for every one.
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [status, n] : counts) EXPECT_EQ(n, 0);
    EXPECT_EQ(counts.begin()->first, BookStatus::unread);
    const BookRecord a = lib.add("A");
    const BookRecord b = lib.add("B");
    lib.add("C");
    await(lib.repo->setStatus(a.id, BookStatus::planned));
    {
        // A status name the program does not know counts as unread.
        const auto db = lib.databaseFile();
        await(lib.repo->restoreBookState(b.id, {{"status", "paused"}}));
    }
    counts = await(lib.repo->statusCounts());
    // Book b with its unknown status and the untouched "C" make two.
    EXPECT_EQ(counts[BookStatus::unread], 2);
    EXPECT_EQ(counts[BookStatus::planned], 1);
    EXPECT_EQ(counts[BookStatus::reading], 0);
    EXPECT_EQ(await(lib.repo->bookCount()), 3);
}

TEST(LibraryQueriesTest, TheShelfsCountsReadIndexesAlone) {
    Library lib;
    const BookRecord a = lib.add("A");
    lib.add("B");
    lib.add("C");
    await(lib.repo->setStatus(a.id, BookStatus::finished));
    EXPECT_EQ(await(lib.repo->bookmarkCount()), 0);
    for (const char* excerpt : {"one", "two"}) {
        Bookmark m;
        m.bookId = a.id;
        m.position = ReadingPosition{1, 2};
        m.excerpt = excerpt;
        m.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        await(lib.repo->addBookmark(m));
    }
    EXPECT_EQ(await(lib.repo->bookmarkCount()), 2);

    // A library made before the status index gets it at its next opening.
    await(lib.repo->close());
    runSql(lib.databaseFile(), "DROP INDEX books_status");
    // This call reopens the library and so restores the index. It has to run before _plan, which
    // opens the file directly and would otherwise see a table without the index.
    auto counts = await(lib.repo->statusCounts());
    EXPECT_EQ(counts[BookStatus::finished], 1);
    EXPECT_EQ(counts[BookStatus::unread], 2);
    for (const char* query :
         {library_rows::kStatusCountsQuery, library_rows::kBookmarkCountQuery}) {
        SCOPED_TRACE(query);
        const QStringList plan = _plan(lib.databaseFile(), query);
        ASSERT_FALSE(plan.isEmpty());
        // One pass over an index, no table rows, no sorting.
        EXPECT_TRUE(plan.first().contains("COVERING INDEX")) << plan.join("; ").toStdString();
        // SQLite names a TEMP B-TREE in the plan when it has to sort or group rows itself; an
        // index that already delivers them in order makes that step needless.
        for (const QString& step : plan) EXPECT_FALSE(step.contains("TEMP B-TREE"));
    }
}

TEST(LibraryQueriesTest, AuthorsMergeDatabaseWithFolders) {
    Library lib;
    lib.add("Book", "Иванов Иван");
    // The second folder differs from the author in the database only by case and adds no entry;
    // the database's spelling is kept. The folder with a leading dot is skipped, and so is the
    // loose file below, which is no folder.
    for (const char* folder : {"Иванов Иван", "ИВАНОВ ИВАН", ".trash", "Петров Пётр"}) {
        QDir().mkpath(lib.root() + "/" + QString::fromUtf8(folder));
    }
    QFile file(lib.root() + "/loose.fb2");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(await(lib.repo->authors()), (QStringList{"Иванов Иван", "Петров Пётр"}));
}

TEST(LibraryQueriesTest, AuthorsMatchFoldersThroughSafeNames) {
    Library lib;
    lib.add("Book", "Who: Me?");
    lib.add("Book 2", "zed");
    lib.add("Book 3", ".hack");
    // These two folders are the safe forms of "Who: Me?" and ".hack", so they merge with those
    // authors instead of adding "Who_ Me_" and "_hack".
    QDir().mkpath(lib.root() + "/Who_ Me_");
    QDir().mkpath(lib.root() + "/_hack");
    QDir().mkpath(lib.root() + "/Beta");
    QDir().mkpath(lib.root() + "/beta");
    const QStringList authors = await(lib.repo->authors());
    ASSERT_EQ(authors.size(), 4) << authors.join("|").toStdString();
    EXPECT_EQ(authors[0], ".hack");
    // The two folders count as one author, and either spelling may be the one listed.
    EXPECT_TRUE(authors[1] == "Beta" || authors[1] == "beta");
    EXPECT_EQ(authors.mid(2), (QStringList{"Who: Me?", "zed"}));
}

TEST(LibraryQueriesTest, AuthorsWithoutRootFolderListTheDatabase) {
    Library lib;
    lib.add("Book", "b");
    lib.add("Book 2", "A");
    EXPECT_EQ(await(lib.repo->authors()), (QStringList{"A", "b"}));
    EXPECT_FALSE(QDir(lib.root()).exists());  // reading never creates the root
}

TEST(LibraryQueriesTest, SeriesOfMergesTheAuthorFolder) {
    Library lib;
    lib.add("Book", "Ivo: Brandt", QString("Tides"));
    lib.add("Book 2", "Ivo: Brandt", QString("tides"));
    lib.add("Book 3", "Ivo: Brandt");
    lib.add("Other", "Someone", QString("Else"));
    // Two spellings that both come from the database stay separate entries, unlike a folder that
    // differs only by case. The book without a series and the other author's series add nothing.
    EXPECT_EQ(await(lib.repo->seriesOf("Ivo: Brandt")).size(), 2);
    QDir().mkpath(lib.root() + "/Ivo_ Brandt/Storms");
    QDir().mkpath(lib.root() + "/Ivo_ Brandt/TIDES");
    QDir().mkpath(lib.root() + "/Ivo_ Brandt/.cache");
    const QStringList series = await(lib.repo->seriesOf("Ivo: Brandt"));
    // Only "Storms" is new: "TIDES" matches a series already listed, and ".cache" is skipped.
    EXPECT_EQ(series.size(), 3);
    EXPECT_EQ(series.first(), "Storms") << series.join("|").toStdString();
    EXPECT_EQ(await(lib.repo->seriesOf("Nobody")), QStringList{});
}

TEST(LibraryQueriesTest, BookmarksNewestFirst) {
    Library lib;
    const BookRecord a = lib.add("A");
    const BookRecord b = lib.add("B");
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    auto mark = [&](const BookRecord& book, qint64 offsetMs, const QString& excerpt) {
        Bookmark m;
        m.bookId = book.id;
        m.position = ReadingPosition{1, 2};
        m.excerpt = excerpt;
        m.createdAt = t.addMSecs(offsetMs);
        return await(lib.repo->addBookmark(m));
    };
    const Bookmark first = mark(a, 0, "a0");
    mark(b, 10, "b10");
    mark(a, 20, "a20");
    // Has the same time as the mark before it, so the order of the two rests on the id, the later
    // one first.
    mark(a, 20, "a20 later");
    EXPECT_GT(first.id, 0);
    QStringList all;
    for (const Bookmark& m : await(lib.repo->bookmarks())) all << m.excerpt;
    EXPECT_EQ(all, (QStringList{"a20 later", "a20", "b10", "a0"}));
    const QList<Bookmark> ofA = await(lib.repo->bookmarks(a.id));
    ASSERT_EQ(ofA.size(), 3);
    // The bookmark returned by addBookmark, with its new id, equals the one read back.
    EXPECT_EQ(ofA.last(), first);
}

TEST(LibraryQueriesTest, BackupRows) {
    Library lib;
    const BookRecord a = lib.add("A", "Au", QString("S"), 2);
    await(lib.repo->savePosition(a.id, 0.5, ReadingPosition{3, 4}));
    Bookmark m;
    m.bookId = a.id;
    m.pdfPage = 7;
    m.excerpt = "p. 7";
    m.note = QString("n");
    m.createdAt = QDateTime::fromMSecsSinceEpoch(1234);
    await(lib.repo->addBookmark(m));
    const auto books = await(lib.repo->backupBooks());
    ASSERT_EQ(books.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = books[0].begin(); it != books[0].end(); ++it) keys.push_back(it.key());
    // The order of the keys is part of the check. Neither the id nor the path is among them: a
    // backed-up book is known by its hash.
    EXPECT_EQ(keys, (std::vector<std::string>{"hash", "title", "author", "series", "series_index",
                                              "status", "added_at", "last_opened_at", "progress",
                                              "position", "pdf_page", "reading_seconds",
                                              "start_progress"}));
    // The position is a string that holds JSON, not a nested object.
    EXPECT_EQ(books[0]["position"], "{\"b\":3,\"c\":4}");
    // Saving a position does not count as opening the book.
    EXPECT_TRUE(books[0]["last_opened_at"].is_null());
    EXPECT_EQ(books[0]["series_index"], 2.0);
    const auto marks = await(lib.repo->backupBookmarks());
    ASSERT_EQ(marks.size(), 1u);
    // Comparing the dumped text checks the order of the keys too. The bookmark names its book by
    // hash, and one set by page alone has a null position.
    EXPECT_EQ(marks[0].dump(), nlohmann::ordered_json({{"hash", a.hash.toStdString()},
                                                       {"position", nullptr},
                                                       {"pdf_page", 7},
                                                       {"excerpt", "p. 7"},
                                                       {"note", "n"},
                                                       {"created_at", 1234}})
                                   .dump());
}

}  // namespace
