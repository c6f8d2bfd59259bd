#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "app/scheduler.h"
#include "core/model/book_document.h"
#include "core/model/reading_position.h"
#include "library/book_record.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/page_slice.h"

class Clock;
class LibraryRepository;
class Paginator;
class PreferencesStore;
class ReaderPlatform;
class ReadingTimeRecorder;
class ReadingTimer;
class SettingsStore;
class ShelfAutoSave;

// The page geometry of the reading area for its size: the page box and whether two pages
// stand side by side.
struct ReadingAreaGeometry {
    PageSpec spec;
    bool spread = false;
};

// What the reader screen knows and decides about one open book, apart from painting and input:
// opening it with every failure text, the reading position and the page shown, saving the
// position, the progress and the reading time, the clock of the status bar, the finished offer,
// and the screen's life cycle (start, application pauses, the exit request, closing). The
// widget (ReaderScreen) shows what it holds after every `changed` and forwards input to it.
//
// Writes that outlive the screen (the position saved on closing, the reading time, the exit's
// writes) hold the repository, the book id and the values, never this object. UI thread only.
class ReaderScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSaveDelay{1000};
    static constexpr std::chrono::milliseconds kClockInterval{20'000};
    // Each of the exit's two steps (the book's writes, then the shelf copy) waits this long.
    static constexpr std::chrono::milliseconds kExitStepLimit{3000};
    // The progress at which the finished offer is due.
    static constexpr double kFinishedProgress = 0.995;
    // The status bar under the pages.
    static constexpr double kStatusBarHeight = 26;

    // The services of the screen's context, and the injectable clock, timers and platform.
    struct Services {
        LibraryRepository* repository = nullptr;  // required
        SettingsStore* store = nullptr;           // required
        ShelfAutoSave* shelfSave = nullptr;       // none when the application provides none
        PreferencesStore* preferences = nullptr;  // none: the tap hint is never shown
        ReaderPlatform* platform = nullptr;       // none: ReaderPlatform::instance()
        const Clock* clock = nullptr;             // none: the system clock
        Scheduler* scheduler = nullptr;           // none: the system scheduler
    };

    ReaderScreenState(std::int64_t bookId, std::optional<ReadingPosition> initialPosition,
                      QObject* parent = nullptr);
    ~ReaderScreenState() override;

    std::int64_t bookId() const { return m_bookId; }
    const std::optional<ReadingPosition>& initialPosition() const { return m_initialPosition; }

    // Life cycle. `start` takes the services (the services must outlive this object), starts
    // `_load` and asks whether the tap hint is due; once only. `close` stops every timer and,
    // with a book open, starts the final save and time write and releases keep-screen-on and
    // full screen; nothing happens afterwards. Closing twice does nothing.
    void start(const Services& services);
    void close();
    bool isStarted() const { return m_started; }
    bool isClosed() const { return m_closed; }
    // The application was paused, became inactive or hidden (writes the position and the
    // reading time so far), or came back (counts as activity).
    void applicationStateChanged(Qt::ApplicationState state);
    // The application wants to exit: writes the position and the reading time (at most
    // kExitStepLimit), then the shelf copy (at most kExitStepLimit more); a step that does not
    // finish in time ends the sequence. Always answers true (the exit may go ahead). Holds
    // nothing of this object once it waits, so the screen may be destroyed meanwhile.
    QCoro::Task<bool> exitRequested();

    // The book: none until it is open; `book` and `document` are set together, once.
    const std::optional<BookRecord>& book() const { return m_book; }
    const std::optional<BookDocument>& document() const { return m_document; }
    // The failure text; when set, the screen shows only its error view.
    const std::optional<QString>& error() const { return m_error; }
    // The error behind it and the stack where it was caught, for the copied details.
    const std::exception_ptr& errorObject() const { return m_errorObject; }
    const QString& errorStack() const { return m_errorStack; }
    // Neither book nor failure yet.
    bool isLoading() const { return !m_error && !m_document; }
    // The heading of the copied error details: "The book “{title}” didn't open", with the
    // book's title once it is open and its id before.
    QString errorDetailsHeading() const;

    // Reading state.
    const ReadingPosition& position() const { return m_position; }
    Paginator* paginator() const { return m_paginator.get(); }
    // The page shown (the left one of a spread); none in scroll mode and before a layout.
    const PagePtr& page() const { return m_page; }
    bool spread() const { return m_spread; }
    // The status bar's time and battery level, refreshed every kClockInterval.
    const QDateTime& clock() const { return m_clock; }
    const std::optional<int>& battery() const { return m_battery; }
    bool dirty() const { return m_dirty; }
    bool finishOffered() const { return m_finishOffered; }
    bool tapHint() const { return m_tapHint; }
    // The reading time accounting; null before `start`.
    ReadingTimer* readingTimer() const;
    bool pagedMode() const;
    const ReaderSettings& settings() const;

    // The reading area's page geometry for its size (W x H): one page as wide as the area,
    // kept between 100 and the widest comfortable column plus the margins, and as high as the
    // area less the status bar, at least 100.
    static ReadingAreaGeometry readingAreaGeometry(QSizeF area, const ReaderSettings& settings,
                                                   double textScale);
    // Lays the book out for the reading area's size: a new pagination when the geometry
    // differs from the current one, and the page that holds the position when none is chosen.
    void layoutReadingArea(QSizeF area);
    QSizeF readingAreaSize() const { return m_areaSize; }

    // Shows the position: the page that holds it in paged mode, then `_moved`.
    void _jump(ReadingPosition position);

    // Opens the book; started by `start`, not awaited.
    QCoro::Task<> _load();
    // Shows the error view with the text; error and stack are optional. Only while open.
    void _fail(QString message, std::exception_ptr error = {}, QString stack = {});
    // Into the document: a block below the block count is kept as it is (offsets are the
    // paginator's to clamp), a negative one is the start, a later one the last block's start;
    // a document without blocks gives the start.
    static ReadingPosition _clampPos(ReadingPosition position, const BookDocument& document);
    // Reads the battery level and the time for the status bar.
    QCoro::Task<> _refreshClock();
    // After every change of the position or the page shown: saves kSaveDelay after the last
    // of a series, counts as activity, and makes the finished offer when due.
    void _moved();
    // Writes the position and progress when they changed since the last save. The write holds
    // the repository, the book id and the values only; it never fails (errors are logged).
    QCoro::Task<> _saveNow();
    // The progress saved and shown, 0 ... 1: of the end of the last page visible in paged
    // mode, of the position otherwise; 0 without a pagination.
    double _progress();
    // Writes the reading time: with `force` every whole second counted, else only once 30 s
    // have gathered. Nothing before the book is open; never fails.
    QCoro::Task<> _flushTime(bool force = false);
    // Makes the finished offer once per opening, at a progress of kFinishedProgress, or in
    // scroll mode in the last block: emits `finishedOfferDue`.
    void _checkFinished();
    // Hides the tap hint and remembers that it was seen.
    void _hideTapHint();

    // Up to 100 characters of the book's text from a position on, for a bookmark: the blocks'
    // texts trimmed and joined by single spaces; a longer text is cut, trimmed at its end and
    // followed by "…". A character made of two UTF-16 units is never cut in half.
    QString excerptAt(ReadingPosition position) const;
    static QString excerptOf(const BookDocument& document, ReadingPosition position);

Q_SIGNALS:
    // Anything shown has changed: the screen refreshes its views.
    void changed();
    // The book's end is reached: the screen offers to mark it finished after the next frame.
    void finishedOfferDue();

private:
    void _opened(BookRecord book, BookDocument document);
    void _install(const PageSpec& spec);
    // Installs a pagination or picks the page when needed; true when anything changed.
    bool _relayout();
    // The same; a failure of the layout becomes the damaged-book failure (false).
    bool _relayoutGuarded();
    void _settingsChanged();
    void _armClock();
    void _reword();
    void _failWith(std::function<QString()> wording, std::exception_ptr error, QString stack);
    QCoro::Task<> _askTapHint();
    Scheduler& _scheduler() const;

    std::int64_t m_bookId;
    std::optional<ReadingPosition> m_initialPosition;
    bool m_started = false;
    bool m_closed = false;
    Services m_services;

    // In the order of the screen's fields.
    QPointer<LibraryRepository> m_repo;
    QPointer<ShelfAutoSave> m_shelfSave;
    SettingsStore* m_store = nullptr;
    ReaderPlatform* m_platform = nullptr;
    std::optional<BookRecord> m_book;
    std::optional<BookDocument> m_document;
    std::optional<QString> m_error;
    ReadingPosition m_position;
    std::unique_ptr<Paginator> m_paginator;
    PagePtr m_page;
    bool m_spread = false;
    ScheduledCall m_resizeTimer;
    ScheduledCall m_warmTimer;
    QDateTime m_clock;
    std::optional<int> m_battery;
    ScheduledCall m_saveTimer;
    ScheduledCall m_clockTimer;
    // The reading timer with its 5 s tick and its writes.
    std::unique_ptr<ReadingTimeRecorder> m_time;
    bool m_dirty = false;
    bool m_finishOffered = false;
    bool m_tapHint = false;
    std::exception_ptr m_errorObject;
    QString m_errorStack;

    // How the failure text is worded, so a change of language words it again.
    std::function<QString()> m_errorWording;
    QSizeF m_areaSize;
    QMetaObject::Connection m_applicationWatch;
};
