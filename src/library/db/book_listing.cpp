#include "library/db/book_listing.h"

#include <sqlite3.h>

#include <QSet>
#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "formats/text_util.h"
#include "library/db/database_exception.h"
#include "library/db/row_reading.h"
#include "library/db/sort_keys.h"
#include "library/search_key.h"

namespace library_rows {

struct BookListing::Entry {
    reading::ListedBook book;
    QByteArray sortKey;
    std::optional<QByteArray> searchKey;  // as LIKE reads it; none for NULL
};

namespace {

constexpr const char* kListingSelect =
    "SELECT id, title, author, series, series_index, status, progress, cover_thumb_path, "
    "sort_key, search_key FROM books";
// The next books of a read ahead, in the order of their ids (the table's own).
constexpr const char* kListingAhead =
    "SELECT id, title, author, series, series_index, status, progress, cover_thumb_path, "
    "sort_key, search_key FROM books WHERE id > ? ORDER BY id LIMIT ?";

}  // namespace

BookListing::BookListing(SqliteConnection& connection) {
    connection.onRowChange([this](std::string_view table, std::int64_t rowid) {
        if (table == "books") m_changed.insert(rowid);
    });
}

BookListing::~BookListing() = default;

std::vector<BookListing::Entry> BookListing::_read(SqliteConnection& connection,
                                                   const std::string& sql,
                                                   const SqlParams& params) {
    std::vector<Entry> entries;
    reading::SharedTexts shared;
    std::optional<reading::ListedColumns> columns;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        if (!columns) columns.emplace(cursor);
        Entry& entry = entries.emplace_back();
        entry.book = reading::listed(cursor, *columns, shared);
        entry.sortKey = cursor.textView(columns->sortKey).value_or(QByteArrayView()).toByteArray();
        if (const std::optional<QByteArrayView> key = cursor.asText(columns->searchKey))
            entry.searchKey = key->toByteArray();
    });
    return entries;
}

void BookListing::_sort(std::vector<Entry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return sortsBefore(a.sortKey, a.book.id, b.sortKey, b.book.id);
    });
}

namespace {

// A commit of another connection changes what this one reads without a row event.
std::int64_t _dataVersion(SqliteConnection& connection) {
    const std::vector<SqlRow> version = connection.query("PRAGMA data_version");
    return version.empty() ? -1 : reading::integerOf(version.front().values()[0]).value_or(-1);
}

}  // namespace

bool BookListing::readAhead(SqliteConnection& connection, int rows) {
    if (m_read) return true;
    const std::int64_t dataVersion = _dataVersion(connection);
    if (!m_readingAhead || dataVersion != m_aheadVersion) {
        m_ahead.clear();
        m_aheadLastId = std::numeric_limits<std::int64_t>::min();
        m_aheadVersion = dataVersion;
        // What is read from here on is as new as the changes noted before.
        m_changed.clear();
        m_readingAhead = true;
    }
    std::vector<Entry> part = _read(connection, kListingAhead, {m_aheadLastId, std::int64_t(rows)});
    const bool last = qsizetype(part.size()) < rows;
    if (!part.empty()) m_aheadLastId = part.back().book.id;
    std::move(part.begin(), part.end(), std::back_inserter(m_ahead));
    if (!last) return false;
    _sort(m_ahead);
    m_entries = std::move(m_ahead);
    m_ahead = {};
    m_dataVersion = m_aheadVersion;
    m_readingAhead = false;
    m_read = true;
    return true;
}

void BookListing::sync(SqliteConnection& connection) {
    std::int64_t dataVersion = _dataVersion(connection);
    // The rest of a read ahead costs less than the whole table.
    if (!m_read && m_readingAhead && dataVersion == m_aheadVersion) {
        readAhead(connection, std::numeric_limits<int>::max());
        dataVersion = _dataVersion(connection);
    }
    // Rereading many books one statement per 500 costs more than reading the table.
    const bool whole = !m_read || dataVersion != m_dataVersion ||
                       m_changed.size() > std::max<qsizetype>(64, qsizetype(m_entries.size()) / 8);
    // A read that fails leaves the changes noted for the next one.
    if (whole) {
        m_entries = _read(connection, kListingSelect, {});
        _sort(m_entries);
        m_ahead = {};
        m_readingAhead = false;
        m_changed.clear();
        m_dataVersion = dataVersion;
        m_read = true;
        return;
    }
    if (m_changed.isEmpty()) return;
    const QList<std::int64_t> ids(m_changed.begin(), m_changed.end());
    std::vector<Entry> fresh;
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const qsizetype count = std::min(kChunk, ids.size() - from);
        std::string sql = kListingSelect;
        sql += " WHERE id IN (";
        SqlParams params;
        for (qsizetype i = 0; i < count; ++i) {
            sql += i == 0 ? "?" : ", ?";
            params.push_back(ids[from + i]);
        }
        sql += ")";
        std::vector<Entry> part = _read(connection, sql, params);
        std::move(part.begin(), part.end(), std::back_inserter(fresh));
    }
    _sort(fresh);
    // The changed books leave their places and come back, as they are now, at theirs; a book
    // that was deleted does not.
    std::erase_if(m_entries, [&](const Entry& e) { return m_changed.contains(e.book.id); });
    std::vector<Entry> merged;
    merged.reserve(m_entries.size() + fresh.size());
    std::merge(std::make_move_iterator(m_entries.begin()), std::make_move_iterator(m_entries.end()),
               std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()),
               std::back_inserter(merged), [](const Entry& a, const Entry& b) {
                   return sortsBefore(a.sortKey, a.book.id, b.sortKey, b.book.id);
               });
    m_entries = std::move(merged);
    m_changed.clear();
}

QList<BookRecord> BookListing::find(const std::vector<QByteArray>& patterns) const {
    std::vector<const Entry*> found;
    for (const Entry& entry : m_entries) {
        if (patterns.empty() ||
            (entry.searchKey && matchesWords(patterns, entry.searchKey->constData()))) {
            found.push_back(&entry);
        }
    }
    QList<BookRecord> books;
    books.reserve(qsizetype(found.size()));
    for (const Entry* entry : found) books.append(entry->book.record());
    return books;
}

namespace {

bool isWordBreak(QChar c) {
    // Commas too: names are often typed "Tolstoy, Leo".
    return isTrimSpace(c.unicode()) || c == u',' || c == u'\uFF0C' || c == u'\u3001';
}

// match_words(key, patterns): see WordMatch.
void matchWordsFunction(sqlite3_context* context, int, sqlite3_value** args) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    if (!key) {
        sqlite3_result_null(context);
        return;
    }
    // The patterns are split once per statement: SQLite keeps them with the constant argument.
    using Patterns = std::vector<QByteArray>;
    auto* patterns = static_cast<Patterns*>(sqlite3_get_auxdata(context, 1));
    std::unique_ptr<Patterns> made;
    if (!patterns) {
        made = std::make_unique<Patterns>();
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
        const QByteArrayView joined(text ? text : "", text ? sqlite3_value_bytes(args[1]) : 0);
        const int limit =
            sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
        for (const QByteArrayView pattern :
             QByteArray::fromRawData(joined.data(), joined.size()).split('\n')) {
            if (pattern.size() > limit) {
                sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
                return;
            }
            made->emplace_back(pattern.toByteArray());
        }
        patterns = made.get();
    }
    sqlite3_result_int(context, matchesWords(*patterns, key) ? 1 : 0);
    // SQLite may free what it is given at once, so it is handed over last.
    if (made)
        sqlite3_set_auxdata(context, 1, made.release(),
                            [](void* p) { delete static_cast<Patterns*>(p); });
}

}  // namespace

QString escapeLike(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') result += u'\\';
        result += c;
    }
    return result;
}

QStringList wordPatterns(const QString& query) {
    QStringList patterns;
    QSet<QString> seen;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= query.size(); ++i) {
        if (i < query.size() && !isWordBreak(query[i])) continue;
        if (i > start) {
            QString pattern = u'%' + escapeLike(searchKey(query.mid(start, i - start))) + u'%';
            if (!seen.contains(pattern)) {
                seen.insert(pattern);
                patterns.append(std::move(pattern));
            }
        }
        start = i + 1;
    }
    return patterns;
}

bool matchesWords(const std::vector<QByteArray>& patterns, const char* key) {
    for (const QByteArray& pattern : patterns) {
        // SQLite's own LIKE, case-blind for ASCII, with the backslash as escape.
        if (sqlite3_strlike(pattern.constData(), key, '\\') != 0) return false;
    }
    return true;
}

WordMatch::WordMatch(SqliteConnection& connection) {
    const int rc = sqlite3_create_function_v2(connection.handle(), "match_words", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              matchWordsFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseException(rc, QString::fromUtf8(sqlite3_errmsg(connection.handle())));
}

}  // namespace library_rows
