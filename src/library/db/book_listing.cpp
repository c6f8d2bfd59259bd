/*
 * Answers library searches from a sorted copy of the table "books" held in memory, and offers the
 * same word matching to SQL as match_words. Row events collect the ids that changed; sync then
 * rereads those rows and merges them in, or reads the whole table when many changed or another
 * connection has committed. readAhead can fill the copy in portions beforehand. wordPatterns turns
 * a query into LIKE patterns, and both find and the SQL function test them through WordMatcher.
 * find does not sync by itself, so its answer is as old as the last sync.
 */
#include "library/db/book_listing.h"

#include <sqlite3.h>

#include <QSet>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "formats/text_util.h"
#include "library/db/database_exception.h"
#include "library/db/row_reading.h"
#include "library/db/sort_keys.h"
#include "library/search_key.h"

namespace library_rows {

namespace {

// The column lists of both statements have to stay alike, since _read handles the rows of either.
constexpr const char* kListingSelect =
    "SELECT id, title, author, series, series_index, status, progress, cover_thumb_path, "
    "sort_key, search_key FROM books";
// The next books of a read ahead, in the order of their ids (the table's own).
constexpr const char* kListingAhead =
    "SELECT id, title, author, series, series_index, status, progress, cover_thumb_path, "
    "sort_key, search_key FROM books WHERE id > ? ORDER BY id LIMIT ?";

bool before(const QByteArray& aKey, const BookRecord& a, const QByteArray& bKey,
            const BookRecord& b) {
    return sortsBefore(aKey, a.id, bKey, b.id);
}

}  // namespace

// The callback keeps `this`, so the listing has to stay at its address while the connection
// reports rows. It notes ids only; the rows are read later, in sync.
BookListing::BookListing(SqliteConnection& connection) {
    connection.onRowChange([this](std::string_view table, std::int64_t rowid) {
        if (table == "books") m_changed.insert(rowid);
    });
}

BookListing::~BookListing() = default;

BookListing::Rows BookListing::_read(SqliteConnection& connection, const std::string& sql,
                                     const SqlParams& params) {
    Rows rows;
    reading::SharedTexts shared;
    std::optional<reading::ListedColumns> columns;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        if (!columns) columns.emplace(cursor);
        reading::listed(cursor, *columns, shared).moveInto(rows.records.emplace_back());
        Entry& entry = rows.entries.emplace_back();
        entry.sortKey = cursor.textView(columns->sortKey).value_or(QByteArrayView()).toByteArray();
        rows.addKey(entry, cursor.asText(columns->searchKey));
    });
    return rows;
}

void BookListing::Rows::addKey(Entry& entry, std::optional<QByteArrayView> key) {
    if (!key) {
        entry.keyAt = -1;
        return;
    }
    // Kept as an offset because the buffer may move when it grows. The size ends at the first NUL,
    // so a key of "ab", NUL, "cd" counts as two bytes.
    entry.keyAt = qsizetype(keys.size());
    keys.append(key->data(), size_t(key->size()));
    keys.push_back('\0');
    const char* at = keys.data() + entry.keyAt;
    entry.keySize = qsizetype(std::strlen(at));
    entry.keyLower =
        std::none_of(at, at + entry.keySize, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Copies the search key into this buffer at a new offset, since the one in `from` means nothing
// here. The sort key is moved whatever `take` says, so book `i` of `from` must not be used again.
void BookListing::Rows::add(Rows& from, size_t i, bool take) {
    Entry& source = from.entries[i];
    Entry& entry = entries.emplace_back();
    entry.sortKey = std::move(source.sortKey);
    entry.keyAt = qsizetype(keys.size());
    if (source.keyAt < 0) {
        entry.keyAt = -1;
    } else {
        // The bytes up to the first NUL are all a search reads.
        keys.append(from.keys.data() + source.keyAt, size_t(source.keySize));
        keys.push_back('\0');
        entry.keySize = source.keySize;
        entry.keyLower = source.keyLower;
    }
    // The non-const subscript on a shared QList would detach it and copy the whole list; at() does
    // not.
    if (take)
        records.append(std::move(from.records[qsizetype(i)]));
    else
        records.append(from.records.at(qsizetype(i)));
}

// Books go into a new set in sorted order, which also lays the search keys out in that order for
// find to read front to back.
void BookListing::_sort(Rows& rows) {
    SortKeys keys;
    for (size_t i = 0; i < rows.entries.size(); ++i)
        keys.add(rows.entries[i].sortKey, rows.records[qsizetype(i)].id);
    Rows sorted;
    sorted.entries.reserve(rows.entries.size());
    sorted.records.reserve(rows.records.size());
    sorted.keys.reserve(rows.keys.size());
    for (const qsizetype from : keys.order()) sorted.add(rows, size_t(from), true);
    rows = std::move(sorted);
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
    Rows part = _read(connection, kListingAhead, {m_aheadLastId, std::int64_t(rows)});
    // A short portion marks the end. With 200 books and 100 a call, the third call reads none and
    // finishes. `rows` must be above zero, or a call makes no progress.
    const bool last = part.records.size() < rows;
    // Moved on only after the portion was read, so a failed call can be repeated. A book this
    // connection adds below this id is missed here, but its row event brings it in at the next
    // sync.
    if (!part.records.isEmpty()) m_aheadLastId = part.records.back().id;
    for (size_t i = 0; i < part.entries.size(); ++i) m_ahead.add(part, i, true);
    if (!last) return false;
    _sort(m_ahead);
    m_rows = std::move(m_ahead);
    m_ahead.clear();
    // The version the read began at, not a newer one: a commit during the last portion then shows
    // as a difference in sync.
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
        // Asked again because readAhead may have started over at a newer version; the older value
        // would then force a needless read of the whole table.
        dataVersion = _dataVersion(connection);
    }
    // Rereading many books one statement per 500 costs more than reading the table.
    const bool whole = !m_read || dataVersion != m_dataVersion ||
                       m_changed.size() > std::max<qsizetype>(64, m_rows.records.size() / 8);
    // A read that fails leaves the changes noted for the next one.
    if (whole) {
        Rows rows = _read(connection, kListingSelect, {});
        _sort(rows);
        m_rows = std::move(rows);
        m_ahead.clear();
        m_readingAhead = false;
        m_changed.clear();
        // Fetched before the read, so a commit that lands in between is noticed next time.
        m_dataVersion = dataVersion;
        m_read = true;
        return;
    }
    if (m_changed.isEmpty()) return;
    const QList<std::int64_t> ids(m_changed.begin(), m_changed.end());
    Rows fresh;
    constexpr qsizetype kChunk = 500;
    // SQLite limits the parameters of one statement, so the ids go in portions: 1200 become 500,
    // 500 and 200.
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
        Rows part = _read(connection, sql, params);
        for (size_t i = 0; i < part.entries.size(); ++i) fresh.add(part, i, true);
    }
    _sort(fresh);
    // The changed books leave their places and come back, as they are now, at theirs; a book
    // that was deleted does not. The records are copied while a list handed out shares them.
    const bool own = m_rows.records.isDetached();
    Rows merged;
    merged.entries.reserve(m_rows.entries.size() + fresh.entries.size());
    merged.records.reserve(m_rows.records.size() + fresh.records.size());
    merged.keys.reserve(m_rows.keys.size() + fresh.keys.size());
    size_t kept = 0, next = 0;
    // Steps past the old places of changed books. It has to run before each look at
    // m_rows.entries[kept], or a changed book could appear twice and a deleted one remain.
    const auto skipChanged = [&] {
        while (kept < m_rows.entries.size() &&
               m_changed.contains(m_rows.records.at(qsizetype(kept)).id))
            ++kept;
    };
    skipChanged();
    while (kept < m_rows.entries.size() || next < fresh.entries.size()) {
        // A merge of two sorted lists, by the order _sort gives. If A, C, D are listed and C now
        // sorts as E, A is taken, C skipped, D taken, and E from the fresh rows comes last.
        const bool fromFresh =
            kept == m_rows.entries.size() ||
            (next < fresh.entries.size() &&
             before(fresh.entries[next].sortKey, fresh.records.at(qsizetype(next)),
                    m_rows.entries[kept].sortKey, m_rows.records.at(qsizetype(kept))));
        if (fromFresh) {
            merged.add(fresh, next++, true);
        } else {
            merged.add(m_rows, kept++, own);
            skipChanged();
        }
    }
    m_rows = std::move(merged);
    m_changed.clear();
}

// A book whose search key is NULL is found only when there are no patterns, just as match_words
// gives NULL for it, which a WHERE clause does not select.
QList<BookRecord> BookListing::find(const std::vector<QByteArray>& patterns) const {
    const WordMatcher words(patterns);
    if (words.empty()) return m_rows.records;
    std::vector<qsizetype> found;
    for (size_t i = 0; i < m_rows.entries.size(); ++i) {
        const Entry& e = m_rows.entries[i];
        if (e.keyAt >= 0 &&
            words.matches(m_rows.keys.data() + e.keyAt, size_t(e.keySize), e.keyLower))
            found.push_back(qsizetype(i));
    }
    if (found.size() == m_rows.entries.size()) return m_rows.records;
    QList<BookRecord> books;
    books.reserve(qsizetype(found.size()));
    for (const qsizetype i : found) books.append(m_rows.records.at(i));
    return books;
}

namespace {

// Whether `word` is among the `size` bytes at `key`: memmem, which mingw's C library lacks.
bool containsBytes(const char* key, size_t size, const QByteArray& word) {
#ifdef _WIN32
    return std::string_view(key, size).find(
               std::string_view(word.constData(), size_t(word.size()))) != std::string_view::npos;
#else
    return memmem(key, size, word.constData(), size_t(word.size())) != nullptr;
#endif
}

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
    auto* words = static_cast<WordMatcher*>(sqlite3_get_auxdata(context, 1));
    std::unique_ptr<WordMatcher> made;
    if (!words) {
        std::vector<QByteArray> patterns;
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
            // A copy of its own, because the argument's text is not kept beyond this call and
            // sqlite3_strlike needs a NUL at the end.
            patterns.emplace_back(pattern.toByteArray());
        }
        made = std::make_unique<WordMatcher>(patterns);
        words = made.get();
    }
    sqlite3_result_int(context, words->matches(key) ? 1 : 0);
    // SQLite may free what it is given at once, so it is handed over last.
    if (made)
        sqlite3_set_auxdata(context, 1, made.release(),
                            [](void* p) { delete static_cast<WordMatcher*>(p); });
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
    // Runs one step past the end, so the last word is closed as if a break followed. In "Tolstoy,
    // Leo" the comma closes the first word, and the space after it closes nothing because i equals
    // start there.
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
    return WordMatcher(patterns).matches(key);
}

WordMatcher::WordMatcher(const std::vector<QByteArray>& patterns) {
    m_words.reserve(patterns.size());
    for (const QByteArray& pattern : patterns) {
        Word& word = m_words.emplace_back();
        word.pattern = pattern;
        // "%", the word with "\" before each of its "\", "%" and "_", "%".
        const qsizetype n = pattern.size();
        // The loop takes the escapes out: "%50\%%" yields the bytes "50%". Once `plain` is false
        // the bytes may be partial, and matches then ignores them.
        bool plain = n >= 2 && pattern[0] == '%' && pattern[n - 1] == '%';
        for (qsizetype i = 1; plain && i < n - 1; ++i) {
            char c = pattern[i];
            // A bare wildcard needs LIKE, and an upper-case letter would not be found as a byte in
            // a lower-case key, though LIKE would match it.
            if (c == '%' || c == '_' || (c >= 'A' && c <= 'Z')) {
                plain = false;
            } else if (c == '\\') {
                // Here the backslash escapes the closing "%", as in "%ab\%", so the pattern does
                // not end in a wildcard.
                if (i + 1 >= n - 1) {
                    plain = false;
                } else {
                    word.bytes += pattern[++i];
                }
            } else {
                word.bytes += c;
            }
        }
        word.plain = plain;
        m_anyPlain = m_anyPlain || plain;
    }
}

bool WordMatcher::matches(const char* key) const {
    // As far as LIKE reads the key: to its first NUL.
    const size_t size = m_anyPlain ? std::strlen(key) : 0;
    return matches(key, size, m_anyPlain && std::none_of(key, key + size, [](char c) {
                                  return c >= 'A' && c <= 'Z';
                              }));
}

bool WordMatcher::matches(const char* key, size_t size, bool lower) const {
    const bool keyPlain = m_anyPlain && lower;
    for (const Word& word : m_words) {
        if (keyPlain && word.plain) {
            // An empty word, from the pattern "%%", matches any key. In the other branch
            // sqlite3_strlike returns 0 for a match.
            if (!word.bytes.isEmpty() && !containsBytes(key, size, word.bytes)) return false;
        } else if (sqlite3_strlike(word.pattern.constData(), key, '\\') != 0) {
            return false;
        }
    }
    return true;
}

WordMatch::WordMatch(SqliteConnection& connection) {
    // SQLITE_DETERMINISTIC promises SQLite equal answers for equal arguments. No user data or
    // destructor is registered here, as the matcher is kept with the statement's argument instead.
    const int rc = sqlite3_create_function_v2(connection.handle(), "match_words", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              matchWordsFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseException(rc, QString::fromUtf8(sqlite3_errmsg(connection.handle())));
}

}  // namespace library_rows
