#include "library/db/library_rows.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "formats/text_util.h"
#include "library/db/database_exception.h"
#include "library/search_key.h"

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

[[noreturn]] void _bad(const char* table, const char* column) {
    throw FormatException(
        QStringLiteral("Bad %1 row: %2").arg(QLatin1String(table), QLatin1String(column)));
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
struct BookColumns {
    template <class Find>
    explicit BookColumns(Find c)
        : id(c("id")),
          path(c("path")),
          format(c("format")),
          title(c("title")),
          author(c("author")),
          series(c("series")),
          seriesIndex(c("series_index")),
          sizeBytes(c("size_bytes")),
          hash(c("hash")),
          status(c("status")),
          addedAt(c("added_at")),
          lastOpenedAt(c("last_opened_at")),
          progress(c("progress")),
          position(c("position")),
          pdfPage(c("pdf_page")),
          coverThumbPath(c("cover_thumb_path")),
          annotation(c("annotation")),
          readingSeconds(c("reading_seconds")),
          startProgress(c("start_progress")) {}
    qsizetype id, path, format, title, author, series, seriesIndex, sizeBytes, hash, status,
        addedAt, lastOpenedAt, progress, position, pdfPage, coverThumbPath, annotation,
        readingSeconds, startProgress;
};

BookStatus _statusOf(const std::optional<QString>& name) {
    return name ? bookStatusFromName(*name) : BookStatus::unread;
}

std::optional<ReadingPosition> _positionOf(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    try {
        return ReadingPosition::fromJsonText(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A number of JSON without sign, fraction or leading zero that fits an int; advances `at`.
std::optional<int> _jsonIndex(QByteArrayView text, qsizetype& at) {
    const qsizetype start = at;
    qint64 value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
        ++at;
    }
    if (at == start || (text[start] == '0' && at - start > 1)) return std::nullopt;
    return int(value);
}

// The form the repository writes, {"b":N,"c":M}, read without a JSON parser; none for any
// other text (which the parser then reads).
std::optional<ReadingPosition> _plainPosition(QByteArrayView text) {
    if (!text.startsWith("{\"b\":")) return std::nullopt;
    qsizetype at = 5;
    const std::optional<int> block = _jsonIndex(text, at);
    if (!block || text.sliced(at).size() < 6 || text.sliced(at, 5) != ",\"c\":") {
        return std::nullopt;
    }
    at += 5;
    const std::optional<int> offset = _jsonIndex(text, at);
    if (!offset || at + 1 != text.size() || text[at] != '}') return std::nullopt;
    return ReadingPosition{*block, *offset};
}

// One text per distinct stored value, shared by the records that hold it (authors and series
// repeat across a library); up to a bound, past which new values are only decoded.
class SharedTexts {
public:
    QString text(QByteArrayView bytes) {
        // Looked up by the stored bytes in place; only a new value's bytes are copied.
        const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
        if (const auto it = m_texts.constFind(key); it != m_texts.cend()) return *it;
        QString text = QString::fromUtf8(bytes);
        if (m_texts.size() < kMaxTexts)
            m_texts.insert(QByteArray(bytes.data(), bytes.size()), text);
        return text;
    }

private:
    static constexpr qsizetype kMaxTexts = 4096;
    QHash<QByteArray, QString> m_texts;
};

std::optional<QDateTime> _dateOf(std::optional<std::int64_t> ms) {
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
}

std::optional<LocalDateTime> _instantOf(std::optional<std::int64_t> ms) {
    if (!ms) return std::nullopt;
    return LocalDateTime::fromMSecsSinceEpoch(*ms);
}

// Typed reads of a copied row, as SqlCursor reads the current row of a statement.
class RowReader {
public:
    explicit RowReader(const SqlRow& row) : m_row(row) {}
    std::optional<std::int64_t> integer(qsizetype i) const { return _integer(_at(i)); }
    std::optional<double> number(qsizetype i) const { return _number(_at(i)); }
    std::optional<QString> text(qsizetype i) const { return _text(_at(i)); }
    BookFormat format(qsizetype i) const {
        return bookFormatFromName(text(i).value_or(QString())).value_or(BookFormat::txt);
    }
    BookStatus status(qsizetype i) const { return _statusOf(text(i)); }
    std::optional<ReadingPosition> position(qsizetype i) const { return _positionOf(text(i)); }
    std::optional<LocalDateTime> instant(qsizetype i) const { return _instantOf(integer(i)); }
    std::optional<QString> name(qsizetype i) const { return text(i); }

private:
    const SqlValue& _at(qsizetype index) const {
        static const SqlValue null;
        return index < 0 ? null : m_row.values()[size_t(index)];
    }
    const SqlRow& m_row;
};

// The same reads of a statement's current row; names and positions are read from the stored
// bytes without making texts of them.
class CursorReader {
public:
    // With `shared`, authors and series share their texts.
    explicit CursorReader(const SqlCursor& cursor, SharedTexts* shared = nullptr)
        : m_cursor(cursor), m_shared(shared) {}
    std::optional<std::int64_t> integer(qsizetype i) const { return m_cursor.integer(int(i)); }
    std::optional<double> number(qsizetype i) const { return m_cursor.number(int(i)); }
    std::optional<QString> text(qsizetype i) const { return m_cursor.text(int(i)); }
    BookFormat format(qsizetype i) const {
        static const auto names = _storedNames(kAllBookFormats, bookFormatName);
        return _named(i, names, BookFormat::txt);
    }
    BookStatus status(qsizetype i) const {
        static const auto names = _storedNames(kAllBookStatuses, bookStatusName);
        return _named(i, names, BookStatus::unread);
    }
    std::optional<ReadingPosition> position(qsizetype i) const {
        const std::optional<QByteArrayView> bytes = m_cursor.textView(int(i));
        if (!bytes) return std::nullopt;
        if (const std::optional<ReadingPosition> plain = _plainPosition(*bytes)) return plain;
        return _positionOf(QString::fromUtf8(*bytes));
    }
    std::optional<LocalDateTime> instant(qsizetype i) const { return _instantOf(integer(i)); }
    std::optional<QString> name(qsizetype i) const {
        if (!m_shared) return text(i);
        const std::optional<QByteArrayView> bytes = m_cursor.textView(int(i));
        if (!bytes) return std::nullopt;
        return m_shared->text(*bytes);
    }

private:
    // Each value of an enumeration with the bytes of its stored name.
    template <class T, std::size_t N>
    static std::vector<std::pair<QByteArray, T>> _storedNames(const T (&values)[N],
                                                              QString (*name)(T)) {
        std::vector<std::pair<QByteArray, T>> all;
        for (const T value : values) all.emplace_back(name(value).toLatin1(), value);
        return all;
    }
    // The value whose stored name the column holds exactly; `other` for anything else.
    template <class T>
    T _named(qsizetype i, const std::vector<std::pair<QByteArray, T>>& names, T other) const {
        if (const std::optional<QByteArrayView> name = m_cursor.textView(int(i))) {
            for (const auto& [stored, value] : names) {
                if (*name == stored) return value;
            }
        }
        return other;
    }

    const SqlCursor& m_cursor;
    SharedTexts* m_shared;
};

template <class Reader>
BookRecord _book(const Reader& row, const BookColumns& c) {
    static constexpr const char* t = "books";
    const auto required = [](auto value, const char* column) {
        if (!value) _bad(t, column);
        return *value;
    };
    BookRecord r;
    r.id = required(row.integer(c.id), "id");
    r.path = required(row.text(c.path), "path");
    r.format = row.format(c.format);
    r.title = required(row.text(c.title), "title");
    r.author = required(row.name(c.author), "author");
    r.series = row.name(c.series);
    r.seriesIndex = row.number(c.seriesIndex);
    r.sizeBytes = required(row.integer(c.sizeBytes), "size_bytes");
    r.hash = required(row.text(c.hash), "hash");
    r.status = row.status(c.status);
    r.addedAt = required(row.instant(c.addedAt), "added_at");
    r.lastOpenedAt = row.instant(c.lastOpenedAt);
    r.progress = row.number(c.progress).value_or(0.0);
    r.position = row.position(c.position);
    if (const auto page = row.integer(c.pdfPage)) r.pdfPage = int(*page);
    r.coverThumbPath = row.text(c.coverThumbPath);
    r.annotation = row.text(c.annotation);
    r.readingSeconds = row.integer(c.readingSeconds).value_or(0);
    r.startProgress = row.number(c.startProgress).value_or(r.progress);
    return r;
}

BookColumns _columnsOf(const SqlRow& row) {
    return BookColumns(
        [&](const char* name) { return row.columns().indexOf(QLatin1String(name)); });
}

// The sort keys of rows as they are stepped, their bytes in one buffer, and their order.
class SortKeys {
public:
    void add(QByteArrayView key, std::int64_t id) {
        m_keys.push_back(Key{qsizetype(m_bytes.size()), key.size(), id, qsizetype(m_keys.size())});
        m_bytes.append(key.data(), size_t(key.size()));
    }

    // The indexes of the rows in SQLite's order of "sort_key, id": the stored bytes compared
    // as unsigned, a shorter key before a longer one it begins, then the id.
    std::vector<qsizetype> order() {
        _sort(m_keys.data(), qsizetype(m_keys.size()), 0);
        std::vector<qsizetype> order;
        order.reserve(m_keys.size());
        for (const Key& key : m_keys) order.push_back(key.index);
        return order;
    }

private:
    struct Key {
        qsizetype start = 0;
        qsizetype size = 0;
        std::int64_t id = 0;
        qsizetype index = 0;
    };
    // Eight bytes of a key from a depth on, big-endian with zeros past its end, and how many
    // of them the key has: ordered as the bytes themselves are.
    struct Chunk {
        std::uint64_t bytes = 0;
        qsizetype count = 0;
        auto operator<=>(const Chunk&) const = default;
    };
    static constexpr qsizetype kChunk = 8;
    static constexpr qsizetype kSmall = 12;

    Chunk _chunk(const Key& key, qsizetype depth) const {
        Chunk c;
        c.count = std::clamp<qsizetype>(key.size - depth, 0, kChunk);
        const auto* at = reinterpret_cast<const std::uint8_t*>(m_bytes.data() + key.start + depth);
        if (c.count == kChunk) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            c.bytes = qFromBigEndian(word);
            return c;
        }
        for (qsizetype i = 0; i < kChunk; ++i) c.bytes = (c.bytes << 8) | (i < c.count ? at[i] : 0);
        return c;
    }

    // Whole order of two keys whose first `depth` bytes are equal.
    bool _before(const Key& a, const Key& b, qsizetype depth) const {
        const qsizetype n = std::min(a.size, b.size) - depth;
        const char* data = m_bytes.data();
        const int c =
            n > 0 ? std::memcmp(data + a.start + depth, data + b.start + depth, size_t(n)) : 0;
        if (c != 0) return c < 0;
        if (a.size != b.size) return a.size < b.size;
        return a.id < b.id;
    }

    // Multikey quicksort: keys that share a long beginning (titles of one series, "The ...")
    // are compared eight bytes at a time from where they part, never from their first byte.
    // All keys of the range agree on their first `depth` bytes.
    void _sort(Key* keys, qsizetype n, qsizetype depth) const {
        while (n > kSmall) {
            const Chunk a = _chunk(keys[0], depth);
            const Chunk b = _chunk(keys[n / 2], depth);
            const Chunk c = _chunk(keys[n - 1], depth);
            const Chunk pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
            // Three parts: [0, lt) below the pivot, [lt, gt) equal, [gt, n) above.
            qsizetype lt = 0, i = 0, gt = n;
            while (i < gt) {
                const Chunk k = _chunk(keys[i], depth);
                if (k < pivot) {
                    std::swap(keys[lt++], keys[i++]);
                } else if (pivot < k) {
                    std::swap(keys[i], keys[--gt]);
                } else {
                    ++i;
                }
            }
            _sort(keys, lt, depth);
            _sort(keys + gt, n - gt, depth);
            Key* const equal = keys + lt;
            const qsizetype equalCount = gt - lt;
            if (pivot.count < kChunk) {
                // Those keys end here and hold the same bytes: the id decides.
                std::sort(equal, equal + equalCount,
                          [](const Key& x, const Key& y) { return x.id < y.id; });
                return;
            }
            keys = equal;
            n = equalCount;
            depth += kChunk;
        }
        for (qsizetype i = 1; i < n; ++i) {
            const Key key = keys[i];
            qsizetype j = i;
            for (; j > 0 && _before(key, keys[j - 1], depth); --j) keys[j] = keys[j - 1];
            keys[j] = key;
        }
    }

    std::string m_bytes;
    std::vector<Key> m_keys;
};

// Where the columns of a listed book stand in a statement, found once.
struct ListedColumns {
    explicit ListedColumns(const SqlCursor& cursor)
        : id(cursor.column("id")),
          title(cursor.column("title")),
          author(cursor.column("author")),
          series(cursor.column("series")),
          seriesIndex(cursor.column("series_index")),
          status(cursor.column("status")),
          progress(cursor.column("progress")),
          cover(cursor.column("cover_thumb_path")),
          sortKey(cursor.column("sort_key")),
          searchKey(cursor.column("search_key")) {}
    int id, title, author, series, seriesIndex, status, progress, cover, sortKey, searchKey;
};

}  // namespace

// The fields of a book a list shows.
struct ListedBook {
    std::int64_t id = 0;
    QString title;
    QString author;
    std::optional<QString> series;
    std::optional<double> seriesIndex;
    BookStatus status = BookStatus::unread;
    double progress = 0.0;
    std::optional<QString> coverThumbPath;

    BookRecord record() const {
        BookRecord r;
        r.id = id;
        r.title = title;
        r.author = author;
        r.series = series;
        r.seriesIndex = seriesIndex;
        r.status = status;
        r.progress = progress;
        r.coverThumbPath = coverThumbPath;
        return r;
    }
};

namespace {

ListedBook _listed(const SqlCursor& cursor, const ListedColumns& c, SharedTexts& shared) {
    static constexpr const char* t = "books";
    const CursorReader row(cursor);
    ListedBook book;
    const std::optional<std::int64_t> id = row.integer(c.id);
    if (!id) _bad(t, "id");
    book.id = *id;
    std::optional<QString> title = row.text(c.title);
    if (!title) _bad(t, "title");
    book.title = std::move(*title);
    const std::optional<QByteArrayView> author = cursor.textView(c.author);
    if (!author) _bad(t, "author");
    book.author = shared.text(*author);
    if (const std::optional<QByteArrayView> series = cursor.textView(c.series))
        book.series = shared.text(*series);
    book.seriesIndex = row.number(c.seriesIndex);
    book.status = row.status(c.status);
    book.progress = row.number(c.progress).value_or(0.0);
    book.coverThumbPath = row.text(c.cover);
    return book;
}

// SQLite's order of two sort keys as stored, then of the ids.
bool _sortsBefore(QByteArrayView a, std::int64_t aId, QByteArrayView b, std::int64_t bId) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    if (c != 0) return c < 0;
    if (a.size() != b.size()) return a.size() < b.size();
    return aId < bId;
}

}  // namespace

const char* const kBookColumns =
    "id, path, format, title, author, series, series_index, size_bytes, hash, status, added_at, "
    "last_opened_at, progress, position, pdf_page, cover_thumb_path, annotation, "
    "reading_seconds, start_progress";
const char* const kBookmarkColumns = "id, book_id, position, pdf_page, excerpt, note, created_at";
const char* const kStatusCountsQuery = "SELECT status, COUNT(*) AS n FROM books GROUP BY status";
const char* const kBookmarkCountQuery = "SELECT COUNT(*) FROM bookmarks";
const char* const kListedColumns =
    "id, title, author, series, series_index, status, progress, cover_thumb_path, sort_key";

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

BookRecord book(const SqlRow& row) { return _book(RowReader(row), _columnsOf(row)); }

QList<BookRecord> books(const std::vector<SqlRow>& rows) {
    QList<BookRecord> result;
    if (rows.empty()) return result;
    const BookColumns columns = _columnsOf(rows.front());
    result.reserve(qsizetype(rows.size()));
    for (const SqlRow& row : rows) result.append(_book(RowReader(row), columns));
    return result;
}

QList<BookRecord> books(SqliteConnection& connection, const std::string& sql,
                        const SqlParams& params) {
    QList<BookRecord> result;
    std::optional<BookColumns> columns;
    SharedTexts shared;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        if (!columns) columns.emplace([&](const char* name) { return cursor.column(name); });
        result.append(_book(CursorReader(cursor, &shared), *columns));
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
    std::optional<BookColumns> columns;
    int sortKey = -1;
    SharedTexts shared;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        if (!columns) {
            columns.emplace([&](const char* name) { return cursor.column(name); });
            sortKey = cursor.column("sort_key");
        }
        if (blocks.empty() || blocks.back().size() == kBlock) blocks.emplace_back().reserve(kBlock);
        const BookRecord& book =
            blocks.back().emplace_back(_book(CursorReader(cursor, &shared), *columns));
        keys.add(cursor.textView(sortKey).value_or(QByteArrayView()), book.id);
    });
    const std::vector<qsizetype> order = keys.order();
    QList<BookRecord> result;
    result.reserve(qsizetype(order.size()));
    for (const qsizetype from : order)
        result.append(std::move(blocks[size_t(from) / kBlock][size_t(from) % kBlock]));
    return result;
}

QList<BookRecord> listedBySortKey(SqliteConnection& connection, const std::string& sql,
                                  const SqlParams& params) {
    // Gathered in a plain vector first, so the records are made once, in their final order.
    std::vector<ListedBook> found;
    SortKeys keys;
    SharedTexts shared;
    std::optional<ListedColumns> columns;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        if (!columns) columns.emplace(cursor);
        found.push_back(_listed(cursor, *columns, shared));
        keys.add(cursor.textView(columns->sortKey).value_or(QByteArrayView()), found.back().id);
    });
    QList<BookRecord> result;
    result.reserve(qsizetype(found.size()));
    for (const qsizetype from : keys.order()) {
        ListedBook& book = found[size_t(from)];
        BookRecord& r = result.emplace_back();
        r.id = book.id;
        r.title = std::move(book.title);
        r.author = std::move(book.author);
        r.series = std::move(book.series);
        r.seriesIndex = book.seriesIndex;
        r.status = book.status;
        r.progress = book.progress;
        r.coverThumbPath = std::move(book.coverThumbPath);
    }
    return result;
}

struct BookListing::Entry {
    ListedBook book;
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
    SharedTexts shared;
    std::optional<ListedColumns> columns;
    connection.forEachRow(sql, params, [&](const SqlCursor& cursor) {
        if (!columns) columns.emplace(cursor);
        Entry& entry = entries.emplace_back();
        entry.book = _listed(cursor, *columns, shared);
        entry.sortKey = cursor.textView(columns->sortKey).value_or(QByteArrayView()).toByteArray();
        if (const std::optional<QByteArrayView> key = cursor.asText(columns->searchKey))
            entry.searchKey = key->toByteArray();
    });
    return entries;
}

void BookListing::_sort(std::vector<Entry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return _sortsBefore(a.sortKey, a.book.id, b.sortKey, b.book.id);
    });
}

namespace {

// A commit of another connection changes what this one reads without a row event.
std::int64_t _dataVersion(SqliteConnection& connection) {
    const std::vector<SqlRow> version = connection.query("PRAGMA data_version");
    return version.empty() ? -1 : _integer(version.front().values()[0]).value_or(-1);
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
                   return _sortsBefore(a.sortKey, a.book.id, b.sortKey, b.book.id);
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

BookStatus status(const SqlValue& value) { return _statusOf(_text(value)); }

std::optional<QDateTime> date(const SqlValue& value) { return _dateOf(_integer(value)); }

std::optional<ReadingPosition> position(const SqlValue& value) { return _positionOf(_text(value)); }

QString searchKeyOf(const QString& title, const QString& author,
                    const std::optional<QString>& series) {
    QString joined = title + u'\n' + author;
    if (series) joined += u'\n' + *series;
    return searchKey(joined);
}

QString escapeLike(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') result += u'\\';
        result += c;
    }
    return result;
}

}  // namespace library_rows
