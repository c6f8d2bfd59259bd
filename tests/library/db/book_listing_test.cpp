// The library search's copy of the books table: the order of its books and what a query finds,
// each held against what SQLite itself answers for the same rows.
#include "library/db/book_listing.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "library/db/library_schema.h"
#include "library/db/sqlite_database.h"

namespace {

// One book: its title, sort key and search key as stored.
struct Row {
    const char* title;
    const char* sortKey;
    const char* searchKey;
};

// A database in a temporary folder with the given rows (ids in their order) and a listing of
// it, used on the database's worker.
class Listed {
public:
    explicit Listed(const std::vector<Row>& rows)
        : m_db(SqliteDatabase::open(m_dir.filePath("library.db"), library_rows::openOptions())) {
        onWorker([&](SqliteConnection& c) {
            for (const Row& row : rows) insert(c, row);
            m_listing = std::make_unique<library_rows::BookListing>(c);
            m_listing->sync(c);
            return true;
        });
    }

    template <class F>
    std::invoke_result_t<F, SqliteConnection&> onWorker(F job) {
        auto pending = m_db->run(std::move(job));
        pending.waitForFinished();
        return pending.result();
    }

    static void insert(SqliteConnection& c, const Row& row) {
        const QString title = QString::fromUtf8(row.title);
        c.execute(
            "INSERT INTO books (path, format, title, author, size_bytes, hash, status, added_at, "
            "search_key, sort_key) VALUES (?, 'fb2', ?, 'Ivo Brandt', 1000, ?, 'unread', 0, ?, ?)",
            {QStringLiteral("/books/") + title + QStringLiteral(".fb2"), title,
             QStringLiteral("hash of ") + title, QString::fromUtf8(row.searchKey),
             QString::fromUtf8(row.sortKey)});
    }

    // The titles the listing finds for a query, after a sync.
    QStringList found(const QString& query) {
        std::vector<QByteArray> patterns;
        for (const QString& p : library_rows::wordPatterns(query)) patterns.push_back(p.toUtf8());
        return onWorker([&](SqliteConnection& c) {
            m_listing->sync(c);
            QStringList titles;
            for (const BookRecord& book : m_listing->find(patterns)) titles << book.title;
            return titles;
        });
    }

    // The records the listing finds for a query, after a sync.
    QList<BookRecord> records(const QString& query) {
        std::vector<QByteArray> patterns;
        for (const QString& p : library_rows::wordPatterns(query)) patterns.push_back(p.toUtf8());
        return onWorker([&](SqliteConnection& c) {
            m_listing->sync(c);
            return m_listing->find(patterns);
        });
    }

    // The titles SQLite selects for the same query: match_words and "ORDER BY sort_key, id".
    QStringList selected(const QString& query) {
        const QStringList patterns = library_rows::wordPatterns(query);
        return onWorker([&](SqliteConnection& c) {
            std::string sql = "SELECT title FROM books";
            SqlParams params;
            if (!patterns.isEmpty()) {
                c.attached<library_rows::WordMatch>();
                sql += std::string(" WHERE ") + library_rows::WordMatch::kCondition;
                params.push_back(patterns.join(u'\n'));
            }
            QStringList titles;
            for (const SqlRow& row : c.query(sql + " ORDER BY sort_key, id", params))
                titles << std::get<QString>(row[u"title"]);
            return titles;
        });
    }

private:
    QTemporaryDir m_dir;
    // The listing follows the connection's changes: it outlives the database.
    std::unique_ptr<library_rows::BookListing> m_listing;
    std::shared_ptr<SqliteDatabase> m_db;
};

struct OrderCase {
    const char* name;
    std::vector<const char*> sortKeys;  // of the books "1", "2", ... in the order of their ids
    QStringList order;                  // the books as listed
};

// The listing orders its books as SQLite orders "sort_key, id": the stored bytes (so upper
// case before lower case, ASCII before everything else, Cyrillic by code point), a key before
// every longer key it begins, and equal keys by id.
TEST(BookListingTest, OrdersAsSqliteOrdersSortKeyThenId) {
    const std::vector<OrderCase> cases = {
        {"plain", {"b", "a", "c"}, {"2", "1", "3"}},
        {"equal keys by id", {"same", "same", "a", "same"}, {"3", "1", "2", "4"}},
        {"prefix first, space before letters", {"a b", "ab", "a"}, {"3", "1", "2"}},
        {"digits as text", {"10", "9", "1", "2"}, {"3", "1", "4", "2"}},
        {"bytes, not letters", {"é", "z", "Z"}, {"3", "2", "1"}},
        {"Cyrillic by code point", {"ё", "я", "а", "е"}, {"3", "4", "2", "1"}},
        {"empty key first", {"a", "", "a"}, {"2", "1", "3"}},
    };
    for (const OrderCase& c : cases) {
        std::vector<Row> rows;
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < c.sortKeys.size(); ++i) titles.push_back(std::to_string(i + 1));
        for (std::size_t i = 0; i < c.sortKeys.size(); ++i)
            rows.push_back({titles[i].c_str(), c.sortKeys[i], c.sortKeys[i]});
        Listed listed(rows);
        EXPECT_EQ(listed.found(QString()), c.order) << c.name;
        EXPECT_EQ(listed.selected(QString()), c.order) << c.name;
    }
}

struct QueryCase {
    const char* query;
    QStringList found;
};

// A query finds the books whose search key holds every one of its words (folded, split at
// white space and commas, a word given twice counting once), "%" and "_" being plain
// characters; a blank query finds every book. The listing finds what match_words selects.
TEST(BookListingTest, FindsTheBooksThatHoldEveryWord) {
    Listed listed({
        {"Tide", "tide", "tide\nivo brandt"},
        {"Half", "50% off", "50% off\nanna"},
        {"Miles", "500 miles", "500 miles\nanna"},
        {"Under", "a_c", "a_c\nbo"},
        {"Plain", "abc", "abc\nbo"},
        {"Waves", "tide of waves", "tide of waves\nivo brandt\nwaves"},
        {"Ёлка", "елка", "елка\nанна"},
    });
    const std::vector<QueryCase> cases = {
        {"", {"Half", "Miles", "Under", "Plain", "Tide", "Waves", "Ёлка"}},
        {" \t, ", {"Half", "Miles", "Under", "Plain", "Tide", "Waves", "Ёлка"}},
        {"tide", {"Tide", "Waves"}},
        {"TIDE", {"Tide", "Waves"}},
        {"brandt tide", {"Tide", "Waves"}},
        {"Brandt, Ivo", {"Tide", "Waves"}},
        {"waves brandt", {"Waves"}},
        {"tide anna", {}},
        {"anna anna", {"Half", "Miles"}},
        {"50%", {"Half"}},
        {"0%", {"Half"}},
        {"a_c", {"Under"}},
        {"_", {"Under"}},
        {"ёлка", {"Ёлка"}},
        {"ЕЛ", {"Ёлка"}},
        {"nothing", {}},
    };
    for (const QueryCase& c : cases) {
        const QString query = QString::fromUtf8(c.query);
        EXPECT_EQ(listed.found(query), c.found) << c.query;
        EXPECT_EQ(listed.selected(query), c.found) << c.query;
    }
}

// After the connection's own changes (a new key, a deletion, a new book) a sync gives the
// order and the matches SQLite gives for the table as it is.
TEST(BookListingTest, FollowsTheConnectionsChangesAtTheNextSync) {
    Listed listed({
        {"A", "a", "a\nx"},
        {"B", "b", "b\nx"},
        {"C", "c", "c\ny"},
    });
    ASSERT_EQ(listed.found(QString()), QStringList({"A", "B", "C"}));
    listed.onWorker([](SqliteConnection& c) {
        c.execute(
            "UPDATE books SET sort_key = 'z', search_key = 'z' || char(10) || 'y' "
            "WHERE title = 'A'");
        c.execute("DELETE FROM books WHERE title = 'B'");
        Listed::insert(c, {"D", "b", "d\nx"});
        return true;
    });
    for (const char* query : {"", "x", "y"}) {
        EXPECT_EQ(listed.found(QString::fromUtf8(query)), listed.selected(QString::fromUtf8(query)))
            << query;
    }
    EXPECT_EQ(listed.found(QString()), QStringList({"D", "C", "A"}));
    EXPECT_EQ(listed.found(QStringLiteral("y")), QStringList({"C", "A"}));
}

// The matcher answers as SQLite's LIKE for every pattern and key: plain words looked for as
// bytes, the rest (wildcards, upper case in the key or the pattern, a key cut by a NUL) as LIKE
// itself reads them.
TEST(BookListingTest, WordMatcherAnswersAsLike) {
    const std::vector<QByteArray> keys = {
        "tide\nivo brandt",
        "TIDE of waves",
        "tIde",
        "50% off",
        "a_c",
        "abc",
        "a\\c",
        "елка\nанна",
        "Ёлка",
        "",
        QByteArray("ab\0tide", 7),
    };
    std::vector<QByteArray> patterns;
    for (const char* query : {"tide", "TIDE", "50%", "0%", "_", "a_c", "ел", "ЁЛ", "\\", "a\\c"})
        for (const QString& p : library_rows::wordPatterns(QString::fromUtf8(query)))
            patterns.push_back(p.toUtf8());
    for (const char* raw : {"%Tide%", "%t_de%", "t%", "%ab\\_%", "%%", "%a\\%", "tide", "%ид%"})
        patterns.emplace_back(raw);
    for (const QByteArray& pattern : patterns) {
        const library_rows::WordMatcher one({pattern});
        const library_rows::WordMatcher two({pattern, QByteArray("%a%")});
        for (const QByteArray& key : keys) {
            const bool like = sqlite3_strlike(pattern.constData(), key.constData(), '\\') == 0;
            const bool likeA = sqlite3_strlike("%a%", key.constData(), '\\') == 0;
            EXPECT_EQ(one.matches(key.constData()), like)
                << pattern.constData() << " / " << key.constData();
            EXPECT_EQ(two.matches(key.constData()), like && likeA)
                << pattern.constData() << " and %a% / " << key.constData();
        }
    }
}

// A list the listing handed out stays as it was when the listing follows later changes.
TEST(BookListingTest, AListHandedOutStaysAsItWas) {
    Listed listed({
        {"A", "a", "a\nx"},
        {"B", "b", "b\nx"},
    });
    const QList<BookRecord> every = listed.records(QString());
    ASSERT_EQ(every.size(), 2);
    listed.onWorker([](SqliteConnection& c) {
        c.execute("UPDATE books SET title = 'Z', sort_key = 'z' WHERE title = 'A'");
        return true;
    });
    EXPECT_EQ(listed.found(QString()), QStringList({"B", "Z"}));
    EXPECT_EQ(every.at(0).title, QStringLiteral("A"));
    EXPECT_EQ(every.at(1).title, QStringLiteral("B"));
}

}  // namespace
