#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <cstdint>
#include <map>
#include <optional>

#include "library/book_record.h"

class LibraryRepository;

// What the shelf shows at one moment; built only by `load`.
class ShelfData {
public:
    static constexpr int kMaxRecent = 20;

    // Three queries, one after the other: the recent books (the first is `current`, the rest,
    // at most 20, `recent`), the status counts and the number of bookmarks of all books. Fails when
    // the repository is destroyed while it waits.
    static QCoro::Task<ShelfData> load(LibraryRepository& repository);

    // The book opened most recently; none when no book was ever opened.
    const std::optional<BookRecord>& current() const { return m_current; }
    // The other recently opened books, most recent first.
    const QList<BookRecord>& recent() const { return m_recent; }
    // Every status, 0 where no book has it.
    const std::map<BookStatus, std::int64_t>& statusCounts() const { return m_statusCounts; }
    std::int64_t statusCount(BookStatus status) const;
    std::int64_t bookmarkCount() const { return m_bookmarkCount; }
    // The number of books in the library: the sum of the status counts.
    std::int64_t total() const;

private:
    ShelfData() = default;

    std::optional<BookRecord> m_current;
    QList<BookRecord> m_recent;
    std::map<BookStatus, std::int64_t> m_statusCounts;
    std::int64_t m_bookmarkCount = 0;
};
