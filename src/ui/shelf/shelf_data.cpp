#include "ui/shelf/shelf_data.h"

#include "library/library_repository.h"

QCoro::Task<ShelfData> ShelfData::load(LibraryRepository& repository) {
    ShelfData data;
    auto recentLoad = repository.recent();
    QList<BookRecord> recent = co_await recentLoad;
    if (!recent.isEmpty()) {
        data.m_current = recent.first();
        if (recent.size() >= 2) data.m_recent = recent.mid(1, kMaxRecent);
    }
    auto countsLoad = repository.statusCounts();
    data.m_statusCounts = co_await countsLoad;
    for (BookStatus status : kAllBookStatuses) data.m_statusCounts.try_emplace(status, 0);
    auto bookmarksLoad = repository.bookmarks();
    const QList<Bookmark> bookmarks = co_await bookmarksLoad;
    data.m_bookmarkCount = bookmarks.size();
    co_return data;
}

std::int64_t ShelfData::statusCount(BookStatus status) const {
    auto it = m_statusCounts.find(status);
    return it == m_statusCounts.end() ? 0 : it->second;
}

std::int64_t ShelfData::total() const {
    std::int64_t sum = 0;
    for (const auto& [status, count] : m_statusCounts) sum += count;
    return sum;
}
