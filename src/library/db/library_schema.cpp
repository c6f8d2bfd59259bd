#include "library/db/library_schema.h"

namespace library_rows {

namespace {

const QStringList& _schema() {
    static const QStringList statements{
        QStringLiteral("CREATE TABLE books ("
                       "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "path TEXT NOT NULL UNIQUE, "
                       "format TEXT NOT NULL, "
                       "title TEXT NOT NULL, "
                       "author TEXT NOT NULL, "
                       "series TEXT, "
                       "series_index REAL, "
                       "size_bytes INTEGER NOT NULL, "
                       "hash TEXT NOT NULL, "
                       "status TEXT NOT NULL, "
                       "added_at INTEGER NOT NULL, "
                       "last_opened_at INTEGER, "
                       "progress REAL NOT NULL DEFAULT 0, "
                       "position TEXT, "
                       "pdf_page INTEGER, "
                       "cover_thumb_path TEXT, "
                       "annotation TEXT, "
                       "reading_seconds INTEGER NOT NULL DEFAULT 0, "
                       "start_progress REAL, "
                       "search_key TEXT NOT NULL, "
                       "sort_key TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX books_hash ON books(hash)"),
        QStringLiteral("CREATE INDEX books_opened ON books(last_opened_at)"),
        QStringLiteral("CREATE TABLE bookmarks ("
                       "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE, "
                       "position TEXT, "
                       "pdf_page INTEGER, "
                       "excerpt TEXT NOT NULL, "
                       "note TEXT, "
                       "created_at INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX bookmarks_book ON bookmarks(book_id)"),
    };
    return statements;
}

}  // namespace

SqliteOpenOptions openOptions() {
    SqliteOpenOptions options;
    options.version = 1;
    // Write-ahead log with a full sync at every commit: a reported write survives a crash.
    options.configure = {QStringLiteral("PRAGMA foreign_keys = ON"),
                         QStringLiteral("PRAGMA journal_mode = WAL"),
                         QStringLiteral("PRAGMA synchronous = FULL"),
                         // A whole library of ten thousand books stays in the page cache.
                         QStringLiteral("PRAGMA cache_size = -32000")};
    options.create = _schema();
    // Books removed from the list while their files stay in the library folder: rescans leave
    // those files alone (by path and size, or wherever their content turns up) until the book
    // is added again.
    options.additions = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS removed_books ("
                       "hash TEXT PRIMARY KEY, "
                       "path TEXT NOT NULL, "
                       "size_bytes INTEGER NOT NULL)"),
        // The shelf's counts per status read this index alone.
        QStringLiteral("CREATE INDEX IF NOT EXISTS books_status ON books(status)")};
    return options;
}

}  // namespace library_rows
