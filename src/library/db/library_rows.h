#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "library/book_record.h"
#include "library/db/sqlite_database.h"

// Row mapping of the book database: "books" and "bookmarks" rows to records, shared by the
// repository's sources.
namespace library_rows {

// The columns every book query selects, in the order the mapping expects.
extern const char* const kBookColumns;
extern const char* const kBookmarkColumns;
// What a list of books shows of a book, and sort_key: the columns `listedBySortKey` reads.
extern const char* const kListedColumns;
// The shelf's counts at every load: books per status and all bookmarks, read from indexes.
extern const char* const kStatusCountsQuery;
extern const char* const kBookmarkCountQuery;

// A "books" row to a record; a required column that is NULL or mistyped throws FormatException.
BookRecord book(const SqlRow& row);
QList<BookRecord> books(const std::vector<SqlRow>& rows);
// The books a statement selects, mapped from its rows as they are stepped (no copy of a row):
// the way every list of books is read.
QList<BookRecord> books(SqliteConnection& connection, const std::string& sql,
                        const SqlParams& params = {});
// Like `books` for a statement that selects sort_key besides the book columns and has no
// ORDER BY: the books in SQLite's order of "sort_key, id" (the stored bytes, then the id),
// sorted here by their keys, so the database never copies whole rows into a sorter.
QList<BookRecord> booksBySortKey(SqliteConnection& connection, const std::string& sql,
                                 const SqlParams& params = {});
// Like `booksBySortKey` for a statement that selects kListedColumns and has no ORDER BY:
// records of the fields a list of books shows (id, title, author, series, series number,
// status, progress, cover), the others at their defaults; equal authors and series share one
// text.
QList<BookRecord> listedBySortKey(SqliteConnection& connection, const std::string& sql,
                                  const SqlParams& params = {});

Bookmark bookmark(const SqlRow& row);
// Stored name to status; anything else reads as unread.
BookStatus status(const SqlValue& value);
// Only an integer is a date (milliseconds since the epoch, as local time).
std::optional<QDateTime> date(const SqlValue& value);
// Only JSON text of a valid position is a position; anything else is none.
std::optional<ReadingPosition> position(const SqlValue& value);

// search_key of a book: title, author and series (when present) folded, one per line.
QString searchKeyOf(const QString& title, const QString& author,
                    const std::optional<QString>& series);

template <class T>
SqlValue optionalValue(const std::optional<T>& value) {
    if (!value) return std::monostate{};
    if constexpr (std::is_integral_v<T>) {
        return std::int64_t(*value);
    } else {
        return *value;
    }
}

}  // namespace library_rows
