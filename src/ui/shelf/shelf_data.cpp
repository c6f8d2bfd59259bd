/*
 * Gathers a snapshot of the shelf from three repository queries awaited in turn. The repository is
 * tested between them, since it can be destroyed during a wait; the last result needs no test
 * because the repository is not used again.
 */
#include "ui/shelf/shelf_data.h"

#include <QPointer>
#include <stdexcept>

#include "library/db/library_repository.h"

namespace {

// The repository goes with the program's exit; a load still on its way stops there.
void _checkOpen(const QPointer<LibraryRepository>& repository) {
    if (!repository) throw std::runtime_error("the library was closed while the shelf loaded");
}

}  // namespace

QCoro::Task<ShelfData> ShelfData::load(LibraryRepository& libraryRepository) {
    const QPointer<LibraryRepository> repository(&libraryRepository);
    ShelfData data;
    auto recentLoad = repository->recent();
    QList<BookRecord> recent = co_await recentLoad;
    _checkOpen(repository);
    if (!recent.isEmpty()) {
        data.m_current = recent.first();
        // With 25 books returned, the first becomes current and the next 20, positions 1 to 20,
        // become recent. With one book recent stays empty.
        if (recent.size() >= 2) data.m_recent = recent.mid(1, kMaxRecent);
    }
    auto countsLoad = repository->statusCounts();
    data.m_statusCounts = co_await countsLoad;
    _checkOpen(repository);
    // try_emplace adds only the missing statuses and leaves the loaded counts alone.
    for (BookStatus status : kAllBookStatuses) data.m_statusCounts.try_emplace(status, 0);
    auto bookmarksLoad = repository->bookmarkCount();
    data.m_bookmarkCount = co_await bookmarksLoad;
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
