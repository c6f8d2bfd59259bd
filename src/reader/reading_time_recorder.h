#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <chrono>
#include <cstdint>

#include "base/clock.h"
#include "base/scheduler.h"
#include "reader/reading_timer.h"

class LibraryRepository;

// The reading time of one open book: a ReadingTimer ticked every 5 s, whose whole seconds are
// added to the book in the library once 30 s have gathered, and all at once on a forced flush
// (leaving the book, losing focus, exit). UI thread only.
class ReadingTimeRecorder {
public:
    static constexpr std::chrono::seconds kTickInterval{5};
    static constexpr std::chrono::seconds kWriteThreshold{30};

    // The repository, clock and scheduler must outlive the recorder; the writes it starts
    // check the repository themselves.
    ReadingTimeRecorder(LibraryRepository& repository, std::int64_t bookId,
                        const Clock& clock = Clock::system(),
                        Scheduler& scheduler = Scheduler::system());

    ReadingTimer& timer() { return m_timer; }

    // Starts the periodic tick (tick, then an unforced flush); a second call does nothing.
    void start();
    // Cancels the periodic tick.
    void stop();
    bool isRunning() const { return m_running; }

    // With `force`: ticks, then writes every whole second pending. Without: writes only once
    // 30 s have gathered. The seconds are taken at once; the write holds the repository, the
    // book id and the count, never this object, so it completes after the recorder and its
    // owner are gone. It never fails: a failed write is logged and its seconds are lost.
    QCoro::Task<> flush(bool force = false);

    // Adds `seconds` to the book's reading time; nothing when it is not positive or the
    // repository is gone. Never fails (a failure is logged).
    static QCoro::Task<> write(QPointer<LibraryRepository> repository, std::int64_t bookId,
                               std::int64_t seconds);

private:
    QPointer<LibraryRepository> m_repository;
    std::int64_t m_bookId;
    ReadingTimer m_timer;
    ScheduledCall m_tick;
    bool m_running = false;

    void _arm();
};
