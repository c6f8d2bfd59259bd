/*
 * Holds what the reading screen knows and decides, and joins its parts: paging, navigation,
 * settings, saving and platform switches. start() wires them to the services and loads the book in
 * a coroutine; _opened() then sets the position, lays the pages out and starts the timekeeping.
 * Moves go through the navigation, announce changed() and are passed on to be saved. A failure
 * replaces the book with an error, and close() is final. The flags m_started, m_closed and m_error
 * guard the entry points, since signals and coroutines may arrive late.
 */
#include "ui/reader/reader_screen_state.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <cmath>
#include <stdexcept>

#include "base/clock.h"
#include "base/detached_task.h"
#include "base/scheduler.h"
#include "formats/picture/picture_reader.h"
#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "library/db/library_repository.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/paginator.h"
#include "reader/reader_platform.h"
#include "settings/settings_store.h"
#include "ui/common/error_details.h"
#include "ui/reader/handle/excerpt.h"
#include "ui/reader/reader_book_loader.h"

namespace {

Q_LOGGING_CATEGORY(lcPages, "lunoka.reader.pages")

}  // namespace

// The paging gets functions, not copies, so it reads the settings and the position as they are at
// the time of each call.
ReaderScreenState::ReaderScreenState(std::int64_t bookId,
                                     std::optional<ReadingPosition> initialPosition,
                                     QObject* parent)
    : QObject(parent),
      m_bookId(bookId),
      m_initialPosition(initialPosition),
      m_paging(m_timers.resize, m_timers.warm,
               {[this]() -> const ReaderSettings& { return _settings(); },
                [this] { return m_navigation.position(); }}) {
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &ReaderScreenState::_reword);
    connect(&m_settings, &ReaderShownSettings::shown, this, &ReaderScreenState::_showSettings);
    connect(&m_status, &ReaderClockAndHint::changed, this, &ReaderScreenState::changed);
    connect(&m_paging, &ReaderPaging::changed, this, &ReaderScreenState::changed);
    connect(&m_paging, &ReaderPaging::resizeSettled, this, &ReaderScreenState::_resizeSettled);
    connect(&m_navigation, &ReaderNavigation::changed, this, &ReaderScreenState::changed);
}

ReaderScreenState::~ReaderScreenState() { close(); }

Scheduler& ReaderScreenState::_scheduler() const {
    // Falls back on the system scheduler, which also covers calls made before start() has stored
    // any services.
    return m_services.scheduler ? *m_services.scheduler : Scheduler::system();
}

std::chrono::milliseconds ReaderScreenState::now() const { return _scheduler().now(); }

const BookDocument* ReaderScreenState::shownBook() const {
    return m_document && !m_error && !m_closed ? &*m_document : nullptr;
}

// Life cycle.

void ReaderScreenState::start(const Services& services) {
    // One start per object: a second call, or one after close(), is ignored.
    if (m_started || m_closed) return;
    m_started = true;
    m_services = services;
    Scheduler& calls = _scheduler();
    // The timers get their scheduler before anything below can start one.
    m_timers.attach(calls);
    m_repo = services.repository;
    m_shelfSave = services.shelfSave;
    m_settings.begin(services.store);
    ReaderPlatform& platform = services.platform ? *services.platform : ReaderPlatform::instance();
    QPointer<ReaderScreenState> self(this);
    m_switches.begin(platform, {[this]() -> const ReaderSettings& { return _settings(); },
                                [this] { return m_paging.screenSize(); },
                                [self](int direction) {
                                    // The platform is given this callback for the volume keys and
                                    // may hold it longer than this object lives, hence the
                                    // QPointer. The other two functions are called by m_switches
                                    // itself and can use this.
                                    if (self) self->turn(direction);
                                }});
    const Clock& clock = services.clock ? *services.clock : Clock::system();
    m_status.begin(clock, platform);
    if (!m_repo || !services.store) {
        const std::logic_error missing("reader: the library or the settings are missing");
        fail(L10n::current().text(msg::readerBookDamaged), std::make_exception_ptr(missing));
        return;
    }
    // Called at each write, so a delayed save stores the place shown then and not the one that
    // triggered it.
    m_persistence.begin(*m_repo, m_bookId, clock, calls, [this] {
        return ReaderPersistence::Place{m_paging.progress(), m_navigation.position()};
    });
    m_settings.follow();
    m_applicationWatch = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                 &ReaderScreenState::applicationStateChanged);
    startDetached(_load(), QStringLiteral("reader: opening book %1").arg(m_bookId));
    if (services.preferences)
        startDetached(m_status.askTapHint(services.preferences),
                      QStringLiteral("reader: tap hint"));
}

QCoro::Task<> ReaderScreenState::_load() {
    QPointer<ReaderScreenState> self(this);
    // The task starts running at once and is awaited further down. Awaiting it here would put the
    // font and picture preparation after the load instead of alongside it.
    auto loading = ReaderBookLoader::load(m_repo, m_bookId);
    // The reading font's engines are made while the record, the file and the parse are awaited:
    // the first page's layout needs them; its pictures need the image plugins' list.
    prepareBlockFonts(_settings(), 1.0);
    preparePictureReading();
    // The object may be destroyed during this wait, so everything after it goes through self and
    // not through this.
    ReaderLoadOutcome outcome = co_await std::move(loading);
    // Nothing else of the screen is touched once it is gone or closed.
    if (!self || self->m_closed) co_return;
    if (outcome.failure) {
        self->_failWith(std::move(outcome.failure->wording), std::move(outcome.failure->error),
                        std::move(outcome.failure->stack));
        co_return;
    }
    // Without a failure the loader must have set both the record and the document, as they are
    // dereferenced unchecked.
    self->_opened(std::move(*outcome.record), std::move(*outcome.document));
}

void ReaderScreenState::_opened(BookRecord record, BookDocument document) {
    // The opening position is worked out first, while record and document are still whole: both
    // are moved from below. It must also be set before the layout, because the paging asks the
    // navigation for it.
    m_navigation.openAt(ReaderBookLoader::openingPosition(m_initialPosition, record, document));
    m_book = std::move(record);
    m_document = std::move(document);
    m_paging.open(*m_document);
    m_persistence.bookOpened();
    m_paging.placeArea();
    _relayoutGuarded();
    // A failed layout has already shown the error through fail(), so no reading time is counted
    // and no platform switch is touched.
    if (m_error) return;
    Q_EMIT changed();
    m_persistence.startCounting();
    m_status.startRefreshing();
    _schedulePlatform();
}

void ReaderScreenState::applicationStateChanged(Qt::ApplicationState state) {
    if (!m_started || m_closed) return;
    switch (state) {
        case Qt::ApplicationSuspended:
        case Qt::ApplicationHidden:
        case Qt::ApplicationInactive:
            // Several of these states may follow one another, for instance inactive and then
            // hidden; each one writes again.
            m_persistence.paused();
            break;
        case Qt::ApplicationActive:
            m_persistence.activity();
            break;
    }
}

QCoro::Task<bool> ReaderScreenState::exitRequested() {
    return m_persistence.exit(m_shelfSave, _scheduler());
}

void ReaderScreenState::close() {
    if (m_closed) return;
    // Set first, so that signals caused by the steps below find the object closed and return.
    m_closed = true;
    QObject::disconnect(m_applicationWatch);
    m_settings.close();
    m_status.close();
    m_paging.close();
    m_timers.stopAll();
    // The final save reads the progress and the position here, after m_paging.close(), so closing
    // the paging has to leave both readable.
    m_persistence.close();
    // Switches are scheduled only once a book is open, so without one there is nothing to release.
    // The timers are already stopped and cannot apply the settings again.
    if (m_book) m_switches.release();
}

// The failure.

void ReaderScreenState::fail(QString message, std::exception_ptr error, QString stack) {
    // The message is fixed text: a later language change returns the same words, whereas a wording
    // from the loader is evaluated anew.
    _failWith([message] { return message; }, std::move(error), std::move(stack));
}

void ReaderScreenState::_failWith(std::function<QString()> wording, std::exception_ptr error,
                                  QString stack) {
    if (m_closed) return;
    m_errorWording = std::move(wording);
    m_error = m_errorWording();
    m_errorObject = std::move(error);
    m_errorStack = std::move(stack);
    // A failed screen runs no timers, saves nothing and touches no platform switch.
    m_timers.stopAll();
    m_persistence.stop();
    Q_EMIT changed();
}

void ReaderScreenState::_reword() {
    if (m_closed) return;
    if (m_errorWording) m_error = m_errorWording();
    // Signalled even without an error, so that the views can redraw their own texts in the new
    // language.
    Q_EMIT changed();
}

QString ReaderScreenState::errorDetailsHeading() const {
    // Before the record has been loaded there is no title, so book 42 is named "42".
    return msg::readerOpenFailedDetails(L10n::current(),
                                        m_book ? m_book->title : QString::number(m_bookId));
}

// The layout and the settings shown.

void ReaderScreenState::layoutScreen(QSizeF screen) {
    if (m_closed) return;
    m_paging.setScreenSize(screen);
    if (_relayoutGuarded()) Q_EMIT changed();
}

void ReaderScreenState::setSidePanelWidth(double width) {
    // NaN compares unequal to everything and would pass the equality test, so non-finite widths
    // are refused separately.
    if (m_closed || !std::isfinite(width) || width == m_paging.sidePanelWidth()) return;
    m_paging.setSidePanelWidth(width);
    _relayoutGuarded();
    // A failed layout emits changed() from within fail(), and a slot may close the screen there,
    // so m_closed is tested again.
    if (!m_closed) Q_EMIT changed();
}

void ReaderScreenState::_showSettings(bool newPages) {
    // Whatever changed, the screen shows the new settings.
    m_paging.placeArea();
    _relayoutGuarded();
    if (m_closed) return;
    // The frame counts from the end of the layout, so the event loop gets its turn.
    if (newPages && m_document) m_settings.pagesLaidOut();
    Q_EMIT changed();
    _schedulePlatform();
}

// Turns an exception from the layout into the error state, so callers need no handler. False then
// tells them that there is nothing left to announce, as fail() has already signalled.
bool ReaderScreenState::_relayoutGuarded() {
    try {
        return _relayout();
    } catch (...) {
        qCWarning(lcPages, "book %lld could not be laid out", static_cast<long long>(m_bookId));
        fail(L10n::current().text(msg::readerBookDamaged), std::current_exception(),
             captureStackTrace());
        return false;
    }
}

bool ReaderScreenState::_relayout() {
    if (!m_document || m_error || m_closed) return false;
    const ReaderPaging::Relayout done = m_paging.relayout();
    bool changed = done.changed;
    // New pages, or no pages at all, end a slide.
    if (done.newPages || !_settings().pagedMode()) changed = m_navigation.endSlide() || changed;
    return changed;
}

void ReaderScreenState::_resizeSettled() {
    if (m_closed) return;
    if (_relayoutGuarded()) Q_EMIT changed();
}

void ReaderScreenState::_schedulePlatform() {
    if (m_closed || !m_document || m_error) return;
    m_switches.schedule();
}

QCoro::Task<> ReaderScreenState::updateSettings(
    std::function<ReaderSettings(const ReaderSettings&)> change) {
    return m_settings.update(std::move(change));
}

// Moves.

void ReaderScreenState::_moved() { m_persistence.moved(); }

void ReaderScreenState::turn(int direction) {
    if (!m_document || m_closed || m_error) return;
    // Counts as reading activity even if the turn merely closes the menu or finds the book's edge.
    m_persistence.activity();
    if (m_menu) {
        hideMenu();
        return;
    }
    if (!_settings().pagedMode()) {
        // Nothing is saved here: the scroll view reports its new place through
        // scrollPositionReported(), which does that.
        m_navigation.scrollByPage(direction);
        return;
    }
    // At the book's edge nothing moves and nothing is saved.
    if (!m_navigation.turn(direction, _settings().animation() == PageAnimation::slide)) return;
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::jump(ReadingPosition position) {
    if (!m_document || m_closed) return;
    // The position is passed on as given, while goTo() first clamps it to the document.
    m_navigation.jump(position);
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::goTo(ReadingPosition position) {
    if (!m_document || m_closed) return;
    m_navigation.goTo(ReaderBookLoader::clampPosition(position, *m_document));
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::returnBack() {
    // With no earlier place to return to, returnBack() gives false and nothing is signalled or
    // saved.
    if (!m_document || m_closed || !m_navigation.returnBack()) return;
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::toEdge(bool end) {
    if (!m_paging.paginator() || m_closed) return;
    if (!_settings().pagedMode()) {
        // The place the view reports after going there is no reading move.
        m_navigation.toScrollEdge(end);
        return;
    }
    // Without an edge position there is no move.
    if (const std::optional<ReadingPosition> edge = m_navigation.edge(end)) goTo(*edge);
}

void ReaderScreenState::scrollPositionReported(ReadingPosition position) {
    // A report that arrives after a switch to paged mode is dropped, so it cannot overwrite the
    // page's place.
    if (!m_document || m_closed || _settings().pagedMode()) return;
    m_navigation.scrolledTo(position);
    Q_EMIT changed();
    _moved();
}

void ReaderScreenState::seekTo(double progress) {
    if (!m_paging.paginator() || m_closed) return;
    // Goes through goTo(), so the result is clamped, announced and saved like any other move.
    goTo(m_paging.paginator()->positionAtProgress(progress));
}

void ReaderScreenState::setHighlight(ReadingPosition position, int length) {
    if (m_closed) return;
    // A highlight is no move: the view is updated, but no save is started.
    m_navigation.setHighlight(position, length);
    Q_EMIT changed();
}

QString ReaderScreenState::excerptAt(ReadingPosition position) const {
    return m_document ? excerptOf(*m_document, position) : QString();
}

// The menu.

void ReaderScreenState::openMenu() {
    // Opening an open menu signals nothing, which spares the views a needless refresh.
    if (m_menu || m_closed) return;
    m_menu = true;
    Q_EMIT changed();
}

void ReaderScreenState::hideMenu() {
    if (!m_menu || m_closed) return;
    m_menu = false;
    Q_EMIT changed();
}

// True lets the request leave the screen. With the menu open the first request closes it and
// answers false, so leaving takes a second one.
bool ReaderScreenState::backRequested() {
    // The menu goes first; otherwise the screen is left at the place shown. Walking back
    // through the jumps is Alt+Left's and "Go back"'s: a back request that did it would leave
    // the book saved at the oldest of them.
    if (!m_menu) return true;
    hideMenu();
    return false;
}

#include "moc_reader_screen_state.cpp"
