/*
 * Turns SQLite rows into BookRecord and Bookmark values, and holds the table definitions,
 * connection settings and text keys that go with them. Required columns throw a FormatException on
 * a wrong type, while optional ones become empty or take a default. A book row is read by column
 * positions looked up once per result, a bookmark row by name. The same key builders must serve
 * every write of search_key and sort_key, because the keys are stored and do not follow a later
 * change of title, author or series.
 */
#include "library/library_rows.h"

#include "library/search_key.h"

namespace library_rows {

namespace {

const QStringList& _schema() {
    // The order matters: each index comes after its table. The path is unique but the hash is not,
    // so two rows may hold the same content under different paths. AUTOINCREMENT keeps the id of a
    // deleted book from being given to a new one.
    static const QStringList statements{
        QStringLiteral(
            "CREATE TABLE books ("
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
        QStringLiteral(
            "CREATE TABLE bookmarks ("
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

// Being noreturn lets the required readers end in this call without returning a value.
[[noreturn]] void _bad(const char* table, const char* column) {
    throw FormatException(QStringLiteral("Bad %1 row: %2").arg(QLatin1String(table),
                                                               QLatin1String(column)));
}

std::int64_t _requiredInt(const SqlValue& v, const char* table, const char* column) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    _bad(table, column);
}

QString _requiredText(const SqlValue& v, const char* table, const char* column) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    _bad(table, column);
}

std::optional<QString> _text(const SqlValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return std::nullopt;
}

// Whole numbers count too: a stored integer 3 reads as 3.0. Text and NULL give nothing.
std::optional<double> _number(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return double(*i);
    return std::nullopt;
}

std::optional<std::int64_t> _integer(const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    return std::nullopt;
}

// Index of each mapped column in a result, resolved once per result.
struct _BookColumns {
    // indexOf gives -1 for a column the result lacks; _at turns that into NULL.
    explicit _BookColumns(const QStringList& c)
        : id(c.indexOf(u"id")), path(c.indexOf(u"path")), format(c.indexOf(u"format")),
          title(c.indexOf(u"title")), author(c.indexOf(u"author")), series(c.indexOf(u"series")),
          seriesIndex(c.indexOf(u"series_index")), sizeBytes(c.indexOf(u"size_bytes")),
          hash(c.indexOf(u"hash")), status(c.indexOf(u"status")), addedAt(c.indexOf(u"added_at")),
          lastOpenedAt(c.indexOf(u"last_opened_at")), progress(c.indexOf(u"progress")),
          position(c.indexOf(u"position")), pdfPage(c.indexOf(u"pdf_page")),
          coverThumbPath(c.indexOf(u"cover_thumb_path")), annotation(c.indexOf(u"annotation")),
          readingSeconds(c.indexOf(u"reading_seconds")),
          startProgress(c.indexOf(u"start_progress")) {}
    qsizetype id, path, format, title, author, series, seriesIndex, sizeBytes, hash, status,
        addedAt, lastOpenedAt, progress, position, pdfPage, coverThumbPath, annotation,
        readingSeconds, startProgress;
};

// With an absent column read as NULL, a required field throws and an optional one stays empty. The
// shared null is static because a reference is returned.
const SqlValue& _at(const SqlRow& row, qsizetype index) {
    static const SqlValue null;
    return index < 0 ? null : row.values()[size_t(index)];
}

// The columns must have been resolved from the result this row belongs to. One bad required value
// throws away the whole record.
BookRecord _book(const SqlRow& row, const _BookColumns& c) {
    static constexpr const char* t = "books";
    BookRecord r;
    r.id = _requiredInt(_at(row, c.id), t, "id");
    r.path = _requiredText(_at(row, c.path), t, "path");
    // A missing or unknown format name does not fail the row; it reads as txt.
    r.format = bookFormatFromName(_text(_at(row, c.format)).value_or(QString()))
                   .value_or(BookFormat::txt);
    r.title = _requiredText(_at(row, c.title), t, "title");
    r.author = _requiredText(_at(row, c.author), t, "author");
    r.series = _text(_at(row, c.series));
    r.seriesIndex = _number(_at(row, c.seriesIndex));
    r.sizeBytes = _requiredInt(_at(row, c.sizeBytes), t, "size_bytes");
    r.hash = _requiredText(_at(row, c.hash), t, "hash");
    r.status = status(_at(row, c.status));
    const auto added = date(_at(row, c.addedAt));
    if (!added) _bad(t, "added_at");
    r.addedAt = *added;
    r.lastOpenedAt = date(_at(row, c.lastOpenedAt));
    r.progress = _number(_at(row, c.progress)).value_or(0.0);
    r.position = position(_at(row, c.position));
    if (const auto page = _integer(_at(row, c.pdfPage))) r.pdfPage = int(*page);
    r.coverThumbPath = _text(_at(row, c.coverThumbPath));
    r.annotation = _text(_at(row, c.annotation));
    r.readingSeconds = _integer(_at(row, c.readingSeconds)).value_or(0);
    // Without a stored start the current progress stands in: NULL with progress 0.4 gives 0.4. It
    // therefore has to come after r.progress is set.
    r.startProgress = _number(_at(row, c.startProgress)).value_or(r.progress);
    return r;
}

}  // namespace

// The search_key and sort_key columns are left out, as BookRecord is filled without them. The
// order is free, since _BookColumns finds each column by name.
const char* const kBookColumns =
    "id, path, format, title, author, series, series_index, size_bytes, hash, status, added_at, "
    "last_opened_at, progress, position, pdf_page, cover_thumb_path, annotation, "
    "reading_seconds, start_progress";
const char* const kBookmarkColumns = "id, book_id, position, pdf_page, excerpt, note, created_at";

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
    return options;
}

BookRecord book(const SqlRow& row) { return _book(row, _BookColumns(row.columns())); }

// The positions come from the first row and serve for all, so the rows must share one result's
// column order. An empty list returns early because front() needs a row.
QList<BookRecord> books(const std::vector<SqlRow>& rows) {
    QList<BookRecord> result;
    if (rows.empty()) return result;
    const _BookColumns columns(rows.front().columns());
    result.reserve(qsizetype(rows.size()));
    for (const SqlRow& row : rows) result.append(_book(row, columns));
    return result;
}

// Follows the rules of _book: id, book_id, excerpt and created_at are required, and the rest may
// be missing.
Bookmark bookmark(const SqlRow& row) {
    static constexpr const char* t = "bookmarks";
    Bookmark b;
    b.id = _requiredInt(row[u"id"], t, "id");
    b.bookId = _requiredInt(row[u"book_id"], t, "book_id");
    b.position = position(row[u"position"]);
    if (const auto page = _integer(row[u"pdf_page"])) b.pdfPage = int(*page);
    b.excerpt = _requiredText(row[u"excerpt"], t, "excerpt");
    b.note = _text(row[u"note"]);
    const auto created = date(row[u"created_at"]);
    if (!created) _bad(t, "created_at");
    b.createdAt = *created;
    return b;
}

// Anything but text, NULL included, counts as unread.
BookStatus status(const SqlValue& value) {
    const auto* name = std::get_if<QString>(&value);
    return name ? bookStatusFromName(*name) : BookStatus::unread;
}

// Only an integer is a date, in milliseconds since the epoch; 0 is a real date, not a missing one.
// The caller decides whether a missing one is an error.
std::optional<QDateTime> date(const SqlValue& value) {
    const auto* ms = std::get_if<std::int64_t>(&value);
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
}

std::optional<ReadingPosition> position(const SqlValue& value) {
    const auto* text = std::get_if<QString>(&value);
    if (!text) return std::nullopt;
    // Text that does not parse costs the book only its position, not the whole record.
    try {
        return ReadingPosition::fromJsonText(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString searchKeyOf(const QString& title, const QString& author,
                    const std::optional<QString>& series) {
    // The line breaks keep a match from running across two fields: "War" by "Ann" gives
    // "war\nann", which "warann" does not match.
    QString joined = title + u'\n' + author;
    if (series) joined += u'\n' + *series;
    return searchKey(joined);
}

QString escapeLike(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // The backslash has to be escaped as well, or one in the text would escape the character
        // after it. For example 50%_a becomes 50\%\_a; the query must name the backslash in its
        // ESCAPE clause.
        if (c == u'\\' || c == u'%' || c == u'_') result += u'\\';
        result += c;
    }
    return result;
}

}  // namespace library_rows
