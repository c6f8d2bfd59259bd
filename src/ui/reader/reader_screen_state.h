#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "base/scheduler.h"
#include "core/model/book_document.h"
#include "core/model/reading_position.h"
#include "library/book_record.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/page_numbers.h"
#include "reader/layout/page_slice.h"
#include "reader/layout/text_highlight.h"
#include "settings/reader_settings.h"
#include "settings/reading_theme.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/handle/reader_hit.h"
#include "ui/reader/reader_book_loader.h"
#include "ui/reader/reader_clock_and_hint.h"
#include "ui/reader/reader_input_rules.h"
#include "ui/reader/reader_navigation.h"
#include "ui/reader/reader_paging.h"
#include "ui/reader/reader_persistence.h"
#include "ui/reader/reader_timers.h"

class BlockStyler;
class Clock;
class LibraryRepository;
class Paginator;
class PreferencesStore;
class ReaderPlatform;
class ReadingTimer;
class SettingsStore;
class ShelfAutoSave;

// What the reader screen knows and decides about one open book, apart from painting and input:
// the reading position and the page shown, turns, jumps and the input that leads to them, the
// settings shown, the finished offer, and the screen's life cycle (start, application pauses,
// the exit request, closing). It composes the pieces that do one job each: ReaderBookLoader opens
// the book, ReaderPaging lays it out into pages, ReaderNavigation turns, jumps and remembers the
// places left, ReaderPersistence writes the place, the progress and the reading time,
// ReaderClockAndHint keeps the status bar's clock and the tap hint, and ReaderTimers holds every
// pending call. The widget (ReaderScreen) shows what it holds after every `changed` and forwards
// input to it.
//
// Writes that outlive the screen (the position saved on closing, the reading time, the exit's
// writes) hold the repository, the book id and the values, never this object. UI thread only.
class ReaderScreenState : public QObject, public ReaderHandle {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSaveDelay = ReaderPersistence::kSaveDelay;
    static constexpr std::chrono::milliseconds kClockInterval = ReaderClockAndHint::kClockInterval;
    static constexpr std::chrono::milliseconds kExitStepLimit = ReaderPersistence::kExitStepLimit;
    // The progress at which the finished offer is due.
    static constexpr double kFinishedProgress = 0.995;
    static constexpr double kStatusBarHeight = ReaderPaging::kStatusBarHeight;
    static constexpr double kSpreadWidth = ReaderPaging::kSpreadWidth;
    static constexpr double kSpreadGap = ReaderPaging::kSpreadGap;
    static constexpr std::chrono::milliseconds kResizeDelay = ReaderPaging::kResizeDelay;
    static constexpr std::chrono::milliseconds kFlipDuration = ReaderNavigation::kFlipDuration;
    static constexpr std::chrono::milliseconds kWheelInterval = ReaderInputRules::kWheelInterval;
    static constexpr double kSwipeVelocity = ReaderInputRules::kSwipeVelocity;
    static constexpr int kHistoryLimit = ReaderNavigation::kHistoryLimit;
    // Settings that need a new pagination are laid out at most once in this long (a frame):
    // changes that come sooner wait for its end and are laid out once, with the newest.
    static constexpr std::chrono::milliseconds kSettingsFrame{16};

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

    // Reading state.
    // The pieces that lay the book out and move through it.
    const ReaderPaging& paging() const { return m_paging; }
    const ReaderNavigation& navigation() const { return m_navigation; }
    const ReadingPosition& position() const override { return m_navigation.position(); }
    Paginator* paginator() const override { return m_paging.paginator(); }
    // Raised at every new pagination: work started for one paginator checks it.
    int layoutGeneration() const { return m_paging.layoutGeneration(); }
    // The paginator's styler, shared with the scroll view; null without a paginator.
    std::shared_ptr<const BlockStyler> sharedStyler() const { return m_paging.sharedStyler(); }
    // The page shown (the left one of a spread); none in scroll mode and before a layout.
    const PagePtr& page() const { return m_paging.page(); }
    // With a spread, the page beside `page` (none at the book's end or without a spread).
    PagePtr rightPage() const { return m_paging.rightPage(); }
    bool spread() const { return m_paging.spread(); }
    // The page sliding out while a turn animates, and the direction of the last turn.
    const PagePtr& outgoing() const { return m_navigation.outgoing(); }
    int turnDirection() const { return m_navigation.turnDirection(); }
    // The slide's eased progress, 0 ... 1, while `outgoing` is set; 1 otherwise.
    double flipProgress() const { return m_navigation.flipProgress(); }
    const std::optional<TextHighlight>& highlight() const { return m_navigation.highlight(); }
    // The theme's link colour, or 0xFF46E0CC without one, at 28 % opacity.
    QColor highlightColor() const;
    // Raised at every jump: the scroll view starts again at the position.
    int jumpSerial() const { return m_navigation.jumpSerial(); }
    const QList<ReadingPosition>& history() const { return m_navigation.history(); }
    bool canReturn() const override { return m_navigation.canReturn(); }
    bool menuOpen() const { return m_menu; }
    double sidePanelWidth() const { return m_paging.sidePanelWidth(); }
    // The settings last handed to the platform switches; none before the first time.
    const std::optional<ReaderSettings>& applied() const { return m_applied; }
    // The status bar's time and battery level, refreshed every kClockInterval.
    const QDateTime& clock() const { return m_status.clock(); }
    const std::optional<int>& battery() const { return m_status.battery(); }
    bool dirty() const { return m_persistence.dirty(); }
    bool finishOffered() const { return m_finishOffered; }
    bool tapHint() const { return m_status.tapHint(); }
    // The scheduler of every timer: the one given to `start`, else the system's.
    Scheduler& scheduler() const;
    // `start` was given the settings.
    bool hasSettingsStore() const { return m_store != nullptr; }
    // The reading time accounting; null before `start`.
    ReadingTimer* readingTimer() const;
    bool pagedMode() const;
    // The settings the screen shows: the store's, except while a change waits for its frame
    // (kSettingsFrame), when they are those of the pages shown.
    const ReaderSettings& settings() const;
    // A change of the settings waits to be laid out.
    bool settingsPending() const { return m_timers.settings.isActive(); }

    // The reading area's page geometry for its size (W x H): two pages side by side in paged
    // mode with the two-page setting from a width of kSpreadWidth, each (W - 24) / 2 wide, else
    // one page as wide as the area; a page kept between 100 and the widest comfortable column
    // plus the margins, and as high as the area less the status bar, at least 100.
    static ReadingAreaGeometry readingAreaGeometry(QSizeF area, const ReaderSettings& settings,
                                                   double textScale) {
        return ReaderPaging::readingAreaGeometry(area, settings, textScale);
    }
    // The page picture's place and the reading area's padding for a theme with a page picture
    // on a screen of `screen`, with `sidePanel` kept free at the right; none without a picture.
    static std::optional<ReaderSheet> sheetFor(const ReadingTheme& theme,
                                               const ReaderSettings& settings, QSizeF screen,
                                               double sidePanel, double textScale) {
        return ReaderPaging::sheetFor(theme, settings, screen, sidePanel, textScale);
    }
    // Lays the screen out for its size: the reading area (inside the page picture's padding, or
    // the screen less the side panel) and its pagination. A new layout setting, text scale or
    // spread installs a new pagination at once; a new size only once it has stayed for
    // kResizeDelay (the pages keep their old size meanwhile), and going back to the size in
    // use cancels the wait.
    void layoutScreen(QSizeF screen);
    QSizeF screenSize() const { return m_paging.screenSize(); }
    // The reading area in screen coordinates, and the page picture's place when there is one.
    QRectF readingAreaRect() const { return m_paging.readingAreaRect(); }
    const std::optional<ReaderSheet>& sheet() const { return m_paging.sheet(); }
    QSizeF readingAreaSize() const { return m_paging.readingAreaRect().size(); }
    // A new size waits to become stable.
    bool resizePending() const { return m_paging.resizePending(); }

    // Shows the position: the page that holds it in paged mode (the scroll view starts again
    // there), clears the slide and the highlight; counts as a move (saved after kSaveDelay).
    void jump(ReadingPosition position);
    // Jumps and remembers the place left; the oldest of more than 20 places is dropped.
    void goTo(ReadingPosition position) override;
    // Jumps to the last place remembered and forgets it.
    void returnBack() override;
    // Paged mode: goTo the start of the last page (end) or of the book; scroll mode: asks the
    // scroll view to go to its end or start (not remembered).
    void toEdge(bool end);
    // Turns one page (two with a spread) forward (1) or back (-1); with the menu open it only
    // closes the menu; in scroll mode it asks the scroll view for a page step. Nothing at the
    // book's edges. With the slide setting the old page slides out for kFlipDuration.
    void turn(int direction);
    // The scroll view reports the position at its top.
    void scrollPositionReported(ReadingPosition position);

    // Input, after the screen has turned events into values: ReaderInputRules' rules.
    bool onKey(int key, Qt::KeyboardModifiers modifiers, bool repeat) {
        return m_input.onKey(key, modifiers, repeat);
    }
    void stepFontSize(int step) { m_input.stepFontSize(step); }
    void onTapUp(double x, double width, const std::optional<ReaderHit>& hit) {
        m_input.onTapUp(x, width, hit);
    }
    void onWheel(double dy) { m_input.onWheel(dy); }
    void onSwipe(double velocity) { m_input.onSwipe(velocity); }
    void onLongPress(const std::optional<ReaderHit>& hit) { m_input.onLongPress(hit); }

    // The menu over the page.
    void openMenu();
    void hideMenu() override;
    // A back request (Escape): with the menu open it only closes the menu; otherwise the
    // screen may be left, at the place shown (the jumps stay on Alt+Left and "Go back").
    bool backRequested();
    // The title of the chapter holding the position; none without a chapter or paginator.
    std::optional<QString> chapterTitle(ReadingPosition position) const;
    // The chapter title at a progress value, and the jump there (the slider's).
    std::optional<QString> chapterTitleAt(double progress) const;
    void seekTo(double progress);
    // The day/night switch of the menu.
    void dayNight();
    // Sets the full-screen setting (default: the opposite of the current one); the window
    // follows after the next frame.
    void toggleWindowFullscreen(std::optional<bool> on = std::nullopt);

    // The status bar's text; `refreshPageInfo` also keeps it and, while a page number is estimated,
    // has the page numbers counted one section per turn of the event loop.
    QString pageInfoLine();
    QString refreshPageInfo();
    const std::optional<QString>& pageText() const { return m_paging.pageText(); }

    // Handle operations.
    void setHighlight(ReadingPosition position, int length) override;
    QCoro::Task<> updateSettings(
        std::function<ReaderSettings(const ReaderSettings&)> change) override;
    void setSidePanelWidth(double width) override;
    QObject* handleObject() override { return this; }

    // Hands the settings to the platform switches that changed since the last time (all of
    // them the first time): keep-screen-on, full screen, and the phone-only ones.
    void applyPlatform(const ReaderSettings& settings, std::optional<bool> portrait);

    // Shows the error view with the text; error and stack are optional. Only while open.
    void fail(QString message, std::exception_ptr error = {}, QString stack = {});
    // Writes the position and progress when they changed since the last save; never fails.
    QCoro::Task<> saveNow();
    // The progress saved and shown, 0 ... 1: of the end of the last page visible in paged
    // mode, of the position otherwise; 0 without a pagination.
    double progress();
    // Writes the reading time: with `force` every whole second counted, else only once 30 s
    // have gathered. Nothing before the book is open; never fails.
    QCoro::Task<> flushReadingTime(bool force = false);
    // The place shown is where the finished offer is due.
    bool atEnd();
    // Hides the tap hint and remembers that it was seen.
    void hideTapHint();

    // Up to 100 characters of the book's text from a position on, for a bookmark: the blocks'
    // texts trimmed and joined by single spaces; a longer text is cut, trimmed at its end and
    // followed by "…". A character made of two UTF-16 units is never cut in half.
    QString excerptAt(ReadingPosition position) const override;
    static QString excerptOf(const BookDocument& document, ReadingPosition position);

Q_SIGNALS:
    // Anything shown has changed: the screen refreshes its views.
    void changed();
    // The book's end is reached: the screen offers to mark it finished after the next frame.
    void finishedOfferDue();
    // For the scroll view: a page step, and the way to an edge.
    void scrollPageRequested(int direction);
    void scrollEdgeRequested(bool end);
    // A tap asks for the picture viewer with the picture's bytes, or for a link.
    void pictureRequested(QByteArray bytes);
    void linkRequested(QString target);
    // A long press (or a right click) asks for the paragraph menu of a block.
    void paragraphRequested(int block);
    // Ctrl+F asks for the search in the book.
    void searchRequested();

private:
    // Opens the book; started by `start`, not awaited.
    QCoro::Task<> _load();
    void _opened(BookRecord book, BookDocument document);
    // After every change of the position or the page shown.
    void _moved();
    // Makes the finished offer once per opening, at a progress of kFinishedProgress, or in
    // scroll mode in the last block: emits `finishedOfferDue`. Called when a page turn or the
    // scroll reached that place from before it; a jump there (End, a link, the contents, the
    // slider) asks nothing.
    void _checkFinished();
    // Installs a pagination or picks the page when needed; true when anything changed.
    bool _relayout();
    void _resizeSettled();
    void _schedulePlatform();
    std::optional<bool> _portrait() const;
    // The same; a failure of the layout becomes the damaged-book failure (false).
    bool _relayoutGuarded();
    void _settingsChanged();
    // Shows the store's settings: the reading area, its pagination and the platform switches.
    void _applySettings();
    // The store's settings differ from those shown in what the pages are laid out with.
    bool _settingsNeedPages() const;
    void _reword();
    void _failWith(std::function<QString()> wording, std::exception_ptr error, QString stack);

    std::int64_t m_bookId;
    std::optional<ReadingPosition> m_initialPosition;
    bool m_started = false;
    bool m_closed = false;
    Services m_services;
    // Every pending call of the screen; the pieces below run theirs from it.
    ReaderTimers m_timers;
    ReaderPersistence m_persistence;
    ReaderClockAndHint m_status;
    ReaderInputRules m_input{*this};
    ReaderPaging m_paging;
    ReaderNavigation m_navigation{m_paging, m_timers.flip};

    // In the order of the screen's fields.
    QPointer<LibraryRepository> m_repo;
    QPointer<ShelfAutoSave> m_shelfSave;
    SettingsStore* m_store = nullptr;
    ReaderPlatform* m_platform = nullptr;
    std::optional<BookRecord> m_book;
    std::optional<BookDocument> m_document;
    std::optional<QString> m_error;
    bool m_menu = false;
    std::optional<ReaderSettings> m_applied;
    bool m_finishOffered = false;
    std::exception_ptr m_errorObject;
    QString m_errorStack;

    // How the failure text is worded, so a change of language words it again.
    std::function<QString()> m_errorWording;
    QMetaObject::Connection m_applicationWatch;
    // The settings shown (none before `start`), the change waiting for its frame, and when the
    // last change that needed a new pagination was laid out (the scheduler's time).
    std::optional<ReaderSettings> m_shown;
    std::optional<std::chrono::milliseconds> m_lastSettingsLayout;
};
