#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/clock.h"
#include "base/scheduler.h"
#include "core/model/reading_position.h"

class LibraryRepository;
class ReadingTimeRecorder;
class ReadingTimer;
class ShelfAutoSave;

// What the reader keeps of an open book in the library: the place and progress, written once a
// series of moves has ended, and the reading time; the writes on pausing, closing and exiting.
// Every write holds the repository, the book id and the values, never this object, so it
// completes after the screen is gone and never fails (errors are logged). UI thread only.
class ReaderPersistence {
public:
    static constexpr std::chrono::milliseconds kSaveDelay{1000};
    // Each of the exit's two steps (the book's writes, then the shelf copy) waits this long.
    static constexpr std::chrono::milliseconds kExitStepLimit{3000};

    // The place to write, read at the moment of the write.
    struct Place {
        double progress = 0;
        ReadingPosition position;
    };
    using PlaceSource = std::function<Place()>;

    // `saveTimer` runs the delayed save; it must outlive this object.
    explicit ReaderPersistence(ScheduledCall& saveTimer);
    ~ReaderPersistence();
    ReaderPersistence(const ReaderPersistence&) = delete;
    ReaderPersistence& operator=(const ReaderPersistence&) = delete;

    // The writes go to `repository` for `bookId`, with the place from `place`; the reading
    // time counts on `clock` and `scheduler` (all of them outlive this object). Once only.
    void begin(LibraryRepository& repository, std::int64_t bookId, const Clock& clock,
               Scheduler& scheduler, PlaceSource place);
    // The book is open: the writes may start.
    void bookOpened() { m_open = true; }
    // The book is shown: the reading time counts from now.
    void startCounting();

    // A move not yet written.
    bool dirty() const { return m_dirty; }

    // After every change of the position or the page shown: saves kSaveDelay after the last of
    // a series and counts as activity.
    void moved();
    // The user did something that is no move (a tap, a key, coming back to the application).
    void activity();
    // Writes the position and progress when they changed since the last save.
    QCoro::Task<> saveNow();
    // Writes the reading time: with `force` every whole second counted, else only once 30 s
    // have gathered. Nothing before the book is open.
    QCoro::Task<> flushTime(bool force = false);
    // The application was paused, became inactive or hidden: writes the place and the reading
    // time so far, and the time away is not counted.
    void paused();
    // Writes the place and the reading time (at most kExitStepLimit), then the shelf copy (at
    // most kExitStepLimit more); a step that does not finish in time ends the sequence. Answers
    // true at once without an open book, and always true after.
    QCoro::Task<bool> exit(QPointer<ShelfAutoSave> shelfSave, Scheduler& scheduler);
    // Nothing more is saved or counted (a failed screen).
    void stop();
    // The screen closes: stops, and with a book open starts the final writes.
    void close();

private:
    ScheduledCall& m_saveTimer;
    QPointer<LibraryRepository> m_repo;
    std::int64_t m_bookId = 0;
    PlaceSource m_place;
    // The reading timer with its 5 s tick and its writes.
    std::unique_ptr<ReadingTimeRecorder> m_time;
    bool m_open = false;
    bool m_dirty = false;
};
