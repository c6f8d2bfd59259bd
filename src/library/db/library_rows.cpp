/*
 * Converts SQLite rows into book and bookmark records, either from rows already fetched or from a
 * cursor while a statement is stepped. The cursor paths look up column positions on the first row
 * and reuse them for the rest. The two sorted variants also collect a key per row and place the
 * records afterwards, so the ordering happens in memory instead of in SQL. Decoding of single
 * values is left to the `reading` helpers; the date and position converters here also serve the
 * bookmark mapping.
 */
#include "library/db/library_rows.h"

#include <optional>
#include <string>
#include <utility>

#include "library/db/row_reading.h"
#include "library/db/sort_keys.h"
#include "library/search_key.h"

namespace library_rows {

const char* const kBookColumns =
    "id, path, format, title, author, series, series_index, size_bytes, hash, status, added_at, "
    "last_opened_at, progress, position, pdf_page, cover_thumb_path, annotation, "
    "reading_seconds, start_progress";
const char* const kBookmarkColumns = "id, book_id, position, pdf_page, excerpt, note, created_at";
const char* const kStatusCountsQuery = "SELECT status, COUNT(*) AS n FROM books GROUP BY status";
const char* const kBookmarkCountQuery = "SELECT COUNT(*) FROM bookmarks";
const char* const kListedColumns =
    "id, title, author, series, series_index, status, progress, cover_thumb_path, sort_key";

BookRecord book(const SqlRow& row) {
    return reading::bookOf(reading::RowReader(row), reading::columnsOf(row));
}

QList<BookRecord> books(const std::vector<SqlRow>& rows) {
    QList<BookRecord> result;
    // Taking the columns from front() below needs at least one row.
    if (rows.empty()) return result;
    // Positions found in the first row are applied to them all, so the rows must come from one
    // statement.
    const reading::BookColumns columns = reading::columnsOf(rows.front());
    result.reserve(qsizetype(rows.size()));
    for (const SqlRow& row : rows) result.append(reading::bookOf(reading::RowReader(row), columns));
    return result;
}

QList<BookRecord> books(SqliteConnection& connection, const std::string& sql,
                        const SqlParams& params) {
    QList<BookRecord> result;
    std::optional<reading::BookColumns> columns;
    reading::SharedTexts shared;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        // Filled at the first row, since the cursor is what knows the column positions; a
        // statement without rows leaves it empty and the list too.
        if (!columns) columns.emplace([&](const char* name) { return cursor.column(name); });
        result.append(reading::bookOf(reading::CursorReader(cursor, &shared), *columns));
    });
    return result;
}

QList<BookRecord> booksBySortKey(SqliteConnection& connection, const std::string& sql,
                                 const SqlParams& params) {
    // Gathered in blocks that never move as they fill (a growing list moves every record it
    // holds each time it grows), then each moved once, into its place.
    constexpr size_t kBlock = 256;
    std::vector<std::vector<BookRecord>> blocks;
    SortKeys keys;
    std::optional<reading::BookColumns> columns;
    int sortKey = -1;
    reading::SharedTexts shared;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        if (!columns) {
            columns.emplace([&](const char* name) { return cursor.column(name); });
            sortKey = cursor.column("sort_key");
        }
        // A block is reserved at full size and replaced once it holds 256 records, so appending
        // never reallocates it. Growth of the outer vector moves the blocks, not the records in
        // them.
        if (blocks.empty() || blocks.back().size() == kBlock) blocks.emplace_back().reserve(kBlock);
        const BookRecord& book = blocks.back().emplace_back(
            reading::bookOf(reading::CursorReader(cursor, &shared), *columns));
        // Keys go in at the same pace as the records, because order() answers with positions in
        // that sequence. A sort key that is not text counts as empty.
        keys.add(cursor.textView(sortKey).value_or(QByteArrayView()), book.id);
    });
    const std::vector<qsizetype> order = keys.order();
    QList<BookRecord> result;
    result.reserve(qsizetype(order.size()));
    // A position splits into block and slot: 600 is block 2, slot 88. This holds because every
    // block but the last is full.
    for (const qsizetype from : order)
        result.append(std::move(blocks[size_t(from) / kBlock][size_t(from) % kBlock]));
    return result;
}

QList<BookRecord> listedBySortKey(SqliteConnection& connection, const std::string& sql,
                                  const SqlParams& params) {
    // Gathered in a plain vector first, so the records are made once, in their final order.
    std::vector<reading::ListedBook> found;
    SortKeys keys;
    reading::SharedTexts shared;
    std::optional<reading::ListedColumns> columns;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        if (!columns) columns.emplace(cursor);
        found.push_back(reading::listed(cursor, *columns, shared));
        // The key added here and the entry just pushed share one position, which the loop over
        // order() below relies on.
        keys.add(cursor.textView(columns->sortKey).value_or(QByteArrayView()), found.back().id);
    });
    QList<BookRecord> result;
    result.reserve(qsizetype(found.size()));
    for (const qsizetype from : keys.order()) {
        std::move(found[size_t(from)]).moveInto(result.emplace_back());
    }
    return result;
}

Bookmark bookmark(const SqlRow& row) {
    static constexpr const char* t = "bookmarks";
    Bookmark b;
    b.id = reading::requiredInt(row[u"id"], t, "id");
    b.bookId = reading::requiredInt(row[u"book_id"], t, "book_id");
    b.position = position(row[u"position"]);
    // Without an integer in the column the bookmark keeps its default page.
    if (const auto page = reading::integerOf(row[u"pdf_page"])) b.pdfPage = int(*page);
    b.excerpt = reading::requiredText(row[u"excerpt"], t, "excerpt");
    b.note = reading::textOf(row[u"note"]);
    const auto created = date(row[u"created_at"]);
    if (!created) reading::bad(t, "created_at");
    b.createdAt = *created;
    return b;
}

BookStatus status(const SqlValue& value) { return reading::statusOf(reading::textOf(value)); }

std::optional<QDateTime> date(const SqlValue& value) {
    return reading::dateOf(reading::integerOf(value));
}

std::optional<ReadingPosition> position(const SqlValue& value) {
    return reading::positionOf(reading::textOf(value));
}

QString searchKeyOf(const QString& title, const QString& author,
                    const std::optional<QString>& series) {
    QString joined = title + u'\n' + author;
    // A series that is present but empty still adds its line break; only an absent one leaves the
    // text at two lines.
    if (series) joined += u'\n' + *series;
    return searchKey(joined);
}

}  // namespace library_rows
