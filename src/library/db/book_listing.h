#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/book_record.h"
#include "library/db/sqlite_database.h"

// The library search: its word patterns, the SQL function that matches them, and the in-memory
// listing of every book it searches.
namespace library_rows {

// A backslash before every backslash, "%" and "_", for LIKE ... ESCAPE '\'.
QString escapeLike(const QString& text);

// The words of a library search as LIKE patterns (escape "\"): the query split at white space
// and commas, each word folded (searchKey) and escaped between two "%"; a word given twice
// once. None for a blank query.
QStringList wordPatterns(const QString& query);
// Whether a search key holds every pattern (SQLite's own LIKE, sqlite3_strlike).
bool matchesWords(const std::vector<QByteArray>& patterns, const char* key);

// The patterns of wordPatterns made ready for many keys; `matches` answers as matchesWords. A
// pattern that is a word between two "%" (no other wildcard, no upper-case ASCII letter) is
// looked for as bytes in a key without upper-case ASCII letters, which is all LIKE does there
// (its case blindness is for ASCII letters only, and UTF-8 bytes match where their characters
// do); the others go to sqlite3_strlike.
class WordMatcher {
public:
    explicit WordMatcher(const std::vector<QByteArray>& patterns);
    bool matches(const char* key) const;
    // The same for a key of `size` bytes up to its first NUL, `lower` when it holds no
    // upper-case ASCII letter.
    bool matches(const char* key, size_t size, bool lower) const;
    bool empty() const { return m_words.empty(); }

private:
    struct Word {
        QByteArray pattern;  // as given, NUL-terminated
        QByteArray bytes;    // a plain word's bytes, the escapes taken out
        bool plain = false;
    };
    std::vector<Word> m_words;
    bool m_anyPlain = false;
};

// The SQL function match_words(key, patterns) on the connection, made when first used
// (SqliteConnection::attached): 1 when the text `key` matches every one of `patterns`, LIKE
// patterns joined by line feeds (wordPatterns), 0 when it does not, NULL for a NULL key. A
// pattern longer than LIKE takes fails the statement, as LIKE would.
class WordMatch {
public:
    explicit WordMatch(SqliteConnection& connection);
    static constexpr const char* kCondition = "match_words(search_key, ?)";
};

// Every book as a list shows it (see listedBySortKey) with its search key, in the order of
// "sort_key, id": the library search's copy of the table, kept with the connection
// (SqliteConnection::attached) and used only on its worker. Rows the connection changes are read
// again at the next `sync` (SQLite's update hook); a commit of another connection, or a change
// of many rows, reads the whole table again. Matching is the same as match_words, so `find`
// gives what WordMatch::kCondition selects.
class BookListing {
public:
    // Follows the connection's changes from now on; holds nothing until the first `sync`.
    explicit BookListing(SqliteConnection& connection);
    ~BookListing();
    BookListing(const BookListing&) = delete;
    BookListing& operator=(const BookListing&) = delete;

    // Whether the table has been read.
    bool isRead() const { return m_read; }
    // Reads the table ahead, up to `rows` more books a call (in the order of their ids), so a
    // read spreads over idle moments; true once the whole table is read. A commit of another
    // connection between two calls starts the read over; the connection's own changes are
    // noted for the next `sync` as usual.
    bool readAhead(SqliteConnection& connection, int rows);
    // Brings the copy in step with the table; a read ahead under way is finished.
    void sync(SqliteConnection& connection);
    // The listed books whose search key matches every pattern (matchesWords), every book for
    // none, in the order of "sort_key, id"; as of the last `sync`. When every book matches,
    // the answer shares the listing's own list.
    QList<BookRecord> find(const std::vector<QByteArray>& patterns) const;

private:
    // The books' keys and their records, one to one in the same order: the records are
    // handed out as they are, shared when every book is found. The search keys stand one after
    // another in one buffer, so a search reads them in order.
    struct Entry {
        QByteArray sortKey;
        qsizetype keyAt = -1;   // none for NULL
        qsizetype keySize = 0;  // up to its first NUL, as far as LIKE reads it
        bool keyLower = false;  // no upper-case ASCII letter
    };
    struct Rows {
        std::vector<Entry> entries;
        QList<BookRecord> records;
        std::string keys;  // each ended by a NUL
        void clear() { *this = {}; }
        void addKey(Entry& entry, std::optional<QByteArrayView> key);
        // Appends book `i` of `from`, its record moved when `take`, copied otherwise.
        void add(Rows& from, size_t i, bool take);
    };
    static Rows _read(SqliteConnection& connection, const std::string& sql,
                      const SqlParams& params);
    static void _sort(Rows& rows);

    Rows m_rows;
    QSet<std::int64_t> m_changed;
    std::int64_t m_dataVersion = -1;
    bool m_read = false;
    // The read ahead: the books read so far, in id order, up to m_aheadLastId, as of the data
    // version it began at.
    Rows m_ahead;
    std::int64_t m_aheadLastId = 0;
    std::int64_t m_aheadVersion = -1;
    bool m_readingAhead = false;
};

}  // namespace library_rows
