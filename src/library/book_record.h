#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

#include "core/model/reading_position.h"
#include "formats/book_format.h"
#include "library/local_date_time.h"

// Reading status of a book, in this order.
enum class BookStatus { unread, planned, reading, finished };

inline constexpr BookStatus kAllBookStatuses[] = {BookStatus::unread, BookStatus::planned,
                                                  BookStatus::reading, BookStatus::finished};

// The stored name: "unread", "planned", "reading", "finished".
QString bookStatusName(BookStatus status);
// The status with that exact name; any other text reads as unread.
BookStatus bookStatusFromName(const QString& name);

// One book of the library, one row of the table "books". Built only by the database's row mapping.
struct BookRecord {
    std::int64_t id = 0;
    QString path;  // absolute path of the book file
    BookFormat format = BookFormat::txt;
    QString title;
    QString author;  // the author folder's name
    std::optional<QString> series;
    std::optional<double> seriesIndex;
    std::int64_t sizeBytes = 0;
    QString hash;  // SHA-1, 40 lower-case hex digits
    BookStatus status = BookStatus::unread;
    LocalDateTime addedAt;
    std::optional<LocalDateTime> lastOpenedAt;
    double progress = 0.0;  // 0.0 .. 1.0
    std::optional<ReadingPosition> position;
    std::optional<int> pdfPage;
    std::optional<QString> coverThumbPath;
    std::optional<QString> annotation;
    std::int64_t readingSeconds = 0;
    double startProgress = 0.0;  // progress when reading time began to be counted

    // Reading time left at the speed read so far; none below 2 % read or five minutes counted.
    std::optional<std::chrono::seconds> estimatedRemaining() const;

    bool operator==(const BookRecord&) const = default;
};

// A bookmark; id 0 until it has been stored.
struct Bookmark {
    std::int64_t id = 0;
    std::int64_t bookId = 0;
    std::optional<ReadingPosition> position;  // flowing books
    std::optional<int> pdfPage;               // PDF books
    QString excerpt;
    std::optional<QString> note;  // none when blank
    QDateTime createdAt;          // local time

    bool operator==(const Bookmark&) const = default;
};
