/*
 * Holds what the PDF screen shows and decides what taps, keys and buttons do. Loading reads the
 * book record, opens the file, reads outline and bookmarks and marks the book opened; only then
 * are document, session and outline published with one changed signal. A failure is kept as an
 * exception and turned into text when asked for. A page move goes to the session first and then
 * out as a signal for the view. Closing takes effect once, and the loading coroutine checks for it
 * after each wait.
 */
#include "ui/pdf/pdf_screen_state.h"

#include <algorithm>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/pdf_messages.h"
#include "library/db/library_repository.h"
#include "ui/common/error_details.h"

PdfScreenState::PdfScreenState(std::int64_t bookId, std::optional<int> initialPage,
                               Scheduler* scheduler, QObject* parent)
    : QObject(parent),
      m_bookId(bookId),
      m_initialPage(initialPage),
      m_scheduler(scheduler ? scheduler : &Scheduler::system()),
      m_timeTimer(m_scheduler) {}

PdfScreenState::~PdfScreenState() { close(); }

void PdfScreenState::setScheduler(Scheduler* scheduler) {
    m_scheduler = scheduler ? scheduler : &Scheduler::system();
    m_timeTimer.setScheduler(m_scheduler);
}

// Each run arms the next one before it starts its write, so a slow write does not delay the
// following interval. The weak pointer keeps a pending timer from holding the session alive.
void PdfScreenState::_commitTimeRepeatedly() {
    std::weak_ptr<PdfSession> weak = m_session;
    m_timeTimer.start(PdfSession::kTimeCommitInterval, [this, weak] {
        _commitTimeRepeatedly();
        if (std::shared_ptr<PdfSession> s = weak.lock())
            runPdfTaskDetached(s->commitTime(), "Writing the PDF reading time");
    });
}

QCoro::Task<void> PdfScreenState::load(LibraryRepository* repositoryPointer, bool pagedMode) {
    // After every wait `self` tells whether the state (and so the screen) is still there;
    // nothing of `this` is touched before it is checked.
    QPointer<PdfScreenState> self(this);
    QPointer<LibraryRepository> repository(repositoryPointer);
    // These copies live in the coroutine's frame, so later steps can use them even when this is
    // gone.
    const std::int64_t bookId = m_bookId;
    const std::optional<int> initialPage = m_initialPage;
    Scheduler* const scheduler = m_scheduler;
    const auto gone = [&self] { return !self || self->m_closed; };
    m_byPage = pagedMode;

    std::exception_ptr failure;
    QString stack;
    std::shared_ptr<PdfSession> session;
    try {
        if (!repository) throw std::logic_error("The library is gone");
        auto reading = repository->byId(bookId);
        const std::optional<BookRecord> book = co_await reading;
        if (gone()) co_return;
        if (!book) throw PdfOpenException(L10n::current().text(msg::pdfBookGone));
        m_book = book;

        // The page asked for wins over the saved one: initialPage 30 with pdfPage 12 starts at 30,
        // no initialPage starts at 12, and neither gives 1.
        const int startPage = initialPage.value_or(book->pdfPage.value_or(1));
        auto opening = openPdfFile(book->path, startPage);
        std::shared_ptr<const PdfDocument> document = co_await opening;
        // Closed meanwhile: the document closes as this frame lets it go.
        if (gone()) co_return;

        auto outlining = loadPdfOutline(document);
        QList<PdfOutlineItem> outline = co_await outlining;
        if (gone()) co_return;

        session = PdfSession::create(bookId, startPage, document->pageCount(), repository.data(),
                                     scheduler);
        auto bookmarking = session->loadBookmarks();
        co_await bookmarking;
        if (gone()) {
            // The session is not in m_session yet, so close() could not have ended it; it has to
            // be disposed of here.
            session->dispose();
            co_return;
        }
        if (!repository) throw std::logic_error("The library is gone");
        auto marking = repository->markOpened(bookId);
        co_await marking;
        if (gone()) {
            session->dispose();
            co_return;
        }

        // The members are set before changed is emitted, because the screen builds its page view
        // from the document and session during that signal.
        m_document = std::move(document);
        m_session = std::move(session);
        _commitTimeRepeatedly();
        m_outline = std::move(outline);
        m_loading = false;
        Q_EMIT changed();
        co_return;
    } catch (...) {
        failure = std::current_exception();
        stack = captureStackTrace();
    }
    // Set only when the failure came after the session was made and before it was moved into
    // m_session.
    if (session) session->dispose();
    if (gone()) co_return;
    _failed(failure, std::move(stack));
}

void PdfScreenState::fail(std::exception_ptr error, QString stack) {
    if (m_closed) return;
    _failed(std::move(error), std::move(stack));
}

void PdfScreenState::_failed(std::exception_ptr error, QString stack) {
    m_error = std::move(error);
    m_errorStack = std::move(stack);
    m_loading = false;
    Q_EMIT changed();
}

// Rethrowing is how the stored exception's type is found: a PdfOpenException brings its own
// message, anything else gets the general one.
QString PdfScreenState::errorMessage() const {
    if (!m_error) return {};
    try {
        std::rethrow_exception(m_error);
    } catch (const PdfOpenException& e) {
        return e.message();
    } catch (...) {
    }
    return L10n::current().text(msg::pdfOpenFailed);
}

std::optional<QString> PdfScreenState::errorDetailsText() const {
    if (!m_error) return std::nullopt;
    try {
        std::rethrow_exception(m_error);
    } catch (const PdfOpenException&) {
        // No details here, since the exception's own message already says what happened.
        return std::nullopt;
    } catch (...) {
    }
    // Without a book record, when loading failed before or while reading it, the book's id stands
    // in for the title.
    const QString title = m_book ? m_book->title : QString::number(m_bookId);
    return errorDetails(msg::pdfDidNotOpenNamed(L10n::current(), title), m_error, m_errorStack);
}

void PdfScreenState::toggleBars() {
    m_barsVisible = !m_barsVisible;
    Q_EMIT changed();
}

void PdfScreenState::toggleNight() {
    m_night = !m_night;
    Q_EMIT changed();
}

void PdfScreenState::toggleLayout() {
    m_byPage = !m_byPage;
    Q_EMIT changed();
}

void PdfScreenState::goTo(int page) {
    if (!m_session) return;
    // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
    // With 10 pages, 0 becomes 1 and 14 becomes 10; with no pages the result is 1.
    const int clamped = std::clamp(page, 1, std::max(1, m_session->pageCount()));
    m_session->pageChanged(clamped);
    Q_EMIT goToRequested(clamped);
}

// goTo clamps the result, so a step back from page 1 stays on page 1.
void PdfScreenState::step(int delta) {
    if (m_session) goTo(m_session->page() + delta);
}

bool PdfScreenState::tap(PdfTapKind kind, qreal x, qreal viewWidth) {
    switch (kind) {
        case PdfTapKind::doubleTap:
            if (m_session) Q_EMIT fitWidthRequested(m_session->page());
            return true;
        case PdfTapKind::singleTap:
            // The zones are shares of the view's width and both comparisons are strict, so a tap
            // exactly on an edge toggles the bars.
            if (x < kBackZoneEnd * viewWidth)
                step(-1);
            else if (x > kForwardZoneStart * viewWidth)
                step(+1);
            else
                toggleBars();
            return true;
        case PdfTapKind::otherTap:
            break;
    }
    return false;
}

bool PdfScreenState::key(int key) {
    if (!m_session) return false;
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            step(-1);
            return true;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            step(+1);
            return true;
        default:
            return false;
    }
}

void PdfScreenState::setForeground(bool foreground) {
    if (!m_session || m_closed) return;
    if (foreground)
        m_session->setActive(true);
    else
        PdfSession::pause(m_session);
}

QCoro::Task<bool> PdfScreenState::exitRequested() {
    // The local copy keeps the session alive during the wait even if close() empties m_session
    // meanwhile. Nothing of this is used after the wait.
    const std::shared_ptr<PdfSession> session = m_session;
    if (!session || m_closed) co_return true;
    auto writing = finishedWithin(PdfSession::writeAll(session), *m_scheduler, kExitWriteLimit,
                                  QStringLiteral("Writing the PDF page and reading time at exit"));
    co_await writing;
    co_return true;
}

void PdfScreenState::close() {
    if (m_closed) return;
    // Set first, so a load still waiting sees it and gives up. The timer stops before the session
    // is finished, so no periodic write starts afterwards, and the exchange leaves m_session null
    // for later calls.
    m_closed = true;
    m_timeTimer.stop();
    PdfSession::finish(std::exchange(m_session, nullptr));
    m_document.reset();
}

#include "moc_pdf_screen_state.cpp"
