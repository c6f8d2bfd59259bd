#include "reader/reading_time_recorder.h"

#include <QLoggingCategory>
#include <exception>

#include "library/db/library_repository.h"

namespace {
Q_LOGGING_CATEGORY(lcReadingTime, "lunoka.reader.time")
}  // namespace

ReadingTimeRecorder::ReadingTimeRecorder(LibraryRepository& repository, std::int64_t bookId,
                                         const Clock& clock, Scheduler& scheduler)
    : m_repository(&repository), m_bookId(bookId), m_timer(clock), m_tick(&scheduler) {}

void ReadingTimeRecorder::start() {
    if (m_running) return;
    m_running = true;
    _arm();
}

void ReadingTimeRecorder::stop() {
    m_running = false;
    m_tick.stop();
}

void ReadingTimeRecorder::_arm() {
    // The call belongs to this object and dies with it, so it may use `this`. The next tick is
    // armed before this one runs, a tick every interval however long the flush takes.
    m_tick.start(kTickInterval, [this] {
        _arm();
        m_timer.tick();
        (void)flush(false);
    });
}

QCoro::Task<> ReadingTimeRecorder::flush(bool force) {
    if (force) m_timer.tick();
    std::int64_t seconds = 0;
    if (force ||
        m_timer.pendingMicros() >=
            std::chrono::duration_cast<std::chrono::microseconds>(kWriteThreshold).count()) {
        seconds = m_timer.takeSeconds();
    }
    // Not a coroutine itself: nothing of this object is kept once it returns.
    return write(m_repository, m_bookId, seconds);
}

QCoro::Task<> ReadingTimeRecorder::write(QPointer<LibraryRepository> repository,
                                         std::int64_t bookId, std::int64_t seconds) {
    if (seconds <= 0 || !repository) co_return;
    try {
        auto pending = repository->addReadingTime(bookId, seconds);
        co_await pending;
    } catch (const std::exception& e) {
        qCWarning(lcReadingTime, "reading time of book %lld not saved (%lld s): %s",
                  static_cast<long long>(bookId), static_cast<long long>(seconds), e.what());
    } catch (...) {
        qCWarning(lcReadingTime, "reading time of book %lld not saved (%lld s)",
                  static_cast<long long>(bookId), static_cast<long long>(seconds));
    }
}
