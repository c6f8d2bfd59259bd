#include "library/db/library_repository.h"

#include <qcoro/qcorofuture.h>

#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "base/detached_task.h"
#include "library/book_naming.h"
#include "library/db/book_listing.h"
#include "library/db/library_rows.h"
#include "library/db/library_schema.h"
#include "library/db/sqlite_database.h"
#include "library/files/file_system.h"
#include "library/files/library_paths.h"
#include "library/search_key.h"

namespace rows = library_rows;

struct LibraryRepository::Opening {
    QFuture<void> done;
    std::shared_ptr<SqliteDatabase> database;
    bool readingAhead = false;
    QFuture<void> readAheadDone;
};

namespace {

// Runs `read` in one read transaction: the database's file is locked once for all its
// statements.
template <typename Read>
void _readTogether(SqliteConnection& c, Read&& read) {
    c.execute("BEGIN");
    try {
        read();
        c.execute("COMMIT");
    } catch (...) {
        try {
            c.execute("ROLLBACK");
        } catch (...) {
            // The read ends with the connection's next statement either way.
        }
        throw;
    }
}

std::string _selectBooks(const char* tail) {
    return std::string("SELECT ") + rows::kBookColumns + " FROM books" + tail;
}

QStringList _texts(const std::vector<SqlRow>& result) {
    QStringList names;
    for (const SqlRow& row : result) {
        if (const auto* s = std::get_if<QString>(&row.values()[0])) names.append(*s);
    }
    return names;
}

nlohmann::ordered_json _json(const SqlValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* s = std::get_if<QString>(&value)) return s->toStdString();
    if (const auto* b = std::get_if<QByteArray>(&value)) return b->toBase64().toStdString();
    return nullptr;
}

std::vector<nlohmann::ordered_json> _jsonRows(const std::vector<SqlRow>& result) {
    std::vector<nlohmann::ordered_json> out;
    out.reserve(result.size());
    for (const SqlRow& row : result) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (qsizetype i = 0; i < row.columns().size(); ++i) {
            object[row.columns()[i].toStdString()] = _json(row.values()[size_t(i)]);
        }
        out.push_back(std::move(object));
    }
    return out;
}

// Books read ahead for the search in one step while the database is idle: under a millisecond
// (the last step, which sorts them all, a few), the longest a job that comes in waits for it.
constexpr int kReadAheadRows = 500;

struct Listing {
    QStringList names;
    std::exception_ptr error;
};

// Visible subfolder names of a folder, listed off the UI thread; a missing folder has none.
QFuture<Listing> _subfolders(const QString& folder) {
    return QtConcurrent::run([folder] {
        Listing listing;
        try {
            for (const QString& name : fileops::subfolderNames(folder)) {
                if (!name.startsWith(u'.')) listing.names.append(name);
            }
        } catch (...) {
            listing.error = std::current_exception();
        }
        return listing;
    });
}

QStringList _mergeWithFolders(const QStringList& databaseNames, const QStringList& folderNames) {
    QSet<QString> keys;
    for (const QString& name : databaseNames) keys.insert(searchKey(safeFolderName(name)));
    QList<std::pair<QString, QString>> merged;  // key, name
    for (const QString& name : databaseNames) merged.append({searchKey(name), name});
    for (const QString& name : folderNames) {
        const QString key = searchKey(name);
        if (keys.contains(key)) continue;
        keys.insert(key);
        merged.append({key, name});
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    result.reserve(merged.size());
    for (auto& entry : merged) result.append(std::move(entry.second));
    return result;
}

}  // namespace

LibraryRepository::LibraryRepository(PathSupplier databasePath, std::shared_ptr<LibraryPaths> paths,
                                     QObject* parent)
    : QObject(parent), m_databasePath(std::move(databasePath)), m_paths(std::move(paths)) {}

LibraryRepository::~LibraryRepository() = default;

QCoro::Task<void> LibraryRepository::_open(std::shared_ptr<Opening> opening,
                                           PathSupplier databasePath) {
    QPromise<void> promise;
    promise.start();
    opening->done = promise.future();
    try {
        const QString path = co_await databasePath();
        fileops::createDirectories(QFileInfo(path).absolutePath());
        std::shared_ptr<SqliteDatabase> database = SqliteDatabase::open(path, rows::openOptions());
        co_await database->opened();
        opening->database = std::move(database);
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> LibraryRepository::_database() {
    if (!m_opening) {
        m_opening = std::make_shared<Opening>();
        _open(m_opening, m_databasePath);
    }
    const std::shared_ptr<Opening> opening = m_opening;
    co_await opening->done;
    // A copy: QCoro's co_return moves from a non-const lvalue.
    co_return std::shared_ptr<SqliteDatabase>(opening->database);
}

void LibraryRepository::readAheadForSearch() {
    startDetached(_readAhead(), QStringLiteral("Reading the search's rows ahead"));
}

QCoro::Task<void> LibraryRepository::readAheadDone() {
    const QFuture<void> done = m_opening ? m_opening->readAheadDone : QFuture<void>();
    if (done.isValid()) co_await done;
}

QCoro::Task<void> LibraryRepository::_readAhead() {
    const QPointer<LibraryRepository> self(this);
    // Started at once: the opening exists from here on.
    auto database = _database();
    const std::shared_ptr<Opening> opening = m_opening;
    if (opening->readingAhead) co_return;
    opening->readingAhead = true;
    // Dropped unfinished (the opening failed, the database closed), the promise finishes its
    // future too.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    opening->readAheadDone = done->future();
    const std::shared_ptr<SqliteDatabase> db = co_await std::move(database);
    if (!self || m_opening != opening) co_return;
    // While the database has nothing else to do, a few hundred books at a time: the search's
    // copy of the table, so the first search answers from it.
    db->runWhenIdle([](SqliteConnection& c) {
        return c.attached<rows::BookListing>().readAhead(c, kReadAheadRows);
    });
    db->runWhenIdle([done = std::move(done)](SqliteConnection&) {
        done->finish();
        return true;
    });
}

void LibraryRepository::_changed() { Q_EMIT changed(); }

std::shared_ptr<void> LibraryRepository::holdShelfCopy() {
    ++m_shelfCopyHolds;
    const QPointer<LibraryRepository> self(this);
    return std::shared_ptr<void>(nullptr, [self](void*) {
        if (!self || --self->m_shelfCopyHolds > 0) return;
        Q_EMIT self->shelfCopyReleased();
    });
}

QCoro::Task<void> LibraryRepository::close() {
    const std::shared_ptr<Opening> opening = std::exchange(m_opening, nullptr);
    if (!opening) co_return;
    co_await opening->done;
    // Operations still under way keep the database; the last owner's release finishes the
    // queued work, closes the file and joins the worker.
}

QCoro::Task<std::optional<BookRecord>> LibraryRepository::byId(std::int64_t id) {
    const auto db = co_await _database();
    auto pending = db->run([id](SqliteConnection& c) -> std::optional<BookRecord> {
        const auto result = c.query(_selectBooks(" WHERE id = ?"), {id});
        if (result.empty()) return std::nullopt;
        return rows::book(result.front());
    });
    co_return co_await pending;
}

QCoro::Task<std::optional<BookRecord>> LibraryRepository::byHash(QString hash) {
    const auto db = co_await _database();
    auto pending = db->run([hash](SqliteConnection& c) -> std::optional<BookRecord> {
        const auto result = c.query(_selectBooks(" WHERE hash = ? LIMIT 1"), {hash});
        if (result.empty()) return std::nullopt;
        return rows::book(result.front());
    });
    co_return co_await pending;
}

QCoro::Task<QHash<std::int64_t, BookRecord>> LibraryRepository::byIds(QList<std::int64_t> ids) {
    const auto db = co_await _database();
    auto pending = db->run([ids](SqliteConnection& c) {
        // In statements of at most 500 ids: far below SQLite's limit of bound parameters.
        constexpr qsizetype kChunk = 500;
        QHash<std::int64_t, BookRecord> found;
        for (qsizetype from = 0; from < ids.size(); from += kChunk) {
            const qsizetype count = std::min(kChunk, ids.size() - from);
            std::string where = " WHERE id IN (";
            SqlParams params;
            for (qsizetype i = 0; i < count; ++i) {
                where += i == 0 ? "?" : ", ?";
                params.push_back(ids[from + i]);
            }
            where += ")";
            for (const BookRecord& book : rows::books(c.query(_selectBooks(where.c_str()), params)))
                found.insert(book.id, book);
        }
        return found;
    });
    co_return co_await pending;
}

QCoro::Task<QHash<QString, BookRecord>> LibraryRepository::byHashes(QStringList hashes) {
    const auto db = co_await _database();
    auto pending = db->run([hashes](SqliteConnection& c) {
        // In statements of 500 hashes (far below SQLite's limit of bound parameters), all in
        // one read transaction: the file is locked once, not once a hash. Of the rows of one
        // hash the first met is the one of the lowest id, byHash's: the hash index lists a
        // hash's rows by id, and a scan of the table goes by id.
        constexpr qsizetype kChunk = 500;
        QHash<QString, BookRecord> found;
        SqlParams params;
        params.reserve(std::size_t(std::min(kChunk, hashes.size())));
        _readTogether(c, [&] {
            for (qsizetype from = 0; from < hashes.size(); from += kChunk) {
                const qsizetype count = std::min(kChunk, hashes.size() - from);
                std::string where = " WHERE hash IN (";
                params.clear();
                for (qsizetype i = 0; i < count; ++i) {
                    where += i == 0 ? "?" : ", ?";
                    params.push_back(hashes[from + i]);
                }
                where += ")";
                for (BookRecord& book : rows::books(c, _selectBooks(where.c_str()), params))
                    if (!found.contains(book.hash)) found.insert(book.hash, std::move(book));
            }
        });
        return found;
    });
    co_return co_await pending;
}

QCoro::Task<std::optional<BookRecord>> LibraryRepository::byPath(QString path) {
    const auto db = co_await _database();
    auto pending = db->run([path](SqliteConnection& c) -> std::optional<BookRecord> {
        const auto result = c.query(_selectBooks(" WHERE path = ? LIMIT 1"), {path});
        if (result.empty()) return std::nullopt;
        return rows::book(result.front());
    });
    co_return co_await pending;
}

QCoro::Task<QSet<QString>> LibraryRepository::pathsBelow(QStringList folders) {
    const auto db = co_await _database();
    auto pending = db->run([folders](SqliteConnection& c) {
        // The paths that begin with the folder and "/": those from "folder/" up to "folder0"
        // ("0" follows "/"), a range of the index of the unique paths.
        QSet<QString> paths;
        _readTogether(c, [&] {
            for (const QString& folder : folders) {
                c.forEachRow("SELECT path FROM books WHERE path >= ? AND path < ?",
                             {folder + u'/', folder + u'0'}, [&](const SqlCursor& cursor) {
                                 if (std::optional<QString> path = cursor.text(0))
                                     paths.insert(*path);
                             });
            }
        });
        return paths;
    });
    co_return co_await pending;
}

namespace {

// The condition of `all` and `findListed`: every word of the query in the search key (the
// patterns, none for a blank query), the status.
std::string _whereOf(const BookQuery& filter, SqlParams& params, QStringList& patterns) {
    patterns = rows::wordPatterns(filter.query.value_or(QString()));
    std::string where;
    if (!patterns.isEmpty()) {
        where = std::string(" WHERE ") + rows::WordMatch::kCondition;
        params.push_back(patterns.join(u'\n'));
    }
    if (filter.status) {
        where += where.empty() ? " WHERE status = ?" : " AND status = ?";
        params.push_back(bookStatusName(*filter.status));
    }
    return where;
}

}  // namespace

QCoro::Task<QList<BookRecord>> LibraryRepository::all(BookQuery filter) {
    SqlParams params;
    QStringList patterns;
    const std::string where = _whereOf(filter, params, patterns);
    // Ordered "sort_key, id" by the mapping: a sorter in the database would copy every row.
    const std::string sql =
        std::string("SELECT ") + rows::kBookColumns + ", sort_key FROM books" + where;
    const auto db = co_await _database();
    // Handed over in a box the caller empties: the future's own copy, which lives on until
    // Qt lets its watcher go, then frees nothing, so a large list is freed when the caller
    // drops it, not while the next query builds its rows.
    const bool words = !patterns.isEmpty();
    auto pending = db->run([sql, params, words](SqliteConnection& c) {
        if (words) c.attached<rows::WordMatch>();
        return std::make_shared<QList<BookRecord>>(rows::booksBySortKey(c, sql, params));
    });
    const std::shared_ptr<QList<BookRecord>> box = co_await pending;
    QList<BookRecord> books = std::move(*box);
    co_return books;
}

QCoro::Task<QList<BookRecord>> LibraryRepository::findListed(QString query) {
    BookQuery filter;
    filter.query = std::move(query);
    SqlParams params;
    QStringList words;
    const std::string where = _whereOf(filter, params, words);
    std::vector<QByteArray> patterns;
    patterns.reserve(size_t(words.size()));
    for (const QString& word : words) patterns.push_back(word.toUtf8());
    const std::string sql = std::string("SELECT ") + rows::kListedColumns + " FROM books" + where;
    struct Found {
        QList<BookRecord> books;
        bool fromListing = false;
    };
    const auto db = co_await _database();
    auto pending = db->run([sql, params, patterns = std::move(patterns)](SqliteConnection& c) {
        auto found = std::make_shared<Found>();
        rows::BookListing& listing = c.attached<rows::BookListing>();
        const bool likeTakesThem = std::all_of(
            patterns.begin(), patterns.end(),
            [&](const QByteArray& pattern) { return pattern.size() <= c.likePatternLimit(); });
        // Until the table has been read (the read ahead after the opening has not ended: the
        // statement costs less than the rest of it), and for a pattern longer than LIKE takes
        // (the statement fails as `all` does), the statement answers.
        if (listing.isRead() && likeTakesThem) {
            listing.sync(c);
            found->books = listing.find(patterns);
            found->fromListing = true;
        } else {
            if (!patterns.empty()) c.attached<rows::WordMatch>();
            found->books = rows::listedBySortKey(c, sql, params);
        }
        return found;
    });
    const std::shared_ptr<Found> found = co_await pending;
    // The table is read for the next searches after this one has its answer.
    if (!found->fromListing)
        db->run([](SqliteConnection& c) { c.attached<rows::BookListing>().sync(c); });
    QList<BookRecord> books = std::move(found->books);
    co_return books;
}

QCoro::Task<QList<BookRecord>> LibraryRepository::recent() {
    const auto db = co_await _database();
    auto pending = db->run([](SqliteConnection& c) {
        return rows::books(c, _selectBooks(" WHERE last_opened_at IS NOT NULL "
                                           "ORDER BY last_opened_at DESC, id DESC LIMIT 21"));
    });
    co_return co_await pending;
}

QCoro::Task<QList<BookRecord>> LibraryRepository::byAuthor(QString author) {
    const auto db = co_await _database();
    auto pending = db->run([author](SqliteConnection& c) {
        return rows::books(
            c,
            _selectBooks(" WHERE author = ? "
                         "ORDER BY series IS NULL, series, series_index, sort_key, id"),
            {author});
    });
    co_return co_await pending;
}

QCoro::Task<QList<BookRecord>> LibraryRepository::bySeries(QString author, QString series) {
    const auto db = co_await _database();
    auto pending = db->run([author, series](SqliteConnection& c) {
        return rows::books(
            c,
            _selectBooks(" WHERE author = ? AND series = ? "
                         "ORDER BY series_index IS NULL, series_index, sort_key, id"),
            {author, series});
    });
    co_return co_await pending;
}

QCoro::Task<std::map<BookStatus, std::int64_t>> LibraryRepository::statusCounts() {
    const auto db = co_await _database();
    auto pending = db->run([](SqliteConnection& c) {
        std::map<BookStatus, std::int64_t> counts;
        for (BookStatus s : kAllBookStatuses) counts[s] = 0;
        for (const SqlRow& row : c.query(rows::kStatusCountsQuery)) {
            const auto* n = std::get_if<std::int64_t>(&row[u"n"]);
            counts[rows::status(row[u"status"])] += n ? *n : 0;
        }
        return counts;
    });
    co_return co_await pending;
}

QCoro::Task<QList<RemovedBook>> LibraryRepository::removedBooks() {
    const auto db = co_await _database();
    auto pending = db->run([](SqliteConnection& c) {
        QList<RemovedBook> removed;
        for (const SqlRow& row : c.query("SELECT hash, path, size_bytes FROM removed_books")) {
            const auto& values = row.values();
            const auto* hash = std::get_if<QString>(&values[0]);
            const auto* path = std::get_if<QString>(&values[1]);
            const auto* size = std::get_if<std::int64_t>(&values[2]);
            if (hash && path && size) removed.append({*hash, *path, *size});
        }
        return removed;
    });
    co_return co_await pending;
}

QCoro::Task<std::int64_t> LibraryRepository::bookCount() {
    const auto db = co_await _database();
    auto pending = db->run([](SqliteConnection& c) -> std::int64_t {
        const auto result = c.query("SELECT COUNT(*) FROM books");
        const auto* n =
            result.empty() ? nullptr : std::get_if<std::int64_t>(&result[0].values()[0]);
        return n ? *n : 0;
    });
    co_return co_await pending;
}

QCoro::Task<QStringList> LibraryRepository::authors() {
    // Held here: the repository may be gone when the database answers.
    const std::shared_ptr<LibraryPaths> paths = m_paths;
    const auto db = co_await _database();
    // The folder listing runs while the database answers.
    const QString root = co_await paths->root(false);
    QFuture<Listing> listing = _subfolders(root);
    auto pending = db->run(
        [](SqliteConnection& c) { return _texts(c.query("SELECT DISTINCT author FROM books")); });
    const QStringList names = co_await pending;
    const Listing folders = co_await listing;
    if (folders.error) std::rethrow_exception(folders.error);
    co_return _mergeWithFolders(names, folders.names);
}

QCoro::Task<QStringList> LibraryRepository::seriesOf(QString author) {
    const std::shared_ptr<LibraryPaths> paths = m_paths;
    const auto db = co_await _database();
    const QString root = co_await paths->root(false);
    const QString authorFolder = root + u'/' + safeFolderName(author);
    QFuture<Listing> listing = _subfolders(authorFolder);
    auto pending = db->run([author](SqliteConnection& c) {
        return _texts(c.query(
            "SELECT DISTINCT series FROM books WHERE author = ? AND series IS NOT NULL", {author}));
    });
    const QStringList names = co_await pending;
    const Listing folders = co_await listing;
    if (folders.error) std::rethrow_exception(folders.error);
    co_return _mergeWithFolders(names, folders.names);
}

QCoro::Task<QList<Bookmark>> LibraryRepository::bookmarks(std::optional<std::int64_t> bookId) {
    const auto db = co_await _database();
    auto pending = db->run([bookId](SqliteConnection& c) {
        const std::string select =
            std::string("SELECT ") + rows::kBookmarkColumns + " FROM bookmarks";
        const std::string order = " ORDER BY created_at DESC, id DESC";
        const auto result = bookId ? c.query(select + " WHERE book_id = ?" + order, {*bookId})
                                   : c.query(select + order);
        QList<Bookmark> list;
        list.reserve(qsizetype(result.size()));
        for (const SqlRow& row : result) list.append(rows::bookmark(row));
        return list;
    });
    co_return co_await pending;
}

QCoro::Task<std::int64_t> LibraryRepository::bookmarkCount() {
    const auto db = co_await _database();
    auto pending = db->run([](SqliteConnection& c) -> std::int64_t {
        const auto result = c.query(rows::kBookmarkCountQuery);
        const auto* n =
            result.empty() ? nullptr : std::get_if<std::int64_t>(&result[0].values()[0]);
        return n ? *n : 0;
    });
    co_return co_await pending;
}

QCoro::Task<std::vector<nlohmann::ordered_json>> LibraryRepository::backupBooks() {
    const auto db = co_await _database();
    auto pending = db->run([](SqliteConnection& c) {
        return _jsonRows(c.query(
            "SELECT hash, title, author, series, series_index, status, added_at, last_opened_at, "
            "progress, position, pdf_page, reading_seconds, start_progress FROM books ORDER BY "
            "id"));
    });
    co_return co_await pending;
}

QCoro::Task<std::vector<nlohmann::ordered_json>> LibraryRepository::backupBookmarks() {
    const auto db = co_await _database();
    auto pending = db->run([](SqliteConnection& c) {
        return _jsonRows(
            c.query("SELECT b.hash AS hash, m.position AS position, m.pdf_page AS pdf_page, "
                    "m.excerpt AS excerpt, m.note AS note, m.created_at AS created_at "
                    "FROM bookmarks m JOIN books b ON b.id = m.book_id ORDER BY m.id"));
    });
    co_return co_await pending;
}

#include "moc_library_repository.cpp"
