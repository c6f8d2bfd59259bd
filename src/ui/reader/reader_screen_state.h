#pragma once

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

#include "core/model/book_document.h"
#include "core/model/reading_position.h"
#include "library/book_record.h"
#include "settings/reader_settings.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/reader_clock_and_hint.h"
#include "ui/reader/reader_input_rules.h"
#include "ui/reader/reader_navigation.h"
#include "ui/reader/reader_paging.h"
#include "ui/reader/reader_persistence.h"
#include "ui/reader/reader_platform_switches.h"
#include "ui/reader/reader_shown_settings.h"
#include "ui/reader/reader_timers.h"

class Clock;
class LibraryRepository;
class Paginator;
class PreferencesStore;
class ReaderPlatform;
class Scheduler;
class SettingsStore;
class ShelfAutoSave;

// What the reader screen knows and decides about one open book, apart from painting: its life
// cycle (start, application pauses, the exit request, closing), the book and the failure, the
// menu, and the moves that the pieces make, each followed by `changed` and the delayed save. It
// composes the pieces that do one job each, and the screen reads and asks them directly:
// ReaderBookLoader opens the book, ReaderShownSettings holds the settings shown, ReaderPaging
// lays the book out into pages, ReaderNavigation turns, jumps and remembers the places left,
// ReaderPersistence writes the place, the progress and the reading time, ReaderClockAndHint
// keeps the status bar's clock and the tap hint, ReaderInputRules turns input into moves,
// ReaderPlatformSwitches follows the settings with the platform's switches, and ReaderTimers
// holds every pending call. It is the panels' ReaderHandle.
//
// Writes that outlive the screen (the position saved on closing, the reading time, the exit's
// writes) hold the repository, the book id and the values, never this object. UI thread only.
class ReaderScreenState : public QObject, public ReaderHandle, private ReaderInputRules::Reader {
    Q_OBJECT
public:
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
    // the book's loading and asks whether the tap hint is due; once only. `close` stops every timer
    // and, with a book open, starts the final save and time write and releases keep-screen-on and
    // full screen; nothing happens afterwards. Closing twice does nothing.
    void start(const Services& services);
    void close();
    bool isClosed() const { return m_closed; }
    // The application was paused, became inactive or hidden (writes the position and the
    // reading time so far), or came back (counts as activity).
    void applicationStateChanged(Qt::ApplicationState state);
    // The application wants to exit: writes the position and the reading time (at most
    // ReaderPersistence::kExitStepLimit), then the shelf copy (as long again); a step that does
    // not finish in time ends the sequence. Always answers true (the exit may go ahead). Holds
    // nothing of this object once it waits, so the screen may be destroyed meanwhile.
    QCoro::Task<bool> exitRequested();

    // The book: none until it is open; `book` and `document` are set together, once.
    const std::optional<BookRecord>& book() const override { return m_book; }
    const std::optional<BookDocument>& document() const override { return m_document; }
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
    // Shows the error view with the text; error and stack are optional. Only while open.
    void fail(QString message, std::exception_ptr error = {}, QString stack = {});

    // The pieces, for the screen to show and to ask what is theirs alone (the page information,
    // the tap hint, the settings' own changes, the input); the layout and the moves go through
    // this object, which follows each with `changed` and the delayed save.
    ReaderPaging& paging() { return m_paging; }
    const ReaderNavigation& navigation() const { return m_navigation; }
    const ReaderPersistence& persistence() const { return m_persistence; }
    ReaderClockAndHint& clockAndHint() { return m_status; }
    ReaderShownSettings& shownSettings() { return m_settings; }
    ReaderInputRules& input() { return m_input; }

    // Lays the screen out for its size: the reading area (inside the page picture's padding, or
    // the screen less the side panel) and its pagination (ReaderPaging::relayout).
    void layoutScreen(QSizeF screen);

    // The place and the moves through the book (ReaderNavigation's), each a move that is saved
    // after ReaderPersistence::kSaveDelay; nothing before the book is open or once closed.
    const ReadingPosition& position() const override { return m_navigation.position(); }
    Paginator* paginator() const override { return m_paging.paginator(); }
    bool canReturn() const override { return m_navigation.canReturn(); }
    // Shows the position: the page that holds it in paged mode (the scroll view starts again
    // there), clears the slide and the highlight.
    void jump(ReadingPosition position);
    // Jumps and remembers the place left (at most ReaderNavigation::kHistoryLimit places).
    void goTo(ReadingPosition position) override;
    // Jumps to the last place remembered and forgets it.
    void returnBack() override;
    // Turns one page (two with a spread) forward (1) or back (-1); with the menu open it only
    // closes the menu; in scroll mode it asks the scroll view for a page step. Nothing at the
    // book's edges.
    void turn(int direction) override;
    // The scroll view reports the position at its top.
    void scrollPositionReported(ReadingPosition position);
    // The menu's slider: goTo the place at a progress value.
    void seekTo(double progress);

    // The menu over the page.
    bool menuOpen() const override { return m_menu; }
    void openMenu() override;
    void hideMenu() override;
    // A back request (Escape): with the menu open it only closes the menu; otherwise the
    // screen may be left, at the place shown (the jumps stay on Alt+Left and "Go back").
    bool backRequested();

    // Handle operations.
    void setHighlight(ReadingPosition position, int length) override;
    // Up to 100 characters of the book's text from a position on, for a bookmark (excerptOf).
    QString excerptAt(ReadingPosition position) const override;
    QCoro::Task<> updateSettings(
        std::function<ReaderSettings(const ReaderSettings&)> change) override;
    void setSidePanelWidth(double width) override;
    QObject* handleObject() override { return this; }

Q_SIGNALS:
    // Anything shown has changed: the screen refreshes its views.
    void changed();

private:
    // The reader as its input sees it.
    const BookDocument* shownBook() const override;
    // Paged mode: goTo the start of the last page (end) or of the book; scroll mode: sends the
    // scroll view to its end or start (not remembered).
    void toEdge(bool end) override;
    std::chrono::milliseconds now() const override;

    Scheduler& _scheduler() const;
    const ReaderSettings& _settings() const { return m_settings.settings(); }
    // Opens the book; started by `start`, not awaited.
    QCoro::Task<> _load();
    void _opened(BookRecord book, BookDocument document);
    // After every change of the position or the page shown.
    void _moved();
    // Installs a pagination or picks the page when needed; true when anything changed.
    bool _relayout();
    // The same; a failure of the layout becomes the damaged-book failure (false).
    bool _relayoutGuarded();
    void _resizeSettled();
    // Shows the settings of ReaderShownSettings: the reading area, its pagination and the
    // platform switches.
    void _showSettings(bool newPages);
    void _schedulePlatform();
    void _reword();
    void _failWith(std::function<QString()> wording, std::exception_ptr error, QString stack);

    std::int64_t m_bookId;
    std::optional<ReadingPosition> m_initialPosition;
    bool m_started = false;
    bool m_closed = false;
    Services m_services;
    // Every pending call of the screen; the pieces below run theirs from it.
    ReaderTimers m_timers;
    ReaderShownSettings m_settings{m_timers.settings};
    ReaderPersistence m_persistence{m_timers.save};
    ReaderClockAndHint m_status{m_timers.clock};
    ReaderPaging m_paging;
    ReaderNavigation m_navigation{m_paging, m_timers.flip};
    ReaderInputRules m_input{*this, m_settings, m_status, m_persistence};
    ReaderPlatformSwitches m_switches{m_timers.platform};

    // In the order of the screen's fields.
    QPointer<LibraryRepository> m_repo;
    QPointer<ShelfAutoSave> m_shelfSave;
    std::optional<BookRecord> m_book;
    std::optional<BookDocument> m_document;
    std::optional<QString> m_error;
    bool m_menu = false;
    std::exception_ptr m_errorObject;
    QString m_errorStack;

    // How the failure text is worded, so a change of language words it again.
    std::function<QString()> m_errorWording;
    QMetaObject::Connection m_applicationWatch;
};
