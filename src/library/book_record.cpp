/*
 * Converts the reading status to and from its stored name and estimates the reading time left.
 */
#include "library/book_record.h"

#include <cmath>

QString bookStatusName(BookStatus status) {
    switch (status) {
        case BookStatus::unread:
            return QStringLiteral("unread");
        case BookStatus::planned:
            return QStringLiteral("planned");
        case BookStatus::reading:
            return QStringLiteral("reading");
        case BookStatus::finished:
            return QStringLiteral("finished");
    }
    return QStringLiteral("unread");
}

BookStatus bookStatusFromName(const QString& name) {
    for (BookStatus s : kAllBookStatuses) {
        if (bookStatusName(s) == name) return s;
    }
    return BookStatus::unread;
}

std::optional<std::chrono::seconds> BookRecord::estimatedRemaining() const {
    const double read = progress - startProgress;
    // Written as a negated test so that NaN fails it too. With progress 0.3 from a start of 0.1
    // and 1200 seconds counted, the estimate is 1200 / 0.2 * 0.7 = 4200 seconds.
    if (!(read >= 0.02)) return std::nullopt;
    if (readingSeconds < 300) return std::nullopt;
    const double estimate = double(readingSeconds) / read * (1.0 - progress);
    if (!std::isfinite(estimate)) return std::nullopt;
    return std::chrono::seconds(std::llround(estimate));
}
