// Write operations of LibraryRepository: each emits `changed` once after its statement.
// The repository may be destroyed while a statement runs: after each wait, `self` tells
// whether it still exists, and nothing of it is touched when it does not.
#include <qcoro/qcorofuture.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "formats/text_util.h"
#include "library/db/database_exception.h"
#include "library/db/library_repository.h"
#include "library/db/library_rows.h"
#include "library/db/sqlite_database.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/search_key.h"

namespace rows = library_rows;

namespace {

std::int64_t _nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The column is NOT NULL and SQLite stores NaN as NULL: NaN counts as no progress.
double _clampProgress(double progress) {
    // Tested before the clamp because comparisons with NaN are all false, so std::clamp cannot
    // bring it into range. Other values are cut to the ends: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (std::isnan(progress)) return 0.0;
    return std::clamp(progress, 0.0, 1.0);
}

SqlValue _positionText(const std::optional<ReadingPosition>& pos) {
    if (!pos) return std::monostate{};
    return pos->toJsonText();
}

// Values of a shelf-copy row, looked up by column name.
const nlohmann::ordered_json* _field(const nlohmann::ordered_json& row, const char* key) {
    // A row that is not an object is treated like one without the key, so the readers below need
    // no check of their own. The returned pointer points into `row` and is good only while that
    // lives.
    if (!row.is_object()) return nullptr;
    const auto it = row.find(key);
    return it == row.end() ? nullptr : &*it;
}

std::optional<QString> _jsonText(const nlohmann::ordered_json& row, const char* key) {
    const auto* v = _field(row, key);
    // A value of another kind, JSON null included, reads the same as a missing key; only
    // _jsonNumber treats a wrong kind as an error.
    if (!v || !v->is_string()) return std::nullopt;
    return QString::fromStdString(v->get<std::string>());
}

std::optional<std::int64_t> _jsonInteger(const nlohmann::ordered_json& row, const char* key) {
    const auto* v = _field(row, key);
    if (!v) return std::nullopt;
    // Unsigned values are tested first because is_number_integer() is true for them as well. One
    // above the signed maximum, such as 9223372036854775808, gives nothing instead of turning
    // negative in the cast.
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
    // Integers pass this test too: 3 is returned as 3.0, while the text "3" throws.
    if (!v->is_number()) {
        throw FormatException(QStringLiteral("Bad shelf copy value: %1 is %2")
                                  .arg(QLatin1String(key), jsonDisplayText(*v)));
    }
    return v->get<double>();
}

}  // namespace

namespace {

// The order must match the column list of the INSERT in _insertBookRow, which also takes the hash
// back out by its index. The time of adding is read here, when the values are gathered, not when
// the row is written.
SqlParams _newBookParams(const NewBook& book) {
    return {book.path,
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
}

// Inside a transaction: the row, and its content is no longer a removed book's.
std::int64_t _insertBookRow(SqliteConnection& c, const SqlParams& params) {
    c.execute(
        "INSERT INTO books (path, format, title, author, series, series_index, size_bytes, "
        "hash, status, added_at, cover_thumb_path, annotation, search_key, sort_key) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        params);
    // Taken on the same connection straight after the INSERT, so it is this row's id.
    const std::int64_t id = c.lastInsertRowId();
    // Index 7 is the hash in the order set by _newBookParams; a value put in before it there would
    // make this delete by the wrong column's value.
    c.execute("DELETE FROM removed_books WHERE hash = ?", {params.at(7)});
    return id;
}

// Syncs the log on Qt's pool, one sync of a log at a time: a commit that comes while one runs
// is covered by one more sync after it, which every commit until then shares (a book added
// every millisecond would otherwise queue a sync each). The log is written in place once it
// has wrapped: its content alone is flushed, as SQLite flushes it.
void _syncLogSoon(const QString& log) {
    struct Syncs {
        QMutex mutex;
        // A log is present here exactly while a job is responsible for it. Say one commit starts a
        // sync and two more arrive during it: both set the flag, and a single further sync covers
        // the two.
        QHash<QString, bool> running;  // the logs being synced; true: once more after this one
    };
    static Syncs* const syncs = new Syncs;  // never destroyed: a sync may outlive main
    {
        const QMutexLocker lock(&syncs->mutex);
        const auto it = syncs->running.find(log);
        if (it != syncs->running.end()) {
            *it = true;
            return;
        }
        // Entered under the same lock as the lookup, before the job starts, so a second caller
        // finds the entry and does not start another job for this log.
        syncs->running.insert(log, false);
    }
    static_cast<void>(QtConcurrent::run([log] {
        for (;;) {
            try {
                // Runs without the lock, so callers that only want to set the flag do not wait for
                // the disk. A failure still goes on to the bookkeeping below; otherwise the entry
                // would stay behind and later commits would only flag it, with no job left to
                // sync.
                fileops::syncFileData(log);
            } catch (const FileSystemException&) {
            }
            // The flag is read and the entry removed under one lock. A commit therefore either
            // sets the flag before this check and gets another round, or finds no entry and starts
            // a job itself.
            const QMutexLocker lock(&syncs->mutex);
            const auto it = syncs->running.find(log);
            if (!*it) {
                syncs->running.erase(it);
                return;
            }
            *it = false;
        }
    }));
}

}  // namespace

QCoro::Task<BookRecord> LibraryRepository::insertBook(NewBook book) {
    return insertBook(std::move(book), RowSync::beforeDone);
}

QCoro::Task<BookRecord> LibraryRepository::insertBook(NewBook book, RowSync sync) {
    // The values are gathered before the first wait and copied into the job, so the job needs
    // neither `book` nor the repository.
    const SqlParams params = _newBookParams(book);
    const QPointer<LibraryRepository> self(this);
    // Kept in a local: the repository may be gone once this wait ends, and the job below is
    // started through `db` without touching it.
    const auto db = co_await _database();
    struct Inserted {
        std::int64_t id = 0;
        QString unsyncedLog;
        // Read back in the same job, as stored.
        std::optional<BookRecord> record;
    };
    auto pending = db->run([params, sync](SqliteConnection& c) {
        std::optional<UnsyncedCommits> unsynced;
        // Exists only for RowSync::afterDone and has to be in place before the transaction starts,
        // since it is that transaction's commit it is meant for. With beforeDone the log path
        // stays empty and no later sync is requested.
        if (sync == RowSync::afterDone) unsynced.emplace(c);
        Inserted inserted;
        inserted.id = c.transaction([&](SqliteConnection& t) { return _insertBookRow(t, params); });
        if (unsynced) inserted.unsyncedLog = unsynced->logPath();
        // Ended before the read-back, so it spans the insert transaction and nothing else; the log
        // path has to be taken from it first.
        unsynced.reset();
        const auto result =
            c.query(std::string("SELECT ") + rows::kBookColumns + " FROM books WHERE id = ?",
                    {inserted.id});
        if (!result.empty()) inserted.record = rows::book(result.front());
        return inserted;
    });
    const Inserted inserted = co_await pending;
    if (!inserted.unsyncedLog.isEmpty()) {
        // Not waited for: the caller goes on while the row reaches the disk. A later synced
        // commit or a checkpoint syncs it as well, so a failure here is left to them.
        _syncLogSoon(inserted.unsyncedLog);
    }
    // Comes before the check for the record: the insert is committed by now, so listeners are told
    // even when the read-back found nothing and the call ends in an exception.
    if (self) _changed();
    if (!inserted.record) {
        throw DatabaseException(12 /* SQLITE_NOTFOUND */,
                                QStringLiteral("The new book row %1 is gone").arg(inserted.id));
    }
    co_return *inserted.record;
}

// All books go in through one transaction, so a row that fails takes the whole list with it;
// insertEach is the variant that keeps the others. The ids come back in the order of `books`, and
// an empty list returns without opening the database or emitting `changed`.
QCoro::Task<QList<std::int64_t>> LibraryRepository::insertBooks(QList<NewBook> books) {
    if (books.isEmpty()) co_return QList<std::int64_t>();
    std::vector<SqlParams> all;
    all.reserve(std::size_t(books.size()));
    for (const NewBook& book : books) all.push_back(_newBookParams(book));
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([all](SqliteConnection& c) {
        return c.transaction([&](SqliteConnection& t) {
            QList<std::int64_t> ids;
            for (const SqlParams& params : all) ids.append(_insertBookRow(t, params));
            return ids;
        });
    });
    QList<std::int64_t> ids = co_await pending;
    if (self) _changed();
    co_return ids;
}

// Gives one result per book, at the book's own index, holding either the stored record or the
// exception that stopped it. Rows are written in one transaction with a savepoint around each, and
// read back after the commit, so that a failed book costs neither the others' rows nor a commit
// per book.
QCoro::Task<QList<InsertedBook>> LibraryRepository::insertEach(QList<NewBook> books) {
    if (books.isEmpty()) co_return QList<InsertedBook>();
    std::vector<SqlParams> all;
    all.reserve(std::size_t(books.size()));
    for (const NewBook& book : books) all.push_back(_newBookParams(book));
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    struct Inserted {
        QList<InsertedBook> books;
        bool stored = false;
    };
    auto pending = db->run([all](SqliteConnection& c) {
        Inserted out;
        out.books.resize(qsizetype(all.size()));
        // 0 means "not stored". It cannot clash with a real id, because the ids SQLite assigns for
        // this AUTOINCREMENT key start at 1.
        std::vector<std::int64_t> ids(all.size(), 0);
        try {
            c.transaction([&](SqliteConnection& t) {
                for (std::size_t i = 0; i < all.size(); ++i) {
                    // A row that fails takes back only what it wrote.
                    t.execute("SAVEPOINT book_row");
                    try {
                        ids[i] = _insertBookRow(t, all[i]);
                        t.execute("RELEASE book_row");
                    } catch (...) {
                        // The insert may have succeeded and the RELEASE failed, so an id already
                        // noted has to be cleared again.
                        ids[i] = 0;
                        // SQLite itself may have taken the whole transaction back (a full
                        // disk, an I/O error): the rows before are gone too, and this row's
                        // failure is every book's.
                        if (sqlite3_get_autocommit(t.handle())) throw;
                        out.books[qsizetype(i)].failure = std::current_exception();
                        // ROLLBACK TO undoes the row but leaves the savepoint open, so it is
                        // released as well. Otherwise each failed row would leave one more nested
                        // savepoint behind.
                        t.execute("ROLLBACK TO book_row");
                        t.execute("RELEASE book_row");
                    }
                }
            });
        } catch (...) {
            // Nothing was stored.
            const std::exception_ptr failure = std::current_exception();
            // Books that failed on their own keep their own exception; the rest get the one that
            // ended the transaction. With three books, the first rejected and the commit failing,
            // the first keeps its error and the other two share the commit's.
            for (InsertedBook& book : out.books)
                if (!book.failure) book.failure = failure;
            return out;
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (ids[i] == 0) continue;
            // Set before the read-back, so `changed` is emitted for a committed row even if
            // reading it fails.
            out.stored = true;
            InsertedBook& book = out.books[qsizetype(i)];
            // Caught per book, so that one unreadable row does not discard the results of the
            // others.
            try {
                const auto result = c.query(
                    std::string("SELECT ") + rows::kBookColumns + " FROM books WHERE id = ?",
                    {ids[i]});
                if (result.empty()) {
                    throw DatabaseException(
                        12 /* SQLITE_NOTFOUND */,
                        QStringLiteral("The new book row %1 is gone").arg(ids[i]));
                }
                book.record = rows::book(result.front());
            } catch (...) {
                book.failure = std::current_exception();
            }
        }
        return out;
    });
    Inserted inserted = co_await pending;
    // Emitted once for the whole list, and not at all when no row was stored.
    if (inserted.stored && self) _changed();
    QList<InsertedBook> result = std::move(inserted.books);
    co_return result;
}

// The common path of the simple updates: runs the job on the database and then emits `changed`,
// whether or not a row matched the id. Operations that must stay silent for an unknown id, such as
// updateLocation, have their own sequence. The job outlives the caller's frame, so it has to
// capture by value.
QCoro::Task<void> LibraryRepository::_write(std::function<void(SqliteConnection&)> job) {
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([job = std::move(job)](SqliteConnection& c) { job(c); });
    co_await pending;
    if (self) _changed();
}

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

QCoro::Task<void> LibraryRepository::updateLocation(std::int64_t id, BookLocation location) {
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    // Reading the title and updating run as one job, so no other statement comes between.
    auto pending = db->run([id, location](SqliteConnection& c) {
        // The new location brings author and series but no title, and search_key is built from all
        // three, so the stored title is needed. An unknown id ends here with false, and `changed`
        // is not emitted.
        const auto result = c.query("SELECT title FROM books WHERE id = ?", {id});
        if (result.empty()) return false;
        const auto* title = std::get_if<QString>(&result.front().values()[0]);
        const QString t = title ? *title : QString();
        // A location without a series or number writes NULL over the old ones. The path and both
        // keys change in the same statement, so the keys never lag behind the columns they come
        // from.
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

QCoro::Task<void> LibraryRepository::markOpened(std::int64_t id) {
    return _write([id](SqliteConnection& c) {
        // COALESCE fills start_progress only once: a book at 0.4 with none gets 0.4, and later
        // openings leave it there however far the reading has come. Only 'unread' and 'planned'
        // turn into 'reading'; another status stays as it is.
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
    // No position or page stores NULL, which clears an earlier one; a caller that wants to keep it
    // must pass it again.
    const SqlParams params{_clampProgress(progress), _positionText(pos),
                           rows::optionalValue(pdfPage), id};
    return _write([params](SqliteConnection& c) {
        // SQLite evaluates the right-hand sides against the row as it was before the update, so
        // start_progress takes the old progress. With 0.2 stored, no start yet and 0.5 being
        // saved, the row ends with start 0.2 and progress 0.5.
        c.execute(
            "UPDATE books SET start_progress = COALESCE(start_progress, progress), "
            "progress = ?, position = ?, pdf_page = ? WHERE id = ?",
            params);
    });
}

QCoro::Task<void> LibraryRepository::addReadingTime(std::int64_t id, std::int64_t seconds) {
    // Returns before the database is opened: nothing is written, `changed` is not emitted, and the
    // total can never shrink.
    if (seconds <= 0) co_return;
    auto pending = _write([id, seconds](SqliteConnection& c) {
        // The sum is made inside the statement, so the stored total does not have to be read first
        // and two additions cannot overwrite each other.
        c.execute("UPDATE books SET reading_seconds = reading_seconds + ? WHERE id = ?",
                  {seconds, id});
    });
    co_await pending;
}

QCoro::Task<void> LibraryRepository::deleteBook(std::int64_t id) {
    return _deleteBook(id, Deletion::deleted);
}

QCoro::Task<void> LibraryRepository::removeFromList(std::int64_t id) {
    return _deleteBook(id, Deletion::removedFromList);
}

QCoro::Task<void> LibraryRepository::removeVanishedBook(std::int64_t id) {
    return _deleteBook(id, Deletion::vanished);
}

// The three public deletions differ only in what is remembered. Removal from the list records the
// file in removed_books and its hash in m_deletedHashes, a plain deletion records the hash alone,
// and a vanished book leaves no trace in either.
QCoro::Task<void> LibraryRepository::_deleteBook(std::int64_t id, Deletion deletion) {
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    const bool keepOut = deletion == Deletion::removedFromList;
    auto pending = db->run([id, keepOut](SqliteConnection& c) {
        return c.transaction([id, keepOut](SqliteConnection& t) -> std::optional<QString> {
            // Read before the deletes, since afterwards the hash, path and size could no longer be
            // found.
            const auto result =
                t.query("SELECT hash, path, size_bytes FROM books WHERE id = ?", {id});
            // The bookmarks are deleted explicitly, so their removal does not depend on the
            // foreign key's cascade being switched on.
            t.execute("DELETE FROM bookmarks WHERE book_id = ?", {id});
            t.execute("DELETE FROM books WHERE id = ?", {id});
            if (result.empty()) return std::nullopt;
            const auto& values = result.front().values();
            const auto* hash = std::get_if<QString>(&values[0]);
            if (!hash) return std::nullopt;
            if (keepOut) {
                // The hash is the primary key of removed_books. If the same content was removed
                // before under another path, the older entry is replaced instead of the insert
                // failing.
                t.execute(
                    "INSERT OR REPLACE INTO removed_books (hash, path, size_bytes) "
                    "VALUES (?, ?, ?)",
                    {values[0], values[1], values[2]});
            }
            return *hash;
        });
    });
    const std::optional<QString> hash = co_await pending;
    if (!self) co_return;
    // Noted only after the transaction has succeeded, and before `changed` is emitted, so a
    // listener already finds the hash in the set.
    if (hash && deletion != Deletion::vanished) m_deletedHashes.insert(*hash);
    _changed();
}

namespace {

// The reading state of a shelf-copy row, read before anything is written: a value of the wrong
// kind fails here (FormatException).
struct BookState {
    std::optional<double> seriesIndex;
    double progress = 0;
    std::optional<double> startProgress;
    std::optional<QString> title;
    std::optional<QString> author;
    // Absent means the stored series is cleared, unlike title, author and status, which fall back
    // to the row's own.
    std::optional<QString> series;
    std::optional<QString> status;
    std::optional<std::int64_t> lastOpenedAt;
    std::optional<QString> position;
    std::optional<std::int64_t> pdfPage;
    // Absent keeps the time already counted for the book.
    std::optional<std::int64_t> readingSeconds;
};

BookState _bookState(const nlohmann::ordered_json& row) {
    BookState state;
    // Only the three values read by _jsonNumber can throw. Text and integers of the wrong kind
    // count as absent, and a missing progress becomes 0.
    state.seriesIndex = _jsonNumber(row, "series_index");
    state.progress = _clampProgress(_jsonNumber(row, "progress").value_or(0.0));
    state.startProgress = _jsonNumber(row, "start_progress");
    state.title = _jsonText(row, "title");
    state.author = _jsonText(row, "author");
    state.series = _jsonText(row, "series");
    state.status = _jsonText(row, "status");
    state.lastOpenedAt = _jsonInteger(row, "last_opened_at");
    state.position = _jsonText(row, "position");
    state.pdfPage = _jsonInteger(row, "pdf_page");
    state.readingSeconds = _jsonInteger(row, "reading_seconds");
    return state;
}

// Writes the state over the book's row; false when no book has the id.
bool _applyBookState(SqliteConnection& c, std::int64_t id, const BookState& s) {
    const auto result =
        c.query(std::string("SELECT ") + rows::kBookColumns + " FROM books WHERE id = ?", {id});
    if (result.empty()) return false;
    const BookRecord record = rows::book(result.front());
    // A blank title or author in the copy does not replace the stored one. Trimming serves only
    // this test: a usable value is stored with its spaces as they came.
    const bool titleUsable = s.title && !trimText(*s.title).isEmpty();
    const bool authorUsable = s.author && !trimText(*s.author).isEmpty();
    const QString title = titleUsable ? *s.title : record.title;
    const QString author = authorUsable ? *s.author : record.author;
    const BookStatus status = s.status ? bookStatusFromName(*s.status) : record.status;
    // Whatever has no fallback above is overwritten even when the copy lacks it: a row without a
    // position or last opening time sets those columns to NULL. Both keys are rebuilt from the
    // title and author actually stored, not from the copy's raw values.
    c.execute(
        "UPDATE books SET title = ?, author = ?, series = ?, status = ?, series_index = ?, "
        "last_opened_at = ?, progress = ?, position = ?, pdf_page = ?, reading_seconds = ?, "
        "start_progress = ?, search_key = ?, sort_key = ? WHERE id = ?",
        {title, author, rows::optionalValue(s.series), bookStatusName(status),
         rows::optionalValue(s.seriesIndex), rows::optionalValue(s.lastOpenedAt), s.progress,
         rows::optionalValue(s.position), rows::optionalValue(s.pdfPage),
         s.readingSeconds.value_or(record.readingSeconds), rows::optionalValue(s.startProgress),
         rows::searchKeyOf(title, author, s.series), searchKey(title), id});
    return true;
}

// A bookmark row of the shelf copy; none without its creation time or excerpt.
struct BookmarkRow {
    // Values in the order of _insertBookmark's column list. Book id, creation time and excerpt are
    // repeated in the fields below, so that duplicates can be looked for without unpacking these.
    SqlParams params;
    std::int64_t bookId = 0;
    std::int64_t createdAt = 0;
    QString excerpt;
};

std::optional<BookmarkRow> _bookmarkRow(std::int64_t bookId, const nlohmann::ordered_json& row) {
    const std::optional<std::int64_t> createdAt = _jsonInteger(row, "created_at");
    const std::optional<QString> excerpt = _jsonText(row, "excerpt");
    // Both columns are NOT NULL, and together they identify a bookmark within its book, so nothing
    // can stand in for them.
    if (!createdAt || !excerpt) return std::nullopt;
    return BookmarkRow{{bookId, rows::optionalValue(_jsonText(row, "position")),
                        rows::optionalValue(_jsonInteger(row, "pdf_page")), *excerpt,
                        rows::optionalValue(_jsonText(row, "note")), *createdAt},
                       bookId,
                       *createdAt,
                       *excerpt};
}

// What tells a book's bookmarks apart: creation time and excerpt.
QString _heldKey(std::int64_t createdAt, const QString& excerpt) {
    // The number contains no line break, so the first one always ends it, and an excerpt with
    // breaks of its own cannot make two different bookmarks look alike: 1000 with "a", break, "b"
    // differs from 1000 with "a".
    return QString::number(createdAt) + u'\n' + excerpt;
}

void _insertBookmark(SqliteConnection& c, const BookmarkRow& row) {
    c.execute(
        "INSERT INTO bookmarks (book_id, position, pdf_page, excerpt, note, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        row.params);
}

// Stores the bookmark unless the book has it already (same creation time and excerpt).
bool _insertBookmarkRow(SqliteConnection& c, const BookmarkRow& row) {
    // A query per bookmark suits a single restore; restoreBookmarks applies the same rule to a
    // whole list from sets held in memory.
    const auto existing = c.query(
        "SELECT id FROM bookmarks WHERE book_id = ? AND created_at = ? AND excerpt = ? LIMIT 1",
        {row.bookId, row.createdAt, row.excerpt});
    if (!existing.empty()) return false;
    _insertBookmark(c, row);
    return true;
}

}  // namespace

QCoro::Task<void> LibraryRepository::restoreBookState(std::int64_t id, nlohmann::ordered_json row) {
    // Type errors surface before anything is written.
    const BookState state = _bookState(row);
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([=](SqliteConnection& c) { return _applyBookState(c, id, state); });
    const bool found = co_await pending;
    if (found && self) _changed();
}

QCoro::Task<void> LibraryRepository::restoreBookStates(
    QList<std::pair<std::int64_t, nlohmann::ordered_json>> states) {
    // Rows are read in order; the ones before a row of the wrong kind are still written.
    std::vector<std::pair<std::int64_t, BookState>> parsed;
    parsed.reserve(std::size_t(states.size()));
    // Kept until the rows before it are written, and rethrown at the very end. With the third of
    // five rows bad, the first two are stored, `changed` is emitted if one of them matched a book,
    // and then the caller gets the error; rows four and five are not looked at.
    std::exception_ptr typeError;
    for (const auto& [id, row] : states) {
        try {
            parsed.emplace_back(id, _bookState(row));
        } catch (const FormatException&) {
            typeError = std::current_exception();
            break;
        }
    }
    if (!parsed.empty()) {
        const QPointer<LibraryRepository> self(this);
        const auto db = co_await _database();
        auto pending = db->run([parsed](SqliteConnection& c) {
            return c.transaction([&](SqliteConnection& t) {
                bool any = false;
                // The call has to stand to the left of `||`: the other way round, the first
                // success would short-circuit the rest and their states would not be written.
                for (const auto& [id, state] : parsed) any = _applyBookState(t, id, state) || any;
                return any;
            });
        });
        const bool any = co_await pending;
        if (any && self) _changed();
    }
    if (typeError) std::rethrow_exception(typeError);
}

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
        // Asked for within the same job as the INSERT, before another job can insert on this
        // connection and change the answer.
        return c.lastInsertRowId();
    });
    // The id the caller passed in is ignored and replaced by the stored one; the other fields are
    // returned as given.
    bookmark.id = co_await pending;
    if (self) _changed();
    co_return bookmark;
}

QCoro::Task<void> LibraryRepository::deleteBookmark(std::int64_t id) {
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([id](SqliteConnection& c) {
        return c.transaction([id](SqliteConnection& t) -> std::optional<QString> {
            // The bookmark's key includes the hash of its book, so the join has to run before the
            // row is deleted.
            const auto found = t.query(
                "SELECT b.hash, m.created_at, m.excerpt FROM bookmarks m "
                "JOIN books b ON b.id = m.book_id WHERE m.id = ?",
                {id});
            t.execute("DELETE FROM bookmarks WHERE id = ?", {id});
            if (found.empty()) return std::nullopt;
            const auto& values = found.front().values();
            const auto* hash = std::get_if<QString>(&values[0]);
            const auto* created = std::get_if<std::int64_t>(&values[1]);
            const auto* excerpt = std::get_if<QString>(&values[2]);
            // Without all three parts no key can be built. The bookmark is deleted all the same,
            // and only the entry in m_deletedBookmarks is left out.
            if (!hash || !created || !excerpt) return std::nullopt;
            return bookmarkKey(*hash, *created, *excerpt);
        });
    });
    const std::optional<QString> key = co_await pending;
    if (!self) co_return;
    if (key) m_deletedBookmarks.insert(*key);
    _changed();
}

QCoro::Task<void> LibraryRepository::updateBookmarkNote(std::int64_t id, QString note) {
    const QString trimmed = trimText(note);
    // A note of nothing but blanks is stored as no value instead of empty text, so clearing the
    // text removes the note.
    const SqlValue value = trimmed.isEmpty() ? SqlValue() : SqlValue(trimmed);
    return _write([id, value](SqliteConnection& c) {
        c.execute("UPDATE bookmarks SET note = ? WHERE id = ?", {value, id});
    });
}

QCoro::Task<bool> LibraryRepository::restoreBookmark(std::int64_t bookId,
                                                     nlohmann::ordered_json row) {
    const std::optional<BookmarkRow> mark = _bookmarkRow(bookId, row);
    // False therefore has two meanings: the row lacked its creation time or excerpt, or the book
    // already had the bookmark. Neither emits `changed`.
    if (!mark) co_return false;
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([mark](SqliteConnection& c) { return _insertBookmarkRow(c, *mark); });
    const bool inserted = co_await pending;
    if (inserted && self) _changed();
    co_return inserted;
}

QCoro::Task<int> LibraryRepository::restoreBookmarks(
    QList<std::pair<std::int64_t, nlohmann::ordered_json>> marks) {
    std::vector<BookmarkRow> usable;
    // Unusable rows are skipped without an error and do not count in the result.
    for (const auto& [bookId, row] : marks)
        if (std::optional<BookmarkRow> mark = _bookmarkRow(bookId, row)) usable.push_back(*mark);
    if (usable.empty()) co_return 0;
    const QPointer<LibraryRepository> self(this);
    const auto db = co_await _database();
    auto pending = db->run([usable](SqliteConnection& c) {
        return c.transaction([&](SqliteConnection& t) {
            // Each book's bookmarks are read once, not once a row: a book with many bookmarks
            // is restored in time linear in them.
            QHash<std::int64_t, QSet<QString>> held;
            int inserted = 0;
            for (const BookmarkRow& mark : usable) {
                auto have = held.find(mark.bookId);
                if (have == held.end()) {
                    // The set is entered before the query fills it, so a book without bookmarks
                    // gets an empty one and is not queried again. The iterator is taken anew
                    // because it was end() until now.
                    have = held.insert(mark.bookId, {});
                    for (const SqlRow& row :
                         t.query("SELECT created_at, excerpt FROM bookmarks WHERE book_id = ?",
                                 {mark.bookId})) {
                        const auto& values = row.values();
                        const auto* created = std::get_if<std::int64_t>(&values[0]);
                        const auto* excerpt = std::get_if<QString>(&values[1]);
                        if (created && excerpt) have->insert(_heldKey(*created, *excerpt));
                    }
                }
                QString key = _heldKey(mark.createdAt, mark.excerpt);
                if (have->contains(key)) continue;
                _insertBookmark(t, mark);
                // Remembering the new key also catches repeats within the list itself: the same
                // bookmark given twice is stored once and counted once.
                have->insert(std::move(key));
                ++inserted;
            }
            return inserted;
        });
    });
    const int inserted = co_await pending;
    if (inserted > 0 && self) _changed();
    co_return inserted;
}
