/*
 * Saves an open book's place and reading time to the library repository. A move marks the place
 * dirty and starts a delayed save; pausing, exiting and closing write without that delay. The
 * member functions read the object's state synchronously and hand plain values to free coroutines,
 * which may therefore outlive it. begin() has to come before bookOpened(), because the writes call
 * the place source that begin() stores.
 */
#include "ui/reader/reader_persistence.h"

#include <QLoggingCategory>
#include <exception>
#include <utility>

#include "base/detached_task.h"
#include "library/db/library_repository.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "reader/reading_time_recorder.h"

namespace {

Q_LOGGING_CATEGORY(lcPlace, "lunoka.reader.screen")

QCoro::Task<> nothing() { co_return; }

QCoro::Task<bool> yes() { co_return true; }

// Holds the repository, the book id and the values, so it completes after the screen is gone.
QCoro::Task<> writePosition(QPointer<LibraryRepository> repository, std::int64_t bookId,
                            double progress, ReadingPosition position) {
    if (!repository) co_return;
    try {
        auto pending = repository->savePosition(bookId, progress, position);
        co_await pending;
    } catch (const std::exception& e) {
        // An exception let through here would end both() at its first co_await, without waiting
        // for the reading time.
        qCWarning(lcPlace, "position of book %lld not saved: %s", static_cast<long long>(bookId),
                  e.what());
    } catch (...) {
        qCWarning(lcPlace, "position of book %lld not saved", static_cast<long long>(bookId));
    }
}

// Waits for both tasks, which run side by side already.
QCoro::Task<> both(QCoro::Task<> first, QCoro::Task<> second) {
    co_await std::move(first);
    co_await std::move(second);
}

// The writes are already running when they arrive here; this bounds the wait. If they overrun 3 s
// the shelf copy is skipped, otherwise it gets 3 s more, so 6 s at most. shelfSave is tested after
// the first wait because it may be destroyed meanwhile.
QCoro::Task<bool> exitSequence(QCoro::Task<> bookWrites, QPointer<ShelfAutoSave> shelfSave,
                               Scheduler& scheduler) {
    auto writing =
        finishedWithin(std::move(bookWrites), scheduler, ReaderPersistence::kExitStepLimit,
                       QStringLiteral("reader: position and reading time at exit"));
    const bool written = co_await std::move(writing);
    // The place just written is a change of the copy; with nothing changed nothing is written.
    if (written && shelfSave) {
        auto flushing =
            finishedWithin(shelfSave->flush(), scheduler, ReaderPersistence::kExitStepLimit,
                           QStringLiteral("reader: shelf copy at exit"));
        co_await std::move(flushing);
    }
    co_return true;
}

}  // namespace

ReaderPersistence::ReaderPersistence(ScheduledCall& saveTimer) : m_saveTimer(saveTimer) {}

ReaderPersistence::~ReaderPersistence() = default;

void ReaderPersistence::begin(LibraryRepository& repository, std::int64_t bookId,
                              const Clock& clock, Scheduler& scheduler, PlaceSource place) {
    if (m_time) return;
    m_repo = &repository;
    m_bookId = bookId;
    m_place = std::move(place);
    m_time = std::make_unique<ReadingTimeRecorder>(repository, bookId, clock, scheduler);
}

void ReaderPersistence::startCounting() {
    if (m_time) m_time->start();
}

void ReaderPersistence::moved() {
    m_dirty = true;
    activity();
    // With moves at 0, 400 and 900 ms, one write starts at 1900 ms.
    m_saveTimer.start(kSaveDelay,
                      [this] { startDetached(saveNow(), QStringLiteral("reader: position")); });
}

void ReaderPersistence::activity() {
    if (m_time) m_time->timer().activity();
}

QCoro::Task<> ReaderPersistence::saveNow() {
    m_saveTimer.stop();
    if (!m_open || !m_dirty) return nothing();
    // Cleared before the write starts, so a move made while it runs marks the place dirty again
    // and gets its own save.
    m_dirty = false;
    const Place place = m_place();
    return writePosition(m_repo, m_bookId, place.progress, place.position);
}

QCoro::Task<> ReaderPersistence::flushTime(bool force) {
    if (!m_open || !m_time) return nothing();
    return m_time->flush(force);
}

void ReaderPersistence::paused() {
    // Forces the write even when nothing has moved since the last save.
    m_dirty = true;
    startDetached(saveNow(), QStringLiteral("reader: position on pause"));
    if (m_time) m_time->timer().pause();
    startDetached(flushTime(true), QStringLiteral("reader: reading time on pause"));
}

QCoro::Task<bool> ReaderPersistence::exit(QPointer<ShelfAutoSave> shelfSave, Scheduler& scheduler) {
    if (!m_open) return yes();
    m_dirty = true;
    // Both writes start here, side by side, before the sequence begins to wait for them.
    auto save = saveNow();
    auto time = flushTime(true);
    return exitSequence(both(std::move(save), std::move(time)), std::move(shelfSave), scheduler);
}

void ReaderPersistence::stop() {
    m_saveTimer.stop();
    if (m_time) m_time->stop();
}

void ReaderPersistence::close() {
    stop();
    if (!m_open) return;
    // Both finish after the screen is gone: they hold values, not this object.
    startDetached(saveNow(), QStringLiteral("reader: position on closing"));
    startDetached(flushTime(true), QStringLiteral("reader: reading time on closing"));
}
