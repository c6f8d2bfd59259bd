#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QLatin1String>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "library/book_record.h"
#include "library/db/database_exception.h"
#include "library/db/sqlite_database.h"

// Reading stored rows into records, for the row mapping and the listing: typed reads of a copied
// row or of a statement's current row, and the columns each mapping needs.
namespace library_rows::reading {

[[noreturn]] inline void bad(const char* table, const char* column) {
    throw FormatException(
        QStringLiteral("Bad %1 row: %2").arg(QLatin1String(table), QLatin1String(column)));
}

inline std::int64_t requiredInt(const SqlValue& v, const char* table, const char* column) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    bad(table, column);
}

inline QString requiredText(const SqlValue& v, const char* table, const char* column) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    bad(table, column);
}

inline std::optional<QString> textOf(const SqlValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return std::nullopt;
}

inline std::optional<double> numberOf(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return double(*i);
    return std::nullopt;
}

inline std::optional<std::int64_t> integerOf(const SqlValue& v) {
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

inline BookStatus statusOf(const std::optional<QString>& name) {
    return name ? bookStatusFromName(*name) : BookStatus::unread;
}

inline std::optional<ReadingPosition> positionOf(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    try {
        return ReadingPosition::fromJsonText(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A number of JSON without sign, fraction or leading zero that fits an int; advances `at`.
inline std::optional<int> jsonIndex(QByteArrayView text, qsizetype& at) {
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
inline std::optional<ReadingPosition> plainPosition(QByteArrayView text) {
    if (!text.startsWith("{\"b\":")) return std::nullopt;
    qsizetype at = 5;
    const std::optional<int> block = jsonIndex(text, at);
    if (!block || text.sliced(at).size() < 6 || text.sliced(at, 5) != ",\"c\":") {
        return std::nullopt;
    }
    at += 5;
    const std::optional<int> offset = jsonIndex(text, at);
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

inline std::optional<QDateTime> dateOf(std::optional<std::int64_t> ms) {
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
}

inline std::optional<LocalDateTime> instantOf(std::optional<std::int64_t> ms) {
    if (!ms) return std::nullopt;
    return LocalDateTime::fromMSecsSinceEpoch(*ms);
}

// Typed reads of a copied row, as SqlCursor reads the current row of a statement.
class RowReader {
public:
    explicit RowReader(const SqlRow& row) : m_row(row) {}
    std::optional<std::int64_t> integer(qsizetype i) const { return integerOf(_at(i)); }
    std::optional<double> number(qsizetype i) const { return numberOf(_at(i)); }
    std::optional<QString> text(qsizetype i) const { return textOf(_at(i)); }
    BookFormat format(qsizetype i) const {
        return bookFormatFromName(text(i).value_or(QString())).value_or(BookFormat::txt);
    }
    BookStatus status(qsizetype i) const { return statusOf(text(i)); }
    std::optional<ReadingPosition> position(qsizetype i) const { return positionOf(text(i)); }
    std::optional<LocalDateTime> instant(qsizetype i) const { return instantOf(integer(i)); }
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
        if (const std::optional<ReadingPosition> plain = plainPosition(*bytes)) return plain;
        return positionOf(QString::fromUtf8(*bytes));
    }
    std::optional<LocalDateTime> instant(qsizetype i) const { return instantOf(integer(i)); }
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
BookRecord bookOf(const Reader& row, const BookColumns& c) {
    static constexpr const char* t = "books";
    const auto required = [](auto value, const char* column) {
        if (!value) bad(t, column);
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

inline BookColumns columnsOf(const SqlRow& row) {
    return BookColumns(
        [&](const char* name) { return row.columns().indexOf(QLatin1String(name)); });
}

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

    // Moves the listed columns into `r`, which keeps its other fields.
    void moveInto(BookRecord& r) && {
        r.id = id;
        r.title = std::move(title);
        r.author = std::move(author);
        r.series = std::move(series);
        r.seriesIndex = seriesIndex;
        r.status = status;
        r.progress = progress;
        r.coverThumbPath = std::move(coverThumbPath);
    }
};

inline ListedBook listed(const SqlCursor& cursor, const ListedColumns& c, SharedTexts& shared) {
    static constexpr const char* t = "books";
    const CursorReader row(cursor);
    ListedBook book;
    const std::optional<std::int64_t> id = row.integer(c.id);
    if (!id) bad(t, "id");
    book.id = *id;
    std::optional<QString> title = row.text(c.title);
    if (!title) bad(t, "title");
    book.title = std::move(*title);
    const std::optional<QByteArrayView> author = cursor.textView(c.author);
    if (!author) bad(t, "author");
    book.author = shared.text(*author);
    if (const std::optional<QByteArrayView> series = cursor.textView(c.series))
        book.series = shared.text(*series);
    book.seriesIndex = row.number(c.seriesIndex);
    book.status = row.status(c.status);
    book.progress = row.number(c.progress).value_or(0.0);
    book.coverThumbPath = row.text(c.cover);
    return book;
}

}  // namespace library_rows::reading
