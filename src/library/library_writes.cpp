// Write operations of LibraryRepository: each emits `changed` once after its statement.
// The repository may be destroyed while a statement runs: after each wait, `self` tells
// whether it still exists, and nothing of it is touched when it does not.
#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorofuture.h>

#include "formats/text_util.h"
#include "library/database_exception.h"
#include "library/library_repository.h"
#include "library/library_rows.h"
#include "library/search_key.h"
#include "library/sqlite_database.h"

namespace rows = library_rows;

namespace {

// Milliseconds, the unit rows::date reads back.
std::int64_t _nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The column is NOT NULL and SQLite stores NaN as NULL: NaN counts as no progress.
double _clampProgress(double progress) {
    // std::clamp would let NaN through, as both of its comparisons are false for it.
    if (std::isnan(progress)) return 0.0;
    return std::clamp(progress, 0.0, 1.0);
}

// Writes the JSON text that rows::position parses again; no position becomes NULL.
SqlValue _positionText(const std::optional<ReadingPosition>& pos) {
    if (!pos) return std::monostate{};
    return pos->toJsonText();
}

// Values of a shelf-copy row, looked up by column name.
const nlohmann::ordered_json* _field(const nlohmann::ordered_json& row, const char* key) {
    // A row that is not an object has no fields. The pointer returned points into the row and is
    // good only while the row lives unchanged.
    if (!row.is_object()) return nullptr;
    const auto it = row.find(key);
    return it == row.end() ? nullptr : &*it;
}

// A value of another kind counts as missing here, whereas _jsonNumber throws on it.
std::optional<QString> _jsonText(const nlohmann::ordered_json& row, const char* key) {
    const auto* v = _field(row, key);
    if (!v || !v->is_string()) return std::nullopt;
    return QString::fromStdString(v->get<std::string>());
}

std::optional<std::int64_t> _jsonInteger(const nlohmann::ordered_json& row, const char* key) {
    const auto* v = _field(row, key);
    if (!v) return std::nullopt;
    // The unsigned case has to come first, because is_number_integer is true for unsigned values
    // too. One above 9223372036854775807 counts as missing instead of wrapping to a negative
    // number. A fraction, even 12.0, is not taken as an integer.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return std::int64_t(u);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    return std::nullopt;
}

// A number or nothing; any other kind of value is a type error.
std::optional<double> _jsonNumber(const nlohmann::ordered_json& row, const char* key) {
    const auto* v = _field(row, key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_number()) {
        throw FormatException(QStringLiteral("Bad shelf copy value: %1 is %2")
                                  .arg(QLatin1String(key), jsonDisplayText(*v)));
    }
    // Integers convert as well, so 1 gives 1.0.
    return v->get<double>();
}

}  // namespace

QCoro::Task<BookRecord> LibraryRepository::insertBook(NewBook book) {
    // The values stand in the order of the columns in the INSERT below, and the two lists must
    // change together. Progress and reading time are left to their column defaults of 0, and
    // start_progress stays NULL until the book is first opened or its position is saved.
    const SqlParams params{book.path,
                           bookFormatName(book.format),
                           book.title,
                           book.author,
                           rows::optionalValue(book.series),
                           rows::optionalValue(book.seriesIndex),
                           book.sizeBytes,
                           book.hash,
                           bookStatusName(BookStatus::unread),
                           _nowMs(),
                           rows::optionalValue(book.coverThumbPath),
                           rows::optionalValue(book.annotation),
                           rows::searchKeyOf(book.title, book.author, book.series),
                           searchKey(book.title)};
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([params](SqliteConnection& c) {
        c.execute(
            "INSERT INTO books (path, format, title, author, series, series_index, size_bytes, "
            "hash, status, added_at, cover_thumb_path, annotation, search_key, sort_key) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            params);
        // Asked for in the same job as the INSERT, so that no other job's insert can change the
        // answer.
        return c.lastInsertRowId();
    });
    const std::int64_t id = co_await pending;
    // Announced before the read-back: the row exists from here on, even if reading it fails.
    if (self) _changed();
    // Read back through the database itself, which outlives the repository.
    auto reading = db->run([id](SqliteConnection& c) -> std::optional<BookRecord> {
        const auto result =
            c.query(std::string("SELECT ") + rows::kBookColumns + " FROM books WHERE id = ?", {id});
        if (result.empty()) return std::nullopt;
        return rows::book(result.front());
    });
    const std::optional<BookRecord> record = co_await reading;
    // The read-back is a job of its own, so a deletion queued between the two can have removed the
    // row.
    if (!record) {
        throw DatabaseException(12 /* SQLITE_NOTFOUND */,
                                QStringLiteral("The new book row %1 is gone").arg(id));
    }
    co_return *record;
}

// The shared path of the writes that need no result. The job runs later and away from the caller,
// so it must hold copies of its values and touch no member of the repository. As it reports
// nothing back, `changed` is emitted even when the id matched no row.
QCoro::Task<void> LibraryRepository::_write(std::function<void(SqliteConnection&)> job) {
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([job = std::move(job)](SqliteConnection& c) { job(c); });
    co_await pending;
    if (self) _changed();
}

// Changes the path alone; when author or series change with it, updateLocation also rebuilds the
// search key. The UNIQUE constraint rules out a path that another book has.
QCoro::Task<void> LibraryRepository::updatePath(std::int64_t id, QString path) {
    return _write([id, path](SqliteConnection& c) {
        c.execute("UPDATE books SET path = ? WHERE id = ?", {path, id});
    });
}

QCoro::Task<void> LibraryRepository::updateCoverThumb(std::int64_t id, QString thumbPath) {
    return _write([id, thumbPath](SqliteConnection& c) {
        c.execute("UPDATE books SET cover_thumb_path = ? WHERE id = ?", {thumbPath, id});
    });
}

QCoro::Task<void> LibraryRepository::setStatus(std::int64_t id, BookStatus status) {
    return _write([id, status](SqliteConnection& c) {
        c.execute("UPDATE books SET status = ? WHERE id = ?", {bookStatusName(status), id});
    });
}

// The title stays as it is but is needed for both keys. A book "Emma" given the author "Jane
// Austen" and no series gets the search key "emma\njane austen". An unknown id writes nothing and
// emits nothing.
QCoro::Task<void> LibraryRepository::updateLocation(std::int64_t id, BookLocation location) {
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    // Reading the title and updating run as one job, so no other statement comes between.
    auto pending = db->run([id, location](SqliteConnection& c) {
        const auto result = c.query("SELECT title FROM books WHERE id = ?", {id});
        if (result.empty()) return false;
        const auto* title = std::get_if<QString>(&result.front().values()[0]);
        const QString t = title ? *title : QString();
        c.execute(
            "UPDATE books SET path = ?, author = ?, series = ?, series_index = ?, "
            "search_key = ?, sort_key = ? WHERE id = ?",
            {location.path, location.author, rows::optionalValue(location.series),
             rows::optionalValue(location.seriesIndex),
             rows::searchKeyOf(t, location.author, location.series), searchKey(t), id});
        return true;
    });
    const bool found = co_await pending;
    if (found && self) _changed();
}

// COALESCE fills start_progress only while it is NULL: a new book gets 0 at its first opening, and
// opening it again at 0.4 leaves that 0. Only unread and planned books become reading, so any
// other status survives. The quoted names must equal those bookStatusName writes.
QCoro::Task<void> LibraryRepository::markOpened(std::int64_t id) {
    return _write([id](SqliteConnection& c) {
        c.execute(
            "UPDATE books SET last_opened_at = ?, "
            "start_progress = COALESCE(start_progress, progress), "
            "status = CASE WHEN status IN ('unread', 'planned') THEN 'reading' ELSE status END "
            "WHERE id = ?",
            {_nowMs(), id});
    });
}

QCoro::Task<void> LibraryRepository::savePosition(std::int64_t id, double progress,
                                                  std::optional<ReadingPosition> pos,
                                                  std::optional<int> pdfPage) {
    // A missing position or page is written as NULL and so clears the one saved before.
    const SqlParams params{_clampProgress(progress), _positionText(pos),
                           rows::optionalValue(pdfPage), id};
    return _write([params](SqliteConnection& c) {
        // SQLite computes every right-hand side from the row as it was, so start_progress takes
        // the progress before this save. With no start, a stored 0.2 and a new 0.5, the row ends
        // with start 0.2 and progress 0.5.
        c.execute(
            "UPDATE books SET start_progress = COALESCE(start_progress, progress), "
            "progress = ?, position = ?, pdf_page = ? WHERE id = ?",
            params);
    });
}

QCoro::Task<void> LibraryRepository::addReadingTime(std::int64_t id, std::int64_t seconds) {
    // Nothing to add means no statement and no `changed`; a negative time cannot lower the total.
    if (seconds <= 0) co_return;
    auto pending = _write([id, seconds](SqliteConnection& c) {
        // Adding inside the statement, not from a value read earlier, lets successive calls sum
        // up: 60 and then 30 give 90.
        c.execute("UPDATE books SET reading_seconds = reading_seconds + ? WHERE id = ?",
                  {seconds, id});
    });
    co_await pending;
}

// Also notes the book's hash in m_deletedHashes, which removeVanishedBook does not do.
QCoro::Task<void> LibraryRepository::deleteBook(std::int64_t id) { return _deleteBook(id, true); }

QCoro::Task<void> LibraryRepository::removeVanishedBook(std::int64_t id) {
    return _deleteBook(id, false);
}

QCoro::Task<void> LibraryRepository::_deleteBook(std::int64_t id, bool noteHash) {
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([id](SqliteConnection& c) {
        // One transaction, so that a book never loses its bookmarks without being deleted itself.
        // The hash must be read first, as it goes with the row.
        return c.transaction([id](SqliteConnection& t) -> std::optional<QString> {
            const auto result = t.query("SELECT hash FROM books WHERE id = ?", {id});
            // Bookmarks go before the book they refer to, so the deletion does not lean on the
            // cascade.
            t.execute("DELETE FROM bookmarks WHERE book_id = ?", {id});
            t.execute("DELETE FROM books WHERE id = ?", {id});
            if (result.empty()) return std::nullopt;
            const auto* hash = std::get_if<QString>(&result.front().values()[0]);
            return hash ? std::optional(*hash) : std::nullopt;
        });
    });
    const std::optional<QString> hash = co_await pending;
    // Noting the hash and emitting both need the repository; the rows are deleted either way.
    if (!self) co_return;
    if (hash && noteHash) m_deletedHashes.insert(*hash);
    // Emitted also when no book had the id, unlike in updateLocation.
    _changed();
}

// Lays a shelf-copy row over an existing book. A missing or blank title or author, a missing
// status and a missing reading time keep the book's own value. Other missing fields do not:
// progress falls to 0, while series, series index, last opening, position, page and start progress
// become NULL. Path, format, hash, size, cover and annotation are not touched.
QCoro::Task<void> LibraryRepository::restoreBookState(std::int64_t id,
                                                      nlohmann::ordered_json row) {
    // Type errors surface before anything is written.
    const std::optional<double> seriesIndex = _jsonNumber(row, "series_index");
    const double progress = _clampProgress(_jsonNumber(row, "progress").value_or(0.0));
    const std::optional<double> startProgress = _jsonNumber(row, "start_progress");
    const std::optional<QString> rowTitle = _jsonText(row, "title");
    const std::optional<QString> rowAuthor = _jsonText(row, "author");
    const std::optional<QString> series = _jsonText(row, "series");
    const std::optional<QString> rowStatus = _jsonText(row, "status");
    const std::optional<std::int64_t> lastOpenedAt = _jsonInteger(row, "last_opened_at");
    // Stored as the text it is, without parsing; if it proves unreadable, rows::position later
    // gives no position.
    const std::optional<QString> position = _jsonText(row, "position");
    const std::optional<std::int64_t> pdfPage = _jsonInteger(row, "pdf_page");
    const std::optional<std::int64_t> readingSeconds = _jsonInteger(row, "reading_seconds");

    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    // The capture copies the locals used inside. No member may be used here, since the repository
    // can be gone when the job runs.
    auto pending = db->run([=](SqliteConnection& c) {
        const auto result = c.query(
            std::string("SELECT ") + rows::kBookColumns + " FROM books WHERE id = ?", {id});
        if (result.empty()) return false;
        const BookRecord record = rows::book(result.front());
        // Trimming serves only the test for blank; a usable title or author is stored with its
        // spaces.
        const bool titleUsable = rowTitle && !trimText(*rowTitle).isEmpty();
        const bool authorUsable = rowAuthor && !trimText(*rowAuthor).isEmpty();
        const QString title = titleUsable ? *rowTitle : record.title;
        const QString author = authorUsable ? *rowAuthor : record.author;
        const BookStatus status = rowStatus ? bookStatusFromName(*rowStatus) : record.status;
        // Both keys are rebuilt from the title and author chosen above, not from the raw row, so
        // they match what is stored.
        c.execute(
            "UPDATE books SET title = ?, author = ?, series = ?, status = ?, series_index = ?, "
            "last_opened_at = ?, progress = ?, position = ?, pdf_page = ?, reading_seconds = ?, "
            "start_progress = ?, search_key = ?, sort_key = ? WHERE id = ?",
            {title, author, rows::optionalValue(series), bookStatusName(status),
             rows::optionalValue(seriesIndex), rows::optionalValue(lastOpenedAt), progress,
             rows::optionalValue(position), rows::optionalValue(pdfPage),
             readingSeconds.value_or(record.readingSeconds), rows::optionalValue(startProgress),
             rows::searchKeyOf(title, author, series), searchKey(title), id});
        return true;
    });
    const bool found = co_await pending;
    if (found && self) _changed();
}

// Returns the given bookmark with the id of its new row; any id it came with is ignored. The book
// must exist, as book_id is a foreign key.
QCoro::Task<Bookmark> LibraryRepository::addBookmark(Bookmark bookmark) {
    const SqlParams params{bookmark.bookId,
                           _positionText(bookmark.position),
                           rows::optionalValue(bookmark.pdfPage),
                           bookmark.excerpt,
                           rows::optionalValue(bookmark.note),
                           std::int64_t(bookmark.createdAt.toMSecsSinceEpoch())};
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([params](SqliteConnection& c) {
        c.execute(
            "INSERT INTO bookmarks (book_id, position, pdf_page, excerpt, note, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            params);
        return c.lastInsertRowId();
    });
    bookmark.id = co_await pending;
    if (self) _changed();
    co_return bookmark;
}

QCoro::Task<void> LibraryRepository::deleteBookmark(std::int64_t id) {
    return _write([id](SqliteConnection& c) {
        c.execute("DELETE FROM bookmarks WHERE id = ?", {id});
    });
}

QCoro::Task<void> LibraryRepository::updateBookmarkNote(std::int64_t id, QString note) {
    const QString trimmed = trimText(note);
    // A note of nothing but spaces becomes NULL, which removes the note; "  hi " is stored as
    // "hi".
    const SqlValue value = trimmed.isEmpty() ? SqlValue() : SqlValue(trimmed);
    return _write([id, value](SqliteConnection& c) {
        c.execute("UPDATE bookmarks SET note = ? WHERE id = ?", {value, id});
    });
}

// Gives true only when a row was added. A bookmark with the same book, creation time and excerpt
// counts as already there, so restoring a copy twice adds nothing; the existing one keeps its own
// note, position and page.
QCoro::Task<bool> LibraryRepository::restoreBookmark(std::int64_t bookId,
                                                     nlohmann::ordered_json row) {
    const std::optional<std::int64_t> createdAt = _jsonInteger(row, "created_at");
    const std::optional<QString> excerpt = _jsonText(row, "excerpt");
    // These two are required columns and part of the duplicate test, so a row without either is
    // skipped, not reported as an error.
    if (!createdAt || !excerpt) co_return false;
    const SqlParams params{bookId,
                           rows::optionalValue(_jsonText(row, "position")),
                           rows::optionalValue(_jsonInteger(row, "pdf_page")),
                           *excerpt,
                           rows::optionalValue(_jsonText(row, "note")),
                           *createdAt};
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    // Test and insert share one job; as two jobs, two restores of the same bookmark could both
    // find nothing and both insert.
    auto pending = db->run([=](SqliteConnection& c) {
        const auto existing = c.query(
            "SELECT id FROM bookmarks WHERE book_id = ? AND created_at = ? AND excerpt = ? "
            "LIMIT 1",
            {bookId, *createdAt, *excerpt});
        if (!existing.empty()) return false;
        c.execute(
            "INSERT INTO bookmarks (book_id, position, pdf_page, excerpt, note, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            params);
        return true;
    });
    const bool inserted = co_await pending;
    if (inserted && self) _changed();
    co_return inserted;
}
